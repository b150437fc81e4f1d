// The exported signal function tells the program's own main window, and no other window: the
// message id lies in the private range, where other programs give it meanings of their own.
// A driver calls the function from a thread of its own.
#include <gtest/gtest.h>
#include <windows.h>

#include "app/CapiSignal.h"

extern "C" int CAPISignalFunc();

namespace {

struct Counts {
  int signals = 0;
  int others = 0;
};

LRESULT CALLBACK Receiver(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == 0x2630) {
    auto* counts = reinterpret_cast<Counts*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    if (wParam == 7788 && lParam == 112233)
      ++counts->signals;
    else
      ++counts->others;
    return 0;
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

HWND MakeReceiver(Counts* counts) {
  static ATOM cls = 0;
  if (cls == 0) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = &Receiver;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "SignalReceiver";
    cls = RegisterClassA(&wc);
  }
  HWND w = CreateWindowExA(0, "SignalReceiver", "receiver", WS_OVERLAPPED, 0, 0, 50, 50, nullptr, nullptr,
                           GetModuleHandleA(nullptr), nullptr);
  if (w != nullptr) SetWindowLongPtrA(w, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(counts));
  return w;
}

DWORD WINAPI SignalThread(LPVOID p) {
  *static_cast<int*>(p) = CAPISignalFunc();
  return 0;
}

// Calls the signal function on a thread of its own, as a driver does, and waits for it.
int SignalFromAnotherThread() {
  int result = 0;
  HANDLE t = CreateThread(nullptr, 0, &SignalThread, &result, 0, nullptr);
  if (t == nullptr) return -1;
  WaitForSingleObject(t, 30000);
  CloseHandle(t);
  return result;
}

// Dispatches until the main window's count reached want (bounded), then what is left.
void PumpFor(const Counts& main, int want) {
  DWORD until = GetTickCount() + 30000;
  MSG m;
  while (main.signals < want && GetTickCount() < until) {
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
    Sleep(10);
  }
  while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
}

TEST(CapiSignalTest, OnlyTheMainWindowGetsTheSignalAlsoFromTheDriversThread) {
  Counts mainCounts, otherCounts;
  HWND main = MakeReceiver(&mainCounts);
  HWND other = MakeReceiver(&otherCounts);
  ASSERT_NE(main, nullptr);
  ASSERT_NE(other, nullptr);

  SetCapiSignalWindow(main);
  EXPECT_EQ(SignalFromAnotherThread(), 1);
  EXPECT_EQ(CAPISignalFunc(), 1);
  PumpFor(mainCounts, 2);
  EXPECT_EQ(mainCounts.signals, 2) << "expected one signal per call";
  EXPECT_EQ(mainCounts.others, 0);
  EXPECT_EQ(otherCounts.signals + otherCounts.others, 0) << "another top-level window got the signal";

  // Without a main window (before it exists, after it went) the signal reaches nobody.
  SetCapiSignalWindow(nullptr);
  EXPECT_EQ(SignalFromAnotherThread(), 1);
  PumpFor(mainCounts, 3);
  EXPECT_EQ(mainCounts.signals, 2);
  EXPECT_EQ(otherCounts.signals + otherCounts.others, 0);
  DestroyWindow(main);
  DestroyWindow(other);
}

}  // namespace
