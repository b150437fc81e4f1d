// The zero padding of calling numbers (dialog 550): from which length a number without a
// leading "0" gets one. OK stores the choice and marks the configuration changed when it
// differs; it is written with the next save.
#pragma once

#include <windows.h>

#include "dialogs/StdDlg.h"

class MonitorConfig;

class NullPadDialog : public StdDlg {
 public:
  NullPadDialog(HWND parent, HINSTANCE language, MonitorConfig& cfg);

 protected:
  bool OnInitDialog() override;
  int OkCheck() override;

 private:
  MonitorConfig& cfg_;
};
