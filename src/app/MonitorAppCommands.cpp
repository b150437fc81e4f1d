// The command handler of the main window: menu items, accelerators, and the commands that
// other parts of the program (and other programs) post to the window.
#include <cstring>

#include "app/CapiMonitor.h"
#include "app/MonitorApp.h"
#include "config/MonitorConfig.h"
#include "dialogs/InfoAboutDialog.h"
#include "dialogs/StdDlg.h"
#include "integration/KeyboardHook.h"
#include "util/LangText.h"
#include "util/UserMessage.h"
#include "zapp/zApp.h"

bool MonitorApp::OnCommand(int id, int notifyCode, HWND control, LPARAM lParam) {
  switch (id) {
    case kCmdExit:
      CmdExit();
      return true;  // the loop ends; nothing may run after it
    case kCmdDeleteLine:
      StopLedFlasher();
      CmdDeleteLine();
      break;
    case kCmdDeleteList:
      StopLedFlasher();
      CmdDeleteList();
      break;
    case kCmdReject:
      CmdReject(lParam);
      break;
    case kCmdRecreateMonitor: {
      // Posted while a handler of the monitor link waits in a message box: destroying the
      // link now would pull it from under that handler; re-create once it has returned.
      if (CapiMonitor::Dispatching()) {
        CapiMonitor::PostAfterDispatch(Handle(), kCmdRecreateMonitor);
        break;
      }
      zModalScope modal(modalDepth_);
      ShutDownMonitor();
      CreateMonitor();
      break;
    }
    case kCmdHangUp:
      if (CapiMonitor::HasLink()) CapiMonitor::DisconnectRequest(1);
      break;
    case kCmdHistory:
      CmdHistory();
      break;
    case kCmdDeMute:
      CmdDeMute();
      break;
    case kCmdResolveNames:
      CmdResolveNames();
      break;
    case kCmdToFront:
      CmdToFront();
      break;
    case kCmdDirectoryChanged:
      CmdDirectoryChanged();
      break;
    case kCmdAbout:
      CmdAbout();
      break;
    case kCmdActualEntry:
      CmdActualEntry();
      break;
    case kCmdWholeList:
      CmdWholeList();
      break;
    case kCmdWatchedDigits:
      CmdWatchedDigits();
      break;
    case kCmdOwnNumberNames:
      CmdOwnNumberNames();
      break;
    case kCmdGeneral:
      CmdGeneral();
      break;
    case kCmdSpecial:
      CmdSpecial();
      break;
    case kCmdDataReceive:
      CmdDataReceive();
      break;
    case kCmdCommonActions:
      CmdCommonActions();
      break;
    case kCmdProgramActions:
      CmdProgramActions();
      break;
    case kCmdListFont:
      CmdListFont();
      break;
    case kCmdZeroPadding:
      CmdZeroPadding();
      break;
    case kCmdDdeSettings:
      CmdDdeSettings();
      break;
    case kCmdFeedSettings:
      CmdFeedSettings();
      break;
    case kCmdDoubleClickSettings:
      CmdDoubleClickSettings();
      break;
    case kCmdDoubleClick:
      CmdDoubleClick();
      break;
    case kCmdResetCapi:
      // The caller list has the same id: its notifications (focus, selection) carry the
      // list's handle, and one of an old list, or of the list going with the window, must not
      // ask for a reset.
      if (control == nullptr) CmdResetCapi();
      break;
    case kCmdDInfoSettings:
      CmdDInfoSettings();
      break;
    case kCmdDInfoQuery:
      CmdDInfoQuery(lParam);
      break;
    case kCmdDInfoAnswer:
      CmdDInfoAnswer(lParam);
      break;
    default:
      break;
  }
  if (ExitPending) zWindow::PostCommand(kCmdExit, 0);
  return true;
}

std::int32_t MonitorApp::RunDialog(StdDlg& dialog, bool focusList) {
  std::int32_t result;
  {
    zModalScope modal(modalDepth_);
    result = dialog.Run();
  }
  if (focusList && ListBoxHandle() != nullptr)
    listBox_->Focus();
  else
    Focus();
  return result;
}

void MonitorApp::RebuildListKeepingSelection() {
  int selection = ListBoxHandle() != nullptr ? listBox_->Selection() : -1;
  lines_.RecalcNumberWidth(-1);
  if (ListBoxHandle() != nullptr && listBox_->Count() > 0) {
    listBox_->Focus();
    listBox_->SetSelection(selection);
  }
}

void MonitorApp::SaveChangedConfig() {
  if (TheConfig == nullptr) return;
  TheConfig->Changed = 1;
  TheConfig->SaveConfig();
}

