// Reset CAPI with the B-channel check (F7): the monitor's registration and every other
// application's are released, both B channels are checked on an access of their own, and the
// monitor starts again.
#include <memory>
#include <string>

#include "app/AppGlobals.h"
#include "app/CapiMonitor.h"
#include "app/MonitorApp.h"
#include "capi/CAPIAccess.h"
#include "dialogs/KanalPruefDlg.h"
#include "link/ISDNLineCheck.h"
#include "util/LangText.h"
#include "util/UserMessage.h"
#include "zapp/zApp.h"

namespace {

// Rounds of fetching before the monitor's registration goes: each round takes one message.
constexpr int kDrainRounds = 16;
// More calls than a basic-rate line offers at once.
constexpr int kMaxWaitingCalls = 8;

// The line check's view of the program while a reset runs: the main window, the waiting
// loops and dialog 800.
class ResetCheckHost : public LineCheckHost {
 public:
  explicit ResetCheckHost(HWND mainWindow) : main_(mainWindow) {}

  std::string TraceFile(int channel) override {
    return DebugMode == 1 ? ProgramDir + (channel == 0 ? "Klingo.tr0" : "Klingo.tr1") : std::string();
  }
  void RedrawMainWindow() override {
    RedrawWindow(main_, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  }
  void EnableMainWindow(bool enable) override { EnableWindow(main_, enable ? TRUE : FALSE); }
  void ProcessWaiting() override { zApp::DispatchWaiting(50, DialogHandle()); }
  void PumpAndSleep() override { PumpMessages(DialogHandle()); }
  void Pause() override { Sleep(20); }
  void WaitCursor(bool on) override {
    if (on)
      WaitCursorOn();
    else
      WaitCursorOff();
  }
  void OpenDialog() override { dialog_ = std::make_unique<KanalPruefDlg>(main_, LanguageLibrary); }
  void ShowProgress(int channel, int count) override {
    if (dialog_ != nullptr) dialog_->Progress(channel, LineCheckProgress(count));
  }
  bool Cancelled() override { return dialog_ != nullptr && dialog_->Cancelled(); }
  void ShowResults(const std::string& channel1, const std::string& channel2,
                   const std::string& closeText) override {
    if (dialog_ != nullptr) dialog_->ShowResults(channel1, channel2, closeText);
  }
  void RunDialog() override {
    if (DialogHandle() == nullptr) return;
    // The modal run takes the main window's input itself and gives it back before the dialog
    // hides, so that the activation returns to the main window.
    EnableWindow(main_, TRUE);
    dialog_->RunModal();
  }
  void CloseDialog() override { dialog_.reset(); }

 private:
  HWND DialogHandle() const { return dialog_ != nullptr ? dialog_->Handle() : nullptr; }

  HWND main_;  // we don't own it
  std::unique_ptr<KanalPruefDlg> dialog_;
};

// Marks a reset as running for its lifetime.
class RunningFlag {
 public:
  explicit RunningFlag(bool& flag) : flag_(flag) { flag_ = true; }
  ~RunningFlag() { flag_ = false; }
  RunningFlag(const RunningFlag&) = delete;
  RunningFlag& operator=(const RunningFlag&) = delete;

 private:
  bool& flag_;
};

bool g_resetRunning = false;

}  // namespace

void MonitorApp::CmdResetCapi() {
  // Asked for while a handler of the monitor link waits in a message box: pulling the link
  // from under that handler would crash it, so the reset runs once the dispatch has ended.
  if (CapiMonitor::Dispatching()) {
    CapiMonitor::PostAfterDispatch(Handle(), kCmdResetCapi);
    return;
  }
  // The reset's own loops carry out posted commands; a second reset inside would remove the
  // test calls under the running check.
  if (g_resetRunning) return;
  RunningFlag running(g_resetRunning);
  zModalScope modal(modalDepth_);

  int answer = ShowMessageBox(MessageOwner::MainWindow, LangTexts(2035, 2038).c_str(),
                              LangText(2039).c_str(), kMbYesNoCancel | kMbIconQuestion);
  if (answer != kIdYes) {
    Focus();
    return;
  }

  // The timer fetches only every 300 ms: what the driver queued for the monitor while the
  // question was open is handled now, since the release below would drop it (a call in it
  // would never be listed).
  for (int i = 0; i < kDrainRounds && CapiMonitor::HasLink(); ++i) CapiMonitor::GetAndDisp();
  // Calls still waiting for their answer get it now, once each: ignored, they ring on at the
  // other terminals, and no later end of the alert answers them again (their link is about
  // to go). Bounded: a link that cannot send leaves its call as it is.
  for (int i = 0; i < kMaxWaitingCalls && CapiMonitor::CallUnanswered(); ++i)
    CapiMonitor::ConnectResp(1);
  if (CapiMonitor::HasLink()) {
    CapiMonitor::DisconnectRequest(2);
    CapiMonitor::DestroyLink();
  }
  if (CapiMonitor::HasAccess()) {
    CapiMonitor::ReleaseAll();
    CapiMonitor::DestroyAccess();
  }

  ResetCheckHost host(Handle());
  SetLineCheckHost(&host);
  // The timer's start-up wait would create the monitor during the check (or end the program
  // for want of it): it pauses until the monitor is back.
  std::int32_t startupPhase = startupPhase_;
  startupPhase_ = 0;
  {
    CAPIAccess checkAccess(1, 3, 2048, trace_.get());
    StartLineCheck(&checkAccess);
    EndLineCheck(1);
  }
  // Something may have brought the monitor back meanwhile; a link that may be in a call
  // stays as it is.
  if (!CapiMonitor::HasLink()) CreateMonitor();
  startupPhase_ = startupPhase;

  ShowMessageDialog(LangTexts(2040, 2045).c_str(), LangText(100).c_str());
  EndLineCheck(1);
  SetLineCheckHost(nullptr);
  Focus();
}
