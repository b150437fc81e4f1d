// Dialog 800 "ISDN-channel-check after Reset": shown without a loop of its own while the
// line check runs (progress per channel, Cancel ends the check), then with the results and
// "&Close" as a modal dialog.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "dialogs/StdDlg.h"

class KanalPruefDlg : public StdDlg {
 public:
  static constexpr int kTemplate = 800;
  static constexpr int kChannel1 = 120;  // text fields of the two channels
  static constexpr int kChannel2 = 130;

  // Creates the dialog over parent and shows it at once, without waiting for it.
  KanalPruefDlg(HWND parent, HINSTANCE language);

  // The progress text of channel 1 or 2.
  void Progress(int channel, const std::string& text);
  // Set when the button was pressed during the check.
  bool Cancelled() const { return cancelled_ != 0; }
  // Both results; the button gets the text that closes the dialog.
  void ShowResults(const std::string& channel1, const std::string& channel2,
                   const std::string& closeText);

  // During the check the button stops it (the check removes the dialog); afterwards it
  // closes the dialog.
  int CancelCheck() override;

 private:
  std::int32_t cancelled_ = 0;
  HWND channel1_ = nullptr;  // the text fields; children of the dialog, we don't own them
  HWND channel2_ = nullptr;
};
