/*
 * Offers the padding choices in a combo box and links them to the setting by list position alone,
 * so the order of the ZeroPadItem texts must fit both ZeroPadIndexFor and ApplyZeroPad.
 */
#include "dialogs/NullPadDialog.h"

#include "config/MonitorConfig.h"
#include "dialogs/SettingsDialogRules.h"

namespace {
const int kTemplate = 550;
const int kLength = 830;
}  // namespace

NullPadDialog::NullPadDialog(HWND parent, HINSTANCE language, MonitorConfig& cfg)
    : StdDlg(parent, language, kTemplate), cfg_(cfg) {}

bool NullPadDialog::OnInitDialog() {
  HWND list = Item(kLength);
  for (int i = 0; i < kZeroPadItems; ++i)
    SendMessageA(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(ZeroPadItem(i).c_str()));
  SendMessageA(list, CB_SETCURSEL, static_cast<WPARAM>(ZeroPadIndexFor(cfg_.ZeroPadFrom)), 0);
  SetFocus(list);
  // False keeps the focus just set on the list.
  return false;
}

int NullPadDialog::OkCheck() {
  // With nothing selected CB_GETCURSEL gives CB_ERR (-1), which is passed on unchanged.
  ApplyZeroPad(static_cast<int>(SendMessageA(Item(kLength), CB_GETCURSEL, 0, 0)), cfg_);
  return 1;
}
