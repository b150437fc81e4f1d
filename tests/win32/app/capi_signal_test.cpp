// The exported signal function must reach a plain top-level window of another module: a
// broadcast of its private message id would be dropped by the system.
#include <gtest/gtest.h>
#include <windows.h>

extern "C" int CAPISignalFunc();

namespace {

int g_signals = 0;
int g_others = 0;

LRESULT CALLBACK Receiver(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == 0x2630) {
    if (wParam == 7788 && lParam == 112233)
      ++g_signals;
    else
      ++g_others;
    return 0;
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

TEST(CapiSignalTest, EveryTopLevelWindowGetsTheSignalOnce) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = &Receiver;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = "SignalReceiver";
  ASSERT_NE(RegisterClassA(&wc), 0);
  HWND w = CreateWindowExA(0, "SignalReceiver", "receiver", WS_OVERLAPPED, 0, 0, 50, 50, nullptr,
                           nullptr, wc.hInstance, nullptr);
  ASSERT_NE(w, nullptr);

  EXPECT_EQ(CAPISignalFunc(), 1);
  DWORD until = GetTickCount() + 2000;
  MSG m;
  while (g_signals == 0 && GetTickCount() < until) {
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
    Sleep(10);
  }
  while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
  EXPECT_EQ(g_signals, 1) << "expected exactly one signal";
  EXPECT_EQ(g_others, 0);
  DestroyWindow(w);
}

}  // namespace
