// The main window: construction and take-down, layout and the caller list, the window
// messages, the tray icon, the end of the ringing phase and the start of monitoring.
#include "app/MonitorApp.h"

#include <cstdio>
#include <cstring>

#include "actions/Win32ActionPlatform.h"
#include "app/CapiMonitor.h"
#include "app/CapiSignal.h"
#include "app/DpiScale.h"
#include "app/ShellRules.h"
#include "app/Win32Seams.h"
#include "capi/TraceLog.h"
#include "config/ConfigDesktop.h"
#include "config/ListFontLogFont.h"
#include "config/MonitorConfig.h"
#include "dinfo/DInfoLink.h"
#include "feed/FeedServer.h"
#include "integration/KlingoDde.h"
#include "integration/KeyboardHook.h"
#include "util/LangText.h"
#include "zapp/zApp.h"

MonitorApp* TheMonitorApp = nullptr;

namespace {
const char kInstanceProperty[] = "hKlingoWnd32";
const int kIconIds[4] = {100, 200, 300, 400};
constexpr int kListId = 150;
constexpr UINT_PTR kTimerId = 1;

MonitorConfig& Config() { return *TheConfig; }

// Stores a position pair and marks the configuration changed when it differs.
void StorePoint(ScreenPoint& stored, LONG x, LONG y) {
  if (stored.x != x || stored.y != y) {
    stored.x = x;
    stored.y = y;
    Config().Changed = 1;
  }
}

// The main window's place as the configuration stores it when saving.
bool MainWindowPlacement(std::int32_t* left, std::int32_t* top, bool* iconic) {
  if (TheMonitorApp == nullptr) return false;
  HWND h = TheMonitorApp->Handle();
  RECT r{0, 0, 0, 0};
  if (h != nullptr && IsWindow(h)) GetWindowRect(h, &r);
  *left = r.left;
  *top = r.top;
  *iconic = h != nullptr && IsIconic(h);
  return true;
}
}  // namespace

MonitorApp::MonitorApp(int width, int height)
    : lines_(nullptr, nullptr, ProgramDir, LargeMode != 0) {
  // 1. The frame window and the empty call list; this is the program's main window now.
  Create("", WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN, 0,
         CW_USEDEFAULT, CW_USEDEFAULT, width, height);
  lines_.CallList.RemoveAll();
  TheMonitorApp = this;
  SetCapiSignalWindow(Handle());  // the driver's signal comes to this window only
  SetMessageOwnerWindow(Handle());  // messages from here on belong to this window
  ConfigDesktop desktop = GetConfigDesktop();
  desktop.MainWindowPlacement = &MainWindowPlacement;
  SetConfigDesktop(desktop);

  // 2. The running-instance mark and the caption.
  SetPropA(GetDesktopWindow(), kInstanceProperty, Handle());
  std::snprintf(TitleText_, sizeof TitleText_, "%s", LangText(101).c_str());
  SetText(TitleText_);

  // 3. The event block for other programs: shareable, zeroed, locked for our whole life.
  eventMemory_ = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT | GMEM_SHARE, kEventBufferSize);
  if (eventMemory_ != nullptr) eventBuffer_ = static_cast<unsigned char*>(GlobalLock(eventMemory_));

  // 4. The phone icons.
  for (int i = 0; i < 4; ++i) icons_[i] = zIcon::Load(GetModuleHandleA(nullptr), kIconIds[i]);
  currentIcon_ = icons_[0].Get();
  SendMessageA(Handle(), WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(currentIcon_));

  // 5. The keyboard hook's LED flag block belongs to the hot-key module (not built in).

  // 6. The tray icon with the caption as its tip.
  tray_.Create(Handle(), 100, TitleText_);

  // 7. The menu of the language library; its commands reach OnCommand.
  HMENU menu = LoadMenuA(LanguageLibrary, MAKEINTRESOURCEA(100));
  if (menu != nullptr) SetMenu(menu);

  // 8. The pane over the client area, the caller list in it, the window laid out.
  RECT client = ClientRect();
  pane_.Create(Handle(), client);
  LayoutWindow();

  // 10. The ring-alert settings and the action list, with the DDE server and client.
  actionPlatform_ = std::make_unique<Win32ActionPlatform>(Handle());
  actions_ = std::make_unique<ActionSettings>(
      ProgramDir, actionPlatform_.get(), std::make_unique<KlingoDde>(Config(), Handle(), DebugMode != 0));

  // 11.
  pane_.ColorActionOn = actions_->ColorAction;
  lines_.CallList.RemoveAll();

  // 12.
  if (Config().AlwaysOnTop)
    SetWindowPos(Handle(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOREDRAW);

  // 13.
  RestoreWindowPos();

  // 14. Monitoring starts when a driver is installed; else the timer keeps trying.
  SetMonitorWindow(this);
  if (CapiMonitor::InstalledVersion() != 0) CreateMonitor();
  // The caller directory of a large Klingo.dat is read now, after the listen request went
  // out and before any message of the driver is fetched.
  Config().Directory.BuildIndex();

  // 15. D-Info, when it is to run with the monitor (its messages wait for the timer's try).
  // It is started, not waited for: the timer connects once it is there.
  if (Config().DInfoStartMode == 0 && Config().DInfoPath[0] != '\0') {
    PumpMessages();
    DInfoAutoStart(false);
  }

  // 16. Last: the timer that drives polling and the alerts.
  timer_.Start(Handle(), kTimerId, 150);

  // F11 brings the CD volume back from any program, for as long as the window lives.
  KeyboardHookInstall(1, Handle());

  // The call feed for other machines, when it is switched on.
  StartFeed();
}

