// The keyboard hook: installed, it posts command 971 for F11 (and for keys pressed while F11
// is held) to the window named by "KLINGO32", and lets every key through to the focused
// window; removed, it posts nothing, and removing it again does nothing.
#include <gtest/gtest.h>
#include <windows.h>

#include <vector>

#include "integration/KeyboardHook.h"

namespace {

std::vector<WPARAM> g_commands;  // WM_COMMAND wParams the target window received
std::vector<WPARAM> g_keys;      // WM_KEYDOWN keys the focused window received

LRESULT CALLBACK TargetProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_COMMAND) g_commands.push_back(wParam);
  if (msg == WM_KEYDOWN) g_keys.push_back(wParam);
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

void Pump(DWORD ms) {
  DWORD end = GetTickCount() + ms;
  while (static_cast<LONG>(end - GetTickCount()) > 0) {
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&m);
      DispatchMessageA(&m);
    }
    Sleep(10);
  }
}

// Dispatches messages until cond holds (a bound for a busy machine), then 300 ms more, in
// which anything still on its way (a second command, another key) would arrive too.
template <class Cond>
void PumpUntil(Cond cond) {
  DWORD start = GetTickCount();
  while (!cond() && GetTickCount() - start < 30000) Pump(10);
  Pump(300);
}

void Key(WORD vk, bool down) {
  INPUT in{};
  in.type = INPUT_KEYBOARD;
  in.ki.wVk = vk;
  in.ki.dwFlags = down ? 0 : KEYEVENTF_KEYUP;
  ASSERT_EQ(SendInput(1, &in, sizeof in), 1u);
}

class KeyboardHookTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WNDCLASSA wc{};
    wc.lpfnWndProc = TargetProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "KlingoHookTarget";
    RegisterClassA(&wc);
    hwnd_ = CreateWindowA("KlingoHookTarget", "hook target", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 200,
                          100, nullptr, nullptr, wc.hInstance, nullptr);
    ASSERT_TRUE(hwnd_);
    SetForegroundWindow(hwnd_);
    SetFocus(hwnd_);
    HWND target = hwnd_;
    PumpUntil([target] { return GetForegroundWindow() == target; });
    g_commands.clear();
    g_keys.clear();
  }
  void TearDown() override {
    KeyboardHookInstall(0);
    DestroyWindow(hwnd_);
  }
  int DeMutes() const {
    int n = 0;
    for (WPARAM w : g_commands)
      if (w == 971) ++n;
    return n;
  }
  HWND hwnd_ = nullptr;
};

TEST_F(KeyboardHookTest, InstallSetsBothDesktopPropertiesAndF11PostsTheDeMuteCommand) {
  KeyboardHookInstall(1, hwnd_);
  ASSERT_TRUE(KeyboardHookInstalled());
  EXPECT_EQ(GetPropA(GetDesktopWindow(), "KLINGO32"), hwnd_);
  EXPECT_NE(GetPropA(GetDesktopWindow(), "KLINGOh32"), nullptr);

  // another key passes and posts nothing
  Key('A', true);
  Key('A', false);
  PumpUntil([] { return !g_keys.empty(); });
  EXPECT_EQ(DeMutes(), 0);
  EXPECT_EQ(g_keys, std::vector<WPARAM>{'A'}) << "the key did not reach the focused window";

  // F11: one command for its key-down; the key itself passes on too
  Key(VK_F11, true);
  Key(VK_F11, false);
  PumpUntil([] { return g_keys.size() >= 2; });
  EXPECT_EQ(DeMutes(), 1);
  EXPECT_EQ(g_keys, (std::vector<WPARAM>{'A', VK_F11}));

  // a key pressed while F11 is held posts once more; after F11 is released, none
  g_commands.clear();
  Key(VK_F11, true);
  Key('B', true);
  Key('B', false);
  Key(VK_F11, false);
  Key('C', true);
  Key('C', false);
  PumpUntil([] { return !g_keys.empty() && g_keys.back() == 'C'; });
  EXPECT_EQ(DeMutes(), 2);
}

TEST_F(KeyboardHookTest, RemovedHookPostsNothingAndRemovingTwiceDoesNothing) {
  KeyboardHookInstall(1, hwnd_);
  HANDLE hook = GetPropA(GetDesktopWindow(), "KLINGOh32");
  KeyboardHookInstall(0);
  EXPECT_FALSE(KeyboardHookInstalled());
  KeyboardHookInstall(0);
  EXPECT_FALSE(KeyboardHookInstalled());
  // the properties are left as they were
  EXPECT_EQ(GetPropA(GetDesktopWindow(), "KLINGO32"), hwnd_);
  EXPECT_EQ(GetPropA(GetDesktopWindow(), "KLINGOh32"), hook);

  Key(VK_F11, true);
  Key(VK_F11, false);
  PumpUntil([] { return !g_keys.empty(); });
  EXPECT_EQ(DeMutes(), 0);
  EXPECT_EQ(g_keys, std::vector<WPARAM>{VK_F11}) << "F11 still reaches the focused window";

  // installed again, it works again
  KeyboardHookInstall(1, hwnd_);
  Key(VK_F11, true);
  Key(VK_F11, false);
  PumpUntil([] { return g_keys.size() >= 2; });
  EXPECT_EQ(DeMutes(), 1);
}

}  // namespace
