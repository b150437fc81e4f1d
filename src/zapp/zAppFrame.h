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
  // Grays (enable false) or enables a menu item by command id. True when the menu bar must be
  // drawn again: the item changed and is one of the bar's own (an item of a drop-down menu
  // is drawn as the menu opens).
  bool EnableMenuItemById(int id, bool enable) const;
};
