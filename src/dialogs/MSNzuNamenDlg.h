// The own numbers (MSNs) with short name, service and reject period, edited on a working copy
// that OK puts in place of the configuration's list; Cancel leaves that list untouched.
#pragma once

#include <windows.h>

#include <string>

#include "dialogs/DialogListBox.h"
#include "dialogs/StdDlg.h"
#include "monitor/MSNzuKurzBez.h"

class MSNzuNamenDlg : public StdDlg {
 public:
  // Nothing is shown yet; Run shows the dialog.
  MSNzuNamenDlg(HWND parent, HINSTANCE language, MSNzuKurzBezPtrDynaArray* ownNumbers);

  // The list's selection changed: the fields show the selected entry.
  virtual void SelectionChanged();

 protected:
  bool OnInitDialog() override;
  bool OnCommand(int id, int notifyCode, HWND control, LPARAM lParam) override;
  int OkCheck() override;
  void OtherCommand(int id) override;

 private:
  struct Input {
    std::string number;
    std::string name;
    std::int32_t dienst;
    bool reject;
    std::int32_t zeitraum;
    std::string von;
    std::string bis;
  };
  bool ReadInput(Input* input) const;  // the input check; false after the message
  void ShowEntry(int index) const;
  void EnablePeriod(bool enable) const;
  void EnableEditButtons(bool enable) const;
  void RejectClicked() const;
  void NewEntry();
  void ChangeEntry();
  void DeleteEntry();

  MSNzuKurzBezPtrDynaArray* ownNumbers_;  // the configuration's; we don't own it
  MSNzuKurzBezPtrDynaArray work_;         // the working copy
  DialogListBox list_;
};
