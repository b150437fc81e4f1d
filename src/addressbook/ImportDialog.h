// The import dialog (template 1150): the address-book file with its chooser, the own country
// code, the preview (counts and the first lines) and the choice for numbers the directory
// has under another name. It changes nothing itself: on OK the command applies the file it
// read (see CmdAddressBook.cpp).
#pragma once

#include <windows.h>

#include <string>

#include "addressbook/Contact.h"
#include "addressbook/ImportPlan.h"
#include "dialogs/DialogListBox.h"
#include "dialogs/StdDlg.h"

class CallerDirectory;

class ImportDialog : public StdDlg {
 public:
  // baseDir: where a file name without a folder is looked for (the program's directory).
  ImportDialog(HWND parent, HINSTANCE language, const CallerDirectory& directory,
               unsigned ownCountry, const std::string& baseDir);

  // After OK: the contacts of the previewed file, the own country, the choice.
  const addressbook::AddressBook& Book() const { return book_; }
  unsigned OwnCountry() const { return previewCountry_; }
  bool TakeTheirs() const { return takeTheirs_; }

  enum : int {
    kFile = 1160,
    kBrowse = 1161,
    kCountry = 1162,
    kPreview = 1163,
    kCounts = 1164,
    kKeepMine = 1165,
    kTakeTheirs = 1166,
    kList = 1167,
  };
  static constexpr unsigned kListLines = 200;  // lines of the preview list

 protected:
  bool OnInitDialog() override;
  bool OnCommand(int id, int notifyCode, HWND control, LPARAM lParam) override;
  int OkCheck() override;
  void OtherCommand(int id) override;

 private:
  // Reads the file and fills the counts and the list; false (after its message) when the
  // input or the file is refused.
  bool RunPreview();
  void ShowPreview();
  std::string FullPath(const std::string& name) const;

  const CallerDirectory& directory_;
  std::string baseDir_;
  DialogListBox list_;
  addressbook::AddressBook book_;
  addressbook::ImportPreview preview_;
  bool previewed_ = false;
  std::string previewFile_;
  unsigned previewCountry_;
  bool takeTheirs_ = false;
};

// The text of an address-book problem (language texts 2747-2751).
std::string AddressFileProblemText(addressbook::FileProblem problem);
// The summary of a preview, one line per count (language texts 2730-2741).
std::string PreviewSummary(const addressbook::AddressBook& book, const addressbook::ImportPreview& preview);
