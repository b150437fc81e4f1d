// The whole caller directory in a list: New, Change, Delete and Info edit it in place (each
// change marks the configuration changed at once, so that it is saved whichever way the
// program ends), and only "Close" ends the dialog. The list shows the entries in name order,
// but only the view is sorted: calls arriving while the dialog is open are matched against
// the directory in its own order, as always. When the dialog ends the directory is put in
// the order the number matching needs.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "dialogs/DialogListBox.h"
#include "dialogs/StdDlg.h"
#include "monitor/CallerDirectory.h"

class RufNrNamenDialog : public StdDlg {
 public:
  // Nothing is shown yet; Run shows the dialog. largeMode widens the number column.
  RufNrNamenDialog(HWND parent, HINSTANCE language, CallerDirectory& directory, bool largeMode);
  // Sorts the directory by pattern, descending: 12345 before 1234* before 1234 before 123*,
  // the order in which the matching scans it. Done here so that it happens however the
  // dialog ended.
  ~RufNrNamenDialog() override;

  // The list's selection changed: the fields show the selected entry.
  virtual void SelectionChanged();

 protected:
  bool OnInitDialog() override;
  bool OnCommand(int id, int notifyCode, HWND control, LPARAM lParam) override;
  int CancelCheck() override { return 0; }  // Escape and the close command leave it open
  void OtherCommand(int id) override;

 private:
  struct Input {
    std::string number;
    std::string name;
    std::int32_t dienst;
    std::int32_t zusatzDienst;
    std::int32_t abweisen;
  };
  // The input check of New and Change; false after the message.
  bool ReadInput(Input* input) const;
  void ShowEntry(int index) const;
  void EnableEditButtons(bool enable) const;
  void NewEntry();
  void ChangeEntry();
  void DeleteEntry();
  void ShowInfo() const;
  // Position in the directory of the entry shown on line index, or -1.
  int EntryIndexOf(int line) const;

  CallerDirectory& directory_;  // the configuration's; we don't own it
  // Line i shows *view_[i], an entry of the directory (the records do not move when the
  // directory's order changes or callers are appended; only this dialog removes any).
  std::vector<AnruferNamen*> view_;
  bool largeMode_;
  DialogListBox list_;
};
