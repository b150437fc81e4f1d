/*
 * Moves the ring-alert settings between the live ActionSettings and the dialog's controls.
 * OnInitDialog fills the lists, has FormFromSettings build form_ and shows it; Test and OkCheck go
 * the other way, through ReadForm and ApplyForm. form_ is not kept in step with every click:
 * ReadForm collects the current marks when they are needed, while form_ keeps what no control can
 * tell, such as the remembered radio state. Test changes the live settings without saving them,
 * which is why CancelCheck may have to restore backup_.
 */
#include "dialogs/ActionDialog.h"

#include <cstdio>
#include <utility>

#include "util/LangText.h"

namespace {

const int kTemplate = 502;

enum : int {
  kFlashIcon = 101,
  kRestore = 102,
  kBackToIcon = 788,
  kColorAction = 825,
  kListFlash = 827,
  kAllWindows = 335,
  kExtraDisplay = 782,
  kOnlyAnimation = 946,
  kScreenSaver = 286,
  kNoNumber = 727,
  kMuteCd = 732,
  kRestorePos = 915,
  kSeconds = 830,
  kContinueRinging = 260,
  kSpeaker = 935,
  kTest = 3281,
};

const unsigned kTextNoExtraDisplay = 1032;  // to 1035: none, large, medium, small

// The speaker patterns are the program's own words, the same in every language.
const char* const kSpeakerTexts[kSpeakerChoices] = {"- no 'sound' -", "Beep", "Beep Beep",
                                                    "3 x Beep", "BepBep..."};

}  // namespace

// backup_ is copied before any control can change the settings. live_ is only a reference, so the
// settings must outlive the dialog.
ActionDialog::ActionDialog(HWND parent, HINSTANCE language, ActionSettings& live, bool capi20,
                           std::function<void()> testCall)
    : StdDlg(parent, language, kTemplate), live_(live), backup_(live), capi20_(capi20),
      testCall_(std::move(testCall)) {}

