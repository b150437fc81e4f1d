// End-to-end runs of the ring-alert dialog (F4) and the action-list dialog (F5) in the real
// klingo32.exe: each dialog opened by its command, its controls set through their ids, and
// the effect checked where a user sees it (the list, the extra display, Klingo.Act after
// Exit, the program an action starts, the messages of the input check and of a failed save).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "E2EFixture.h"
#include "Harness.h"

using namespace e2e;

namespace {

const char kRingAlertCaption[] = "What to do when it rings ?";
const char kActionListCaption[] = "Define Actions: start sound or program on call";
const char kExtraDisplayCaption[] = "Klingo-Guard: somebody calls!";

// Controls of dialog 502.
enum : int {
  kFlashIcon = 101, kRestore = 102, kBackToIcon = 788, kColorAction = 825, kListFlash = 827,
  kAllWindows = 335, kExtraDisplay = 782, kOnlyAnimation = 946, kScreenSaver = 286,
  kNoNumber = 727, kMuteCd = 732, kRestorePos = 915, kSeconds = 830, kContinueRinging = 260,
  kSpeaker = 935, kTest = 3281,
};
// Controls of dialog 505.
enum : int {
  kList = 110, kPattern = 121, kProgram = 120, kService = 413, kNew = 220, kChange = 113,
  kDelete = 140, kBrowse = 117, kHelpNumber = 300, kHelpProgram = 310, kHelpDeveloper = 312,
};

const char kReservedLines[] = "<other calls>||0|0\r\n<unknown>||0|0\r\n<?? ISDN>||0|0\r\n<rejected>||0|0\r\n";
const char kDefaultHeader[] = "# 2 0 1 0 24 0 0 0 0\r\n";

std::string EnglishConfig() { return ConfigFile({"$N 1", "$P 0|1|"}); }

bool Visible(HWND dialog, int id) {
  HWND c = GetDlgItem(dialog, id);
  return c && IsWindowVisible(c);
}

int EditLimit(HWND dialog, int id) {
  DWORD_PTR r = 0;
  SendMessageTimeoutW(GetDlgItem(dialog, id), EM_GETLIMITTEXT, 0, 0, SMTO_ABORTIFHUNG, 30000, &r);
  return static_cast<int>(r);
}

// Every text of a system message box (its children), joined.
std::string BoxText(HWND box) {
  std::string all;
  for (HWND c = GetWindow(box, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) all += WindowText(c) + "\n";
  return all;
}

bool Gone(const Klingo& k, HWND window, DWORD timeoutMs = kShort) {
  return WaitUntil([&] { return !IsWindow(window) || !IsWindowVisible(window) || !k.Running(); }, timeoutMs);
}

class ActionsE2E : public KlingoE2E {
 protected:
  // Starts on the simulated line in a fresh directory; the Klingo.Act given is written first
  // (none when empty).
  void StartWith(const std::string& name, const std::string& act, const std::string& args = "nolarge",
                 const std::string& config = EnglishConfig()) {
    dir_.reset(new ProgramDir(name));
    dir_->Write("Klingo.dat", config);
    if (!act.empty()) dir_->Write("Klingo.Act", act);
    ASSERT_NO_FATAL_FAILURE(StartListening(*dir_, k_, args));
  }

  HWND Open(int command, const char* caption) {
    k_.Command(command);
    HWND d = k_.WaitTop(caption, kShort, true);
    EXPECT_TRUE(d) << "no dialog \"" << caption << "\" after command " << command;
    if (d) WaitUntil([&] { return IsWindowVisible(d) != 0; }, kShort);
    return d;
  }

  // Presses a button that ends the dialog and waits until it is gone.
  void Close(HWND dialog, int button) {
    ASSERT_TRUE(Press(dialog, button));
    EXPECT_TRUE(Gone(k_, dialog)) << "the dialog stays after button " << button;
  }

  // Waits for the program's message dialog with this text, checks its caption, presses OK.
  void AnswerMessage(const std::string& text, const std::string& caption, const std::string& shot = "") {
    HWND m = k_.WaitMessageDialog(text, kShort);
    ASSERT_TRUE(m) << "no message \"" << text << "\"";
    EXPECT_EQ(WindowText(GetDlgItem(m, 101)), text);
    EXPECT_EQ(WindowText(m), caption);
    if (!shot.empty()) {
      Pump(200);
      DialogShot(m, shot);
    }
    Press(m, IDOK);
    EXPECT_TRUE(Gone(k_, m));
  }

  void DialogShot(HWND dialog, const std::string& what) {
    SaveWindowShot(dialog, ScreenshotDir() + "actions-" + what + ".bmp");
  }

  std::string Act() const { return dir_->Read("Klingo.Act"); }

  std::unique_ptr<ProgramDir> dir_;
  Klingo k_;
};

// ---- ring-alert dialog (F4) ----------------------------------------------------------------

TEST_F(ActionsE2E, RingAlertDialogShowsTheDefaultsAndOkStoresTheRoundedTicks) {
  ASSERT_NO_FATAL_FAILURE(StartWith("ring-defaults", ""));
  HWND d = Open(450, kRingAlertCaption);
  ASSERT_TRUE(d);
  auto seconds = ComboItems(d, kSeconds);
  ASSERT_EQ(seconds.size(), 30u);
  EXPECT_EQ(seconds[0], "  1");
  EXPECT_EQ(seconds[29], " 30");
  EXPECT_EQ(ComboSelection(d, kSeconds), 3) << "24 ticks show as 4 seconds";
  EXPECT_EQ(ComboItems(d, kSpeaker),
            (std::vector<std::string>{"- no 'sound' -", "Beep", "Beep Beep", "3 x Beep", "BepBep..."}));
  EXPECT_EQ(ComboSelection(d, kSpeaker), 0);
  EXPECT_EQ(ComboItems(d, kExtraDisplay),
            (std::vector<std::string>{"- No extra-display -", "LARGE extra-display",
                                      "Medium extra-callerdisplay", "Small extra-callerdisplay"}));
  EXPECT_EQ(ComboSelection(d, kExtraDisplay), 0);
  EXPECT_FALSE(IsChecked(d, kFlashIcon));
  EXPECT_TRUE(IsChecked(d, kRestore));
  EXPECT_TRUE(IsChecked(d, kBackToIcon));  // IconCallMode 2
  EXPECT_TRUE(IsEnabled(d, kBackToIcon));
  EXPECT_TRUE(IsChecked(d, kColorAction));
  EXPECT_FALSE(IsEnabled(d, kOnlyAnimation)) << "no extra display: 946 disabled";
  // the simulated line is CAPI 2.0: "continue as long as its ringing" is not offered
  EXPECT_FALSE(Visible(d, kContinueRinging));
  EXPECT_FALSE(Visible(d, kRestorePos));
  EXPECT_FALSE(IsEnabled(d, kRestorePos));
  DialogShot(d, "ring-alert-en");
  // Test without an extra display: the call is listed and the dialog keeps the keyboard
  Press(d, kTest);
  ASSERT_TRUE(k_.WaitLines(1, kShort)) << "the test call is not listed";
  EXPECT_TRUE(WaitUntil([&] { return FocusedControl(d) == kTest; }, kShort)) << "focus on " << FocusedControl(d);
  Close(d, IDOK);
  ASSERT_TRUE(k_.Exit());
  EXPECT_EQ(Act(), std::string("# 2 0 1 0 26 0 0 0 0\r\n") + kReservedLines);
}

TEST_F(ActionsE2E, RingAlertDialogEnablingRulesAndEverySettingInTheFile) {
  ASSERT_NO_FATAL_FAILURE(
      StartWith("ring-rules", std::string("# 0 1 1 0 24 1 0 1 3\r\n") + kReservedLines));
  HWND d = Open(450, kRingAlertCaption);
  ASSERT_TRUE(d);
  EXPECT_TRUE(IsChecked(d, kFlashIcon));
  EXPECT_FALSE(IsChecked(d, kBackToIcon));
  EXPECT_FALSE(IsEnabled(d, kBackToIcon));
  EXPECT_EQ(ComboSelection(d, kExtraDisplay), 1);
  EXPECT_TRUE(IsEnabled(d, kOnlyAnimation));
  EXPECT_TRUE(IsChecked(d, kOnlyAnimation));
  EXPECT_FALSE(IsChecked(d, kContinueRinging)) << "hidden with CAPI 2.0, and unchecked";

  // "Restore the window" enables 788 unchecked; the flash radio unchecks and disables it
  Press(d, kRestore);
  EXPECT_TRUE(WaitUntil([&] { return IsEnabled(d, kBackToIcon); }, kShort));
  EXPECT_FALSE(IsChecked(d, kBackToIcon));
  SetCheck(d, kBackToIcon, true);
  Press(d, kFlashIcon);
  EXPECT_TRUE(WaitUntil([&] { return !IsEnabled(d, kBackToIcon); }, kShort));
  EXPECT_FALSE(IsChecked(d, kBackToIcon));
  Press(d, kRestore);
  EXPECT_TRUE(WaitUntil([&] { return IsEnabled(d, kBackToIcon); }, kShort));
  SetCheck(d, kBackToIcon, true);

  // no extra display: 946 disabled, and its bit stays as it was
  ComboSelect(d, kExtraDisplay, 0);
  EXPECT_FALSE(IsEnabled(d, kOnlyAnimation));
  ComboSelect(d, kExtraDisplay, 3);
  EXPECT_TRUE(IsEnabled(d, kOnlyAnimation));
  ComboSelect(d, kExtraDisplay, 0);

  SetCheck(d, kColorAction, false);
  SetCheck(d, kListFlash, true);
  SetCheck(d, kAllWindows, true);
  SetCheck(d, kScreenSaver, true);
  SetCheck(d, kNoNumber, true);
  SetCheck(d, kMuteCd, true);
  ComboSelect(d, kSeconds, 9);  // 10 s = 66 ticks
  ComboSelect(d, kSpeaker, 3);  // 3 x Beep = 0x0C
  Close(d, IDOK);
  ASSERT_TRUE(k_.Exit());
  // flags: 0x002 kept, 0x001 cleared (CAPI 2.0), 0x0C | 0x040 | 0x080 | 0x100 = 0x1CE;
  // InvisibleMode and ScrollLockLed as they were
  EXPECT_EQ(Act(), std::string("# 2 1 0 1 66 1 1 0 462\r\n") + kReservedLines);
}

TEST_F(ActionsE2E, TestRingsWhileTheDialogIsOpenAndCancelRestoresTheOldSettings) {
  const std::string act = std::string(kDefaultHeader) + kReservedLines;
  ASSERT_NO_FATAL_FAILURE(StartWith("ring-test-cancel", act));
  HWND d = Open(450, kRingAlertCaption);
  ASSERT_TRUE(d);
  ComboSelect(d, kExtraDisplay, 3);  // small
  ComboSelect(d, kSpeaker, 1);
  // the three test calls in their order, while the dialog stays open
  const struct {
    const char* number;
    const char* called;
  } expected[] = {{"<Test0123>", "->0 "}, {"<Test0123>", "->1234 "}, {"<unknown>", "->1 "}};
  for (size_t i = 0; i < 3; ++i) {
    Press(d, kTest);
    ASSERT_TRUE(k_.WaitLines(i + 1, kShort)) << "test call " << i + 1 << " not listed";
    const std::string line = Item(k_.Lines(), i);
    EXPECT_EQ(line.rfind(expected[i].number, 0), 0u) << line;
    EXPECT_NE(line.find(expected[i].called), std::string::npos) << line;
    EXPECT_TRUE(IsWindowVisible(d));
  }
  HWND extra = k_.WaitTop(kExtraDisplayCaption, kShort, true);
  EXPECT_TRUE(extra) << "the test call opens no extra display";
  Pump(300);
  Shot("ringing");
  Close(d, IDCANCEL);
  if (extra) {
    Press(extra, IDCANCEL);
    Gone(k_, extra);
  }

  // the settings are those of before the dialog: no extra display on the next call
  d = Open(450, kRingAlertCaption);
  ASSERT_TRUE(d);
  EXPECT_EQ(ComboSelection(d, kExtraDisplay), 0);
  EXPECT_EQ(ComboSelection(d, kSpeaker), 0);
  Close(d, IDCANCEL);
  WaitCallOver(*dir_, Call(*dir_, "0451123", "5"));
  EXPECT_TRUE(k_.WaitLines(4, kShort));
  Pump(500);
  EXPECT_FALSE(k_.FindTop(kExtraDisplayCaption, true)) << "the restored settings have no extra display";
  ASSERT_TRUE(k_.Exit());
  EXPECT_EQ(Act(), act) << "Cancel writes nothing";
}

// F4 stays modal: the extra display its Test opened must not give the main window back when
// it closes, and no menu command (here F5, posted as the menu posts it) runs under F4, so that
// F4's Cancel cannot take back an entry F5 saved.
TEST_F(ActionsE2E, ClosingTheTestedExtraDisplayKeepsTheDialogModal) {
  const std::string act = std::string(kDefaultHeader) + kReservedLines;
  ASSERT_NO_FATAL_FAILURE(StartWith("ring-test-modal", act));
  HWND main = k_.MainWindow();
  ASSERT_TRUE(main);
  HWND d = Open(450, kRingAlertCaption);
  ASSERT_TRUE(d);
  ComboSelect(d, kExtraDisplay, 3);
  Press(d, kTest);
  HWND extra = k_.WaitTop(kExtraDisplayCaption, kShort, true);
  ASSERT_TRUE(extra) << "Test opens no extra display";
  Press(extra, IDCANCEL);
  ASSERT_TRUE(Gone(k_, extra));
  Pump(300);
  EXPECT_FALSE(IsWindowEnabled(main)) << "the main window takes input under the open dialog";
  k_.Command(455);
  Pump(1000);
  EXPECT_FALSE(k_.FindTop(kActionListCaption, true)) << "a menu command ran under the open dialog";
  Close(d, IDCANCEL);
  EXPECT_TRUE(WaitUntil([&] { return IsWindowEnabled(main) != 0; }, kShort));
  // with the dialog closed the menu works again
  HWND f5 = Open(455, kActionListCaption);
  ASSERT_TRUE(f5);
  Close(f5, IDCANCEL);
  ASSERT_TRUE(k_.Exit());
  EXPECT_EQ(Act(), act);
}

// The user story: the large extra display chosen, tested, kept, and still there after a restart.
TEST_F(ActionsE2E, LargeExtraDisplayTestedAndKeptSurvivesARestart) {
  ASSERT_NO_FATAL_FAILURE(StartWith("ring-large", ""));
  HWND d = Open(450, kRingAlertCaption);
  ASSERT_TRUE(d);
  ComboSelect(d, kExtraDisplay, 1);
  EXPECT_TRUE(IsEnabled(d, kOnlyAnimation));
  Press(d, kTest);
  HWND extra = k_.WaitTop(kExtraDisplayCaption, kShort, true);
  ASSERT_TRUE(extra) << "Test opens no extra display";
  EXPECT_TRUE(k_.WaitLines(1, kShort));
  EXPECT_TRUE(IsWindowVisible(d)) << "the dialog stays open while it rings";
  Pump(300);
  Shot("large-display");
  SaveWindowShot(extra, ScreenshotDir() + "actions-large-display.bmp");
  Close(d, IDOK);
  Press(extra, IDCANCEL);
  EXPECT_TRUE(Gone(k_, extra));
  ASSERT_TRUE(k_.Exit());
  EXPECT_EQ(Act(), std::string("# 2 0 1 0 26 0 0 1 0\r\n") + kReservedLines);

  Klingo again;
  ASSERT_NO_FATAL_FAILURE(StartListening(*dir_, again, "nolarge"));
  again.Command(450);
  d = again.WaitTop(kRingAlertCaption, kShort, true);
  ASSERT_TRUE(d);
  EXPECT_EQ(ComboSelection(d, kExtraDisplay), 1);
  Press(d, IDCANCEL);
  Gone(again, d);
  // and a real call brings the large display
  WaitCallOver(*dir_, Call(*dir_, "0451123", "5"));
  HWND shown = again.WaitTop(kExtraDisplayCaption, kShort, true);
  EXPECT_TRUE(shown) << "no extra display after the restart";
  if (shown) Press(shown, IDCANCEL);
  ASSERT_TRUE(again.Exit());
}

// A failed save of Klingo.Act (another program holds it open, so it cannot be replaced) is
// shown naming the file; the old file stays whole, the settings stay as edited, and the next
// OK writes them.
TEST_F(ActionsE2E, FailedSaveIsShownTheFileStaysAndALaterSaveSucceeds) {
  const std::string act = std::string(kDefaultHeader) + kReservedLines;
  ASSERT_NO_FATAL_FAILURE(StartWith("ring-save-fails", act));
  HANDLE held = CreateFileA(dir_->Path("Klingo.Act").c_str(), GENERIC_READ,
                            FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  HWND d = Open(450, kRingAlertCaption);
  ASSERT_TRUE(d);
  SetCheck(d, kListFlash, true);
  Press(d, IDOK);
  HWND box = k_.WaitTop("Errormessage Klingo-Guard", kShort, true);
  ASSERT_TRUE(box) << "a failed save is not shown";
  const std::string text = BoxText(box);
  EXPECT_NE(text.find("The file " + dir_->Path("Klingo.Act") + " (ring alerts and actions) could not be written"),
            std::string::npos)
      << text;
  Pump(500);  // let both windows paint before the picture
  Shot("save-error");
  Press(box, IDOK);
  EXPECT_TRUE(Gone(k_, d));
  CloseHandle(held);
  EXPECT_EQ(Act(), act) << "the old file is whole";
  EXPECT_FALSE(dir_->Has("Klingo.Act.new"));

  d = Open(450, kRingAlertCaption);
  ASSERT_TRUE(d);
  EXPECT_TRUE(IsChecked(d, kListFlash)) << "the edited settings stay in memory";
  Close(d, IDOK);
  EXPECT_FALSE(k_.FindTop("Errormessage Klingo-Guard", true));
  ASSERT_TRUE(k_.Exit());
  EXPECT_EQ(Act(), std::string("# 2 0 1 1 26 0 0 0 0\r\n") + kReservedLines);
}

// ---- action-list dialog (F5) ---------------------------------------------------------------

const char kFiveEntries[] =
    "# 2 0 1 0 24 0 0 0 0\r\n<other calls>|C:\\RING.WAV|0|0\r\n<unknown>||0|0\r\n<?? ISDN>||0|0\r\n"
    "<rejected>||0|0\r\n0891*|C:\\OLD.WAV|1|2\r\n";

struct WidthCase {
  const char* name;
  bool large;
};

class ActionListWidths : public ActionsE2E, public ::testing::WithParamInterface<WidthCase> {};

// Window captions of this height for the programs started while it lives (the program picks
// its large layout by the caption height); the same value as the main e2e program uses, so
// its clean-up of an interrupted run covers this one too.
class TallCaptions {
 public:
  TallCaptions() {
    RegCreateKeyExA(HKEY_CURRENT_USER, "Control Panel\\Desktop\\WindowMetrics", 0, nullptr, 0,
                    KEY_QUERY_VALUE | KEY_SET_VALUE, nullptr, &key_, nullptr);
    const std::string v = std::to_string(-15 * 30);
    RegSetValueExA(key_, "CaptionHeight", 0, REG_SZ, reinterpret_cast<const BYTE*>(v.c_str()),
                   static_cast<DWORD>(v.size() + 1));
  }
  ~TallCaptions() {
    RegDeleteValueA(key_, "CaptionHeight");
    RegCloseKey(key_);
  }

 private:
  HKEY key_ = nullptr;
};

TEST_P(ActionListWidths, ShowsTheEntriesAndKeepsTheReservedOnes) {
  const WidthCase& c = GetParam();
  std::unique_ptr<TallCaptions> tall;
  if (c.large) tall.reset(new TallCaptions);
  ASSERT_NO_FATAL_FAILURE(StartWith(std::string("list-") + c.name, kFiveEntries, c.large ? "" : "nolarge"));
  HWND d = Open(455, kActionListCaption);
  ASSERT_TRUE(d);
  const std::string pad = c.large ? std::string(7, ' ') : "";
  EXPECT_EQ(ListItems(d, kList),
            (std::vector<std::string>{"<other calls>          " + pad + "C:\\RING.WAV",
                                      "<unknown>              " + pad, "<?? ISDN>              " + pad,
                                      "<rejected>             " + pad,
                                      "0891*                  " + pad + "C:\\OLD.WAV"}));
  // the last line selected and shown in the edits; the program field has the focus
  EXPECT_EQ(ListSelection(d, kList), 4);
  EXPECT_EQ(ControlText(d, kPattern), "0891*");
  EXPECT_EQ(ControlText(d, kProgram), "C:\\OLD.WAV");
  EXPECT_EQ(ControlText(d, kService), "01/02");
  EXPECT_EQ(FocusedControl(d), kProgram);
  EXPECT_TRUE(IsEnabled(d, kDelete));
  EXPECT_TRUE(IsEnabled(d, kPattern));
  // the edits take no more than Klingo.Act keeps
  EXPECT_EQ(EditLimit(d, kPattern), 21);
  EXPECT_EQ(EditLimit(d, kProgram), 298);
  EXPECT_EQ(EditLimit(d, kService), 5);
  DialogShot(d, std::string("action-list-en-") + c.name);

  // a reserved line: its pattern is fixed and it cannot be deleted
  ListSelect(d, kList, 0);
  EXPECT_EQ(ControlText(d, kPattern), "<other calls>");
  EXPECT_EQ(ControlText(d, kService), "00/00");
  EXPECT_FALSE(IsEnabled(d, kDelete));
  EXPECT_FALSE(IsEnabled(d, kPattern));
  ListSelect(d, kList, 4);
  EXPECT_TRUE(IsEnabled(d, kDelete));
  Close(d, IDCANCEL);
}

INSTANTIATE_TEST_SUITE_P(Both, ActionListWidths,
                         ::testing::Values(WidthCase{"normal", false}, WidthCase{"large", true}),
                         [](const ::testing::TestParamInfo<WidthCase>& i) { return std::string(i.param.name); });

TEST_F(ActionsE2E, ActionListNewChangeDeleteOkAndCancel) {
  ASSERT_NO_FATAL_FAILURE(StartWith("list-edit", kFiveEntries));
  // Cancel keeps everything
  HWND d = Open(455, kActionListCaption);
  ASSERT_TRUE(d);
  SetControlText(d, kPattern, "0300*");
  Press(d, kNew);
  EXPECT_TRUE(WaitUntil([&] { return ListItems(d, kList).size() == 6; }, kShort));
  Close(d, IDCANCEL);
  d = Open(455, kActionListCaption);
  ASSERT_TRUE(d);
  EXPECT_EQ(ListItems(d, kList).size(), 5u) << "Cancel must not keep the new entry";

  // New at the end, selected
  SetControlText(d, kPattern, "->5");
  SetControlText(d, kProgram, "B.WAV");
  SetControlText(d, kService, "1/02");
  Press(d, kNew);
  ASSERT_TRUE(WaitUntil([&] { return ListItems(d, kList).size() == 6; }, kShort));
  EXPECT_EQ(Item(ListItems(d, kList), 5), "->5                    B.WAV");
  EXPECT_EQ(ListSelection(d, kList), 5);
  EXPECT_EQ(ControlText(d, kService), "01/02");
  // Change of a reserved entry: program and service, never its name
  ListSelect(d, kList, 0);
  SetControlText(d, kProgram, "DEFAULT.WAV");
  Press(d, kChange);
  EXPECT_TRUE(WaitUntil([&] { return Item(ListItems(d, kList), 0) == "<other calls>          DEFAULT.WAV"; }, kShort))
      << Item(ListItems(d, kList), 0);
  EXPECT_EQ(ListSelection(d, kList), 0);
  EXPECT_FALSE(IsEnabled(d, kDelete));
  // Delete of a middle line: the selection stays at its place
  ListSelect(d, kList, 4);
  Press(d, kDelete);
  ASSERT_TRUE(WaitUntil([&] { return ListItems(d, kList).size() == 5; }, kShort));
  EXPECT_EQ(ListSelection(d, kList), 4);
  EXPECT_EQ(ControlText(d, kPattern), "->5");
  // Delete of the last line: the selection moves up to a reserved one
  Press(d, kDelete);
  ASSERT_TRUE(WaitUntil([&] { return ListItems(d, kList).size() == 4; }, kShort));
  EXPECT_EQ(ListSelection(d, kList), 3);
  EXPECT_FALSE(IsEnabled(d, kDelete));
  // New again from a reserved line's fields, then its pattern changed
  SetControlText(d, kProgram, "C:\\NEW.WAV");
  Press(d, kNew);
  ASSERT_TRUE(WaitUntil([&] { return ListItems(d, kList).size() == 5; }, kShort));
  EXPECT_TRUE(IsEnabled(d, kPattern));
  SetControlText(d, kPattern, "0451*->12345");
  SetControlText(d, kService, "7");
  Press(d, kChange);
  EXPECT_TRUE(WaitUntil([&] { return Item(ListItems(d, kList), 4) == "0451*->12345           C:\\NEW.WAV"; }, kShort))
      << Item(ListItems(d, kList), 4);
  Close(d, IDOK);
  ASSERT_TRUE(k_.Exit());
  EXPECT_EQ(Act(),
            "# 2 0 1 0 24 0 0 0 0\r\n<other calls>|DEFAULT.WAV|0|-1\r\n<unknown>||0|0\r\n<?? ISDN>||0|0\r\n"
            "<rejected>||0|0\r\n0451*->12345|C:\\NEW.WAV|7|-1\r\n");
}

TEST_F(ActionsE2E, HelpButtonsShowTheirTexts) {
  ASSERT_NO_FATAL_FAILURE(StartWith("list-help", ""));
  HWND d = Open(455, kActionListCaption);
  ASSERT_TRUE(d);
  EXPECT_EQ(ListItems(d, kList).size(), 4u);
  EXPECT_FALSE(IsEnabled(d, kDelete)) << "only the reserved entries: nothing to delete";
  EXPECT_FALSE(IsEnabled(d, kPattern));
  Press(d, kHelpNumber);
  ASSERT_NO_FATAL_FAILURE(AnswerMessage(
      "\nIf you specify '->5' (e.g.) as number, this action is executed with every call to number 5 "
      "(or 1235, 5335, ...)\n'1234*' does this action on all calls starting with this number as origin. "
      "The '*' is only allowed at the end. The action-list is interpreted from top to bottom. The first "
      "matching action is executed.",
      "Information about action-numbers", "help-number"));
  Press(d, kHelpProgram);
  ASSERT_NO_FATAL_FAILURE(AnswerMessage(
      "\nIf you add '$R' after the program you want to execute, the\nnumber of the caller is added as "
      "a command-line arg, '$M'=EAZ/MSN, $D=Service, $N=Name.",
      "Information about executing a program"));
  Press(d, kHelpDeveloper);
  ASSERT_NO_FATAL_FAILURE(AnswerMessage(
      "With every call a WM_COMMAND-message is sent to a window with the caption 'KlingoEventHandler', "
      "ID 4711 (=wParam), lParam is a far-pointer to a zero-terminated string containing the caller "
      "number.\nIn short:\nPostMessage( FindWindow( NULL, \"KlingoEventHandler\" ), WM_COMMAND, 4711, "
      "(LPARAM) szCallBuffer );",
      "Information for Windows-Developer", "help-developer"));
  EXPECT_TRUE(IsWindowVisible(d));
  Close(d, IDCANCEL);
}

struct InputErrorCase {
  const char* name;
  const char* pattern;
  const char* service;
  const char* program;
  const char* text;
  int field;
};

class ActionInputErrors : public ActionsE2E, public ::testing::WithParamInterface<InputErrorCase> {};

TEST_P(ActionInputErrors, ShowTheirTextAndSelectTheField) {
  const InputErrorCase& c = GetParam();
  ASSERT_NO_FATAL_FAILURE(StartWith(std::string("input-") + c.name, kFiveEntries));
  HWND d = Open(455, kActionListCaption);
  ASSERT_TRUE(d);
  for (int button : {kNew, kChange}) {
    SetControlText(d, kPattern, c.pattern);
    SetControlText(d, kService, c.service);
    SetControlText(d, kProgram, c.program);
    Press(d, button);
    ASSERT_NO_FATAL_FAILURE(AnswerMessage(c.text, "Input error", button == kNew ? std::string("message-") + c.name : ""));
    EXPECT_TRUE(WaitUntil([&] { return FocusedControl(d) == c.field; }, kShort))
        << "focus on " << FocusedControl(d) << ", not on " << c.field;
    const int length = static_cast<int>(ControlText(d, c.field).size());
    EXPECT_EQ(EditSelection(d, c.field), std::make_pair(0, length)) << "the whole field is selected";
    if (c.field == kProgram && button == kNew) DialogShot(d, std::string("input-error-") + c.name);
    // the entry stays as it was
    EXPECT_EQ(ListItems(d, kList).size(), 5u);
    EXPECT_EQ(Item(ListItems(d, kList), 4), "0891*                  C:\\OLD.WAV");
  }
  Close(d, IDOK);
  ASSERT_TRUE(k_.Exit());
  EXPECT_EQ(Act(), kFiveEntries);
}

INSTANTIATE_TEST_SUITE_P(
    Each, ActionInputErrors,
    ::testing::Values(
        InputErrorCase{"no-number", "", "1", "A.WAV", "\nYou must supply a number !", kPattern},
        InputErrorCase{"bar-in-number", "04|51", "1", "A.WAV",
                       "\nA '|' or a line break cannot be stored in the action list !", kPattern},
        InputErrorCase{"number-too-long", "0123456789012345678901", "1", "A.WAV",
                       "\nToo long: the action list keeps at most 21 characters here !", kPattern},
        InputErrorCase{"service", "0451*", "7a", "A.WAV", "\nInvalid service !", kService},
        InputErrorCase{"bar-in-program", "0451*", "1", "A.WAV|B",
                       "\nA '|' or a line break cannot be stored in the action list !", kProgram},
        InputErrorCase{"break-in-program", "0451*", "1", "A.EXE\r\nB.EXE",
                       "\nA '|' or a line break cannot be stored in the action list !", kProgram}),
    [](const ::testing::TestParamInfo<InputErrorCase>& i) {
      std::string n = i.param.name;
      for (char& ch : n)
        if (ch == '-') ch = '_';
      return n;
    });

// A new entry "0451*" whose program is started with the caller's number by the next call.
TEST_F(ActionsE2E, NewEntryStartsItsProgramWithTheCallersNumber) {
  const std::string echo = BinDir() + "win32_datafiles_echo.exe";
  ASSERT_TRUE(FileExists(echo)) << echo;
  dir_.reset(new ProgramDir("list-run"));
  dir_->Write("Klingo.dat", EnglishConfig());
  const std::string echoFile = dir_->Path("echo.txt");
  ASSERT_TRUE(dir_->Complete());
  DriverEnv(false);
  ASSERT_TRUE(k_.Start(*dir_, "nolarge", {{"KLINGO_ECHO_FILE", echoFile}}));
  ASSERT_TRUE(k_.WaitMainWindow(kStart));
  ASSERT_TRUE(dir_->WaitLog("GET .*LISTEN_CONF", kStart));

  HWND d = Open(455, kActionListCaption);
  ASSERT_TRUE(d);
  // from the reserved lines alone: New takes the fields as they are, then the new line's
  // pattern is changed
  Press(d, kNew);
  ASSERT_TRUE(WaitUntil([&] { return ListItems(d, kList).size() == 5; }, kShort));
  const std::string program = "\"" + echo + "\" $R";
  SetControlText(d, kPattern, "0451*");
  SetControlText(d, kProgram, program);
  SetControlText(d, kService, "");
  Press(d, kChange);
  EXPECT_TRUE(WaitUntil([&] { return Item(ListItems(d, kList), 4).rfind("0451*  ", 0) == 0; }, kShort));
  Close(d, IDOK);

  WaitCallOver(*dir_, Call(*dir_, "0451123", "5"));
  std::string echoed;
  EXPECT_TRUE(WaitUntil([&] { return !(echoed = ReadFileText(echoFile)).empty(); }, kShort))
      << "the action's program did not run";
  // the command line is upper-cased; its last argument is the caller's number
  EXPECT_NE(echoed.find("\r\n0451123\r\n"), std::string::npos) << echoed;
  ASSERT_TRUE(k_.Exit());
  EXPECT_EQ(Act(), std::string(kDefaultHeader) + kReservedLines + "0451*|" + program + "|0|-1\r\n");
}

// "···": the system's file chooser with the three filters; the chosen file goes into the
// selected entry at once.
TEST_F(ActionsE2E, FileChooserPutsTheChosenFileIntoTheSelectedEntry) {
  ASSERT_NO_FATAL_FAILURE(StartWith("list-chooser", kFiveEntries));
  const std::string wav = dir_->Path("ring.wav");
  dir_->Write("ring.wav", "RIFF");
  HWND d = Open(455, kActionListCaption);
  ASSERT_TRUE(d);
  Press(d, kBrowse);
  HWND chooser = k_.WaitTop("sound/program, that is played/executed when call comes in", kShort, true);
  ASSERT_TRUE(chooser) << "no file chooser";
  HWND types = FindChild(chooser, 0x470);  // the file-type list of the chooser
  ASSERT_TRUE(types);
  std::vector<std::string> filters;
  DWORD_PTR n = 0;
  SendMessageTimeoutW(types, CB_GETCOUNT, 0, 0, SMTO_ABORTIFHUNG, 30000, &n);
  for (DWORD_PTR i = 0; i < n; ++i) {
    wchar_t buf[256] = {};
    DWORD_PTR got = 0;
    SendMessageTimeoutW(types, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(buf), SMTO_ABORTIFHUNG, 30000, &got);
    char narrow[256] = {};
    WideCharToMultiByte(1252, 0, buf, -1, narrow, sizeof narrow, nullptr, nullptr);
    filters.push_back(narrow);
  }
  EXPECT_EQ(filters, (std::vector<std::string>{"sound-files (*.wav)", "programs (*.exe)", "all files (*.*)"}));
  Shot("chooser");
  // the file name box (an edit, or a combo box with one)
  HWND name = FindChild(chooser, 0x47C);
  if (!name) name = FindChild(chooser, 0x480);
  ASSERT_TRUE(name);
  std::wstring w(wav.begin(), wav.end());
  SendMessageTimeoutW(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(w.c_str()), SMTO_ABORTIFHUNG, 30000, nullptr);
  Press(chooser, IDOK);
  EXPECT_TRUE(Gone(k_, chooser));
  EXPECT_TRUE(WaitUntil([&] { return Item(ListItems(d, kList), 4) == "0891*                  " + wav; }, kShort))
      << Item(ListItems(d, kList), 4);
  EXPECT_EQ(ControlText(d, kProgram), wav);
  Close(d, IDOK);
  ASSERT_TRUE(k_.Exit());
  EXPECT_NE(Act().find("\r\n0891*|" + wav + "|1|2\r\n"), std::string::npos) << Act();
}

// ---- German ----------------------------------------------------------------------------------

TEST_F(ActionsE2E, BothDialogsInGermanWithRealData) {
  const std::string act =
      "# 1 0 1 1 40 0 0 2 258\r\n<andere Anrufe>|C:\\KLANG\\RING.WAV|0|0\r\n<unbekannt>||0|0\r\n"
      "<?? ISDN>||0|0\r\n<abgewiesen>|*C:\\KLANG\\WEG.WAV|0|0\r\n0451*|C:\\PROGRAMME\\ZEIGE.EXE $R $N|1|-1\r\n"
      "->5|C:\\KLANG\\BUERO.WAV|0|-1\r\n";
  ASSERT_NO_FATAL_FAILURE(StartWith("german", act, "nolarge", ConfigFile({"$N 0", "$P 0|1|"})));
  HWND d = Open(450, "Was tun, wenn es klingelt ?");
  ASSERT_TRUE(d);
  EXPECT_EQ(ComboItems(d, kExtraDisplay)[1], "GROSSE Extra-Anzeige");
  EXPECT_EQ(ComboSelection(d, kExtraDisplay), 2);
  EXPECT_EQ(ComboSelection(d, kSeconds), 5);  // 40 ticks: 6 seconds
  DialogShot(d, "ring-alert-de");
  Close(d, IDCANCEL);
  d = Open(455, "Aktionen festlegen: Klang oder Programm beim Anruf starten");
  ASSERT_TRUE(d);
  EXPECT_EQ(Item(ListItems(d, kList), 0), "<andere Anrufe>        C:\\KLANG\\RING.WAV");
  DialogShot(d, "action-list-de");
  SetControlText(d, kService, "x");
  Press(d, kNew);
  ASSERT_NO_FATAL_FAILURE(AnswerMessage("\nUngültiger Dienst !", "Eingabefehler"));
  SetControlText(d, kService, "1");
  SetControlText(d, kProgram, "A|B");
  Press(d, kNew);
  ASSERT_NO_FATAL_FAILURE(AnswerMessage(
      "\nEin '|' oder ein Zeilenumbruch kann in der Aktionsliste nicht gespeichert werden !", "Eingabefehler"));
  Close(d, IDCANCEL);
  ASSERT_TRUE(k_.Exit());
  EXPECT_EQ(Act(), act);
}

}  // namespace
