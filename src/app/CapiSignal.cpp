// The exported signal function: a driver or another program calls it when CAPI messages
// wait; the main window then fetches them at once instead of at its next timer poll.
#include <windows.h>

#include "app/MonitorApp.h"

extern "C" __declspec(dllexport) int CAPISignalFunc() {
  PostMessageA(HWND_BROADCAST, kCapiSignalMessage, kCapiSignalWParam, kCapiSignalLParam);
  return 1;
}
