/*
 * Turns a ten-bit mask into ten check boxes and back, bit n standing for digit n.
 */
#include "dialogs/EAZDialog.h"

namespace {
const int kTemplate = 600;
const int kFirstBox = 200;  // 200 + digit
}  // namespace

EAZDialog::EAZDialog(HWND parent, HINSTANCE language, std::uint16_t* watchedDigits, std::int32_t* changed)
    : StdDlg(parent, language, kTemplate), watchedDigits_(watchedDigits), changed_(changed) {}

bool EAZDialog::OnInitDialog() {
  for (int digit = 0; digit < 10; ++digit) CheckItem(kFirstBox + digit, (*watchedDigits_ >> digit) & 1);
  return true;
}

int EAZDialog::OkCheck() {
  // Boxes 0 and 3 checked give 1 | 8 = 9.
  std::uint16_t mask = 0;
  for (int digit = 0; digit < 10; ++digit)
    if (IsItemChecked(kFirstBox + digit)) mask = static_cast<std::uint16_t>(mask | (1u << digit));
  // The comparison has to come before the store below. The flag is only set here, so an earlier 1
  // stays.
  if (mask != *watchedDigits_) *changed_ = 1;
  *watchedDigits_ = mask;
  return 1;
}
