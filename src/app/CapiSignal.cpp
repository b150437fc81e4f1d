// The exported signal function: a driver or another program calls it when CAPI messages
// wait; the main window then fetches them at once instead of at its next timer poll.
#include <windows.h>

#include "app/MonitorApp.h"

namespace {
BOOL CALLBACK PostSignal(HWND window, LPARAM) {
  PostMessageA(window, kCapiSignalMessage, kCapiSignalWParam, kCapiSignalLParam);
  return TRUE;
}
}  // namespace

// Every top-level window gets the message. A post to HWND_BROADCAST would not do: the system
// broadcasts only system messages and registered ones, and this id is neither.
extern "C" __declspec(dllexport) int CAPISignalFunc() {
  EnumWindows(&PostSignal, 0);
  return 1;
}
