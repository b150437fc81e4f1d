// The ring alert as the main window's timer drives it, tick by tick, on the real main window:
// the blinking newest line, the beeps, the end of the ringing phase, and the window state by
// IconCallMode. The timer handler is called directly (a little over the 120 ms gate apart).
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "app/AppGlobals.h"
#include "app/CapiMonitor.h"
#include "app/MonitorApp.h"
#include "config/MonitorConfig.h"
#include "win32/app/MainWindowFixture.h"

namespace {

class TickingApp : public MonitorApp {
 public:
  using MonitorApp::MonitorApp;
  // One run of the handler: waits out its 120 ms gate first, by the same clock.
  void Tick() {
    while (GetTickCount() - last_ <= 130) Sleep(10);
    last_ = GetTickCount();
    OnTimer(1);
  }

 private:
  DWORD last_ = GetTickCount();
};

class AlertTimerTest : public mainwindowtest::MainWindowFixture<TickingApp> {
 protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    if (SetUpStopped()) return;
    // Without the simulated line's link the start-up wait would end in its fatal message.
    if (!CapiMonitor::HasLink()) GTEST_SKIP() << "no monitor link on the simulated line";
    app_->StartupTicks = 51;
    app_->Tick();  // the start-up phase ends
    ActionSettings& act = *app_->Actions();
    act.AnimationTicks = 8;
    act.ListFlash = 0;
    act.ColorAction = 0;
    act.AllWindowsFlash = 0;
    act.ExtraDisplay = 0;
    act.AlertFlags = 0;
    AlertCountdown = 0;
  }

  void Configure(MonitorConfig& config) override {
    config.SaveAllCalls = 0;
    config.DInfoQueryMode = 1;
  }

  void Call() {
    int reject = 0;
    app_->NeuerAnruf("0451123", "5", 1, 0, &reject, CallRef());
  }

  int Selection() const { return static_cast<int>(SendMessageA(app_->ListBoxHandle(), LB_GETCURSEL, 0, 0)); }
  bool Visible() const { return IsWindowVisible(app_->Handle()) && !IsIconic(app_->Handle()); }
};

TEST_F(AlertTimerTest, NewestLineBlinksBeepsSoundAndTheRingingPhaseEnds) {
  ActionSettings& act = *app_->Actions();
  act.ListFlash = 1;
  act.AnimationTicks = 6;  // ends on a tick where the line is selected
  act.AlertFlags = 0x0C;   // 3 x Beep
  Call();
  Call();
  ASSERT_EQ(Selection(), 1) << "the call selects the newest line";
  ASSERT_EQ(app_->BeepCount, 3);

  // Countdown 5 .. 0: on even values the selection goes, or comes back when there is none;
  // at 0 the newest line is selected whatever it was.
  const std::vector<int> selected = {1, -1, -1, 1, 1, 1};
  const std::vector<int> beepsLeft = {2, 1, 0, 0, 0, 0};
  for (size_t i = 0; i < selected.size(); ++i) {
    app_->Tick();
    EXPECT_EQ(AlertCountdown, static_cast<int>(5 - i));
    EXPECT_EQ(Selection(), selected[i]) << "countdown " << AlertCountdown;
    EXPECT_EQ(app_->BeepCount, beepsLeft[i]) << "countdown " << AlertCountdown;
    EXPECT_EQ(app_->AlertPending, i + 1 < selected.size() ? 1 : 0) << "countdown " << AlertCountdown;
  }
  HMENU menu = GetMenu(app_->Handle());
  ASSERT_NE(menu, nullptr);
  EXPECT_NE(GetMenuState(menu, kCmdReject, MF_BYCOMMAND) & MF_GRAYED, 0u) << "reject grayed at the end";

  app_->Tick();
  EXPECT_EQ(AlertCountdown, 0);
  EXPECT_EQ(Selection(), 1) << "nothing blinks after the alert";
}

// A call while the window is hidden in the tray, by IconCallMode: 0 stays hidden, 1 restores
// the window, 2 restores it and hides it again at the end of the animation unless a dialog
// is open then.
struct IconModeCase {
  const char* name;
  int iconCallMode;
  long modalDepth;
  bool visibleAtCall;
  bool visibleAtEnd;
};

class IconCallModeTest : public AlertTimerTest, public testing::WithParamInterface<IconModeCase> {};

TEST_P(IconCallModeTest, WindowStateThroughTheAlert) {
  const IconModeCase& c = GetParam();
  app_->Actions()->IconCallMode = c.iconCallMode;
  app_->Send(WM_SYSCOMMAND, SC_MINIMIZE, 0);  // into the tray: the window hides
  ASSERT_FALSE(IsWindowVisible(app_->Handle()));
  Call();
  EXPECT_EQ(app_->IconicAtCall, 1);
  EXPECT_EQ(Visible(), c.visibleAtCall);
  app_->ModalDepthCounter() = c.modalDepth;
  for (int i = 0; i < 8; ++i) app_->Tick();
  app_->ModalDepthCounter() = 0;
  EXPECT_EQ(AlertCountdown, 0);
  EXPECT_EQ(Visible(), c.visibleAtEnd);
}

INSTANTIATE_TEST_SUITE_P(Modes, IconCallModeTest,
                         testing::Values(IconModeCase{"StayInTheTray", 0, 0, false, false},
                                         IconModeCase{"Restore", 1, 0, true, true},
                                         IconModeCase{"RestoreAndBackToTheTray", 2, 0, true, false},
                                         IconModeCase{"BackToTheTrayNotWhileADialogIsOpen", 2, 1, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
