// The directory-CD look-up of callers: its settings dialog, the query and the answer.
#include <memory>
#include <string>

#include "app/MonitorApp.h"
#include "config/MonitorConfig.h"
#include "dialogs/AnrufBearbDlg.h"
#include "dialogs/CallerDialogRules.h"
#include "dinfo/DInfoAuswertDlg.h"
#include "dinfo/DInfoDlg.h"
#include "dinfo/DInfoLink.h"
#include "dinfo/DInfoRules.h"
#include "monitor/CallerDirectory.h"
#include "util/LangText.h"
#include "util/UserMessage.h"
#include "zapp/zApp.h"

namespace {
constexpr unsigned kTextDInfoNotStarted = 2790;  // "D-Info did not start in time ... %s"

// The number text a 5373 carries, copied at once (the sender's buffer may change right
// after): at most 91 characters. It is read so that a pointer to memory that is not there
// (a command posted by another program) gives an empty text instead of a crash.
std::string CommandNumber(LPARAM lParam) {
  std::string number;
  const char* p = reinterpret_cast<const char*>(lParam);
  for (int i = 0; i < 91; ++i) {
    char c = '\0';
    SIZE_T got = 0;
    if (!ReadProcessMemory(GetCurrentProcess(), p + i, &c, 1, &got) || got != 1 || c == '\0') break;
    number += c;
  }
  return number;
}
}  // namespace

DInfoLink& MonitorApp::DInfo() {
  if (dinfo_ == nullptr) dinfo_ = std::make_unique<DInfoLink>(Handle(), &modalDepth_);
  return *dinfo_;
}

void MonitorApp::CmdDInfoSettings() {
  if (TheConfig == nullptr) return;
  DInfoDlg dialog(Handle(), LanguageLibrary, *TheConfig, [this](HWND owner, const char* path) {
    return DInfo().DInfoStart(owner, path, true, TheConfig->DInfoCdMessage != 0);
  });
  if (RunDialog(dialog)) SaveChangedConfig();
}

void MonitorApp::DInfoAutoStart(bool withMessages) {
  if (TheConfig == nullptr) return;
  const MonitorConfig& cfg = *TheConfig;
  if (cfg.DInfoStartMode != 0 || cfg.DInfoPath[0] == '\0') return;
  if (dinfo_ != nullptr && (dinfo_->Connected() || dinfo_->Starting())) return;
  std::string path = cfg.DInfoPath;
  zModalScope modal(modalDepth_);
  // Not waited for: calls are fetched and listed while D-Info comes up (the timer connects).
  DInfo().BeginStart(Handle(), path.c_str(), withMessages, cfg.DInfoCdMessage != 0);
}

void MonitorApp::DInfoStartStep() {
  if (dinfo_ == nullptr) return;
  dinfo_->Tick();
  std::vector<std::string> unsent = dinfo_->TakeUnsent();
  if (unsent.empty() || destroying_) return;
  std::string numbers;
  for (const std::string& n : unsent) numbers += (numbers.empty() ? "" : ", ") + n;
  {
    zModalScope modal(modalDepth_);
    ShowMessageDialog(FillText(LangText(kTextDInfoNotStarted), numbers).c_str(), LangText(107).c_str());
  }
  Focus();
}

void MonitorApp::CmdDInfoQuery(LPARAM lParam) {
  if (TheConfig == nullptr || destroying_) return;
  const MonitorConfig& cfg = *TheConfig;
  std::string number = lParam != 0 ? CommandNumber(lParam) : std::string(lines_.CurrentCall.RufNr);
  // D-Info is only asked for plain numbers: the number is part of its command.
  if (!DInfoQueryNumber(number.c_str())) return;

  // D-Info already on its way up (started with the monitor, or by a query that waits for it
  // right now) is not started again: the query waits in the link until it is there.
  if (cfg.DInfoStartMode != 3 && cfg.DInfoPath[0] != '\0' && !DInfo().Starting()) {
    std::string path = cfg.DInfoPath;
    bool started;
    {
      zModalScope modal(modalDepth_);
      started = DInfo().DInfoStart(Handle(), path.c_str(), true, cfg.DInfoCdMessage != 0);
    }
    if (!started) return;
  }

  // The call the number belongs to: the newest list entry with it, else the current call, else
  // a record of the number alone (a number typed in the caller dialog).
  AnruferEintrag record{};
  bool have = false;
  for (unsigned i = lines_.CallList.GetCount(); i-- > 0 && !have;) {
    if (number == lines_.CallList.Item(i).RufNr) {
      record = lines_.CallList.Item(i);
      have = true;
    }
  }
  if (!have && number == lines_.CurrentCall.RufNr) record = lines_.CurrentCall;
  else if (!have) CopyField(record.RufNr, number.c_str());
  DInfoAsk(record);
}

