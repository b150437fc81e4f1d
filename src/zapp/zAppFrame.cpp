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

bool zAppFrame::EnableMenuItemById(int id, bool enable) const {
  HMENU m = Menu();
  if (m == nullptr) return false;
  const UINT before =
      EnableMenuItem(m, static_cast<UINT>(id), MF_BYCOMMAND | (enable ? MF_ENABLED : MF_GRAYED));
  if (before == static_cast<UINT>(-1)) return false;  // no such item
  const bool changed = enable ? (before & (MF_GRAYED | MF_DISABLED)) != 0 : (before & MF_GRAYED) == 0;
  if (!changed) return false;
  for (int i = 0, n = GetMenuItemCount(m); i < n; ++i)
    if (GetMenuItemID(m, i) == static_cast<UINT>(id)) return true;
  return false;
}
