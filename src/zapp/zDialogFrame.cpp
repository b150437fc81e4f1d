#include "zapp/zDialogFrame.h"

#include <unordered_map>

#include "zapp/zApp.h"
#include "zapp/zWindow.h"

zDialogFrame::zDialogFrame(HWND parent, HINSTANCE module, int templateId)
    : parent_(parent), module_(module), templateId_(templateId) {}

// By now the derived part is gone, so messages sent during this destruction reach the handlers of
// this class only. A derived class that needs its own OnFinalMessage must call Destroy earlier.
zDialogFrame::~zDialogFrame() { Destroy(); }

namespace {
// The dialog whose window is being created right now: only it may take the WM_INITDIALOG
// that names it (another process can send that message with any lParam).
zDialogFrame* g_creating = nullptr;
}  // namespace

bool zDialogFrame::Create() {
  if (hwnd_ != nullptr) return true;
  zDialogFrame* outer = g_creating;
  g_creating = this;
  HWND h = CreateDialogParamA(module_, MAKEINTRESOURCEA(templateId_), parent_, &DialogProc,
                              reinterpret_cast<LPARAM>(this));
  g_creating = outer;
  if (h == nullptr) return false;
  hwnd_ = h;
  return true;
}

void zDialogFrame::Destroy() {
  if (hwnd_ == nullptr) return;
  HWND h = hwnd_;
  zApp::RemoveModeless(h);
  // WM_NCDESTROY detaches us; an OnFinalMessage may delete the object, so nothing of it is
  // touched after this call.
  DestroyWindow(h);
}

