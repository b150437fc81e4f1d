// The application frame: the program's top-level window with caption, system menu, menu bar
// and icon.
#pragma once

#include "zapp/zWindow.h"

class zAppFrame : public zWindow {
 public:
  zAppFrame() = default;
  ~zAppFrame() override = default;

  // Creates the frame window of the class "zAppFrame" (hidden; the caller shows it).
  bool Create(const char* caption, DWORD style, DWORD exStyle, int x, int y, int width,
              int height, HICON classIcon = nullptr);

  // Attaches a menu (the window destroys it with itself); null removes the menu.
  void SetMenu(HMENU menu);
  HMENU Menu() const;
  void RedrawMenuBar() const;
  // Grays (enable false) or enables a menu item by command id.
  void EnableMenuItemById(int id, bool enable) const;
};