void MonitorApp::DInfoAsk(const AnruferEintrag& record, const char* number) {
  if (dinfo_ == nullptr || (!dinfo_->HasConversation() && !dinfo_->Starting())) return;
  // The modal depth stays raised (by the link) until the answer has been shown.
  if (dinfo_->Query(record, number)) PumpMessages();
}

void MonitorApp::CmdDInfoAnswer(LPARAM lParam) {
  if (dinfo_ == nullptr) return;
  // Only a record this window's link posted is taken, and only once.
  DInfoLink::Reply reply;
  std::unique_ptr<AnruferEintrag> record = dinfo_->TakeAnswer(lParam, &reply);
  if (record == nullptr) return;
  if (destroying_ || TheConfig == nullptr || actions_ == nullptr) {
    dinfo_->AnswerDone();
    return;
  }
  PumpMessages();
  const MonitorConfig& cfg = *TheConfig;

  // An execute D-Info refused wrote nothing: whatever dinfo.prz holds is older, so this is a
  // miss. An answer whose first line names another number belongs to another query (D-Info
  // writes every answer into the one file): it is not shown for this caller at all.
  DInfoAnswer answer;
  answer.texts.text[0] = dinfo_text::kNoEntry;
  if (reply.acknowledged) {
    const std::string data = ReadDInfoAnswerFile(cfg.DInfoPath);
    if (!data.empty() && !DInfoAnswerIsFor(data.data(), data.size(), reply.asked)) {
      dinfo_->AnswerDone();
      Focus();
      return;
    }
    answer = ParseDInfoAnswer(data.data(), data.size());
  }
  Show(SW_SHOWNORMAL);

  DInfoResultSettings settings;
  settings.dinfoPath = cfg.DInfoPath;
  settings.showTime = cfg.DInfoShowTime;
  settings.animationTicks = actions_->AnimationTicks;
  settings.attempts = DInfoAttempts;
  settings.silentNotFound = cfg.DInfoSilentNotFound != 0;
  bool found;
  {
    DInfoAuswertDlg dialog(Handle(), LanguageLibrary, *record, answer, settings,
                           [this](AnruferEintrag& r) { TakeOverDInfoName(r); });
    dialog.ShowAndRun();
    found = dialog.found();
  }
  if (dinfo_ != nullptr) dinfo_->AnswerDone();
  Focus();

  // A miss is asked again for the company's switchboard: the last digit 0, then shorter.
  // The record stays the caller's: a name taken over from the switchboard's entry is the
  // caller's name, under the caller's own number.
  if (!found) {
    std::string number = reply.asked;
    int next = DInfoAttempts;
    if (DInfoNextQuery(&number, &next)) {
      DInfoAttempts = next;
      DInfoAsk(*record, number.c_str());
      return;
    }
  }
  // Found, the repeats used up, or a number too short for them: the look-up is over.
  DInfoAttempts = 0;
}

void MonitorApp::TakeOverDInfoName(AnruferEintrag& record) {
  HWND callerDialog = OpenCallerDialog();
  if (callerDialog != nullptr) {
    // The name is handed over here, inside the program; the command only tells the dialog.
    openCallerDialog_->SetFoundName(record.Name);
    SendMessageA(callerDialog, WM_COMMAND, MAKEWPARAM(kCmdResolveNames, 0), 0);
    return;
  }
  if (TheConfig == nullptr) return;
  // The caller's number came from the line: it names this caller only, never a pattern.
  if (!RememberLineCaller(TheConfig->Directory, record, RememberMode::Update)) return;
  Send(WM_COMMAND, MAKEWPARAM(kCmdResolveNames, 0), 0);
  SaveChangedConfig();
}