int zDialogFrame::RunModal() {
  if (!Create()) return -1;
  // A second run must not see the end of the first. The code stays 0 if the window is destroyed
  // without EndModal.
  modeless_ = false;
  modalEnded_ = false;
  modalCode_ = 0;
  modalRunning_ = true;
  // Like the system's modal dialogs: the parent takes no input while we run.
  bool parentWasEnabled = parent_ != nullptr && IsWindowEnabled(parent_);
  // Only a parent that was enabled is disabled and later enabled again; one already disabled by an
  // outer dialog stays so.
  if (parentWasEnabled) EnableWindow(parent_, FALSE);
  ShowWindow(hwnd_, SW_SHOW);
  zApp::EnterModalLoop();
  MSG msg;
  while (!modalEnded_ && hwnd_ != nullptr) {
    BOOL r = GetMessageA(&msg, nullptr, 0, 0);
    if (r == 0) {
      // The program is ending: leave the loop and let the outer loop see WM_QUIT too.
      PostQuitMessage(static_cast<int>(msg.wParam));
      modalCode_ = IDCANCEL;
      break;
    }
    if (r == -1) break;
    // The dialog gets the first look, for Tab, Enter and Escape. A message it has processed must
    // not be translated or dispatched again.
    if (hwnd_ != nullptr && IsDialogMessageA(hwnd_, &msg)) continue;
    if (zApp::PreTranslate(msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  zApp::LeaveModalLoop();
  modalRunning_ = false;
  // Enable the parent before hiding us, so that the activation goes back to it.
  if (parentWasEnabled) EnableWindow(parent_, TRUE);
  if (hwnd_ != nullptr) ShowWindow(hwnd_, SW_HIDE);
  return modalCode_;
}

void zDialogFrame::EndModal(int code) {
  modalCode_ = code;
  modalEnded_ = true;
  // Wake the loop in case nothing else is queued.
  if (hwnd_ != nullptr) PostMessageA(hwnd_, WM_NULL, 0, 0);
}

bool zDialogFrame::ShowModeless(int showCommand) {
  if (!Create()) return false;
  modeless_ = true;
  zApp::AddModeless(hwnd_);
  ShowWindow(hwnd_, showCommand);
  return true;
}

HWND zDialogFrame::Item(int id) const { return GetDlgItem(hwnd_, id); }
void zDialogFrame::SetItemText(int id, const char* text) const { SetDlgItemTextA(hwnd_, id, text); }

std::string zDialogFrame::ItemText(int id) const {
  HWND item = Item(id);
  if (item == nullptr) return std::string();
  int n = GetWindowTextLengthA(item);
  // The length excludes the terminator: for "abc" n is 3, the buffer 4 bytes, and the copy returns
  // 3. The reported length may exceed the real one, so the string is cut to what was copied.
  std::string s(static_cast<size_t>(n) + 1, '\0');
  n = GetWindowTextA(item, s.data(), n + 1);
  s.resize(n > 0 ? static_cast<size_t>(n) : 0);
  return s;
}

void zDialogFrame::SetItemInt(int id, int value) const { SetDlgItemInt(hwnd_, id, static_cast<UINT>(value), TRUE); }

int zDialogFrame::ItemInt(int id, bool* ok) const {
  BOOL good = FALSE;
  // Text that is no number or out of range gives 0 with good FALSE, so only ok tells it from a
  // real 0.
  int v = static_cast<int>(GetDlgItemInt(hwnd_, id, &good, TRUE));
  if (ok != nullptr) *ok = good != 0;
  return v;
}

void zDialogFrame::CheckItem(int id, bool checked) const {
  CheckDlgButton(hwnd_, id, checked ? BST_CHECKED : BST_UNCHECKED);
}
// The third state of a three-state box counts as not checked.
bool zDialogFrame::IsItemChecked(int id) const { return IsDlgButtonChecked(hwnd_, id) == BST_CHECKED; }
void zDialogFrame::EnableItem(int id, bool enable) const { EnableWindow(Item(id), enable ? TRUE : FALSE); }
void zDialogFrame::FocusItem(int id) const { SetFocus(Item(id)); }
void zDialogFrame::SetCaption(const char* text) const { SetWindowTextA(hwnd_, text); }

RECT zDialogFrame::ScreenRect() const {
  RECT r{};
  GetWindowRect(hwnd_, &r);
  return r;
}

void zDialogFrame::MoveTo(int x, int y) const {
  SetWindowPos(hwnd_, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

namespace {
// The objects of our dialogs, by window, in this process only: the dialog's DWLP_USER can be
// set by another process with a value of its choosing.
std::unordered_map<HWND, zDialogFrame*>& Dialogs() {
  static std::unordered_map<HWND, zDialogFrame*> dialogs;
  return dialogs;
}
}  // namespace

zDialogFrame* zDialogFrame::FromHandle(HWND hwnd) {
  if (hwnd == nullptr) return nullptr;
  auto it = Dialogs().find(hwnd);
  return it != Dialogs().end() ? it->second : nullptr;
}

INT_PTR CALLBACK zDialogFrame::DialogProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  zDialogFrame* self;
  if (msg == WM_INITDIALOG) {
    // Once, at creation: a second one (sent from outside) is nothing to act on.
    if (FromHandle(hwnd) != nullptr || g_creating == nullptr || reinterpret_cast<LPARAM>(g_creating) != lParam)
      return FALSE;
    self = g_creating;
    self->hwnd_ = hwnd;
    Dialogs()[hwnd] = self;
  } else {
    self = FromHandle(hwnd);
  }
  if (self == nullptr) return FALSE;
  if (msg == WM_NCDESTROY) {
    INT_PTR r = self->HandleMessage(msg, wParam, lParam);
    Dialogs().erase(hwnd);
    zApp::RemoveModeless(hwnd);
    self->hwnd_ = nullptr;
    if (self->modalRunning_) self->modalEnded_ = true;
    self->OnFinalMessage();
    return r;
  }
  return self->HandleMessage(msg, wParam, lParam);
}

INT_PTR zDialogFrame::HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_INITDIALOG:
      return OnInitDialog() ? TRUE : FALSE;
    case WM_COMMAND:
      return OnCommand(LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HWND>(lParam), lParam)
                 ? TRUE
                 : FALSE;
    case WM_CLOSE:
      // The window's close command counts as Cancel.
      OnCommand(IDCANCEL, BN_CLICKED, nullptr, 0);
      return TRUE;
    case WM_TIMER:
      OnTimer(static_cast<UINT_PTR>(wParam));
      return TRUE;
    case WM_PAINT:
      return OnPaint() ? TRUE : FALSE;
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
      if (zReflectOwnerDraw(hwnd_, msg, wParam, lParam)) {
        // In a dialog procedure TRUE only means handled; the message's result goes through
        // DWLP_MSGRESULT.
        SetWindowLongPtrA(hwnd_, DWLP_MSGRESULT, TRUE);
        return TRUE;
      }
      return FALSE;
    default:
      return FALSE;
  }
}

bool zDialogFrame::OnCommand(int id, int notifyCode, HWND control, LPARAM lParam) {
  if (id != IDOK && id != IDCANCEL) return false;
  // A dialog that was only created, not shown either way, swallows OK and Cancel without effect.
  if (modalRunning_)
    EndModal(id);
  else if (modeless_)
    Destroy();
  return true;
}
