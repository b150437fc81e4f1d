#include "zapp/zWindow.h"

#include "zapp/zListBox.h"

#include <unordered_map>

// The derived part is already gone here, so messages sent during this destruction reach zWindow's
// own handlers and no override.
zWindow::~zWindow() { Destroy(); }

void zWindow::Destroy() {
  if (hwnd_ == nullptr) return;
  // WM_NCDESTROY clears hwnd_; an OnFinalMessage may delete the object, so nothing of it is
  // touched after this call.
  DestroyWindow(hwnd_);
}

void zWindow::Show(int showCommand) const { ShowWindow(hwnd_, showCommand); }
void zWindow::Invalidate(bool erase) const { InvalidateRect(hwnd_, nullptr, erase); }
void zWindow::SetText(const char* text) const { SetWindowTextA(hwnd_, text); }

std::string zWindow::Text() const {
  int n = GetWindowTextLengthA(hwnd_);
  // One byte more than the length, since GetWindowTextA also writes the terminator; the reported
  // length can exceed the real one, so the string is cut to what was copied.
  std::string s(static_cast<size_t>(n) + 1, '\0');
  n = GetWindowTextA(hwnd_, s.data(), n + 1);
  s.resize(n > 0 ? static_cast<size_t>(n) : 0);
  return s;
}

void zWindow::Focus() const { SetFocus(hwnd_); }

RECT zWindow::ScreenRect() const {
  RECT r{};
  GetWindowRect(hwnd_, &r);
  return r;
}

RECT zWindow::ClientRect() const {
  RECT r{};
  GetClientRect(hwnd_, &r);
  return r;
}

void zWindow::Move(int x, int y, int width, int height, bool repaint) const {
  MoveWindow(hwnd_, x, y, width, height, repaint);
}

LRESULT zWindow::Send(UINT msg, WPARAM wParam, LPARAM lParam) const {
  return SendMessageA(hwnd_, msg, wParam, lParam);
}
bool zWindow::Post(UINT msg, WPARAM wParam, LPARAM lParam) const {
  return PostMessageA(hwnd_, msg, wParam, lParam) != 0;
}
LRESULT zWindow::SendCommand(int id, LPARAM lParam) const {
  // The cast keeps the high word, which is the notification code, at 0: id -1 becomes 0xFFFF and
  // arrives as id 65535 with code 0.
  return Send(WM_COMMAND, static_cast<WPARAM>(static_cast<unsigned short>(id)), lParam);
}
bool zWindow::PostCommand(int id, LPARAM lParam) const {
  return Post(WM_COMMAND, static_cast<WPARAM>(static_cast<unsigned short>(id)), lParam);
}

HINSTANCE zWindow::Instance() { return GetModuleHandleA(nullptr); }

namespace {
// The objects of our windows, by window, in this process only. Nothing a window itself
// carries (its user data, a property) can say which object it has: another process may set
// those on our windows with values of its choosing.
std::unordered_map<HWND, zWindow*>& Objects() {
  static std::unordered_map<HWND, zWindow*> objects;
  return objects;
}
// The window being created right now: only it may take the WM_NCCREATE that names it
// (another process can send that message with a creation block of its own).
zWindow* g_creating = nullptr;
}  // namespace

zWindow* zWindow::FromHandle(HWND hwnd) {
  if (hwnd == nullptr) return nullptr;
  auto it = Objects().find(hwnd);
  return it != Objects().end() ? it->second : nullptr;
}

bool zWindow::RegisterWindowClass(const char* className, UINT classStyle, HBRUSH background,
                                  HICON icon, HCURSOR cursor) {
  WNDCLASSEXA existing{};
  existing.cbSize = sizeof existing;
  // Asking first lets several objects share one class; the style, icon, cursor and brush of the
  // first registration stay in force.
  if (GetClassInfoExA(Instance(), className, &existing)) return true;
  WNDCLASSEXA wc{};
  wc.cbSize = sizeof wc;
  wc.style = classStyle;
  wc.lpfnWndProc = &zWindow::WindowProc;
  wc.hInstance = Instance();
  wc.hIcon = icon;
  wc.hCursor = cursor != nullptr ? cursor : LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
  wc.hbrBackground = background;
  wc.lpszClassName = className;
  return RegisterClassExA(&wc) != 0;
}

