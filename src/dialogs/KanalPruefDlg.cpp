#include "dialogs/KanalPruefDlg.h"

KanalPruefDlg::KanalPruefDlg(HWND parent, HINSTANCE language) : StdDlg(parent, language, kTemplate) {
  if (!Create()) return;
  channel1_ = Item(kChannel1);
  channel2_ = Item(kChannel2);
  Place();
  ShowModeless(SW_SHOW);
  // The check waits in its own loop right away: draw now, not at the next idle moment.
  UpdateWindow(Handle());
}

void KanalPruefDlg::Progress(int channel, const std::string& text) {
  HWND field = channel == 1 ? channel1_ : channel == 2 ? channel2_ : nullptr;
  if (field == nullptr) return;
  SetWindowTextA(field, text.c_str());
  UpdateWindow(field);
}

void KanalPruefDlg::ShowResults(const std::string& channel1, const std::string& channel2,
                                const std::string& closeText) {
  if (Handle() == nullptr) return;
  SetItemText(IDCANCEL, closeText);
  if (channel1_ != nullptr) SetWindowTextA(channel1_, channel1.c_str());
  if (channel2_ != nullptr) SetWindowTextA(channel2_, channel2.c_str());
}

int KanalPruefDlg::CancelCheck() {
  if (IsModalRunning()) return 1;
  cancelled_ = 1;
  // The check's loop sees the flag at its next turn; the main window may be used again now.
  if (Parent() != nullptr) EnableWindow(Parent(), TRUE);
  return 0;
}
