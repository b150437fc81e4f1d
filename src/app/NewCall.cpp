// The new-call pipeline: one watched call from the monitor link (or a test call) becomes a
// list entry, a log line, an alert and a message to other programs, in this fixed order.
#include <algorithm>
#include <cstring>
#include <vector>

#include "app/CapiMonitor.h"
#include "app/MonitorApp.h"
#include "app/ShellRules.h"
#include "config/MonitorConfig.h"
#include "monitor/OwnNumbers.h"
#include "util/Clock.h"
#include "util/LangText.h"


void MonitorApp::NeuerAnruf(const char* callerNumber, const char* calledNumber,
                            unsigned char service, unsigned char addService, int* rejectOut,
                            const CallRef& ref) {
  // A message box of the start-up (its loop dispatches the CAPI signal) can bring a call
  // before the ring-alert settings exist: it is not reported then.
  if (actions_ == nullptr || TheConfig == nullptr) return;
  MonitorConfig& cfg = *TheConfig;
  ActionSettings& act = *actions_;
  AnruferEintrag& call = lines_.CurrentCall;
  std::int32_t reject = 0;

  // 1-4. The entry: number without '*' and padded, service, time.
  AlertDone = 0;
  DInfoAttempts = 0;
  NewCallEntry(callerNumber, nullptr, service, addService, call);

  // 5-6. The directory: name and reject mark; an unknown caller is remembered.
  const AnruferNamen* found = FindCaller(cfg.Directory, call.RufNr, call.Dienst, call.ZusatzDienst);
  reject = found != nullptr ? found->Abweisen : 0;
  call.Abgewiesen = reject;
  if (found == nullptr) {
    CopyField(call.Name, LangText(2076).c_str());
    RememberLineCaller(cfg.Directory, call);
  } else {
    CopyField(call.Name, found->Name);
  }

  // 7-8.
  CopyField(call.Gerufen, calledNumber != nullptr ? calledNumber : "");
  lines_.CallList.Add(call);
  listedCalls_.resize(lines_.CallList.GetCount() - 1, 0);
  listedCalls_.push_back(ref.id);

  // 9. The list line; an own-number reject period may add to reject (not to the entry).
  std::int32_t length = static_cast<std::int32_t>(strnlen(call.RufNr, sizeof call.RufNr));
  if (length > lines_.NumberWidth) {
    lines_.RecalcNumberWidth(length);
    if (reject == 0) {
      const MSNzuKurzBez* own = FindOwnNumber(cfg.OwnNumbers, call.Gerufen, call.Dienst);
      if (own != nullptr) reject = IsRejectedNow(own) ? 1 : 0;
    }
  } else {
    lines_.FormatListLine(lines_.CallList.GetCount() - 1, &reject);
  }

  // 10-12.
  // The menu bar is drawn again only when one of its own items changed.
  bool menuChanged = SetCallMenuItems(true);
  menuChanged = EnableMenuItemById(kCmdReject, true) || menuChanged;
  if (menuChanged) RedrawMenuBar();
  if (cfg.SaveAllCalls) lines_.AppendCallLog(lines_.ListLine);
  AlertPending = 1;

  // The call is listed: the observers (the call feed) hear of it now, not after the
  // selection, the window and the caller's action; the event message keeps its place below.
  // A call of step 15 is not told, as before.
  const bool withoutNumber = (act.AlertFlags & 0x80) && LangText(2412) == call.RufNr;
  if (!withoutNumber) TellObservers(ref, call);

  // 13-14. CD muting and the PC speaker.
  if ((act.AlertFlags & 0x100) && service <= 1) act.MuteAux();
  switch (act.AlertFlags & 0x3C) {
    case 0x04: BeepCount = 1; break;
    case 0x08: BeepCount = 2; break;
    case 0x0C: BeepCount = 3; break;
    case 0x10:
      BeepCount = 0;
      for (int i = 0; i < 30; ++i) MessageBeep(static_cast<UINT>(-1));
      break;
    default: BeepCount = 0; break;
  }

  // 15. "Do nothing, if no caller number".
  if (withoutNumber) {
    if (rejectOut != nullptr) *rejectOut = reject;
    return;
  }

  // 16-18.
  if (ListBoxHandle() != nullptr) {
    if (GetFocus() != listBox_->Handle()) listBox_->Focus();
    listBox_->SetSelection(listBox_->Count() - 1);
  }
  ActiveWindowAtCall = GetForegroundWindow();
  if (act.AlertFlags & 0x40) CapiMonitor::CloseScreenSaver();

  // 19. The window: restored or left in the tray by IconCallMode.
  if (IsIconic(Handle()) || !IsWindowVisible(Handle())) {
    IconicAtCall = 1;
    switch (act.IconCallMode) {
      case 0:
        if (!IsWindowVisible(Handle())) Send(WM_SYSCOMMAND, SC_MINIMIZE, 0);
        UpdateTrayTip();
        break;
      case 1:
      case 2:
        SetFocus(Handle());
        Show(SW_RESTORE);
        if (ListBoxHandle() != nullptr) listBox_->Focus();
        break;
      default:
        break;
    }
  } else {
    pane_.ColorActionOn = act.ColorAction;
    IconicAtCall = 0;
  }

  // 20-22. The alert starts; the caller's action runs.
  AlertCountdown = act.AnimationTicks;
  if (act.ScrollLockLed != 0) LedFlasher[0] = 1;
  act.ExecuteAction(call);

  // 23. The extra caller display.
  if (act.ExtraDisplay != 0) {
    if (extraDisplay_ != nullptr) {
      extraDisplay_->SetLines(lines_.NumberColumn, call.Name);
    } else if (ExtraDisplayOpener open = GetExtraDisplayOpener()) {
      extraDisplay_ = open(*this, LanguageLibrary, lines_.NumberColumn, call.Name, act.ExtraDisplay);
    }
  }

  // 24. The event message to other programs.
  TellOtherPrograms(call);

  // 25. The automatic directory-CD query for an unknown number.
  if (cfg.DInfoQueryMode == 0 && call.RufNr[0] >= '0' && call.RufNr[0] <= '9' && call.Name[0] == '<')
    zWindow::PostCommand(kCmdDInfoQuery, 0);

  if (rejectOut != nullptr) *rejectOut = reject;
}

