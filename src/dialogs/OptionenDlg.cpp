/*
 * Carries the options between the configuration and the controls in one OptionsForm value.
 * OnInitDialog fills the controls from the form, and OkCheck reads them back with ReadForm and
 * passes the result to ApplyOptions. Clicks in between change only the controls.
 */
#include "dialogs/OptionenDlg.h"

#include "config/MonitorConfig.h"
#include "dialogs/MeldungCls.h"
#include "util/LangText.h"

namespace {
const int kTemplate = 900;
const int kSaveAll = 200, kShowCalled = 210, kOnTop = 220, kService = 230, kInitEveryCall = 240,
          kConfirmReject = 250, kAutoColumns = 260, kRejectF12 = 832;
const int kCapiText = 268;
// These ids are also the values of OptionsForm::sizeRadio, so they must agree with the code that
// makes and reads the form.
const int kSizeSmall = 300, kSizeHalf = 301, kSizeFull = 302;
const int kGerman = 572, kEnglish = 573;
const int kServiceText = 7832, kServiceNumber = 7833;
}  // namespace

OptionenDlg::OptionenDlg(HWND parent, HINSTANCE language, MonitorConfig& cfg, bool hasAccess, bool capi20)
    : StdDlg(parent, language, kTemplate), cfg_(cfg), hasAccess_(hasAccess), capi20_(capi20) {}

bool OptionenDlg::OnInitDialog() {
  // The form learns of CAPI 2.0 only when there is access as well, while CapiInterfaceText below
  // gets the two flags separately.
  const OptionsForm f = OptionsFormFrom(cfg_, hasAccess_ && capi20_);
  CheckItem(kSaveAll, f.saveAllCalls);
  CheckItem(kShowCalled, f.showCalledNumber);
  CheckItem(kOnTop, f.alwaysOnTop);
  CheckItem(kService, f.serviceInList);
  CheckItem(kInitEveryCall, f.initAfterEveryCall);
  CheckItem(kConfirmReject, f.confirmReject);
  CheckItem(kAutoColumns, f.autoColumnAlign);
  CheckItem(kRejectF12, f.rejectWithF12);
  CheckItem(f.serviceAsText ? kServiceText : kServiceNumber, true);
  EnableServiceRadios();
  SetItemText(kCapiText, CapiInterfaceText(hasAccess_, capi20_));
  // 0 stands for a size that matches none of the radios; none is checked here then, and ReadForm
  // gives 0 again if that stays so.
  if (f.sizeRadio != 0) CheckItem(f.sizeRadio, true);
  CheckItem(f.german ? kGerman : kEnglish, true);
  return true;
}

// The choice between text and number matters only while the service is listed, so both radios
// follow that check box, once after filling and again when it is clicked.
void OptionenDlg::EnableServiceRadios() const {
  bool on = IsItemChecked(kService);
  EnableItem(kServiceText, on);
  EnableItem(kServiceNumber, on);
}

OptionsForm OptionenDlg::ReadForm() const {
  OptionsForm f{};
  f.saveAllCalls = IsItemChecked(kSaveAll);
  f.showCalledNumber = IsItemChecked(kShowCalled);
  f.alwaysOnTop = IsItemChecked(kOnTop);
  f.serviceInList = IsItemChecked(kService);
  f.initAfterEveryCall = IsItemChecked(kInitEveryCall);
  f.confirmReject = IsItemChecked(kConfirmReject);
  f.autoColumnAlign = IsItemChecked(kAutoColumns);
  f.rejectWithF12 = IsItemChecked(kRejectF12);
  f.serviceAsText = IsItemChecked(kServiceText);
  // Taken from the check box instead of the radios' window state; EnableServiceRadios keeps the
  // two the same.
  f.serviceRadiosEnabled = f.serviceInList;
  // full height wins over half, half over small (only one is checked by a click anyway)
  f.sizeRadio = IsItemChecked(kSizeFull) ? kSizeFull
                : IsItemChecked(kSizeHalf) ? kSizeHalf
                : IsItemChecked(kSizeSmall) ? kSizeSmall
                                            : 0;
  // Only this radio is read, so anything but a checked German button counts as English.
  f.german = IsItemChecked(kGerman);
  return f;
}

int OptionenDlg::OkCheck() {
  const OptionsForm f = ReadForm();
  ApplyOptions(f, cfg_);
  // Topmost takes effect at once; taking it back waits for the next start.
  if (f.alwaysOnTop && Parent() != nullptr)
    SetWindowPos(Parent(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  return 1;
}

void OptionenDlg::OtherCommand(int id) {
  if (id == kService) {
    EnableServiceRadios();
  } else if (id == kInfoCommand) {
    ShowMessage(Parent(), Module(), LangTexts(2233, 2238).c_str(), LangText(102).c_str());
  }
}
