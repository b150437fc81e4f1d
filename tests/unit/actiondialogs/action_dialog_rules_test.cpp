// The rules of the ring-alert and action-list dialogs: conversions between the settings and
// the controls both ways, the list lines, the service text and the input check.
#include <gtest/gtest.h>

#include <string>

#include "actions/ActionSettings.h"
#include "common/EnglishTexts.h"
#include "dialogs/ActionDialogRules.h"
#include "monitor/AnruferEintrag.h"
#include "util/LangText.h"

namespace {

// ---- seconds list <-> AnimationTicks ----

struct TicksCase {
  // Length of the alert as the settings hold it. One tick is 150 ms in the formula of the
  // SecondsList test below, so 24 ticks are 3.6 s, listed as 4 s (index 3).
  std::int32_t ticks;
  int index;        // shown as index + 1 seconds
  // Differs from ticks when the stored value is not what the list produces: 24 shows index 3, and
  // index 3 stores 4000 / 150 = 26, the fraction cut off.
  std::int32_t saved;  // what OK stores again
};

class SecondsFromTicks : public ::testing::TestWithParam<TicksCase> {};

TEST_P(SecondsFromTicks, ShowsAndStoresBack) {
  const TicksCase& c = GetParam();
  EXPECT_EQ(SecondsIndexFromTicks(c.ticks), c.index) << "ticks " << c.ticks;
  // Pressing OK without touching the list may change the stored value once, but the result must
  // then map to the same index, or the time would creep with every OK.
  EXPECT_EQ(TicksFromSecondsIndex(SecondsIndexFromTicks(c.ticks)), c.saved) << "ticks " << c.ticks;
}

// The last row guards the arithmetic: 0x7FFFFFFF times 150 does not fit in 32 bits, yet the result
// must still be the last entry, not a negative or small index.
INSTANTIATE_TEST_SUITE_P(Table, SecondsFromTicks,
                         ::testing::Values(TicksCase{24, 3, 26},   // the default: 4 s, then 26
                                           TicksCase{26, 3, 26},   // stable after one OK
                                           TicksCase{1, 0, 6},     // 1 s
                                           TicksCase{0, 0, 6},     // below the list: 1 s
                                           TicksCase{-5, 0, 6},
                                           TicksCase{13, 1, 13},   // 2 s
                                           TicksCase{200, 29, 200},  // 30 s
                                           TicksCase{100000, 29, 200},  // above: 30 s
                                           TicksCase{0x7FFFFFFF, 29, 200}));

TEST(SecondsList, EveryIndexStoresItsSecondsInTicks) {
  for (int i = 0; i < kSecondsChoices; ++i) {
    EXPECT_EQ(TicksFromSecondsIndex(i), ((i + 1) * 1000) / 150) << i;
    // The division cuts downwards, so the way back has to allow for it: 1 s stores 1000 / 150 = 6
    // ticks, which are 900 ms, and these must still select index 0.
    EXPECT_EQ(SecondsIndexFromTicks(TicksFromSecondsIndex(i)), i) << i;
  }
  // no selection must not give an alert of 0 ticks
  EXPECT_EQ(TicksFromSecondsIndex(-1), 6);
  // An index one past the end is held at the last entry, 30000 / 150 = 200 ticks.
  EXPECT_EQ(TicksFromSecondsIndex(30), 200);
}

// ---- speaker list <-> AlertFlags 0x3C ----

TEST(SpeakerList, BitsBothWays) {
  // The index is the value of the bits under 0x3C, shifted down by two, as long as it is at most
  // 4. 0x14 would be 5 and 0x3C would be 15, so both fall back to 0. In the last row 0x1C3 sets
  // bits outside the mask, which must not disturb the 0x08.
  const struct {
    std::uint32_t flags;
    int index;
  } cases[] = {{0x00, 0}, {0x04, 1}, {0x08, 2}, {0x0C, 3}, {0x10, 4},
               {0x14, 0}, {0x3C, 0}, {0x20, 0}, {0x1C3 | 0x08, 2}};
  for (const auto& c : cases) EXPECT_EQ(SpeakerIndexFromFlags(c.flags), c.index) << std::hex << c.flags;
  const std::uint32_t bits[] = {0x00, 0x04, 0x08, 0x0C, 0x10};
  // The expected values are a table of five, so a longer speaker list needs more entries here;
  // otherwise the loop reads past the array.
  for (int i = 0; i < kSpeakerChoices; ++i) EXPECT_EQ(SpeakerBitsFromIndex(i), bits[i]) << i;
  // Unlike the seconds list, an index outside the range is not held at the nearest entry: both
  // sides give 0, the bits of the first entry.
  EXPECT_EQ(SpeakerBitsFromIndex(-1), 0u);
  EXPECT_EQ(SpeakerBitsFromIndex(5), 0u);
}

// ---- the whole form both ways ----

class RingAlertFormTest : public ::testing::Test {
 protected:
  // The text provider is global to the test program, so TearDown takes it away again for the tests
  // that follow. The member s is built before SetUp runs, thus before the English texts are in
  // place.
  void SetUp() override { SetLangTextProvider(testtexts::English); }
  void TearDown() override { SetLangTextProvider(nullptr); }
  ActionSettings s{"/nonexistent-klingo-dir/", nullptr};
};

TEST_F(RingAlertFormTest, DefaultsShowAndComeBackWithTheTickRounding) {
  RingAlertForm f = FormFromSettings(s, false);
  EXPECT_FALSE(f.flashIcon);
  EXPECT_TRUE(f.backToIcon);  // IconCallMode 2
  EXPECT_TRUE(f.backToIconEnabled);
  EXPECT_TRUE(f.restoreRemembered);
  EXPECT_TRUE(f.colorAction);
  // The default of 24 ticks gives index 3, and ApplyForm below stores that index as 26. This is
  // the one value the untouched dialog changes.
  EXPECT_EQ(f.secondsIndex, 3);
  EXPECT_EQ(f.extraDisplay, 0);
  EXPECT_FALSE(f.onlyAnimationEnabled);
  EXPECT_TRUE(f.continueRingingShown);
  ApplyForm(f, s);
  EXPECT_EQ(s.IconCallMode, 2);
  EXPECT_EQ(s.AnimationTicks, 26);
  EXPECT_EQ(s.AlertFlags, 0u);
  EXPECT_EQ(s.ColorAction, 1);
}

// Mode 1 is neither the flashing icon (0) nor back to icon (2), so backToIcon must be off. The
// boxes that depend on another are given what they need: an extra display for 0x002 and the mute
// bit 0x100 for 0x200. Without these their marks would not show.
TEST_F(RingAlertFormTest, EveryFlagSurvivesTheRoundTrip) {
  s.IconCallMode = 1;
  s.ListFlash = 1;
  s.AllWindowsFlash = 1;
  s.ColorAction = 0;
  s.ExtraDisplay = 2;
  s.AlertFlags = 0x001 | 0x002 | 0x0C | 0x040 | 0x080 | 0x100 | 0x200;
  s.InvisibleMode = 1;
  s.ScrollLockLed = 1;
  RingAlertForm f = FormFromSettings(s, false);
  EXPECT_FALSE(f.backToIcon);
  EXPECT_TRUE(f.onlyAnimation && f.onlyAnimationEnabled && f.continueRinging && f.screenSaver &&
              f.noNumber && f.muteCd && f.restorePos);
  EXPECT_EQ(f.speakerIndex, 3);
  // A copy taken before ApplyForm, because the call writes into s and the old flags would be gone
  // for the comparison.
  ActionSettings before(s);
  ApplyForm(f, s);
  EXPECT_EQ(s.IconCallMode, 1);
  EXPECT_EQ(s.AlertFlags, before.AlertFlags);
  EXPECT_EQ(s.ExtraDisplay, 2);
  EXPECT_EQ(s.ListFlash, 1);
  EXPECT_EQ(s.AllWindowsFlash, 1);
  EXPECT_EQ(s.ColorAction, 0);
  EXPECT_EQ(s.InvisibleMode, 1);  // never touched by the dialog
  EXPECT_EQ(s.ScrollLockLed, 1);
}

// A hidden box is treated differently from a disabled one: its bit is cleared, not kept. ApplyForm
// is not told about CAPI 2.0 and learns of it through the form alone.
TEST_F(RingAlertFormTest, WithCapi20ContinueRingingIsHiddenAndCleared) {
  s.AlertFlags = 0x001;
  RingAlertForm f = FormFromSettings(s, true);
  EXPECT_FALSE(f.continueRingingShown);
  EXPECT_FALSE(f.continueRinging);
  ApplyForm(f, s);
  EXPECT_EQ(s.AlertFlags & 0x001, 0u);
}

TEST_F(RingAlertFormTest, ExtraDisplayOutOfRangeIsClampedInTheLiveSettings) {
  for (std::int32_t bad : {-1, 4, 77}) {
    s.ExtraDisplay = bad;
    s.AlertFlags = 0x002;
    // FormFromSettings takes the settings by reference and corrects them, so a bad value is
    // already 0 in s before any ApplyForm. Values on both sides of 0 to 3 become 0; 77 does not
    // become 3.
    RingAlertForm f = FormFromSettings(s, false);
    EXPECT_EQ(s.ExtraDisplay, 0) << bad;
    EXPECT_EQ(f.extraDisplay, 0);
    EXPECT_FALSE(f.onlyAnimation);
    EXPECT_FALSE(f.onlyAnimationEnabled);
  }
  for (std::int32_t good : {1, 2, 3}) EXPECT_EQ(ClampExtraDisplay(good), good);
}

// Bit 0x002 is written from the box only while an extra display is chosen. With display 0 the
// cleared mark is ignored and the bit stays; once display 3 is chosen, the same cleared mark
// removes it.
TEST_F(RingAlertFormTest, NoExtraDisplayLeavesOnlyDuringAnimationAsItWas) {
  s.ExtraDisplay = 1;
  s.AlertFlags = 0x002;
  RingAlertForm f = FormFromSettings(s, false);
  OnExtraDisplaySelected(f, 0);
  EXPECT_FALSE(f.onlyAnimationEnabled);
  EXPECT_TRUE(f.onlyAnimation);  // the mark stays
  f.onlyAnimation = false;       // a disabled box is not looked at
  ApplyForm(f, s);
  EXPECT_EQ(s.ExtraDisplay, 0);
  EXPECT_EQ(s.AlertFlags & 0x002, 0x002u);
  OnExtraDisplaySelected(f, 3);
  EXPECT_TRUE(f.onlyAnimationEnabled);
  OnExtraDisplaySelected(f, -1);  // no selection: nothing
  EXPECT_EQ(f.extraDisplay, 3);
  ApplyForm(f, s);
  EXPECT_EQ(s.AlertFlags & 0x002, 0u);
}

TEST_F(RingAlertFormTest, RestorePositionFollowsTheMuteBox) {
  // 915 is read only with 732; without 732 the bit stays as it was.
  s.AlertFlags = 0x200;
  RingAlertForm f = FormFromSettings(s, false);
  EXPECT_FALSE(f.restorePos);
  ApplyForm(f, s);
  EXPECT_EQ(s.AlertFlags, 0x200u);
  f.muteCd = true;
  // With the mute box on, both bits come from the form: muteCd sets 0x100, and the unchecked
  // restorePos now removes the 0x200 that the first ApplyForm had left alone.
  ApplyForm(f, s);
  EXPECT_EQ(s.AlertFlags, 0x100u);
}

TEST_F(RingAlertFormTest, RadiosEnableAndClearBackToIcon) {
  s.IconCallMode = 0;
  RingAlertForm f = FormFromSettings(s, false);
  EXPECT_TRUE(f.flashIcon);
  EXPECT_FALSE(f.backToIconEnabled);
  EXPECT_FALSE(f.restoreRemembered);
  // "Restore the window" chosen: 788 enabled and unchecked
  f.flashIcon = false;
  // The handler reads the new choice from flashIcon, so the form must be updated before the call,
  // here and at each later click.
  OnRestoreRadioClicked(f);
  EXPECT_TRUE(f.backToIconEnabled);
  EXPECT_FALSE(f.backToIcon);
  f.backToIcon = true;
  // a second click on the same radio keeps the mark
  OnRestoreRadioClicked(f);
  EXPECT_TRUE(f.backToIcon);
  ApplyForm(f, s);
  EXPECT_EQ(s.IconCallMode, 2);
  // back to the flash radio: unchecked and disabled
  f.flashIcon = true;
  OnRestoreRadioClicked(f);
  EXPECT_FALSE(f.backToIcon);
  EXPECT_FALSE(f.backToIconEnabled);
  ApplyForm(f, s);
  EXPECT_EQ(s.IconCallMode, 0);
}

// ---- action list lines and service text ----

ActionEintrag Entry(const char* pattern, const char* program, std::int32_t d = 0, std::int32_t z = -1) {
  // The entry starts zeroed, so the parts of the fields beyond the copied text hold no leftovers.
  // An additional service of -1 means none, while 0 is a real value.
  ActionEintrag e = {};
  CopyField(e.RufNrMuster, pattern);
  CopyField(e.Programm, program);
  e.Dienst = d;
  e.ZusatzDienst = z;
  return e;
}

TEST(ActionListLine, BothWidths) {
  EXPECT_EQ(ActionListLine(Entry("0451*", "C:\\RING.WAV"), false),
            "0451*                  C:\\RING.WAV");
  EXPECT_EQ(ActionListLine(Entry("0451*", "C:\\RING.WAV"), true),
            "0451*                         C:\\RING.WAV");
  // The padding is written even when no program follows: 13 characters and 10 blanks, so the
  // program column starts at 23 in the narrow form.
  EXPECT_EQ(ActionListLine(Entry("<other calls>", ""), false), "<other calls>          ");
  // a pattern of the full width keeps one blank before the program
  EXPECT_EQ(ActionListLine(Entry("0123456789012345678901", "X"), false), "0123456789012345678901 X");
  // A pattern wider than its column is not cut; it pushes the program to the right, again with one
  // blank between.
  EXPECT_EQ(ActionListLine(Entry("0123456789012345678901234", "X"), false),
            "0123456789012345678901234 X");
}

struct ServiceCase {
  const char* text;
  std::int32_t dienst;
  std::int32_t zusatz;
  const char* shown;
};

class ServiceTextTable : public ::testing::TestWithParam<ServiceCase> {};

TEST_P(ServiceTextTable, ReadAndShownAgain) {
  const ServiceCase& c = GetParam();
  // Both start at 99, a value none of the rows expects, so a result that ReadServiceText leaves
  // unwritten, for instance on empty text, shows up as a failure.
  std::int32_t d = 99, z = 99;
  ReadServiceText(c.text, &d, &z);
  EXPECT_EQ(d, c.dienst) << c.text;
  EXPECT_EQ(z, c.zusatz) << c.text;
  EXPECT_EQ(ServiceText(d, z), c.shown) << c.text;
}

// Service 0 takes no additional service, so "0/5" loses its 5. With an additional service both
// parts are shown with at least two digits ("1/02" becomes "01/02"); alone, the service is not
// padded. "07/00" keeps its 0, and "99999" shows that reading sets no upper limit of two digits.
INSTANTIATE_TEST_SUITE_P(Table, ServiceTextTable,
                         ::testing::Values(ServiceCase{"1/02", 1, 2, "01/02"},
                                           ServiceCase{"0/5", 0, -1, "0"},
                                           ServiceCase{"7", 7, -1, "7"},
                                           ServiceCase{"", 0, -1, "0"},
                                           ServiceCase{"/3", 0, -1, "0"},
                                           ServiceCase{"1/", 1, -1, "1"},
                                           ServiceCase{"07/00", 7, 0, "07/00"},
                                           ServiceCase{"99999", 99999, -1, "99999"}));

// The additional service decides the form: 0 is not -1, so the pair is shown even for service 0.
// This is tested apart from the table because reading text for service 0 drops the second part, as
// "0/5" shows.
TEST(ServiceText, ReservedEntriesShowTheirZeroPair) {
  EXPECT_EQ(ServiceText(0, 0), "00/00");
  EXPECT_EQ(ServiceText(1, -1), "1");
}

// ---- input check of New and Change ----

TEST(ActionInputCheck, EachErrorInFieldOrder) {
  // Lengths on both sides of each limit: 21 characters of number and 298 of program are accepted,
  // one more of either is refused. They are written out, so a changed limit makes this test fail.
  const std::string p21(21, '1'), p22(22, '1'), prog298(298, 'a'), prog299(299, 'a');
  // Rows with several errors fix the order of the checks: with an empty number, "7a" and "a|b" the
  // number is reported; once the number is good, the service comes before the program. A sign or a
  // leading blank already makes a service bad.
  const struct {
    std::string pattern, service, program;
    ActionInputError want;
  } cases[] = {
      {"0451*", "7", "C:\\X.EXE $R", ActionInputError::None},
      {"0451*", "", "", ActionInputError::None},  // empty service is service 0
      {"->5", "1/02", "", ActionInputError::None},
      {p21, "", prog298, ActionInputError::None},
      {"", "7a", "a|b", ActionInputError::NoNumber},  // the number first
      {"04|51", "", "", ActionInputError::NumberNotStorable},
      {"0451\r\n", "", "", ActionInputError::NumberNotStorable},
      {"0451\n", "", "", ActionInputError::NumberNotStorable},
      {p22, "", "", ActionInputError::NumberTooLong},
      {"0451", "7a", "a|b", ActionInputError::BadService},
      {"0451", "-1", "", ActionInputError::BadService},
      {"0451", " 7", "", ActionInputError::BadService},
      {"0451", "7", "a|b", ActionInputError::ProgramNotStorable},
      {"0451", "7", "C:\\A.EXE\r\nB", ActionInputError::ProgramNotStorable},
      {"0451", "7", prog299, ActionInputError::ProgramTooLong},
  };
  for (const auto& c : cases)
    EXPECT_EQ(CheckActionInput(c.pattern, c.service, c.program), c.want)
        << "[" << c.pattern << "] [" << c.service << "] [" << c.program.substr(0, 20) << "]";
}

TEST(ActionInputCheck, AcceptedInputIsWhatKlingoActKeeps) {
  // What passes the check comes back from the file unchanged.
  SetLangTextProvider(testtexts::English);
  ActionSettings s("/nonexistent-klingo-dir/", nullptr);
  const std::string pattern(kPatternChars, '7');
  const std::string program = std::string("C:\\") + std::string(kProgramChars - 3, 'P');
  ASSERT_EQ(CheckActionInput(pattern, "1/02", program), ActionInputError::None);
  s.Actions.Add(EntryFromInput(pattern, "1/02", program));
  const std::string text = s.WriteActionText();
  ActionSettings back("/nonexistent-klingo-dir/", nullptr);
  // Entries the new object may already hold are removed, so that the count below comes from the
  // text alone.
  back.Actions.RemoveAll();
  back.ReadActionText(text.data(), text.size());
  // Stops the test on a mismatch, since the index of the last entry is taken from this count. s
  // holds at least the entry just added, so equal counts also rule out an index of -1.
  ASSERT_EQ(back.Actions.GetCount(), s.Actions.GetCount());
  const ActionEintrag& e = back.Actions[back.Actions.GetCount() - 1];
  EXPECT_EQ(std::string(e.RufNrMuster), pattern);
  EXPECT_EQ(std::string(e.Programm), program);
  EXPECT_EQ(e.Dienst, 1);
  EXPECT_EQ(e.ZusatzDienst, 2);
  SetLangTextProvider(nullptr);
}

}  // namespace
