// The list box of a list dialog (directory, own numbers), addressed through its dialog: lines
// in the fixed-pitch "Courier" font of 9 points (5 points wide), so that the columns of the
// entry lines stand under each other.
#pragma once

#include <windows.h>

#include <string>

#include "zapp/zGdi.h"

class DialogListBox {
 public:
  // Takes the list control id of dialog and gives it the font (kept for the dialog's life).
  void Attach(HWND dialog, int id);

  int Count() const;
  void Add(const std::string& line);
  // Replaces line index (it stays where it was).
  void Replace(int index, const std::string& line);
  void Delete(int index);
  int Selection() const;  // -1 when none
  void Select(int index) const;
  void Focus() const { SetFocus(list_); }
  HWND Handle() const { return list_; }

 private:
  HWND list_ = nullptr;  // a control of the dialog; we don't own it
  zFont font_;
};
