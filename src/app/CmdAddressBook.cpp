// The address-book commands: import a vCard or CSV file into the caller directory (after its
// preview), and export the directory as vCard or CSV.
#include <cstdio>
#include <string>

#include "addressbook/AddressFiles.h"
#include "addressbook/ExportDialog.h"
#include "addressbook/ImportDialog.h"
#include "addressbook/ImportPlan.h"
#include "app/MonitorApp.h"
#include "app/SmallFile.h"
#include "config/MonitorConfig.h"
#include "util/LangText.h"
#include "util/UserMessage.h"
#include "zapp/zApp.h"

namespace {
enum : unsigned {
  kCaptionMessage = 100,
  kCaptionError = 107,
  kTextApplied = 2754,      // "%u entries added, %u names taken over.\n"
  kTextBackupKept = 2755,   // "... kept in %s."
  kTextBackupFailed = 2756,
  kTextExported = 2757,     // "%u entries written to %s.\n"
  kTextLeftOut = 2758,      // "%u ... left out."
  kTextNothingChanged = 2766,
};

std::string Formatted(unsigned id, unsigned a, unsigned b) {
  char buf[512];
  std::snprintf(buf, sizeof buf, LangText(id).c_str(), a, b);
  return buf;
}

std::string Formatted(unsigned id, const std::string& s) {
  char buf[512];
  std::snprintf(buf, sizeof buf, LangText(id).c_str(), s.c_str());
  return buf;
}
}  // namespace

static_assert(kCmdImport == 492 && kCmdExport == 493, "the menu's import and export items");

void MonitorApp::CmdImport() {
  StopAnimation();
  if (TheConfig == nullptr) return;
  MonitorConfig& cfg = *TheConfig;
  addressbook::AddressBook book;
  unsigned country;
  bool takeTheirs;
  {
    ImportDialog dialog(Handle(), LanguageLibrary, cfg.Directory, cfg.OwnCountry, ProgramDir);
    if (RunDialog(dialog) != 1) return;
    book = dialog.Book();
    country = dialog.OwnCountry();
    takeTheirs = dialog.TakeTheirs();
  }
  const std::string backupPath = ProgramDir + addressbook::kBackupName;
  // The copy from before the first import is taken before anything changes; without it
  // nothing is imported.
  if (!addressbook::KeepBackupOnce(cfg.Path, backupPath)) {
    zModalScope modal(modalDepth_);
    ShowMessageDialog(Formatted(kTextBackupFailed, addressbook::kBackupName).c_str(),
                      LangText(kCaptionError).c_str());
    return;
  }
  // Calls may have added entries while the dialog was open: the plan is made again against
  // the directory as it is now, and applied in one step.
  const addressbook::ImportPreview preview = PreviewImport(cfg.Directory, book, country);
  const addressbook::ApplyResult result = ApplyImport(cfg.Directory, preview, takeTheirs);
  if (cfg.OwnCountry != country) {
    cfg.OwnCountry = country;
    cfg.Changed = 1;
  }
  if (result.added > 0 || result.renamed > 0) SendCommand(kCmdResolveNames);
  // A failed save has shown its own message; the import is then not reported as done.
  if (cfg.Changed && !cfg.SaveConfig()) return;

  std::string text;
  if (result.added == 0 && result.renamed == 0) {
    text = LangText(kTextNothingChanged);
  } else {
    text = Formatted(kTextApplied, result.added, result.renamed);
  }
  // Without a Klingo.dat before the import there was nothing to keep.
  if (SmallFile::Exists(backupPath.c_str())) text += Formatted(kTextBackupKept, addressbook::kBackupName);
  zModalScope modal(modalDepth_);
  ShowMessageDialog(text.c_str(), LangText(kCaptionMessage).c_str());
  Focus();
}

void MonitorApp::CmdExport() {
  StopAnimation();
  if (TheConfig == nullptr) return;
  addressbook::ExportResult written;
  std::string path;
  {
    ExportDialog dialog(Handle(), LanguageLibrary, TheConfig->Directory, ProgramDir);
    if (RunDialog(dialog) != 1) return;
    written = dialog.Written();
    path = dialog.WrittenPath();
  }
  char head[MAX_PATH + 256];
  std::snprintf(head, sizeof head, LangText(kTextExported).c_str(), written.written, path.c_str());
  std::string text = head;
  if (written.leftOut > 0) {
    char tail[256];
    std::snprintf(tail, sizeof tail, LangText(kTextLeftOut).c_str(), written.leftOut);
    text += tail;
  }
  zModalScope modal(modalDepth_);
  ShowMessageDialog(text.c_str(), LangText(kCaptionMessage).c_str());
  Focus();
}