void MonitorApp::NewCallEntry(const char* callerNumber, const char* calledNumber,
                              unsigned char service, unsigned char addService,
                              AnruferEintrag& call) const {
  std::memset(&call, 0, sizeof call);
  CopyField(call.RufNr, PadCallerNumber(callerNumber, TheConfig->ZeroPadFrom).c_str());
  call.Dienst = service;
  call.ZusatzDienst = addService;
  call.Zeit = static_cast<std::int32_t>(CurrentTime());
  if (calledNumber != nullptr) CopyField(call.Gerufen, calledNumber);
}

// The decision NeuerAnruf takes in its steps 5 and 9, taken alone so that the driver gets
// its answer before the list, the log, the sounds and the programs.
int MonitorApp::CallDecision(const char* callerNumber, const char* calledNumber,
                             unsigned char service, unsigned char addService) {
  if (actions_ == nullptr || TheConfig == nullptr) return 0;  // NeuerAnruf reports nothing then
  MonitorConfig& cfg = *TheConfig;
  AnruferEintrag call;
  NewCallEntry(callerNumber, calledNumber, service, addService, call);
  const AnruferNamen* found = FindCaller(cfg.Directory, call.RufNr, call.Dienst, call.ZusatzDienst);
  int reject = found != nullptr ? found->Abweisen : 0;
  if (reject == 0) {
    const MSNzuKurzBez* own = FindOwnNumber(cfg.OwnNumbers, call.Gerufen, call.Dienst);
    if (own != nullptr) reject = IsRejectedNow(own) ? 1 : 0;
  }
  return reject != 0 ? 1 : 0;
}

void MonitorApp::TellOtherPrograms(const AnruferEintrag& call) {
  if (eventBuffer_ != nullptr) {
    FillEventBuffer(eventBuffer_, call);
    HWND peer = FindWindowA(nullptr, "KlingoEventHandler");
    if (peer != nullptr)
      PostMessageA(peer, WM_COMMAND, kCmdEventMessage, reinterpret_cast<LPARAM>(eventBuffer_));
  }
}

void MonitorApp::TellObservers(const CallRef& ref, const AnruferEintrag& call) {
  // The test calls are no calls of the line.
  if (ref.id == 0) return;
  // A copy: an observer may remove itself while it is told.
  std::vector<CallObserver*> observers = callObservers_;
  for (CallObserver* o : observers) o->CallListed(ref, call);
}

void MonitorApp::CallEnded(const CallRef& ref, std::uint32_t secondsConnected) {
  std::vector<CallObserver*> observers = callObservers_;
  for (CallObserver* o : observers) o->CallEnded(ref, secondsConnected);
}

void MonitorApp::AddCallObserver(CallObserver* observer) {
  if (observer != nullptr) callObservers_.push_back(observer);
}

void MonitorApp::RemoveCallObserver(CallObserver* observer) {
  callObservers_.erase(std::remove(callObservers_.begin(), callObservers_.end(), observer),
                       callObservers_.end());
}

void MonitorApp::TestCall() {
  struct TestInput {
    const char* number;  // null: the no-number text
    const char* called;
    unsigned char service;
  };
  static const TestInput kInputs[3] = {{"<Test0123>", "0", 1}, {"<Test0123>", "1234", 7}, {nullptr, "1", 2}};
  const TestInput& in = kInputs[testCallTurn_ % 3];
  ++testCallTurn_;
  std::string number = in.number != nullptr ? in.number : LangText(2412);
  int reject = 0;
  NeuerAnruf(number.c_str(), in.called, in.service, 0, &reject, CallRef());
}
