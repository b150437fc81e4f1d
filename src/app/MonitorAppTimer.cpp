// The 150 ms timer of the main window: CAPI polling, the start-up wait for the CAPI
// interface, the serial port's close countdown, the minute save, the beeps and the ring
// alert's animation.
#include <string>

#include "app/CapiMonitor.h"
#include "app/MonitorApp.h"
#include "app/ShellRules.h"
#include "app/StartupLines.h"
#include "config/MonitorConfig.h"
#include "dinfo/DInfoLink.h"
#include "integration/KeyboardHook.h"
#include "util/LangText.h"
#include "util/UserMessage.h"
#include "zapp/zApp.h"

void MonitorApp::OnTimer(UINT_PTR timerId) {
  // 1. Timer messages can pile up behind a long handler: run at most every 120 ms.
  DWORD now = GetTickCount();
  if (now - lastRun_ <= 120 && now >= lastRun_) return;
  lastRun_ = now;

  // 2. CAPI messages on every run: without the driver's signal a call waits at most one
  // timer period for its answer. (A poll that finds the queue empty costs one GET.)
  ++runCounter_;
  CapiMonitor::GetAndDisp();
  // A driver that stopped working is registered with again; forgotten calls are given up.
  if (CapiMonitor::Supervise(trace_.get())) ShowDriverState();

  // 3. The serial port of the double-click action closes after its countdown.
  if (ComCloseTicks > 0 && ComPortHandle != INVALID_HANDLE_VALUE) {
    if (--ComCloseTicks == 0) CloseComPort();
  }

  // 4. The keyboard-LED flasher only counts its steps.
  if (runCounter_ % 3 == 0 && LedFlasher[0] != 0) ++LedFlasher[1];

  // 5. Changed settings are saved about once a minute.
  if (++StartupTicks >= 400) {
    StartupTicks = 0;
    if (TheConfig != nullptr) TheConfig->SaveConfig();
  }

  // 6. One beep per tick.
  if (BeepCount > 0) {
    MessageBeep(static_cast<UINT>(-1));
    --BeepCount;
  }

  // 7. Waiting for the CAPI interface after the start.
  // (A registration refused at the start is tried again by the driver watch instead.)
  if (startupPhase_ && !CapiMonitor::HasLink() && !CapiMonitor::DriverDown()) StartupWait();
  if (!timer_.IsRunning()) return;  // the start-up failed: the program ends

  // 8. D-Info, when it is to run with the monitor, is tried again during the start-up; a
  // query D-Info never answered is given up.
  if (startupPhase_ && StartupTicks % 20 == 0) DInfoAutoStart(StartupTicks == 40);
  DInfoStartStep();

  // 9. End of the start-up phase: the "not ready" lines go.
  if (startupPhase_ && StartupTicks >= 51) {
    startupPhase_ = 0;
    if (ListBoxHandle() != nullptr) RemoveStartupLines(*listBox_, LangText(2094), notReadyLines_);
    notReadyLines_ = 0;
  }

  // 10. The alert. Once none runs (ended, or stopped by a command half-way), no window of
  // the all-windows flashing stays hidden.
  if (AlertCountdown != 0 && actions_ != nullptr)
    AlertStep();
  else
    flash_.Release();
}

void MonitorApp::StartupWait() {
  if (StartupTicks <= 50 && StartupTicks % 5 == 0) {
    if (StartupTicks >= 40 && TheConfig != nullptr) {
      std::uint32_t next = TheConfig->PreferCapi20 != 0 ? 0 : 1;
      if (next != TheConfig->PreferCapi20) {
        TheConfig->PreferCapi20 = next;
        TheConfig->Changed = 1;
      }
    }
    CreateMonitor();
    if (!CapiMonitor::HasLink() && StartupTicks % 10 == 0 && ListBoxHandle() != nullptr) {
      listBox_->Add(LangText(2094));
      listBox_->SetSelection(notReadyLines_);
      ++notReadyLines_;
    }
  } else if (StartupTicks >= 51) {
    // No CAPI interface: tell the user, then end. The timer stops first, so that its ticks
    // during the message do not report the failure again.
    long depth = modalDepth_;
    timer_.Stop();
    Show(SW_SHOWNORMAL);
    {
      zModalScope modal(modalDepth_);
      ShowMessageDialog(LangTexts(2008, 2013).c_str(), LangText(105).c_str());
    }
    RemovePropA(GetDesktopWindow(), "hKlingoWnd32");
    KeyboardHookInstall(0);
    if (depth == 0 && modalDepth_ == 0)
      zApp::Quit(0);
    else
      ExitPending = 1;
  }
}

void MonitorApp::AlertStep() {
  ActionSettings& act = *actions_;
  // a-b. Count down; while the call still rings unanswered, go on in steps of 4.
  std::int32_t c = --AlertCountdown;
  if ((act.AlertFlags & 0x001) && c == 0 && AlertPending && CapiMonitor::HasLink() &&
      CapiMonitor::CallUnanswered()) {
    AlertCountdown = c = 4;
  }
  // c.
  if (c == 0) AnrufBeendet();

  // d. All other windows hide and show in turn.
  if (act.AllWindowsFlash) {
    if (c == act.AnimationTicks - 1) {
      ActiveWindowAtCall = GetForegroundWindow();
      CollectWindows();
    }
    if (c % 4 == 0) FlashWindows(true);
    if (c % 4 == 2) FlashWindows(false);
    if (c == 0 && ActiveWindowAtCall != nullptr) SetForegroundWindow(ActiveWindowAtCall);
  }

  // e. The extra caller display animates too; F12 in it rejects the call once.
  if (extraDisplay_ != nullptr) {
    extraDisplay_->RedrawPane();
    if ((GetAsyncKeyState(VK_F12) & 0x8000) && GetForegroundWindow() == extraDisplay_->Handle() &&
        AlertDone == 0) {
      zWindow::PostCommand(kCmdReject, 0);
      AlertDone = 1;
    }
    if (c == 0 && (act.AlertFlags & 0x002)) extraDisplay_->Close();  // clears extraDisplay_
  }

  if (IsWindowVisible(Handle()) && !IsIconic(Handle())) {
    // f. The phones in the pane, the blinking line, the return to the tray.
    pane_.RedrawNow();
    if (act.ListFlash && c % 2 == 0 && ListBoxHandle() != nullptr) {
      if (listBox_->Selection() < 0 || c == 0)
        listBox_->SetSelection(listBox_->Count() - 1);
      else
        listBox_->SetSelection(-1);
    }
    if (c == 0 && IconicAtCall && act.IconCallMode == 2 && modalDepth_ == 0) {
      Send(WM_SYSCOMMAND, SC_MINIMIZE, 4711);
      UpdateTrayTip();
      if (ActiveWindowAtCall != nullptr) SetForegroundWindow(ActiveWindowAtCall);
    }
  } else {
    // g. Hidden: the tray icon animates and its tip shows the caller.
    std::snprintf(TitleText_, sizeof TitleText_, "%s", LangText(101).c_str());
    if (act.InvisibleMode && c == 0 && Text() == TitleText_) Show(SW_HIDE);
    if (c == act.AnimationTicks - 1) UpdateTrayTip();
    if (act.ColorAction) tray_.SetIcon(TrayIconFor(c));
  }
}

// The extra caller display stays out of the flashing: hidden, it would lose the activation
// that its F12 watch needs.
void MonitorApp::CollectWindows() {
  flash_.Collect(Handle(), extraDisplay_ != nullptr ? extraDisplay_->Handle() : nullptr);
}

void MonitorApp::FlashWindows(bool show) { flash_.Show(show); }
