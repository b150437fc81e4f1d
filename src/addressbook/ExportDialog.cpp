/*
 * Asks for a target file and a format, then writes the directory there when OK is pressed. The
 * chooser just fills the file field; OkCheck reads that field again, builds the full path, exports
 * and writes. The result and path for the caller are set after a successful write, so they mean
 * something only once the dialog has ended with OK.
 */
#include "addressbook/ExportDialog.h"

#include <commdlg.h>

#include <cstdio>

#include "addressbook/AddressFiles.h"
#include "dialogs/MeldungCls.h"
#include "monitor/CallerDirectory.h"
#include "util/LangText.h"

using namespace addressbook;

namespace {
const int kTemplate = 1151;
enum : unsigned {
  kCaptionError = 107,
  kTextNoFile = 2753,
  kTextNotWritten = 2759,
  kTextFilterAll = 2761,
  kTextChooserTitle = 2763,
  kTextFilterVCard = 2764,
  kTextFilterCsv = 2765,
};
}  // namespace

ExportDialog::ExportDialog(HWND parent, HINSTANCE language, const CallerDirectory& directory,
                           const std::string& baseDir)
    : StdDlg(parent, language, kTemplate), directory_(directory), baseDir_(baseDir) {}

bool ExportDialog::OnInitDialog() {
  // Leaves room for a four-character extension and the terminating zero: 255 + 4 + 1 = 260.
  SendDlgItemMessageA(Handle(), kFile, EM_LIMITTEXT, MAX_PATH - 5, 0);
  CheckItem(kVCard, true);
  FocusItem(kFile);
  return false;
}

bool ExportDialog::OnCommand(int id, int notifyCode, HWND control, LPARAM lParam) {
  // Edit-field notifications such as EN_CHANGE carry a nonzero code and stop here; BN_CLICKED is
  // 0.
  if (id != IDOK && id != IDCANCEL && notifyCode != BN_CLICKED) return true;
  return StdDlg::OnCommand(id, notifyCode, control, lParam);
}

ExportFormat ExportDialog::Format() const {
  return IsItemChecked(kCsv) ? ExportFormat::Csv : ExportFormat::VCard30;
}

std::string ExportDialog::TargetPath() const {
  std::string name = ItemText(kFile);
  const bool absolute = (name.size() > 1 && name[1] == ':') || (!name.empty() && (name[0] == '\\' || name[0] == '/'));
  if (!absolute) name = baseDir_ + name;
  const std::size_t slash = name.find_last_of("\\/");
  const std::size_t dot = name.rfind('.');
  // A dot before the last slash belongs to a folder: "C:\a.b\list" still gets an extension, while
  // "list.txt" keeps its own.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
    name += Format() == ExportFormat::Csv ? ".csv" : ".vcf";
  return name;
}

void ExportDialog::OtherCommand(int id) {
  if (id != kBrowse) return;
  char path[MAX_PATH] = {};
  ItemText(kFile).copy(path, sizeof path - 1);
  const bool csv = Format() == ExportFormat::Csv;
  std::string filter = LangText(csv ? kTextFilterCsv : kTextFilterVCard);
  // The filter is a row of zero-terminated pairs, label then pattern. The last pushed zero and the
  // one from c_str() together form the double zero that ends it.
  filter.push_back('\0');
  filter += csv ? "*.csv" : "*.vcf";
  filter.push_back('\0');
  filter += LangText(kTextFilterAll);
  filter.push_back('\0');
  filter += "*.*";
  filter.push_back('\0');
  const std::string title = LangText(kTextChooserTitle);
  OPENFILENAMEA ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = Handle();
  ofn.lpstrFilter = filter.c_str();
  ofn.nFilterIndex = 1;
  ofn.lpstrFile = path;
  ofn.nMaxFile = sizeof path;
  ofn.lpstrTitle = title.c_str();
  ofn.lpstrDefExt = csv ? "csv" : "vcf";
  // OFN_NOCHANGEDIR keeps browsing from moving the process's current directory.
  ofn.Flags = OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
  if (GetSaveFileNameA(&ofn)) SetItemText(kFile, path);
}

int ExportDialog::OkCheck() {
  if (ItemText(kFile).empty()) {
    InputError(kTextNoFile, kFile);
    return 0;
  }
  const std::string path = TargetPath();
  // The export stays in a local until the file is written, so a failure leaves result_ and path_
  // as they were.
  ExportResult result = ExportDirectory(directory_, Format());
  if (!WriteFileSafely(path, result.text)) {
    char text[MAX_PATH + 256];
    std::snprintf(text, sizeof text, LangText(kTextNotWritten).c_str(), path.c_str());
    ShowMessage(Handle(), Module(), text, LangText(kCaptionError).c_str());
    FocusItem(kFile);
    return 0;
  }
  result_ = std::move(result);
  path_ = path;
  return 1;
}