bool ActionDialog::OnInitDialog() {
  HWND seconds = Item(kSeconds);
  // Added in ascending order, so that index s - 1 stands for s seconds, as the tick conversions
  // expect.
  for (int s = 1; s <= kSecondsChoices; ++s) {
    char text[8];
    std::snprintf(text, sizeof text, " %2d", s);
    SendMessageA(seconds, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
  }
  for (const char* text : kSpeakerTexts)
    SendMessageA(Item(kSpeaker), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
  for (unsigned i = 0; i < static_cast<unsigned>(kExtraDisplayChoices); ++i)
    SendMessageA(Item(kExtraDisplay), CB_ADDSTRING, 0,
                 reinterpret_cast<LPARAM>(LangText(kTextNoExtraDisplay + i).c_str()));

  // The lists must be filled by now: CB_SETCURSEL in ShowForm cannot select an entry that does not
  // exist yet.
  form_ = FormFromSettings(live_, capi20_);
  ShowForm();
  // The old-position choice has no effect in this program: it is never offered.
  ShowWindow(Item(kRestorePos), SW_HIDE);
  EnableItem(kRestorePos, false);
  if (!form_.continueRingingShown) {
    EnableItem(kContinueRinging, false);
    ShowWindow(Item(kContinueRinging), SW_HIDE);
  }
  return true;
}

void ActionDialog::ShowForm() {
  CheckItem(kFlashIcon, form_.flashIcon);
  CheckItem(kRestore, !form_.flashIcon);
  CheckItem(kBackToIcon, form_.backToIcon);
  EnableItem(kBackToIcon, form_.backToIconEnabled);
  CheckItem(kColorAction, form_.colorAction);
  CheckItem(kListFlash, form_.listFlash);
  CheckItem(kAllWindows, form_.allWindows);
  // CB_SETCURSEL sends no CBN_SELCHANGE, so OnCommand does not react to it and the enabled state
  // of kOnlyAnimation is set here separately.
  SendMessageA(Item(kExtraDisplay), CB_SETCURSEL, static_cast<WPARAM>(form_.extraDisplay), 0);
  CheckItem(kOnlyAnimation, form_.onlyAnimation);
  EnableItem(kOnlyAnimation, form_.onlyAnimationEnabled);
  CheckItem(kScreenSaver, form_.screenSaver);
  CheckItem(kNoNumber, form_.noNumber);
  CheckItem(kMuteCd, form_.muteCd);
  CheckItem(kRestorePos, form_.restorePos);
  CheckItem(kContinueRinging, form_.continueRinging);
  SendMessageA(Item(kSeconds), CB_SETCURSEL, static_cast<WPARAM>(form_.secondsIndex), 0);
  SendMessageA(Item(kSpeaker), CB_SETCURSEL, static_cast<WPARAM>(form_.speakerIndex), 0);
}

RingAlertForm ActionDialog::ReadForm() const {
  // Starting from form_ keeps the fields that are not read from a control: the enabled and shown
  // states and restoreRemembered.
  RingAlertForm f = form_;
  f.flashIcon = IsItemChecked(kFlashIcon);
  f.backToIcon = IsItemChecked(kBackToIcon);
  f.colorAction = IsItemChecked(kColorAction);
  f.listFlash = IsItemChecked(kListFlash);
  f.allWindows = IsItemChecked(kAllWindows);
  f.extraDisplay = static_cast<int>(SendMessageA(Item(kExtraDisplay), CB_GETCURSEL, 0, 0));
  f.onlyAnimation = IsItemChecked(kOnlyAnimation);
  f.screenSaver = IsItemChecked(kScreenSaver);
  f.noNumber = IsItemChecked(kNoNumber);
  f.muteCd = IsItemChecked(kMuteCd);
  f.restorePos = IsItemChecked(kRestorePos);
  // hidden with CAPI 2.0: it stays unchecked, whatever reaches the hidden control
  f.continueRinging = form_.continueRingingShown && IsItemChecked(kContinueRinging);
  // Without a selection CB_GETCURSEL gives CB_ERR (-1). ApplyForm accepts that: the seconds fall
  // back to the first entry, the speaker to no sound.
  f.secondsIndex = static_cast<int>(SendMessageA(Item(kSeconds), CB_GETCURSEL, 0, 0));
  f.speakerIndex = static_cast<int>(SendMessageA(Item(kSpeaker), CB_GETCURSEL, 0, 0));
  return f;
}

bool ActionDialog::OnCommand(int id, int notifyCode, HWND control, LPARAM lParam) {
  switch (id) {
    case kFlashIcon:
    case kRestore:
      if (notifyCode != BN_CLICKED) return true;
      form_.flashIcon = !IsItemChecked(kRestore);
      // form_ does not follow clicks on kBackToIcon, so its mark is fetched first. Otherwise a
      // second click on an already chosen kRestore would put the old mark back over the user's.
      form_.backToIcon = IsItemChecked(kBackToIcon);
      OnRestoreRadioClicked(form_);
      CheckItem(kBackToIcon, form_.backToIcon);
      EnableItem(kBackToIcon, form_.backToIconEnabled);
      return true;
    case kExtraDisplay:
      if (notifyCode != CBN_SELCHANGE) return true;
      OnExtraDisplaySelected(form_, static_cast<int>(SendMessageA(Item(kExtraDisplay), CB_GETCURSEL, 0, 0)));
      EnableItem(kOnlyAnimation, form_.onlyAnimationEnabled);
      return true;
    case kTest:
      if (notifyCode == BN_CLICKED) Test();
      return true;
    default:
      return StdDlg::OnCommand(id, notifyCode, control, lParam);
  }
}

void ActionDialog::Test() {
  // The choices must be in live_ before the test call runs, so that it rings with them. An empty
  // testCall_ is skipped, since calling an empty std::function throws.
  ApplyForm(ReadForm(), live_);
  tested_ = true;
  if (testCall_) testCall_();
}

int ActionDialog::OkCheck() {
  // Applied again even after a Test, because the controls may have changed since then.
  ApplyForm(ReadForm(), live_);
  // A failed save is reported by SaveActions; the new settings stay in force in memory.
  live_.SaveActions();
  return 1;
}

int ActionDialog::CancelCheck() {
  // Without a Test the choices in the controls never reached live_, so there is nothing to take
  // back.
  if (tested_) live_.TakeActionsAndSettings(backup_);
  return 1;
}
