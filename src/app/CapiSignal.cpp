// The exported signal function: a driver or another program calls it when CAPI messages
// wait; the main window then fetches them at once instead of at its next timer poll.
#include "app/CapiSignal.h"

#include <atomic>

#include "app/MonitorApp.h"

namespace {
// A driver calls the function from a thread of its own: the handle is read atomically and
// only posted to, which any thread may do.
std::atomic<HWND> g_signalWindow{nullptr};
}  // namespace

void SetCapiSignalWindow(HWND window) { g_signalWindow.store(window); }

// Only our own main window gets the message. The id lies in the private range, where each
// program gives a message a meaning of its own: posted to the windows of other programs, it
// would trigger whatever they do with that number.
extern "C" __declspec(dllexport) int CAPISignalFunc() {
  HWND window = g_signalWindow.load();
  if (window != nullptr) PostMessageA(window, kCapiSignalMessage, kCapiSignalWParam, kCapiSignalLParam);
  return 1;
}
