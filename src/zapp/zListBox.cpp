/*
 * Wraps a list box control, either created here or taken over from a dialog, by sending it LB_
 * messages. Both routes end in Bind, which enters the object in a process-wide list;
 * zReflectOwnerDraw finds it there through FromHandle and calls DrawItem. An object holds one
 * control at a time, so Release must come before another Create or Attach. Indexes are zero-based,
 * with -1 standing for no item.
 */
#include "zapp/zListBox.h"

#include <algorithm>
#include <vector>

namespace {
// The list boxes of this process that an object took. A window property would not do for
// finding the object: another process can set a property of that name on a window of its
// own, or on one of ours, with any value it likes.
std::vector<zListBox*>& Boxes() {
  static std::vector<zListBox*> boxes;
  return boxes;
}
}  // namespace

zListBox::~zListBox() { Release(); }

bool zListBox::Create(HWND parent, int id, const RECT& rect, DWORD extraStyle) {
  if (hwnd_ != nullptr) return false;
  DWORD style = WS_CHILD | WS_VISIBLE | WS_VSCROLL | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS |
                LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | extraStyle;
  HWND h = CreateWindowExA(0, "LISTBOX", "", style, rect.left, rect.top, rect.right - rect.left,
                           rect.bottom - rect.top, parent,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                           GetModuleHandleA(nullptr), nullptr);
  if (h == nullptr) return false;
  // The parent's WM_MEASUREITEM arrives inside CreateWindowExA, before this registration, so
  // MeasureItem isn't reached for a control made here; set the height with SetItemHeight
  // afterwards.
  Bind(h, true);
  return true;
}

bool zListBox::Attach(HWND control) {
  if (hwnd_ != nullptr || control == nullptr) return false;
  Bind(control, false);
  return true;
}

void zListBox::Bind(HWND control, bool owned) {
  hwnd_ = control;
  owned_ = owned;
  Boxes().push_back(this);
}

void zListBox::Release() {
  if (hwnd_ == nullptr) return;
  auto& boxes = Boxes();
  // Unregister before destroying, so that a draw request sent during DestroyWindow can't reach an
  // object that may already be in its destructor.
  boxes.erase(std::remove(boxes.begin(), boxes.end(), this), boxes.end());
  // The parent may have destroyed its child already, hence the IsWindow check. An attached control
  // is left in place.
  if (owned_ && IsWindow(hwnd_)) DestroyWindow(hwnd_);
  hwnd_ = nullptr;
}

zListBox* zListBox::FromHandle(HWND control) {
  if (control == nullptr) return nullptr;
  for (zListBox* box : Boxes())
    if (box->hwnd_ == control) return box;
  return nullptr;
}

int zListBox::Count() const {
  LRESULT n = SendMessageA(hwnd_, LB_GETCOUNT, 0, 0);
  return n == LB_ERR ? 0 : static_cast<int>(n);
}

int zListBox::Add(const std::string& text) { return Insert(-1, text); }

int zListBox::Insert(int index, const std::string& text) {
  // An index of -1 makes LB_INSERTSTRING append. Unlike LB_ADDSTRING, it doesn't sort, even under
  // LBS_SORT.
  LRESULT r = SendMessageA(hwnd_, LB_INSERTSTRING, static_cast<WPARAM>(index),
                           reinterpret_cast<LPARAM>(text.c_str()));
  return r < 0 ? -1 : static_cast<int>(r);
}

void zListBox::Delete(int index) { SendMessageA(hwnd_, LB_DELETESTRING, static_cast<WPARAM>(index), 0); }
void zListBox::Clear() { SendMessageA(hwnd_, LB_RESETCONTENT, 0, 0); }

std::string zListBox::Text(int index) const {
  LRESULT n = SendMessageA(hwnd_, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
  if (n == LB_ERR || n < 0) return std::string();
  // LB_GETTEXT also writes a terminating null, so "abc" (n = 3) needs 4 bytes; the resize below
  // cuts the string back to 3, or to empty on an error.
  std::string s(static_cast<size_t>(n) + 1, '\0');
  n = SendMessageA(hwnd_, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(s.data()));
  s.resize(n > 0 ? static_cast<size_t>(n) : 0);
  return s;
}

int zListBox::Selection() const {
  LRESULT r = SendMessageA(hwnd_, LB_GETCURSEL, 0, 0);
  return r == LB_ERR ? -1 : static_cast<int>(r);
}

// An index of -1 clears the selection.
void zListBox::SetSelection(int index) { SendMessageA(hwnd_, LB_SETCURSEL, static_cast<WPARAM>(index), 0); }
int zListBox::TopIndex() const { return static_cast<int>(SendMessageA(hwnd_, LB_GETTOPINDEX, 0, 0)); }
void zListBox::SetTopIndex(int index) { SendMessageA(hwnd_, LB_SETTOPINDEX, static_cast<WPARAM>(index), 0); }
void zListBox::SetItemHeight(int height) { SendMessageA(hwnd_, LB_SETITEMHEIGHT, 0, MAKELPARAM(height, 0)); }
int zListBox::ItemHeight() const { return static_cast<int>(SendMessageA(hwnd_, LB_GETITEMHEIGHT, 0, 0)); }

void zListBox::SetFont(HFONT font, bool redraw) {
  SendMessageA(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(font), redraw ? TRUE : FALSE);
}

void zListBox::Move(const RECT& rect, bool repaint) {
  MoveWindow(hwnd_, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, repaint);
}

void zListBox::Focus() const { SetFocus(hwnd_); }
void zListBox::Redraw() const { InvalidateRect(hwnd_, nullptr, TRUE); }

void zListBox::DrawItem(const DRAWITEMSTRUCT& item) {
  // An empty list box that gets the focus asks for a draw with item -1, which has no text to
  // fetch.
  if (item.itemID == static_cast<UINT>(-1)) return;
  bool selected = (item.itemState & ODS_SELECTED) != 0;
  HDC dc = item.hDC;
  RECT r = item.rcItem;
  FillRect(dc, &r, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
  std::string s = Text(static_cast<int>(item.itemID));
  // Only the copy is indented, after the fill, so the background and the focus rectangle still
  // span the whole line.
  r.left += 2;
  DrawTextA(dc, s.c_str(), static_cast<int>(s.size()), &r, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  if (item.itemState & ODS_FOCUS) DrawFocusRect(dc, &item.rcItem);
}
