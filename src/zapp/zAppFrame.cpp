/*
 * Creates the top-level window and manages its menu. The menu methods act on Handle(), so Create
 * has to succeed first.
 */
#include "zapp/zAppFrame.h"

bool zAppFrame::Create(const char* caption, DWORD style, DWORD exStyle, int x, int y, int width,
                       int height, HICON classIcon) {
  static const char kClass[] = "zAppFrame";
  // A system colour used as a class brush needs 1 added, so that colour 0 differs from a null
  // brush.
  if (!RegisterWindowClass(kClass, CS_DBLCLKS, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1),
                           classIcon))
    return false;
  return CreateWindowOf(kClass, caption, style, exStyle, x, y, width, height, nullptr, nullptr);
}

void zAppFrame::SetMenu(HMENU menu) {
  HMENU old = ::GetMenu(Handle());
  ::SetMenu(Handle(), menu);
  // Windows does not destroy a menu that is replaced, so it is done here, unless the same menu was
  // set again.
  if (old != nullptr && old != menu) DestroyMenu(old);
}

HMENU zAppFrame::Menu() const { return ::GetMenu(Handle()); }
void zAppFrame::RedrawMenuBar() const { DrawMenuBar(Handle()); }

void zAppFrame::EnableMenuItemById(int id, bool enable) const {
  HMENU m = Menu();
  if (m != nullptr)
    EnableMenuItem(m, static_cast<UINT>(id), MF_BYCOMMAND | (enable ? MF_ENABLED : MF_GRAYED));
}
