// Which last digits of the called number are watched: one check box per digit 0 ... 9.
#pragma once

#include <windows.h>

#include <cstdint>

#include "dialogs/StdDlg.h"

class EAZDialog : public StdDlg {
 public:
  // Nothing is shown yet; Run shows the dialog. OK stores the mask in watchedDigits (an empty
  // mask too) and sets changed when it differs; Cancel changes nothing.
  EAZDialog(HWND parent, HINSTANCE language, std::uint16_t* watchedDigits, std::int32_t* changed);

 protected:
  bool OnInitDialog() override;
  int OkCheck() override;

 private:
  std::uint16_t* watchedDigits_;  // the configuration's; we don't own it
  std::int32_t* changed_;         // we don't own it
};
