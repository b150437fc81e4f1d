// The settings dialogs' rules: what each dialog shows for the stored settings, what it stores
// back, and when the configuration counts as changed.
#include <gtest/gtest.h>

#include <cstring>

#include "config/MonitorConfig.h"
#include "dialogs/SettingsDialogRules.h"

namespace {

// ---- zero padding: both ways ----------------------------------------------------------------

struct PadOpen {
  // The length as it stands in the configuration, and the list item to select for it; -1 selects
  // nothing.
  std::int32_t stored;
  int index;
};
class ZeroPadOpening : public ::testing::TestWithParam<PadOpen> {};
// Values up to 0 select item 0. Lengths 6 to 12 select the item five below them, so 8 gives 3 and
// 12 gives 7. Anything else has no item and gives -1.
TEST_P(ZeroPadOpening, SelectsTheItemOfTheStoredLength) {
  EXPECT_EQ(ZeroPadIndexFor(GetParam().stored), GetParam().index) << "stored " << GetParam().stored;
}
// 5 and 13 are the neighbours of the valid range, and the largest 32-bit value must not slip into
// it through the arithmetic.
INSTANTIATE_TEST_SUITE_P(Table, ZeroPadOpening,
                         ::testing::Values(PadOpen{-1, 0}, PadOpen{-100, 0}, PadOpen{0, 0},
                                           PadOpen{1, -1}, PadOpen{3, -1}, PadOpen{5, -1},
                                           PadOpen{6, 1}, PadOpen{8, 3}, PadOpen{9, 4},
                                           PadOpen{12, 7}, PadOpen{13, -1}, PadOpen{2147483647, -1}));

// The opposite direction: the selected item, and the length that OK stores for it.
struct PadStore {
  int index;
  std::int32_t stored;
};
class ZeroPadOk : public ::testing::TestWithParam<PadStore> {};
// Item 0 and "nothing selected" both store -1; the other items store their index plus 5, so 1
// gives 6 and 7 gives 12.
TEST_P(ZeroPadOk, StoresTheLengthOfTheSelectedItem) {
  EXPECT_EQ(ZeroPadFromIndex(GetParam().index), GetParam().stored) << "index " << GetParam().index;
}
INSTANTIATE_TEST_SUITE_P(Table, ZeroPadOk,
                         ::testing::Values(PadStore{-1, -1}, PadStore{0, -1}, PadStore{1, 6},
                                           PadStore{3, 8}, PadStore{7, 12}));

TEST(ZeroPad, ItemsAreTheLengthsFormattedTwoWide) {
  // Each item is a space followed by the number right-aligned in two places: 6 becomes "  6" and
  // 10 becomes " 10".
  const char* want[kZeroPadItems] = {" -1", "  6", "  7", "  8", "  9", " 10", " 11", " 12"};
  for (int i = 0; i < kZeroPadItems; ++i) EXPECT_EQ(ZeroPadItem(i), want[i]) << i;
  // The first index past the end gives an empty text instead of reading beyond the items.
  EXPECT_EQ(ZeroPadItem(8), "");
  // every item opens on itself again
  for (int i = 0; i < kZeroPadItems; ++i) EXPECT_EQ(ZeroPadIndexFor(ZeroPadFromIndex(i)), i) << i;
}

TEST(ZeroPad, ChangedOnlyWhenTheValueDiffers) {
  MonitorConfig cfg;
  cfg.ZeroPadFrom = 8;
  // Item 3 stands for length 8, the value already stored, so OK must not mark the configuration as
  // changed.
  ApplyZeroPad(3, cfg);
  EXPECT_EQ(cfg.Changed, 0);
  ApplyZeroPad(0, cfg);
  EXPECT_EQ(cfg.ZeroPadFrom, -1);
  EXPECT_EQ(cfg.Changed, 1);
  // a stored 3 opens with nothing selected, and OK stores -1
  cfg.ZeroPadFrom = 3;
  cfg.Changed = 0;
  // ZeroPadIndexFor(3) is -1, and index -1 stores -1. This differs from 3, so OK changes the
  // setting even when the user has selected nothing.
  ApplyZeroPad(ZeroPadIndexFor(3), cfg);
  EXPECT_EQ(cfg.ZeroPadFrom, -1);
  EXPECT_EQ(cfg.Changed, 1);
}

// ---- general options ----------------------------------------------------------------------------

TEST(GeneralOptions, OpeningShowsTheSettingsWithTheTwoExceptions) {
  // Only the settings that matter here are set; the six boxes checked below come from the defaults
  // of MonitorConfig, so a changed default shows up in this test.
  MonitorConfig cfg;
  cfg.ServiceInList = 0;
  cfg.ServiceAsText = 0;
  cfg.InitAfterEveryCall = 1;
  cfg.MainWindowSize = 1;
  cfg.Language = 1;
  OptionsForm f = OptionsFormFrom(cfg, false);
  EXPECT_TRUE(f.saveAllCalls && f.showCalledNumber && f.alwaysOnTop && f.confirmReject &&
              f.autoColumnAlign && f.rejectWithF12);
  EXPECT_TRUE(f.initAfterEveryCall);
  // the service off: "as text" checked, both radios disabled, whatever the form is
  EXPECT_FALSE(f.serviceInList);
  // Shown as checked although 0 is stored. It is display only, and ApplyOptions must not write it
  // back while the service is off.
  EXPECT_TRUE(f.serviceAsText);
  EXPECT_FALSE(f.serviceRadiosEnabled);
  EXPECT_EQ(f.sizeRadio, 301);
  EXPECT_FALSE(f.german);

  // with CAPI 2.0 box 240 opens unchecked
  EXPECT_FALSE(OptionsFormFrom(cfg, true).initAfterEveryCall);

  // With the service in the list, the radios are enabled and "as text" follows the stored value
  // again.
  cfg.ServiceInList = 1;
  f = OptionsFormFrom(cfg, false);
  EXPECT_TRUE(f.serviceRadiosEnabled);
  EXPECT_FALSE(f.serviceAsText);
  cfg.ServiceAsText = 1;
  EXPECT_TRUE(OptionsFormFrom(cfg, false).serviceAsText);
}

TEST(GeneralOptions, SizeAndLanguageRadios) {
  // Sizes 0 to 2 map to radio 302 minus the size, so 2 gives 300. Any other size gives 0, which
  // means that no radio is checked.
  struct {
    std::uint32_t size;
    int radio;
  } cases[] = {{0, 302}, {1, 301}, {2, 300}, {3, 0}, {4711, 0}};
  for (const auto& c : cases) EXPECT_EQ(SizeRadioFor(c.size), c.radio) << c.size;

  MonitorConfig cfg;
  // Only 0 counts as German; every other value tried here, known or not, opens the form with
  // german false.
  for (std::uint32_t lang : {0u, 1u, 4711u, 7u}) {
    cfg.Language = lang;
    EXPECT_EQ(OptionsFormFrom(cfg, false).german, lang == 0) << lang;
  }
}

TEST(GeneralOptions, OkUnchangedFormLeavesTheConfigurationUnchanged) {
  MonitorConfig cfg;
  // The form keeps the language only as german or not, so the test starts from 1, a value that OK
  // gives back unchanged for german false.
  cfg.Language = 1;
  ApplyOptions(OptionsFormFrom(cfg, false), cfg);
  EXPECT_EQ(cfg.Changed, 0);
}

// Each control of the form changes only its setting, and marks the configuration changed.
TEST(GeneralOptions, EachControlStoresItsSetting) {
  // One row per control: its number, an edit of the form and a check of the setting. Each edit has
  // to move away from the starting value, or Changed would stay 0. Row 230 also clears
  // serviceAsText, because a form opened with the service off shows it checked; turning the
  // service on alone would store that as a second change.
  struct Case {
    const char* name;
    void (*edit)(OptionsForm&);
    bool (*check)(const MonitorConfig&);
  } cases[] = {
      {"200", [](OptionsForm& f) { f.saveAllCalls = false; }, [](const MonitorConfig& c) { return c.SaveAllCalls == 0; }},
      {"210", [](OptionsForm& f) { f.showCalledNumber = false; }, [](const MonitorConfig& c) { return c.ShowCalledNumber == 0; }},
      {"220", [](OptionsForm& f) { f.alwaysOnTop = false; }, [](const MonitorConfig& c) { return c.AlwaysOnTop == 0; }},
      {"230", [](OptionsForm& f) { f.serviceInList = true; f.serviceAsText = false; }, [](const MonitorConfig& c) { return c.ServiceInList == 1; }},
      {"240", [](OptionsForm& f) { f.initAfterEveryCall = true; }, [](const MonitorConfig& c) { return c.InitAfterEveryCall == 1; }},
      {"250", [](OptionsForm& f) { f.confirmReject = false; }, [](const MonitorConfig& c) { return c.ConfirmReject == 0; }},
      {"260", [](OptionsForm& f) { f.autoColumnAlign = false; }, [](const MonitorConfig& c) { return c.AutoColumnAlign == 0; }},
      {"832", [](OptionsForm& f) { f.rejectWithF12 = false; }, [](const MonitorConfig& c) { return c.RejectWithF12 == 0; }},
      {"300", [](OptionsForm& f) { f.sizeRadio = 300; }, [](const MonitorConfig& c) { return c.MainWindowSize == 2; }},
      {"301", [](OptionsForm& f) { f.sizeRadio = 301; }, [](const MonitorConfig& c) { return c.MainWindowSize == 1; }},
      {"572", [](OptionsForm& f) { f.german = true; }, [](const MonitorConfig& c) { return c.Language == 0; }},
  };
  for (const Case& c : cases) {
    // A new configuration for each row, so that the edits do not add up and Changed starts at 0.
    MonitorConfig cfg;
    // Starts as not German, so that row 572 has something to change.
    cfg.Language = 1;
    OptionsForm f = OptionsFormFrom(cfg, false);
    c.edit(f);
    ApplyOptions(f, cfg);
    EXPECT_TRUE(c.check(cfg)) << c.name;
    EXPECT_EQ(cfg.Changed, 1) << c.name;
    // every other setting as it was
    MonitorConfig fresh;
    fresh.Language = 1;
    // Each comparison adds 0 or 1, so the sum is the number of settings that differ from a fresh
    // configuration. Together with the check above, 1 means that the intended setting changed and
    // no other in this sum. A new setting has to be added here by hand, or a stray change to it
    // goes unnoticed.
    int differing = (cfg.SaveAllCalls != fresh.SaveAllCalls) + (cfg.ShowCalledNumber != fresh.ShowCalledNumber) +
                    (cfg.AlwaysOnTop != fresh.AlwaysOnTop) + (cfg.ServiceInList != fresh.ServiceInList) +
                    (cfg.InitAfterEveryCall != fresh.InitAfterEveryCall) +
                    (cfg.ConfirmReject != fresh.ConfirmReject) + (cfg.AutoColumnAlign != fresh.AutoColumnAlign) +
                    (cfg.RejectWithF12 != fresh.RejectWithF12) + (cfg.MainWindowSize != fresh.MainWindowSize) +
                    (cfg.Language != fresh.Language) + (cfg.ServiceAsText != fresh.ServiceAsText);
    EXPECT_EQ(differing, 1) << c.name;
  }
}

TEST(GeneralOptions, ServiceFormFollowsTheRadiosOnlyWhileTheServiceIsShown) {
  MonitorConfig cfg;
  cfg.Language = 1;
  cfg.ServiceInList = 0;
  cfg.ServiceAsText = 0;
  // opened with the service off ("as text" checked): OK keeps the stored form
  ApplyOptions(OptionsFormFrom(cfg, false), cfg);
  // The form said true, but only because the service is off, so the stored 0 has to survive and
  // nothing counts as changed.
  EXPECT_EQ(cfg.ServiceAsText, 0);
  EXPECT_EQ(cfg.Changed, 0);

  OptionsForm f = OptionsFormFrom(cfg, false);
  // Once the service is shown, the radios are the user's choice and are stored in both directions:
  // first 1, then 0 with the same form.
  f.serviceInList = true;
  f.serviceAsText = true;
  ApplyOptions(f, cfg);
  EXPECT_EQ(cfg.ServiceInList, 1);
  EXPECT_EQ(cfg.ServiceAsText, 1);
  f.serviceAsText = false;
  ApplyOptions(f, cfg);
  EXPECT_EQ(cfg.ServiceAsText, 0);
}

TEST(GeneralOptions, WithCapi20OkClearsInitAfterEveryCallUnlessChecked) {
  MonitorConfig cfg;
  cfg.Language = 1;
  cfg.InitAfterEveryCall = 1;
  // Under CAPI 2.0 the box opens unchecked although 1 is stored, so OK on the untouched form
  // stores 0 and marks the change. This is the exception to the rule that an unedited form changes
  // nothing.
  ApplyOptions(OptionsFormFrom(cfg, true), cfg);
  EXPECT_EQ(cfg.InitAfterEveryCall, 0);
  EXPECT_EQ(cfg.Changed, 1);
}

TEST(GeneralOptions, NoSizeRadioKeepsAnUnknownSize) {
  MonitorConfig cfg;
  cfg.Language = 1;
  cfg.MainWindowSize = 7;
  OptionsForm f = OptionsFormFrom(cfg, false);
  EXPECT_EQ(f.sizeRadio, 0);
  // Radio 0 means no choice, so ApplyOptions leaves the stored 7 alone instead of replacing it
  // with one of the three known sizes.
  ApplyOptions(f, cfg);
  EXPECT_EQ(cfg.MainWindowSize, 7u);
  EXPECT_EQ(cfg.Changed, 0);
}

TEST(GeneralOptions, CapiInterfaceText) {
  EXPECT_STREQ(CapiInterfaceText(true, true), " CAPI 2.0");
  EXPECT_STREQ(CapiInterfaceText(true, false), " CAPI 1.1");
  // The second argument counts only when the first is true; otherwise the text is dashes either
  // way.
  EXPECT_STREQ(CapiInterfaceText(false, false), "------");
  EXPECT_STREQ(CapiInterfaceText(false, true), "------");
}

TEST(GeneralOptions, Capi20FallbackAfterTheMonitorIsMadeAgain) {
  // No access means unavailable, whatever the preference is. With an access, the answer is true
  // only if it is registered, uses another interface and CAPI 2.0 is preferred; each of the last
  // rows takes one of these conditions away.
  struct {
    bool access, capi20, registered;
    std::uint32_t prefer;
    bool unavailable;
  } cases[] = {
      {false, false, false, 4711, true},  // no access could be made
      {false, false, false, 0, true},
      {true, true, true, 1, false},       // CAPI 2.0 in use
      {true, false, true, 1, true},       // another interface, CAPI 2.0 preferred
      {true, false, true, 0, false},      // ... no longer preferred
      {true, false, false, 1, false},     // not registered: nothing to say
  };
  for (const auto& c : cases)
    EXPECT_EQ(Capi20Unavailable(c.access, c.capi20, c.registered, c.prefer), c.unavailable)
        << c.access << c.capi20 << c.registered << " " << c.prefer;

  MonitorConfig cfg;  // PreferCapi20 4711: not decided yet
  StopPreferringCapi20(cfg);
  EXPECT_EQ(cfg.PreferCapi20, 0u);
  EXPECT_EQ(cfg.Changed, 1);
  // Reset so that the second call can be judged by itself: the preference is 0 by then, and
  // writing the same value again must not count as a change.
  cfg.Changed = 0;
  StopPreferringCapi20(cfg);
  EXPECT_EQ(cfg.Changed, 0);
}

// ---- special settings ------------------------------------------------------------------------------

TEST(SpecialSettings, TemplateAndRejectCauseList) {
  EXPECT_EQ(SpecialTemplateFor(true), 565);
  EXPECT_EQ(SpecialTemplateFor(false), 560);
  // The list is offered only when the first argument is false and there is a text for it; the next
  // two checks take away one condition each.
  EXPECT_TRUE(OffersRejectCauses(false, "0: ..."));
  EXPECT_FALSE(OffersRejectCauses(false, ""));  // the English library has no text 2218
  EXPECT_FALSE(OffersRejectCauses(true, "0: ..."));
  for (int i = 1; i <= kBuiltInRejectCauses; ++i) {
    // ASSERT ends the test on a null pointer, because the next line reads the first character
    // through it.
    ASSERT_NE(BuiltInRejectCause(i), nullptr) << i;
    // The causes count from 1 and each text begins with its own digit, so the text for 3 has to
    // start with '3'.
    EXPECT_EQ(BuiltInRejectCause(i)[0], '0' + i) << i;
  }
  // 0 and 9 lie outside the built-in causes and give null, so a caller has to check before using
  // the text.
  EXPECT_EQ(BuiltInRejectCause(0), nullptr);
  EXPECT_EQ(BuiltInRejectCause(9), nullptr);
}

TEST(SpecialSettings, AtLeastOneServiceIsNeeded) {
  // A mask without any bit is refused. The lowest and the highest of the 16 bits are each enough
  // by themselves, as the next two checks show.
  EXPECT_FALSE(SpecialFormAcceptable(SpecialForm{0, false, -1, true}));
  EXPECT_TRUE(SpecialFormAcceptable(SpecialForm{0x8000, false, -1, true}));
  EXPECT_TRUE(SpecialFormAcceptable(SpecialForm{0x0001, false, -1, true}));
}

TEST(SpecialSettings, OkStoresMaskCauseAndMode) {
  // The form's values are, in order, the service mask, whether the cause list is offered, the
  // selected cause (-1 for none) and polling. The other columns are the settings expected after OK
  // and whether this counts as a change.
  struct Case {
    SpecialForm form;
    std::uint16_t mask;
    std::int32_t cause;
    std::int32_t polling;
    bool changed;
  } cases[] = {
      {{0xA2, false, -1, true}, 0xA2, 4, 1, false},   // as stored
      {{0xFFFF, false, -1, true}, 0xFFFF, 4, 1, true},  // all 16 bits
      {{0xA2, false, 2, true}, 0xA2, 4, 1, false},     // no list: the cause stays
      {{0xA2, true, 2, true}, 0xA2, 2, 1, true},
      {{0xA2, true, -1, true}, 0xA2, 4, 1, false},     // nothing selected: the cause stays
      {{0xA2, true, 4, false}, 0xA2, 4, 0, true},
  };
  for (const Case& c : cases) {
    MonitorConfig cfg;
    // A starting cause other than the 2 selected in some rows, so that a kept cause can be told
    // from a stored one. Mask and polling stay at their defaults, which the first row has to
    // repeat to count as unchanged.
    cfg.RejectCause = 4;
    ApplySpecial(c.form, cfg);
    EXPECT_EQ(cfg.ServiceMask, c.mask);
    EXPECT_EQ(cfg.RejectCause, c.cause);
    EXPECT_EQ(cfg.CapiPolling, c.polling);
    EXPECT_EQ(cfg.Changed != 0, c.changed) << std::hex << c.form.serviceMask;
  }
}

TEST(SpecialSettings, InterruptForcesInitAfterEveryCallPollingLeavesIt) {
  // Runs all four combinations. Only interrupt mode (polling 0) with init 0 writes anything; with
  // init already 1 the value is right and Changed must stay 0.
  for (std::int32_t polling : {0, 1}) {
    for (std::int32_t init : {0, 1}) {
      MonitorConfig cfg;
      cfg.CapiPolling = polling;
      cfg.InitAfterEveryCall = init;
      ForceInitForInterrupt(cfg);
      EXPECT_EQ(cfg.InitAfterEveryCall, polling == 0 ? 1 : init);
      EXPECT_EQ(cfg.Changed != 0, polling == 0 && init == 0);
    }
  }
}

// ---- data reception ------------------------------------------------------------------------------

TEST(DataReception, FlagKeepsAStoredValueTheBoxShowsAsIs) {
  // A checked box keeps any stored value other than 0, so 5 stays 5, and turns only 0 into 1. An
  // unchecked box stores 0, even over -3. A stored 5 therefore does not turn into a change when OK
  // is pressed on an untouched form.
  struct {
    bool checked;
    std::int32_t old, stored;
  } cases[] = {{true, 0, 1}, {false, 0, 0}, {true, 1, 1}, {false, 1, 0}, {true, 5, 5}, {false, -3, 0}};
  for (const auto& c : cases)
    EXPECT_EQ(DataReceiveFlagFrom(c.checked, c.old), c.stored) << c.checked << " " << c.old;
}

TEST(DataReception, TextsWithTheFileSeparatorsAreNotStorable) {
  EXPECT_TRUE(StorableText(""));
  EXPECT_TRUE(StorableText("C:\\Empfang\\Daten"));
  // The configuration file separates values by '|' and lines by line breaks, as the "$V" line
  // further down shows, so a text containing either would be split when read back. A backslash is
  // no separator and is allowed.
  EXPECT_FALSE(StorableText("a|b"));
  EXPECT_FALSE(StorableText("a\r\nb"));
  EXPECT_FALSE(StorableText("a\nb"));
}

TEST(DataReception, OkStoresTheTextsCutToTheirFields) {
  MonitorConfig cfg;
  // An empty form matches a fresh configuration, so OK on it must not mark a change.
  ApplyDataReceive(DataReceiveForm{"", "", false}, cfg);
  EXPECT_EQ(cfg.Changed, 0);
  ApplyDataReceive(DataReceiveForm{"C:\\In", "0451123", true}, cfg);
  EXPECT_STREQ(cfg.DataReceiveDirectory, "C:\\In");
  EXPECT_STREQ(cfg.DataReceiveNumber, "0451123");
  EXPECT_EQ(cfg.DataReceiveFlag, 1);
  EXPECT_EQ(cfg.Changed, 1);
  cfg.Changed = 0;
  // Longer than the number field, as are the 300 characters for the directory, so both texts are
  // cut. The expected lengths are the limits themselves, which means that each field holds one
  // byte more for the final zero.
  std::string longNumber(60, '7');
  ApplyDataReceive(DataReceiveForm{std::string(300, 'd'), longNumber, true}, cfg);
  EXPECT_EQ(std::strlen(cfg.DataReceiveDirectory), static_cast<size_t>(kDataDirectoryMax));
  EXPECT_EQ(std::string(cfg.DataReceiveNumber), longNumber.substr(0, kDataNumberMax));
  EXPECT_EQ(cfg.Changed, 1);
}

// ---- list font and colours ------------------------------------------------------------------------

TEST(ListLook, SampleColoursAndTheColourDialogsStart) {
  const std::uint32_t normal = 0x00000000;
  // The working colour, the colour the sample is painted in, and the colour the colour dialog
  // starts with. Bit 31 means default and gives the normal colour in both. A plain RGB value, with
  // 0 in its top byte, is used as it is. Other top bytes, such as 0x01 in 0x01000005, still paint
  // the sample but start the dialog with the normal colour.
  struct {
    std::uint32_t working, sample, start;
  } cases[] = {
      {0x80000000u, normal, normal},     // default
      {0x800000FFu, normal, normal},     // any value with bit 31 is default
      {0x000000FFu, 0x000000FFu, 0x000000FFu},  // red
      {0x00FF0000u, 0x00FF0000u, 0x00FF0000u},  // blue
      {0x01000005u, 0x01000005u, normal},      // palette index: painted as is
      {0x02123456u, 0x02123456u, normal},      // palette-relative
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SampleColor(c.working, normal), c.sample) << std::hex << c.working;
    EXPECT_EQ(ColorDialogStart(c.working, normal), c.start) << std::hex << c.working;
  }
}

