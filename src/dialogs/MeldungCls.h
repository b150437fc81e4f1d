// The program's message dialog: a text of up to seven lines with the exclamation icon and an
// OK button, for input errors and information texts.
#pragma once

#include <windows.h>

#include "dialogs/StdDlg.h"

class MeldungCls : public StdDlg {
 public:
  // Shows the text modally over parent and returns when OK was pressed. A caption replaces the
  // template's ("Message"); topmost keeps the dialog above every other window.
  MeldungCls(HWND parent, HINSTANCE language, const char* text, const char* caption = nullptr,
             bool topmost = false);

 protected:
  bool OnInitDialog() override;
  bool OnPaint() override;

 private:
  const char* text_;     // we don't own it; used while the dialog runs
  const char* caption_;  // we don't own it
};

// Shows a message with MeldungCls and destroys it afterwards.
void ShowMessage(HWND parent, HINSTANCE language, const char* text, const char* caption = nullptr,
                 bool topmost = false);

// Makes the core's message dialog (ShowMessageDialog) this dialog, over parent (the main
// window; null before it exists), with templates from the language library. Call again when
// the parent changes.
void InstallMessageDialog(HINSTANCE language, HWND parent);