bool zWindow::CreateWindowOf(const char* className, const char* caption, DWORD style,
                             DWORD exStyle, int x, int y, int width, int height, HWND parent,
                             HMENU menuOrId) {
  if (hwnd_ != nullptr) return false;
  zWindow* outer = g_creating;
  g_creating = this;
  HWND h = CreateWindowExA(exStyle, className, caption, style, x, y, width, height, parent,
                           menuOrId, Instance(), this);
  g_creating = outer;
  return h != nullptr && hwnd_ == h;
}

LRESULT CALLBACK zWindow::WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  zWindow* self;
  if (msg == WM_NCCREATE) {
    // Once, at creation: a second one (sent from outside) is nothing to act on.
    auto* cs = reinterpret_cast<CREATESTRUCTA*>(lParam);
    if (FromHandle(hwnd) != nullptr || g_creating == nullptr || cs == nullptr || cs->lpCreateParams != g_creating)
      return FromHandle(hwnd) != nullptr ? FALSE : DefWindowProcA(hwnd, msg, wParam, lParam);
    self = g_creating;
    self->hwnd_ = hwnd;
    Objects()[hwnd] = self;
  } else {
    self = FromHandle(hwnd);
  }
  if (self == nullptr) return DefWindowProcA(hwnd, msg, wParam, lParam);
  if (msg == WM_NCDESTROY) {
    LRESULT r = self->HandleMessage(msg, wParam, lParam);
    Objects().erase(hwnd);
    self->hwnd_ = nullptr;
    self->OnFinalMessage();
    return r;
  }
  return self->HandleMessage(msg, wParam, lParam);
}

LRESULT zWindow::DefaultHandler(UINT msg, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcA(hwnd_, msg, wParam, lParam);
}

LRESULT zWindow::HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_COMMAND:
      if (OnCommand(LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HWND>(lParam), lParam))
        return 0;
      break;
    case WM_TIMER:
      OnTimer(static_cast<UINT_PTR>(wParam));
      return 0;
    case WM_PAINT:
      if (OnPaint()) return 0;
      break;
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
      if (zReflectOwnerDraw(hwnd_, msg, wParam, lParam)) return TRUE;
      break;
    default:
      break;
  }
  return DefaultHandler(msg, wParam, lParam);
}

namespace {
// The list box object behind a control that owner-draw request names, when the control is
// one of ours: a child of the window that got the request, with the id the request gives,
// made by this process. Anything else (a window of another program that sent the request)
// is nothing of ours.
zListBox* OwnListBox(HWND parent, HWND control, WPARAM id) {
  if (control == nullptr || !IsWindow(control)) return nullptr;
  if (GetAncestor(control, GA_PARENT) != parent) return nullptr;
  if (static_cast<WPARAM>(GetDlgCtrlID(control)) != id) return nullptr;
  DWORD process = 0;
  GetWindowThreadProcessId(control, &process);
  if (process != GetCurrentProcessId()) return nullptr;
  return zListBox::FromHandle(control);
}
}  // namespace

bool zReflectOwnerDraw(HWND parent, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_DRAWITEM) {
    auto* dis = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
    if (dis == nullptr || dis->CtlType != ODT_LISTBOX || dis->CtlID != wParam) return false;
    zListBox* box = OwnListBox(parent, dis->hwndItem, wParam);
    if (box == nullptr) return false;
    box->DrawItem(*dis);
    return true;
  }
  if (msg == WM_MEASUREITEM) {
    auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
    if (mis == nullptr || mis->CtlType != ODT_LISTBOX || mis->CtlID != wParam) return false;
    // No control handle comes with it: the control is looked up by its id among our own
    // children. Sent while the control is being created, before any object took it: then
    // the system's height stays and the object sets its own height afterwards.
    zListBox* box = OwnListBox(parent, GetDlgItem(parent, static_cast<int>(wParam)), wParam);
    if (box == nullptr) return false;
    box->MeasureItem(*mis);
    return true;
  }
  return false;
}