TEST(ListLook, DefaultsThenOkStoreNoFontAndDefaultColours) {
  MonitorConfig cfg;
  // Fills the configuration with a font and colours first, so that the defaults found at the end
  // must have been written by ApplyListLook.
  cfg.ListFont.Height = -13;
  std::strcpy(cfg.ListFont.FaceName, "Courier New");
  for (auto& c : cfg.ListColors) c = 0x000000FF;
  // The dialog works on copies: ClearListLook resets only these, and the configuration changes
  // when ApplyListLook stores them. The colours 1 to 4 differ from both the stored and the default
  // ones.
  ListFontDesc font = cfg.ListFont;
  std::uint32_t colors[4] = {1, 2, 3, 4};
  ClearListLook(font, colors);
  ApplyListLook(font, colors, cfg);
  EXPECT_EQ(cfg.ListFont.Height, 0);
  EXPECT_EQ(cfg.ListFont.FaceName[0], '\0');
  for (auto c : cfg.ListColors) EXPECT_EQ(c, 0x80000000u);
  EXPECT_EQ(cfg.Changed, 1);
  // the file then has no "$Q" line and four default colours
  std::string text = cfg.WriteText();
  EXPECT_EQ(text.find("$Q"), std::string::npos);
  // Colours are written as unsigned decimals: 0x80000000 is 2147483648, which as a signed 32-bit
  // number would come out negative.
  EXPECT_NE(text.find("$V 2147483648|2147483648|2147483648|2147483648\r\n"), std::string::npos);
}

}  // namespace
