// The general options (dialog 900): the switches of the caller list, the call log, the main
// window and the busy-tone rejection, the window size, the language, and which CAPI
// interface is in use. The settings are written into the configuration only on OK.
#pragma once

#include <windows.h>

#include "dialogs/SettingsDialogRules.h"
#include "dialogs/StdDlg.h"

class MonitorConfig;

class OptionenDlg : public StdDlg {
 public:
  // parent is the main window (made topmost on OK when asked); hasAccess and capi20 describe
  // the CAPI connection. Nothing is shown until Run.
  OptionenDlg(HWND parent, HINSTANCE language, MonitorConfig& cfg, bool hasAccess, bool capi20);

  static constexpr int kInfoCommand = 782;

 protected:
  bool OnInitDialog() override;
  int OkCheck() override;
  void OtherCommand(int id) override;

 private:
  OptionsForm ReadForm() const;
  void EnableServiceRadios() const;

  MonitorConfig& cfg_;
  bool hasAccess_;
  bool capi20_;
};
