/*
 * Computes dialog positions, template numbers and clipboard text from plain values, without
 * calling the window system.
 */
#include "dialogs/DialogRules.h"

#include <cstring>

DlgPoint PlaceDialog(const DlgRect* parent, int dialogWidth, int dialogHeight, int screenWidth,
                     int screenHeight, int menuBarHeight) {
  // Without a parent the height is 0, as only the top edge is used.
  DlgRect p = parent ? *parent : DlgRect{0, 0, screenWidth, 0};
  int parentWidth = p.right - p.left;
  // C++ division truncates toward zero, as the rule asks for a dialog wider than its parent
  int x = p.left + (parentWidth - dialogWidth) / 2;
  int y = p.top + menuBarHeight + 2;
  // On a screen 768 high, a dialog of 400 opens no lower than 358.
  if (y + dialogHeight > screenHeight - 10) y = screenHeight - 10 - dialogHeight;
  if (x < 0)
    x = 10;
  else if (x + dialogWidth > screenWidth - 10)
    x = screenWidth - 10 - dialogWidth;
  return DlgPoint{x, y};
}

int MessageTemplateFor(const char* text) {
  // A null text counts as length 0 and gets the short template.
  size_t n = text ? std::strlen(text) : 0;
  return n < 50 ? kMessageTemplateShort : kMessageTemplateLong;
}

std::string ClipboardText(const std::string& text) {
  std::string out;
  out.reserve(text.size() + 16);
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

int ExtraDisplayTemplate(int size) {
  if (size < 1) size = 1;
  if (size > 3) size = 3;
  // Sizes 1, 2 and 3 give 950, 952 and 954.
  return 950 + 2 * (size - 1);
}
