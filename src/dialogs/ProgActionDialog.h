// The action list (dialog 505, "Define Actions: start sound or program on call", F5): which
// sound or program runs for which calling number and service. It works on a copy of the
// list; OK puts the copy in place and writes Klingo.Act, Cancel leaves everything as it was.
// The first four entries are the reserved fallbacks: their pattern is fixed and they cannot
// be deleted, but their sound or program and service can be changed.
#pragma once

#include <windows.h>

#include <string>

#include "actions/ActionSettings.h"
#include "dialogs/ActionDialogRules.h"
#include "dialogs/StdDlg.h"
#include "zapp/zGdi.h"

class ProgActionDialog : public StdDlg {
 public:
  // live: the program's settings (not owned), changed only by OK. largeMode widens the
  // pattern column of the list. Run() shows the dialog.
  ProgActionDialog(HWND parent, HINSTANCE language, ActionSettings& live, bool largeMode);
  // The window goes before the list's font.
  ~ProgActionDialog() override { Destroy(); }

  const ActionSettings& WorkingCopy() const { return copy_; }

 protected:
  bool OnInitDialog() override;
  bool OnCommand(int id, int notifyCode, HWND control, LPARAM lParam) override;
  int OkCheck() override;

 private:
  void SelectionChanged();
  // The input check of New and Change: false after the message, with its field selected.
  bool InputOk();
  void NewEntry();
  void ChangeEntry();
  void DeleteEntry();
  void ChooseFile();
  void Help(unsigned first, unsigned last, unsigned caption);
  // Shows text as an input error and selects the whole text of the field.
  void InputError(const std::string& text, int field);
  int Selection() const;
  void SetLine(int index, bool insert);

  ActionSettings& live_;  // we don't own it
  ActionSettings copy_;   // the working copy
  bool largeMode_;
  zFont listFont_;
};