void MonitorApp::CmdExit() {
  if (TheConfig != nullptr) TheConfig->SaveConfig();
  RemovePropA(GetDesktopWindow(), "hKlingoWnd32");
  KeyboardHookInstall(0);
  zApp::Quit(0);
}

void MonitorApp::CmdDeleteLine() {
  if (ListBoxHandle() == nullptr) return;
  int s = listBox_->Selection();
  if (s < 0 || static_cast<unsigned>(s) >= lines_.CallList.GetCount()) return;
  lines_.CallList.RemoveAt(s);
  listBox_->Delete(s);
  unsigned count = lines_.CallList.GetCount();
  if (count == 0) {
    SetCallMenuItems(false);
    RedrawMenuBar();
    lines_.NumberWidth = CallListLines::kInitialNumberWidth;
    return;
  }
  lines_.RecalcNumberWidth(-1);
  int select = s == 0 ? 0 : static_cast<unsigned>(s) == count ? s - 1 : s;
  listBox_->SetSelection(select);
}

void MonitorApp::CmdDeleteList() {
  StopAnimation();
  if (ListBoxHandle() != nullptr) listBox_->Clear();
  lines_.CallList.RemoveAll();
  SetCallMenuItems(false);
  RedrawMenuBar();
  Focus();
  lines_.NumberWidth = CallListLines::kInitialNumberWidth;
}

void MonitorApp::CmdReject(LPARAM lParam) {
  if (lParam != kAutomaticReject) {
    MonitorConfig& cfg = *TheConfig;
    if (!cfg.RejectWithF12) {
      {
        zModalScope modal(modalDepth_);
        ShowMessageDialog(LangTexts(2029, 2032).c_str(), LangText(102).c_str());
      }
      Focus();
      return;
    }
    if (cfg.ConfirmReject) {
      int answer;
      {
        zModalScope modal(modalDepth_);
        answer = ShowMessageBox(MessageOwner::MainWindow, LangText(2033).c_str(),
                                LangText(2034).c_str(), kMbYesNoCancel | kMbIconQuestion);
      }
      if (answer != kIdYes) return;
    }
  }
  // The newest call is the one rejected, whatever line is selected. The user's reject marks
  // its line; the monitor link's own reject (1111) leaves the entry as the pipeline made it:
  // a caller marked in the directory already carries the mark, a call refused only for an
  // own number's reject period carries none.
  unsigned count = lines_.CallList.GetCount();
  if (lParam != kAutomaticReject && count > 0 && ListBoxHandle() != nullptr && listBox_->Count() > 0) {
    int selection = listBox_->Selection();
    unsigned n = count - 1;
    listBox_->Delete(listBox_->Count() - 1);
    lines_.CallList.Item(n).Abgewiesen = 1;
    lines_.FormatListLine(n);
    if (selection >= 0) listBox_->SetSelection(selection);
  }
  if (CapiMonitor::HasLink()) CapiMonitor::ConnectResp(0);
  zWindow::PostCommand(kCmdHangUp, 0);
}

void MonitorApp::CmdHistory() {
  std::string commandLine;
  bool available;
  {
    zModalScope modal(modalDepth_);
    available = lines_.PrepareHistoryView(&commandLine);
  }
  if (!available) return;
  Send(WM_SYSCOMMAND, SC_MINIMIZE, 0);
  StopAnimation();
  WinExec(commandLine.c_str(), SW_SHOW);
}

void MonitorApp::CmdResolveNames() {
  for (unsigned i = 0; i < lines_.CallList.GetCount(); ++i) lines_.CallList.Item(i).Name[0] = '\0';
  RebuildListKeepingSelection();
}

void MonitorApp::CmdToFront() {
  ActiveWindowAtCall = GetForegroundWindow();
  Focus();
  Show(SW_RESTORE);
  if (ListBoxHandle() != nullptr) listBox_->Focus();
}

void MonitorApp::CmdDirectoryChanged() {
  if (ListBoxHandle() == nullptr || listBox_->Count() == 0) return;
  int selection = listBox_->Selection();
  lines_.RecalcNumberWidth(-1);
  listBox_->Focus();
  listBox_->SetSelection(selection);
  if (TheConfig != nullptr) TheConfig->SaveConfig();
}

void MonitorApp::CmdAbout() {
  AdapterTexts adapter;
  adapter.installed = CapiMonitor::HasAccess() && CapiMonitor::InstalledVersion() != 0;
  if (adapter.installed) {
    adapter.manufacturer = CapiMonitor::ManufacturerText();
    adapter.version = CapiMonitor::VersionText();
    adapter.serialNumber = CapiMonitor::SerialNumberText();
  }
  {
    zModalScope modal(modalDepth_);
    InfoAboutDialog about(Handle(), LanguageLibrary, adapter);
  }
  Focus();
}