MonitorApp::~MonitorApp() {
  StopFeed();
  feed_.reset();
  SetCapiSignalWindow(nullptr);
  timer_.Stop();
  tray_.Delete();
  CloseComPort();
  if (eventMemory_ != nullptr) {
    GlobalUnlock(eventMemory_);
    GlobalFree(eventMemory_);
    eventMemory_ = nullptr;
    eventBuffer_ = nullptr;
  }
  if (extraDisplay_ != nullptr) extraDisplay_->Close();  // tells us and goes away
  extraDisplay_ = nullptr;
  listBox_.reset();
  lines_.SetView(nullptr);
  // Answers of D-Info still on their way are dropped with the link.
  if (dinfo_ != nullptr) dinfo_->Closing();
  dinfo_.reset();
  currentIcon_ = nullptr;
  for (zIcon& icon : icons_) icon.Reset();
  actions_.reset();
  CapiMonitor::DestroyLink();
  // The access object may still trace while it releases its registration, so it goes
  // before the trace log.
  CapiMonitor::DestroyAccess();
  trace_.reset();
  SetMonitorWindow(nullptr);
  if (TheConfig != nullptr) TheConfig->SaveConfig();
  SetMessageOwnerWindow(nullptr);
  TheMonitorApp = nullptr;
  ConfigDesktop desktop = GetConfigDesktop();
  desktop.MainWindowPlacement = nullptr;
  SetConfigDesktop(desktop);
  RemovePropA(GetDesktopWindow(), kInstanceProperty);
  KeyboardHookInstall(0);
  lines_.CallList.RemoveAll();
  destroying_ = true;
  pane_.Destroy();
  Destroy();
}

HWND MonitorApp::ListBoxHandle() const {
  return listBox_ != nullptr && IsWindow(listBox_->Handle()) ? listBox_->Handle() : nullptr;
}

HICON MonitorApp::Icon(int id) const {
  for (int i = 0; i < 4; ++i)
    if (kIconIds[i] == id) return icons_[i].Get();
  return nullptr;
}

