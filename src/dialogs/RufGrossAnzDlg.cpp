#include "dialogs/RufGrossAnzDlg.h"

#include <cstring>

#include "app/DpiScale.h"
#include "dialogs/DialogRules.h"
#include "zapp/zApp.h"

namespace {
const int kLine1 = 174;  // upper line
const int kLine2 = 110;  // lower line
const COLORREF kGrey = RGB(192, 192, 192);

struct SizeLook {
  int fontHeight;  // pixels at 96 DPI; 0: the template's font
  int animY;
  int anim2FromRight;
};
const SizeLook kLooks[3] = {{48, 152, 32}, {24, 99, 33}, {0, 70, 32}};

// The frame and group box of the templates only draw a border: the pane must paint under
// them, so they do not clip it.
bool IsFrameControl(HWND child) {
  char cls[32] = {};
  GetClassNameA(child, cls, sizeof cls);
  LONG style = GetWindowLongA(child, GWL_STYLE);
  if (_stricmp(cls, "Button") == 0) return (style & BS_TYPEMASK) == BS_GROUPBOX;
  if (_stricmp(cls, "Static") == 0) {
    LONG kind = style & SS_TYPEMASK;
    return kind == SS_BLACKFRAME || kind == SS_GRAYFRAME || kind == SS_WHITEFRAME ||
           kind == SS_ETCHEDFRAME || kind == SS_BLACKRECT || kind == SS_GRAYRECT ||
           kind == SS_WHITERECT;
  }
  return false;
}
}  // namespace

