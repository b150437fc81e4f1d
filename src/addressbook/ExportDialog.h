// The export dialog (template 1151): the file to write, with its chooser, and the format
// (vCard 3.0 or CSV in UTF-8). OK writes the file (crash-safe); a failure keeps the dialog
// open with its message.
#pragma once

#include <windows.h>

#include <string>

#include "addressbook/AddressExport.h"
#include "dialogs/StdDlg.h"

class CallerDirectory;

class ExportDialog : public StdDlg {
 public:
  ExportDialog(HWND parent, HINSTANCE language, const CallerDirectory& directory,
               const std::string& baseDir);

  // After OK: what was written, and where.
  const addressbook::ExportResult& Written() const { return result_; }
  const std::string& WrittenPath() const { return path_; }

  enum : int { kFile = 1170, kBrowse = 1171, kVCard = 1172, kCsv = 1173 };

 protected:
  bool OnInitDialog() override;
  bool OnCommand(int id, int notifyCode, HWND control, LPARAM lParam) override;
  int OkCheck() override;
  void OtherCommand(int id) override;

 private:
  addressbook::ExportFormat Format() const;
  // The field's name as a full path, with the format's extension when it has none.
  std::string TargetPath() const;

  const CallerDirectory& directory_;
  std::string baseDir_;
  addressbook::ExportResult result_;
  std::string path_;
};
