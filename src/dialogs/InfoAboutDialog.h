// The about box: program and maker, and the adapter's manufacturer, version and serial number
// as the CAPI driver reports them; the maker's address can be copied to the clipboard.
#pragma once

#include <windows.h>

#include <string>

#include "dialogs/StdDlg.h"

// What the CAPI driver reports about the adapter; installed false when no CAPI access exists
// or the driver says CAPI is not installed.
struct AdapterTexts {
  bool installed = false;
  std::string manufacturer;
  std::string version;
  std::string serialNumber;
};

class InfoAboutDialog : public StdDlg {
 public:
  // Shows the about box modally over parent.
  InfoAboutDialog(HWND parent, HINSTANCE language, const AdapterTexts& adapter);

  // Puts the maker's address lines on the clipboard as plain text with CR LF line ends.
  void CopyAddress() const;

 protected:
  bool OnInitDialog() override;
  void OtherCommand(int id) override;

 private:
  AdapterTexts adapter_;
};
