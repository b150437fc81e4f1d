// Commands of the caller directory and the own numbers: the caller dialog of a list line
// (F2), the whole directory (F3), the watched digits and the own-number names.
#include "app/CapiMonitor.h"
#include "app/MonitorApp.h"
#include "config/MonitorConfig.h"
#include "dialogs/AnrufBearbDlg.h"
#include "dialogs/EAZDialog.h"
#include "dialogs/EAZNamenDlg.h"
#include "dialogs/MSNzuNamenDlg.h"
#include "dialogs/RufNrNamenDialog.h"
#include "monitor/CallerDirectory.h"

static_assert(AnrufBearbDlg::kLookUpCommand == kCmdDInfoQuery, "the caller dialog's look-up command");
static_assert(AnrufBearbDlg::kNameFoundCommand == kCmdResolveNames, "the look-up's answer to the caller dialog");

HWND MonitorApp::OpenCallerDialog() const {
  return openCallerDialog_ != nullptr ? openCallerDialog_->Handle() : nullptr;
}

void MonitorApp::CmdActualEntry() {
  StopAnimation();
  if (ListBoxHandle() == nullptr || TheConfig == nullptr) return;
  const int s = listBox_->Selection();
  if (s < 0 || static_cast<unsigned>(s) >= lines_.CallList.GetCount()) return;
  AnruferEintrag copy = lines_.CallList.Item(static_cast<unsigned>(s));
  MonitorConfig& cfg = *TheConfig;
  const NoteSettings notes{cfg.ShowCalledNumber != 0, cfg.ServiceInList != 0, &cfg.OwnNumbers};
  std::int32_t result;
  {
    AnrufBearbDlg dialog(Handle(), LanguageLibrary, &copy, ProgramDir + "Klingo.txt", notes);
    // A directory-CD answer that arrives meanwhile is delivered to this dialog (1462).
    openCallerDialog_ = &dialog;
    result = RunDialog(dialog);
    openCallerDialog_ = nullptr;
  }
  // Lines are only removed by commands of the window, which takes no input while the
  // dialog runs; the check keeps a stale index from writing elsewhere all the same.
  if (result == 0 || static_cast<unsigned>(s) >= lines_.CallList.GetCount()) return;
  lines_.CallList.Item(static_cast<unsigned>(s)) = copy;
  RememberCaller(cfg.Directory, copy);
  SendCommand(kCmdResolveNames);
  SaveChangedConfig();
}

void MonitorApp::CmdWholeList() {
  StopAnimation();
  if (TheConfig == nullptr) return;
  std::int32_t result;
  {
    // The dialog puts the directory back in matching order when it goes.
    RufNrNamenDialog dialog(Handle(), LanguageLibrary, TheConfig->Directory, LargeMode != 0);
    result = RunDialog(dialog);
  }
  if (result == 0) return;
  SendCommand(kCmdResolveNames);
  SaveChangedConfig();
}

void MonitorApp::CmdWatchedDigits() {
  if (TheConfig == nullptr) return;
  MonitorConfig& cfg = *TheConfig;
  EAZDialog dialog(Handle(), LanguageLibrary, &cfg.WatchedDigits, &cfg.Changed);
  if (RunDialog(dialog) == 0) return;
  // Without CAPI 2.0 the digits are part of the listen request: the link starts again.
  if (!CapiMonitor::IsCapi20()) SendCommand(kCmdRecreateMonitor);
  cfg.SaveConfig();
}

void MonitorApp::CmdOwnNumberNames() {
  if (TheConfig == nullptr) return;
  MonitorConfig& cfg = *TheConfig;
  std::int32_t result;
  if (CapiMonitor::IsCapi20()) {
    MSNzuNamenDlg dialog(Handle(), LanguageLibrary, &cfg.OwnNumbers);
    result = RunDialog(dialog);
  } else {
    EAZNamenDlg dialog(Handle(), LanguageLibrary, &cfg.OwnNumbers);
    result = RunDialog(dialog);
  }
  if (result == 0) return;
  RebuildListKeepingSelection();
  SaveChangedConfig();
}
