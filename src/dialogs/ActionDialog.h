// The ring-alert settings (dialog 502, "What to do when it rings ?", F4): how the window, the
// list, the extra display and the PC speaker react to a call. Test applies the choices and
// rings at once with a test call while the dialog stays open; Cancel after a Test puts the
// settings back as they were at opening.
#pragma once

#include <windows.h>

#include <functional>

#include "actions/ActionSettings.h"
#include "dialogs/ActionDialogRules.h"
#include "dialogs/StdDlg.h"

class ActionDialog : public StdDlg {
 public:
  // live: the program's settings (not owned), changed by Test and OK. capi20: the connection
  // is CAPI 2.0 (the "continue as long as it rings" choice is then not offered). testCall
  // runs the next test call through the new-call pipeline. Run() shows the dialog.
  ActionDialog(HWND parent, HINSTANCE language, ActionSettings& live, bool capi20,
               std::function<void()> testCall);

  bool Tested() const { return tested_; }

 protected:
  bool OnInitDialog() override;
  bool OnCommand(int id, int notifyCode, HWND control, LPARAM lParam) override;
  int OkCheck() override;
  int CancelCheck() override;

 private:
  void ShowForm();
  RingAlertForm ReadForm() const;
  void Test();

  ActionSettings& live_;        // we don't own it
  ActionSettings backup_;       // the state at opening
  bool capi20_;
  std::function<void()> testCall_;
  bool tested_ = false;
  RingAlertForm form_;          // the form as shown; its remembered radio state is kept here
};