void MonitorApp::LayoutWindow() {
  const MonitorConfig& cfg = Config();
  // The layout's pixels (and the stored font height) are pixels at 96 DPI; the menu bar is
  // the display's own.
  WindowLayout l = ComputeLayout(cfg.MainWindowSize, cfg.ListFont.Height, LargeMode != 0, 0);
  const int dpi = ScreenDpi();
  l.width = ScaleForDpi(l.width, dpi);
  l.height = ScaleForDpi(l.height, dpi) + GetSystemMetrics(SM_CYMENU);
  l.list = {ScaleForDpi(l.list.left, dpi), ScaleForDpi(l.list.top, dpi), ScaleForDpi(l.list.right, dpi),
            ScaleForDpi(l.list.bottom, dpi)};
  pane_.HeadingsOn = l.headingsOn ? 1 : 0;
  SetWindowPos(Handle(), nullptr, 0, 0, l.width, l.height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  RECT client = ClientRect();
  pane_.Move(0, 0, client.right, client.bottom);
  RECT list{l.list.left, l.list.top, l.list.right, l.list.bottom};
  CreateCallerList(list);
  pane_.Invalidate();
  UpdateWindow(pane_.Handle());
  UpdateWindow(Handle());
}

void MonitorApp::CreateCallerList(const RECT& rect) {
  bool rebuild = false;
  int selection = -1;
  if (listBox_ != nullptr) {
    if (listBox_->Count() > 0) {
      rebuild = true;
      selection = listBox_->Selection();
    }
    lines_.SetView(nullptr);
    listBox_.reset();
  }
  listBox_ = std::make_unique<CallerListBox>(lines_.CallList, Config());
  listBox_->Create(pane_.Handle(), kListId, rect, WS_BORDER);
  pane_.SetList(listBox_->Handle());

  const ListFontDesc& f = Config().ListFont;
  if (f.Height != 0) {
    listBox_->TakeFont(zFont(LogFontFrom(f)));
  } else if (LargeMode) {
    zClientDC screen(nullptr);
    LOGFONTA lf{};
    lf.lfHeight = -MulDiv(9, GetDeviceCaps(screen.Get(), LOGPIXELSY), 72);
    lf.lfWidth = MulDiv(5, GetDeviceCaps(screen.Get(), LOGPIXELSX), 72);
    lf.lfWeight = 700;
    lf.lfPitchAndFamily = FF_MODERN | VARIABLE_PITCH;
    std::strcpy(lf.lfFaceName, "Courier");
    listBox_->TakeFont(zFont(lf));
  } else {
    listBox_->TakeFont(CallerListBox::SystemFixedFont());
  }
  lines_.SetView(this);
  if (rebuild) {
    lines_.RecalcNumberWidth(-1);
    listBox_->Focus();
    if (selection >= 0) listBox_->SetSelection(selection);
  }
}

int MonitorApp::LineHeight() const { return listBox_ != nullptr ? listBox_->LineHeight() : 0; }

void MonitorApp::AddLine(const char* text) {
  if (ListBoxHandle() == nullptr) return;
  if (replaceLineAt_ >= 0)
    listBox_->Insert(replaceLineAt_, text);
  else
    listBox_->Add(text);
}

void MonitorApp::ClearLines() {
  if (ListBoxHandle() != nullptr) listBox_->Clear();
}

void MonitorApp::RestoreWindowPos() {
  RECT client = ClientRect();
  Show(SW_HIDE);
  const ScreenPoint& pos = Config().WindowPos;
  // The window is sized so that it keeps the client area the layout made: adding only the
  // menu bar and the caption would cut the frame's share off the list on current systems.
  RECT outer{0, 0, client.right + 1, client.bottom + 1};
  AdjustWindowRectEx(&outer, static_cast<DWORD>(GetWindowLongPtrA(Handle(), GWL_STYLE)),
                     Menu() != nullptr, static_cast<DWORD>(GetWindowLongPtrA(Handle(), GWL_EXSTYLE)));
  MoveWindow(Handle(), pos.x, pos.y, outer.right - outer.left, outer.bottom - outer.top, TRUE);
  if (StartShowState == SW_SHOWMINIMIZED || StartShowState == SW_SHOWMINNOACTIVE) return;
  Show(SW_SHOWNORMAL);
  if (ListBoxHandle() != nullptr) listBox_->Focus();
}

void MonitorApp::CreateMonitor() {
  if (DebugMode == 1) {
    if (trace_ == nullptr) trace_ = std::make_unique<TraceLog>((ProgramDir + "Klingo.trc").c_str());
    trace_->Write("$ CreateMonitor() %s $", "Version 1.4");
  }
  if (!CapiMonitor::HasAccess()) {
    if (CapiMonitor::InstalledVersion() == 0) return;
    if (!CapiMonitor::CreateAccess(trace_.get())) return;
  }
  if (trace_ != nullptr) trace_->Write("ISDN-Karte von: %s", CapiMonitor::ManufacturerText().c_str());
  CapiMonitor::CreateLink(trace_.get());
}

void MonitorApp::ShutDownMonitor() {
  CapiMonitor::DestroyLink();
  CapiMonitor::DestroyAccess();
}

bool MonitorApp::SetCallMenuItems(bool enable) {
  bool changed = EnableMenuItemById(kCmdActualEntry, enable);
  changed = EnableMenuItemById(kCmdDeleteLine, enable) || changed;
  changed = EnableMenuItemById(kCmdDeleteList, enable) || changed;
  return changed;
}

void MonitorApp::UpdateTrayTip() {
  const AnruferEintrag& call = lines_.CurrentCall;
  tray_.SetTip(TrayTipText(call, Config().ShowCalledNumber != 0, Config().OwnNumbers).c_str());
}

// The ringing phase of every call so far ends: each call still deferred is ignored (an
// unwanted one whose reject is on its way is left to it).
void MonitorApp::AnrufBeendet() {
  if (AlertPending && CapiMonitor::HasLink() && CapiMonitor::CallUnanswered() &&
      CapiMonitor::IsCapi20()) {
    if (CapiMonitor::IgnoreRingingCalls() > 0 && Config().InitAfterEveryCall)
      zWindow::PostCommand(kCmdRecreateMonitor, 0);
  }
  AlertPending = 0;
  if (EnableMenuItemById(kCmdReject, false)) RedrawMenuBar();
}

// While the driver is not reachable the caption and the tray tip say so; afterwards both
// show the program's name again.
void MonitorApp::ShowDriverState() {
  if (CapiMonitor::DriverDown()) {
    std::string text = std::string(TitleText_) + " - " + LangText(2690);
    SetText(text.c_str());
    tray_.SetTip(text.c_str());
  } else {
    SetText(TitleText_);
    tray_.SetTip(TitleText_);
  }
}

void MonitorApp::PostCommand(int commandId, long lParam) {
  zWindow::PostCommand(commandId, static_cast<LPARAM>(lParam));
}

void MonitorApp::RestoreWindow() {
  if (IsIconic(Handle()) || !IsWindowVisible(Handle())) Show(SW_RESTORE);
}

void MonitorApp::RestoreCursor() { WaitCursorOff(); }

long MonitorApp::DialerActivFlag() {
  return static_cast<long>(reinterpret_cast<INT_PTR>(GetPropA(GetDesktopWindow(), "DialerActivFlag")));
}

unsigned MonitorApp::WatchedDigits() { return Config().WatchedDigits; }
bool MonitorApp::InitAfterEveryCall() { return Config().InitAfterEveryCall != 0; }
bool MonitorApp::RejectWithF12() { return Config().RejectWithF12 != 0; }
int MonitorApp::IconCallMode() const { return actions_ != nullptr ? actions_->IconCallMode : 0; }
int MonitorApp::ColorAction() const { return actions_ != nullptr ? actions_->ColorAction : 0; }

void MonitorApp::ExtraDisplayClosed(ExtraDisplay* display) {
  if (display == extraDisplay_) extraDisplay_ = nullptr;
  // Not under a modal dialog: it enables the window itself when it ends.
  if (Handle() != nullptr && zApp::ModalLoopDepth() == 0) EnableWindow(Handle(), TRUE);
}

void MonitorApp::CloseComPort() {
  if (ComPortHandle != INVALID_HANDLE_VALUE) CloseHandle(ComPortHandle);
  ComPortHandle = INVALID_HANDLE_VALUE;
  ComCloseTicks = 0;
}

void MonitorApp::StoreWindowPos(bool asIcon) {
  RECT r;
  if (!GetWindowRect(Handle(), &r)) return;
  StorePoint(asIcon ? Config().IconPos : Config().WindowPos, r.left, r.top);
}

void MonitorApp::RestoreFromTray() {
  StopLedFlasher();
  ShowWindow(Handle(), SW_RESTORE);
  SetForegroundWindow(Handle());
  SetActiveWindow(Handle());
  SetFocus(Handle());
  tray_.SetIcon(100);
}

LRESULT MonitorApp::HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == TrayIcon::kCallbackMessage) {
    if (TrayIcon::IsRestoreClick(msg, wParam, lParam)) RestoreFromTray();
    return 0;
  }
  switch (msg) {
    case kCapiSignalMessage:
      if (wParam == kCapiSignalWParam && lParam == kCapiSignalLParam) {
        CapiMonitor::GetAndDisp();
        return 0;
      }
      break;
    case WM_ENDSESSION:
      timer_.Stop();
      ShutDownMonitor();
      trace_.reset();
      KeyboardHookInstall(0);
      break;
    case WM_QUERYENDSESSION:
      if (TheConfig != nullptr) TheConfig->SaveConfig();
      break;
    case WM_CLOSE:
      if (TheConfig != nullptr) TheConfig->SaveConfig();
      break;
    case WM_DESTROY:
      if (TheConfig != nullptr) TheConfig->SaveConfig();
      // The window going away ends the program (unless the destructor takes it down).
      timer_.Stop();
      tray_.Delete();
      if (!destroying_) zApp::Quit(0);
      break;
    case WM_QUERYDRAGICON:
      return reinterpret_cast<LRESULT>(currentIcon_);
    case WM_ICONERASEBKGND:
    case WM_ERASEBKGND:
      if (IsIconic(Handle())) {
        DrawIcon(reinterpret_cast<HDC>(wParam), 0, 0, currentIcon_);
        return 1;
      }
      break;
    case WM_MOVE:
      if (IsWindowVisible(Handle())) StoreWindowPos(IsIconic(Handle()) != 0);
      break;
    case WM_SYSCOMMAND:
      switch (wParam & 0xFFF0) {
        case SC_RESTORE:
          StopLedFlasher();
          currentIcon_ = icons_[0].Get();
          std::snprintf(TitleText_, sizeof TitleText_, "%s", LangText(101).c_str());
          SetText(TitleText_);
          tray_.SetTip(TitleText_);
          if (CapiMonitor::DriverDown()) ShowDriverState();
          StoreWindowPos(true);
          Show(SW_SHOWNORMAL);
          if (ListBoxHandle() != nullptr) listBox_->Focus();
          StoreWindowPos(false);
          return 0;
        case SC_MINIMIZE:
          Show(SW_HIDE);
          return 0;
        case SC_CLOSE:
          RemovePropA(GetDesktopWindow(), kInstanceProperty);
          KeyboardHookInstall(0);
          break;
        default:
          break;
      }
      break;
    case WM_SIZE:
      // The pane fills the client area whatever sized the window.
      if (pane_.IsCreated() && wParam != SIZE_MINIMIZED) pane_.Move(0, 0, LOWORD(lParam), HIWORD(lParam));
      break;
    case WM_INITMENU:
      StopLedFlasher();
      break;
    case WM_SETFOCUS:
      if (ListBoxHandle() != nullptr) listBox_->Focus();
      return 0;
    case WM_COMMAND:
      // Notifications of the caller list (its id is also a command id: Reset CAPI).
      if (lParam != 0 && reinterpret_cast<HWND>(lParam) == ListBoxHandle()) {
        if (HIWORD(wParam) == LBN_DBLCLK) RunDoubleClickAction();
        return 0;
      }
      break;
    default:
      break;
  }
  return zAppFrame::HandleMessage(msg, wParam, lParam);
}
