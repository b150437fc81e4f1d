/*
 * Fills ten edit fields with the names of the digits and takes them back on OK. OkCheck first
 * collects and checks all ten texts and calls ApplyEazNames only when none is refused, so a
 * refusal leaves the list of own numbers untouched.
 */
#include "dialogs/EAZNamenDlg.h"

#include <string>

#include "dialogs/CallerDialogRules.h"
#include "dialogs/MeldungCls.h"
#include "dialogs/OwnNumberDialogRules.h"
#include "util/LangText.h"

namespace {
const int kTemplate = 750;
const int kFirstField = 110;  // 110 + digit
const unsigned kNameLimit = 20;
enum : unsigned { kCaptionInputError = 103, kTextSeparator = 2600 };
}  // namespace

EAZNamenDlg::EAZNamenDlg(HWND parent, HINSTANCE language, MSNzuKurzBezPtrDynaArray* ownNumbers)
    : StdDlg(parent, language, kTemplate), ownNumbers_(ownNumbers) {}

bool EAZNamenDlg::OnInitDialog() {
  for (int digit = 0; digit < 10; ++digit) {
    SendDlgItemMessageA(Handle(), kFirstField + digit, EM_LIMITTEXT, kNameLimit, 0);
    SetItemText(kFirstField + digit, EazName(*ownNumbers_, digit));
  }
  return true;
}

int EAZNamenDlg::OkCheck() {
  std::string names[10];
  for (int digit = 0; digit < 10; ++digit) {
    names[digit] = ItemText(kFirstField + digit);
    // A '|' would split the own number's record in Klingo.dat.
    if (HoldsFieldSeparator(names[digit])) {
      const std::string text = LangText(kTextSeparator);
      ShowMessage(Handle(), Module(), text.c_str(), LangText(kCaptionInputError).c_str());
      FocusItem(kFirstField + digit);
      // Position 99 lies beyond the 20 characters the field takes from the keyboard, so the whole
      // name is marked and the next key replaces it.
      SendDlgItemMessageA(Handle(), kFirstField + digit, EM_SETSEL, 0, 99);
      return 0;
    }
  }
  ApplyEazNames(*ownNumbers_, names);
  return 1;
}
