/*
 * Wraps a list box control by sending it messages, with Attach as the required first call because
 * it supplies the window handle the other methods use. Line indexes are meant to match the entry
 * indexes of the dialog.
 */
#include "dialogs/DialogListBox.h"

#include <cstring>

void DialogListBox::Attach(HWND dialog, int id) {
  list_ = GetDlgItem(dialog, id);
  zClientDC screen(nullptr);
  LOGFONTA lf{};
  // A negative height asks for the character height without internal leading; at 96 dpi, 9 points
  // give -12 pixels.
  lf.lfHeight = -MulDiv(9, GetDeviceCaps(screen.Get(), LOGPIXELSY), 72);
  lf.lfWidth = MulDiv(5, GetDeviceCaps(screen.Get(), LOGPIXELSX), 72);
  lf.lfWeight = FW_NORMAL;
  lf.lfPitchAndFamily = FF_MODERN | FIXED_PITCH;
  std::strcpy(lf.lfFaceName, "Courier");
  // WM_SETFONT does not hand over ownership, so the font is kept in a member while the list draws
  // with it.
  font_ = zFont(lf);
  if (list_ != nullptr && font_) SendMessageA(list_, WM_SETFONT, reinterpret_cast<WPARAM>(font_.Get()), TRUE);
}

int DialogListBox::Count() const { return static_cast<int>(SendMessageA(list_, LB_GETCOUNT, 0, 0)); }

void DialogListBox::Add(const std::string& line) {
  // inserted, not added: line i must stay entry i even in a list that sorts
  SendMessageA(list_, LB_INSERTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(line.c_str()));
}

void DialogListBox::Replace(int index, const std::string& line) {
  // Deleting a selected line also drops the selection, so the caller has to select it again.
  SendMessageA(list_, LB_DELETESTRING, static_cast<WPARAM>(index), 0);
  SendMessageA(list_, LB_INSERTSTRING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(line.c_str()));
}

void DialogListBox::Delete(int index) { SendMessageA(list_, LB_DELETESTRING, static_cast<WPARAM>(index), 0); }

int DialogListBox::Selection() const {
  LRESULT s = SendMessageA(list_, LB_GETCURSEL, 0, 0);
  return s == LB_ERR ? -1 : static_cast<int>(s);
}

// An index of -1 clears the selection.
void DialogListBox::Select(int index) const { SendMessageA(list_, LB_SETCURSEL, static_cast<WPARAM>(index), 0); }