RufGrossAnzDlg::RufGrossAnzDlg(ExtraDisplayHost& host, HINSTANCE language, const char* line1,
                               const char* line2, int size)
    : StdDlg(host.MainWindowHandle(), language, ExtraDisplayTemplate(size)),
      host_(host),
      size_(size < 1 ? 1 : (size > 3 ? 3 : size)) {
  if (!Create()) return;
  background_.Reset(CreateSolidBrush(kGrey));

  // the background pane, below every control of the template
  RECT client{};
  GetClientRect(Handle(), &client);
  if (pane_.Create(Handle(), client)) {
    pane_.PlainBackground = 1;
    pane_.HeadingsOn = 0;
    pane_.ColorActionOn = host_.ColorAction();
    LONG_PTR style = GetWindowLongPtrA(pane_.Handle(), GWL_STYLE);
    SetWindowLongPtrA(pane_.Handle(), GWL_STYLE, style | WS_CLIPSIBLINGS);
    SetWindowPos(pane_.Handle(), HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    for (HWND c = GetWindow(Handle(), GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
      if (c == pane_.Handle() || !IsFrameControl(c)) continue;
      LONG_PTR ex = GetWindowLongPtrA(c, GWL_EXSTYLE);
      SetWindowLongPtrA(c, GWL_EXSTYLE, ex | WS_EX_TRANSPARENT);
    }
  }

  const SizeLook& look = kLooks[size_ - 1];
  if (look.fontHeight != 0) {
    LOGFONTA lf{};
    lf.lfHeight = ScaleForDpi(look.fontHeight);
    lf.lfWeight = FW_BOLD;
    lf.lfPitchAndFamily = VARIABLE_PITCH;
    std::strcpy(lf.lfFaceName, "Arial");
    font_ = zFont(lf);
    for (int id : {kLine1, kLine2}) SendDlgItemMessageA(Handle(), id, WM_SETFONT, reinterpret_cast<WPARAM>(font_.Get()), FALSE);
  }
  pane_.AnimPos1 = POINT{12, look.animY};
  // the pane takes its positions in pixels at 96 DPI (the template grew with the DPI)
  pane_.AnimPos2 = POINT{UnscaleForDpi(client.right - client.left) - look.anim2FromRight, look.animY};

  SetLines(line1, line2);
  pane_.Show(SW_SHOW);

  // centred on the screen, above every other window, drawn at once
  RECT own = ScreenRect();
  int w = own.right - own.left, h = own.bottom - own.top;
  int x = (GetSystemMetrics(SM_CXSCREEN) - w) / 2;
  int y = (GetSystemMetrics(SM_CYSCREEN) - h) / 2;
  SetWindowPos(Handle(), HWND_TOPMOST, x, y, 0, 0, SWP_NOSIZE);
  ShowModeless(SW_SHOW);
  UpdateWindow(Handle());

  HWND main = host_.MainWindowHandle();
  if (main != nullptr && IsWindowVisible(main)) EnableWindow(main, FALSE);
  opened_ = true;
}

namespace {
// The main window takes input again, unless a modal dialog runs over it (the ring-alert
// dialog's Test opens a display): that dialog keeps it disabled and enables it when it ends.
void EnableMainWindow(HWND main) {
  if (main != nullptr && IsWindow(main) && zApp::ModalLoopDepth() == 0) EnableWindow(main, TRUE);
}
}  // namespace

RufGrossAnzDlg::~RufGrossAnzDlg() {
  closing_ = true;
  Destroy();
  EnableMainWindow(host_.MainWindowHandle());
  if (opened_) host_.ExtraDisplayClosed(this);
}

ExtraDisplay* RufGrossAnzDlg::Open(ExtraDisplayHost& host, HINSTANCE language, const char* line1,
                                   const char* line2, int size) {
  auto* display = new RufGrossAnzDlg(host, language, line1, line2, size);
  if (!display->IsOpen()) {
    // without its template there is nothing to show; the host never learns of it
    delete display;
    return nullptr;
  }
  return display;
}

void RufGrossAnzDlg::SetLines(const char* line1, const char* line2) {
  SetItemText(kLine1, line1 ? line1 : "");
  SetItemText(kLine2, line2 ? line2 : "");
}

void RufGrossAnzDlg::RedrawPane() {
  if (!IsOpen()) return;
  pane_.RedrawNow();
  // the frames do not clip the pane, so their borders are drawn again over it
  for (HWND c = GetWindow(Handle(), GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
    if (c != pane_.Handle() && IsFrameControl(c)) RedrawWindow(c, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
}

void RufGrossAnzDlg::Close() {
  // ends the window, then the object (its destructor tells the host)
  closing_ = true;
  delete this;
}

int RufGrossAnzDlg::CancelCheck() {
  host_.StopLedFlasher();
  HWND main = host_.MainWindowHandle();
  if (main != nullptr && IsWindow(main)) {
    EnableMainWindow(main);
    if (host_.IconCallMode() == 2) SendMessageA(main, WM_SYSCOMMAND, SC_MINIMIZE, 0);
  }
  return 1;
}

bool RufGrossAnzDlg::OnCommand(int id, int notifyCode, HWND control, LPARAM lParam) {
  return StdDlg::OnCommand(id == IDOK ? IDCANCEL : id, notifyCode, control, lParam);
}

void RufGrossAnzDlg::EndDlg(int code) { Close(); }

void RufGrossAnzDlg::OnFinalMessage() {
  // the window went away without us (its owner, the main window, was destroyed)
  if (!closing_) {
    closing_ = true;
    delete this;
  }
}

void RufGrossAnzDlg::FitPane() {
  if (!pane_.IsCreated()) return;
  RECT r{};
  GetClientRect(Handle(), &r);
  pane_.Move(0, 0, r.right - r.left, r.bottom - r.top);
}

INT_PTR RufGrossAnzDlg::HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_SIZE:
      FitPane();
      return TRUE;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG: {
      // the texts stand on the pane's grey
      HDC dc = reinterpret_cast<HDC>(wParam);
      SetBkColor(dc, kGrey);
      SetBkMode(dc, TRANSPARENT);
      return reinterpret_cast<INT_PTR>(background_.Get());
    }
    default:
      return StdDlg::HandleMessage(msg, wParam, lParam);
  }
}
