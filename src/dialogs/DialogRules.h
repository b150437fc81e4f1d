// Rules of the dialogs that need no window: where a modal dialog opens, which message
// template fits a text, the clipboard form of a text, the extra display's template.
#pragma once

#include <string>

struct DlgRect {
  int left, top, right, bottom;
};
struct DlgPoint {
  int x, y;
};

// Top-left corner of a modal dialog of this size: centred over the parent (a rectangle of the
// screen's width at 0, 0 when there is none), just below the parent's menu bar, and kept 10
// pixels inside the screen's right and bottom edges; a negative x becomes 10.
DlgPoint PlaceDialog(const DlgRect* parent, int dialogWidth, int dialogHeight, int screenWidth,
                     int screenHeight, int menuBarHeight);

// The message dialog's template: 672 (four lines) below 50 characters, else 675 (seven).
int MessageTemplateFor(const char* text);
constexpr int kMessageTemplateShort = 672;
constexpr int kMessageTemplateLong = 675;

// Text for the clipboard: every "\n" becomes "\r\n".
std::string ClipboardText(const std::string& text);

// Template of the extra caller display of size 1 (large), 2 (medium) or 3 (small); sizes out
// of range are taken as the nearest one.
int ExtraDisplayTemplate(int size);
