// The ring alert's effects on windows: the all-windows flashing leaves other programs'
// windows as it found them (minimized, maximized, never lost while hidden), and the end of the
// start-up phase removes its "not ready" lines and nothing else.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/StartupLines.h"
#include "app/WindowFlash.h"
#include "zapp/zListBox.h"

namespace {

const char kClass[] = "AlertWindowsTestWindow";

void RegisterTestClass() {
  static bool done = false;
  if (done) return;
  WNDCLASSA wc{};
  wc.lpfnWndProc = DefWindowProcA;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = kClass;
  RegisterClassA(&wc);
  done = true;
}

// A top-level window of another program, as the flashing sees it; shown with showCommand
// (0: left hidden).
class OtherWindow {
 public:
  explicit OtherWindow(int showCommand) {
    RegisterTestClass();
    h_ = CreateWindowA(kClass, "other", WS_OVERLAPPEDWINDOW, 10, 10, 200, 100, nullptr, nullptr,
                       GetModuleHandleA(nullptr), nullptr);
    if (showCommand != 0) ShowWindow(h_, showCommand);
  }
  ~OtherWindow() { DestroyWindow(h_); }
  HWND Get() const { return h_; }

 private:
  HWND h_;
};

bool Contains(const std::vector<HWND>& list, HWND w) {
  return std::find(list.begin(), list.end(), w) != list.end();
}

void Pump() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
}

TEST(WindowFlashTest, CollectsVisibleWindowsButTheExceptedOnes) {
  OtherWindow normal(SW_SHOWNORMAL), minimized(SW_SHOWMINNOACTIVE), hidden(0), main(SW_SHOWNORMAL),
      display(SW_SHOWNORMAL);
  WindowFlash flash;
  flash.Collect(main.Get(), display.Get());
  EXPECT_TRUE(Contains(flash.Windows(), normal.Get()));
  EXPECT_TRUE(Contains(flash.Windows(), minimized.Get())) << "a minimized window is visible";
  EXPECT_FALSE(Contains(flash.Windows(), hidden.Get()));
  EXPECT_FALSE(Contains(flash.Windows(), main.Get()));
  EXPECT_FALSE(Contains(flash.Windows(), display.Get()));
  flash.Release();
}

TEST(WindowFlashTest, ShowingAgainKeepsMinimizedAndMaximizedWindowsSo) {
  OtherWindow normal(SW_SHOWNORMAL), minimized(SW_SHOWMINNOACTIVE), maximized(SW_SHOWMAXIMIZED);
  Pump();
  WindowFlash flash;
  flash.Collect(nullptr, nullptr);
  flash.Show(false);
  Pump();
  for (const OtherWindow* w : {&normal, &minimized, &maximized}) EXPECT_FALSE(IsWindowVisible(w->Get()));
  flash.Show(true);
  Pump();
  for (const OtherWindow* w : {&normal, &minimized, &maximized}) EXPECT_TRUE(IsWindowVisible(w->Get()));
  EXPECT_TRUE(IsIconic(minimized.Get())) << "the flashing restored a minimized window";
  EXPECT_TRUE(IsZoomed(maximized.Get())) << "the flashing restored a maximized window";
  EXPECT_FALSE(IsIconic(normal.Get()) || IsZoomed(normal.Get()));
  flash.Release();
}

// Windows hidden by one alert come back whatever ends it: a new call collecting afresh, an
// alert stopped half-way (released by the timer), the program ending.
TEST(WindowFlashTest, HiddenWindowsAreNeverLeftHidden) {
  OtherWindow a(SW_SHOWNORMAL), b(SW_SHOWNORMAL);
  {
    WindowFlash flash;
    flash.Collect(nullptr, nullptr);
    flash.Show(false);
    flash.Collect(nullptr, nullptr);  // the next call comes while they are hidden
    EXPECT_TRUE(IsWindowVisible(a.Get()));
    EXPECT_TRUE(Contains(flash.Windows(), a.Get())) << "the next alert must flash it again";
    EXPECT_TRUE(Contains(flash.Windows(), b.Get()));

    flash.Show(false);
    flash.Release();  // the alert was stopped while they were hidden
    EXPECT_TRUE(IsWindowVisible(a.Get()));
    EXPECT_TRUE(flash.Windows().empty());

    flash.Collect(nullptr, nullptr);
    flash.Show(false);
  }  // the program ends during the alert
  EXPECT_TRUE(IsWindowVisible(a.Get()));
  EXPECT_TRUE(IsWindowVisible(b.Get()));
}

// The caller list at the end of the start-up phase: N = a "not ready" line, other texts are
// call lines.
struct StartupCase {
  const char* name;
  std::vector<std::string> before;
  int notReadyLines;
  std::vector<std::string> after;
};

class StartupLinesTest : public testing::TestWithParam<StartupCase> {};

TEST_P(StartupLinesTest, OnlyNotReadyLinesGo) {
  const StartupCase& c = GetParam();
  RegisterTestClass();
  HWND parent = CreateWindowA(kClass, "list", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr, nullptr,
                              GetModuleHandleA(nullptr), nullptr);
  zListBox list;
  ASSERT_TRUE(list.Create(parent, 150, RECT{0, 0, 280, 150}));
  for (const std::string& line : c.before) list.Add(line == "N" ? "** not ready **" : line);
  RemoveStartupLines(list, "** not ready **", c.notReadyLines);
  std::vector<std::string> got;
  for (int i = 0; i < list.Count(); ++i) got.push_back(list.Text(i) == "** not ready **" ? "N" : list.Text(i));
  EXPECT_EQ(got, c.after);
  list.Release();
  DestroyWindow(parent);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StartupLinesTest,
    testing::Values(
        StartupCase{"AtTheStart", {"N", "N", "call 1"}, 2, {"call 1"}},
        // A long number rebuilt the list after the link came: the lines are gone already.
        StartupCase{"DroppedByARebuild", {"call 1", "call 2"}, 1, {"call 1", "call 2"}},
        StartupCase{"BehindACall", {"N", "call 1", "N"}, 2, {"call 1"}},
        StartupCase{"NoMoreThanCounted", {"N", "N"}, 1, {"N"}}),
    [](const testing::TestParamInfo<StartupCase>& info) { return std::string(info.param.name); });

}  // namespace
