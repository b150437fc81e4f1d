// The special settings (dialog 560, or 565 with CAPI 2.0): the services to be watched, the
// CAPI mode, and with a library that supplies it the reject cause. On OK the three settings
// are stored; re-creating the monitor and the mode's consequence follow in the command.
#pragma once

#include <windows.h>

#include "dialogs/SettingsDialogRules.h"
#include "dialogs/StdDlg.h"

class MonitorConfig;

class SpezialDialog : public StdDlg {
 public:
  SpezialDialog(HWND parent, HINSTANCE language, MonitorConfig& cfg, bool capi20);

 protected:
  bool OnInitDialog() override;
  int OkCheck() override;

 private:
  SpecialForm ReadForm() const;
  // Without the reject-cause list the dialog ends below this control.
  void DropEmptyRoom(int lastShown) const;

  MonitorConfig& cfg_;
  bool capi20_;
  bool rejectList_ = false;
};
