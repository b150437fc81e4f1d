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

namespace {
// The commands of the menu and the accelerator keys (what the user asks for), as opposed to
// the internal ones the program posts to itself (129 with 1111, 152, 153, 1462, 5373, 5374,
// 7799), 4455 for other programs, and Exit, which the program posts itself to end after a
// dialog.
bool IsUserCommand(int id, LPARAM lParam) {
  switch (id) {
    case kCmdReject:
      return lParam != kAutomaticReject;
    case kCmdActualEntry: case kCmdDeleteLine: case kCmdWholeList: case kCmdDeleteList:
    case kCmdDataReceive: case kCmdResetCapi: case kCmdGeneral: case kCmdHistory:
    case kCmdWatchedDigits: case kCmdOwnNumberNames: case kCmdDdeSettings: case kCmdZeroPadding:
    case kCmdSpecial: case kCmdDInfoSettings: case kCmdCommonActions: case kCmdProgramActions:
    case kCmdListFont: case kCmdDoubleClickSettings: case kCmdDoubleClick: case kCmdAbout:
    case kCmdDeMute:
      return true;
    default:
      return false;
  }
}
}  // namespace

bool MonitorApp::OnCommand(int id, int notifyCode, HWND control, LPARAM lParam) {
  // A modal dialog stays modal: no user command runs under it (F5 over F4 would save an entry
  // that F4's Cancel then takes back), whoever sent it. Nor while the window is disabled (a
  // system message box over it, the line check), except the reject that the extra display's
  // F12 watch sends while the display holds the window disabled.
  if (IsUserCommand(id, lParam) &&
      (zApp::ModalLoopDepth() > 0 || (id != kCmdReject && !IsWindowEnabled(Handle()))))
    return true;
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
    case kCmdImport:
      CmdImport();
      break;
    case kCmdExport:
      CmdExport();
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
  if (TheConfig != nullptr) {
    TheConfig->ReportNextSaveFailure();  // the last chance to hear that changes are lost
    TheConfig->SaveConfig();
  }
  RemovePropA(GetDesktopWindow(), "hKlingoWnd32");
  KeyboardHookInstall(0);
  zApp::Quit(0);
}

void MonitorApp::CmdDeleteLine() {
  if (ListBoxHandle() == nullptr) return;
  int s = listBox_->Selection();
  if (s < 0 || static_cast<unsigned>(s) >= lines_.CallList.GetCount()) return;
  lines_.CallList.RemoveAt(s);
  if (static_cast<unsigned>(s) < listedCalls_.size()) listedCalls_.erase(listedCalls_.begin() + s);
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
  listedCalls_.clear();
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
  // The newest ringing call is the one rejected, whatever line is selected (an unwanted call
  // whose automatic reject is due goes first). When none rings nothing goes to the line.
  std::uint32_t callId = 0;
  bool unwanted = false;
  if (!CapiMonitor::HasLink() || !CapiMonitor::ConnectResp(0, &callId, &unwanted)) return;
  // The user's reject marks the line of the call it rejected; the monitor link's own reject
  // leaves the entry as the pipeline made it: a caller marked in the directory already
  // carries the mark, a call refused only for an own number's reject period carries none.
  int n = unwanted ? -1 : CallListIndexOf(callId);
  if (n >= 0) MarkLineRejected(static_cast<unsigned>(n));
  zWindow::PostCommand(kCmdHangUp, 0);
}

namespace {
// Notepad by its full path in the system folder (the Windows folder on systems that keep it
// only there): a bare "Notepad" would be searched for in the program folder and the current
// directory first.
std::string SystemNotepad() {
  char dir[MAX_PATH];
  UINT n = GetSystemDirectoryA(dir, sizeof dir);
  if (n > 0 && n < sizeof dir) {
    std::string path = std::string(dir) + "\\notepad.exe";
    if (GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES) return path;
  }
  n = GetWindowsDirectoryA(dir, sizeof dir);
  return (n > 0 && n < sizeof dir ? std::string(dir) : std::string("C:\\Windows")) + "\\notepad.exe";
}
}  // namespace

int MonitorApp::CallListIndexOf(std::uint32_t callId) const {
  if (callId == 0 || listedCalls_.size() != lines_.CallList.GetCount()) return -1;
  for (std::size_t i = listedCalls_.size(); i-- > 0;)
    if (listedCalls_[i] == callId) return static_cast<int>(i);
  return -1;
}

void MonitorApp::MarkLineRejected(unsigned n) {
  lines_.CallList.Item(n).Abgewiesen = 1;
  if (ListBoxHandle() == nullptr) return;
  // The list box may hold lines before the calls (the start-up wait's): the calls are last.
  int line = listBox_->Count() - static_cast<int>(lines_.CallList.GetCount()) + static_cast<int>(n);
  if (line < 0 || line >= listBox_->Count()) return;
  int selection = listBox_->Selection();
  int top = listBox_->TopIndex();
  bool newest = n + 1 == lines_.CallList.GetCount();
  AnruferEintrag current = lines_.CurrentCall;
  listBox_->Delete(line);
  replaceLineAt_ = line;
  lines_.FormatListLine(n);
  replaceLineAt_ = -1;
  // The line built last stays the newest call's, as the pipeline left it.
  if (!newest) lines_.CurrentCall = current;
  if (selection >= 0) listBox_->SetSelection(selection);
  listBox_->SetTopIndex(top);
}

void MonitorApp::CmdHistory() {
  std::string commandLine;
  bool available;
  {
    zModalScope modal(modalDepth_);
    available = lines_.PrepareHistoryView(SystemNotepad(), &commandLine);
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
