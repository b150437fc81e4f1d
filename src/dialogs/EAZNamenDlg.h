// Short names for the own last digits 0 ... 9 (the EAZ digits), for a connection without
// CAPI 2.0.
#pragma once

#include <windows.h>

#include "dialogs/StdDlg.h"
#include "monitor/MSNzuKurzBez.h"

class EAZNamenDlg : public StdDlg {
 public:
  // Nothing is shown yet; Run shows the dialog. OK gives every digit's entry of ownNumbers
  // its field's text (ApplyEazNames) and keeps every other entry; Cancel changes nothing.
  EAZNamenDlg(HWND parent, HINSTANCE language, MSNzuKurzBezPtrDynaArray* ownNumbers);

 protected:
  bool OnInitDialog() override;
  int OkCheck() override;

 private:
  MSNzuKurzBezPtrDynaArray* ownNumbers_;  // the configuration's; we don't own it
};
