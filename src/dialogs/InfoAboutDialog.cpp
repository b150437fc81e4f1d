/*
 * Shows the box from its own constructor: Run leads to OnInitDialog, which fills the lines from
 * the copied adapter texts or reports that CAPI is not installed. The copy button passes the
 * address field's text through ClipboardText and hands it to the clipboard in a movable memory
 * block.
 */
#include "dialogs/InfoAboutDialog.h"

#include <cstdio>
#include <cstring>

#include "dialogs/DialogRules.h"
#include "util/LangText.h"

namespace {
const int kTemplate = 150;
const int kLine200 = 200;
const int kLine201 = 201;
const int kLine202 = 202;
const int kAddress = 534;
const int kCopyButton = 444;

const unsigned kTextNotInstalled = 2220;
const unsigned kTextManufacturer = 2221;
const unsigned kTextVersion = 2222;
const unsigned kTextSerial = 2225;

// One of the language library's "%s" texts filled in; the text is not trusted as a format
// beyond its first "%s".
std::string Fill(unsigned id, const std::string& value) {
  std::string format = LangText(id);
  size_t at = format.find("%s");
  if (at == std::string::npos) return format;
  // "Version %s" with the value "2.0" gives "Version 2.0"; the 2 skips the placeholder itself.
  return format.substr(0, at) + value + format.substr(at + 2);
}
}  // namespace

InfoAboutDialog::InfoAboutDialog(HWND parent, HINSTANCE language, const AdapterTexts& adapter)
    : StdDlg(parent, language, kTemplate), adapter_(adapter) {
  // Run has to stand in the body, after adapter_ is built, because OnInitDialog reads it.
  // Overrides of a derived class would not be reached from here.
  Run();
}

bool InfoAboutDialog::OnInitDialog() {
  if (adapter_.installed) {
    SetItemText(kLine200, Fill(kTextManufacturer, adapter_.manufacturer));
    SetItemText(kLine201, Fill(kTextVersion, adapter_.version));
    SetItemText(kLine202, Fill(kTextSerial, adapter_.serialNumber));
  } else {
    SetItemText(kLine201, LangText(kTextNotInstalled));
  }
  return true;
}

void InfoAboutDialog::OtherCommand(int id) {
  if (id == kCopyButton) CopyAddress();
}

void InfoAboutDialog::CopyAddress() const {
  std::string text = ClipboardText(ItemText(kAddress));
  if (!OpenClipboard(Handle())) return;
  // This also makes our window the clipboard's owner, so it has to come before SetClipboardData.
  EmptyClipboard();
  // CF_TEXT ends at a zero, hence the extra byte.
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
  if (block != nullptr) {
    void* p = GlobalLock(block);
    if (p != nullptr) {
      std::memcpy(p, text.c_str(), text.size() + 1);
      GlobalUnlock(block);
      // the clipboard owns the block from now on
      if (SetClipboardData(CF_TEXT, block) == nullptr) GlobalFree(block);
    } else {
      GlobalFree(block);
    }
  }
  CloseClipboard();
}
