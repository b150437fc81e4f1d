/*
 * Checks rules behind the main window as plain functions on strings, numbers and records, without
 * creating a window. Tables of inputs and expected results drive the tests, which share no state
 * and need no order. Call builds the caller record that the event block and tray tip tests pass
 * in. The layout cases run through one parameterised body, which also works out the window height
 * and the line height for itself.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "app/ShellRules.h"

namespace {

// The match is a plain substring, not a separate word: "xdebugx" turns DEBUG on, while "deb ug"
// does not.
TEST(SwitchTest, FoundAnywhereInAnyCase) {
  struct Case {
    const char* line;
    const char* sw;
    bool found;
  } cases[] = {
      {"klingo32.exe DEBUG", "DEBUG", true},
      {"\"C:\\Prog\\klingo32.exe\" /debug", "DEBUG", true},
      {"klingo32.exe -Debug nolarge", "NOLARGE", true},
      {"klingo32.exe xdebugx", "DEBUG", true},
      {"klingo32.exe deb ug", "DEBUG", false},
      {"klingo32.exe", "NOLARGE", false},
  };
  for (const Case& c : cases) EXPECT_EQ(HasSwitch(c.line, c.sw), c.found) << c.line;
}

// A backslash counts from the third character on, so "C:\" keeps its root while "a\" gives an
// empty directory.
TEST(ProgramDirTest, CutAfterLastBackslashNotAmongFirstTwo) {
  EXPECT_EQ(ProgramDirOf("C:\\Prog\\Klingo\\klingo32.exe"), "C:\\Prog\\Klingo\\");
  EXPECT_EQ(ProgramDirOf("C:\\klingo32.exe"), "C:\\");
  EXPECT_EQ(ProgramDirOf("a\\klingo32.exe"), "");  // backslash at the second character
  EXPECT_EQ(ProgramDirOf("klingo32.exe"), "");
}

// Every file name the program keeps beside itself must still fit the ANSI file functions.
TEST(ProgramDirTest, UsableUpToTheLongestFileNameItKeeps) {
  // "C:\" and the closing backslash take four characters, so the letters fill the directory to
  // exactly the limit; three instead of four below is one too many.
  const std::string atMost = "C:\\" + std::string(kProgramDirMax - 4, 'a') + "\\";
  ASSERT_EQ(atMost.size(), kProgramDirMax);
  EXPECT_TRUE(ProgramDirUsable(atMost));
  // With the 243 characters the message names, the 14 of "Klingo.dat.new" make 257, which leaves
  // room for the terminator within 260.
  EXPECT_LT((atMost + "Klingo.dat.new").size(), 260u);
  EXPECT_FALSE(ProgramDirUsable("C:\\" + std::string(kProgramDirMax - 3, 'a') + "\\"));
  EXPECT_FALSE(ProgramDirUsable(""));  // the path could not be read whole
  // The 5000 letters must not swell the message: it stays below 1000 characters whatever the
  // path's length.
  const std::string text = ProgramDirMessage("C:\\" + std::string(5000, 'b') + "\\klingo32.exe");
  EXPECT_NE(text.find("at most 243 characters"), std::string::npos);
  // The literal is split after \xf6 because the following c is a hex digit and would be read into
  // the escape.
  EXPECT_NE(text.find("h\xf6" "chstens 243 Zeichen"), std::string::npos);
  EXPECT_LT(text.size(), 1000u);
}

struct LayoutCase {
  const char* name;
  unsigned size;
  int fontHeight;
  bool large;
  int width;
  LayoutRect list;
  bool headings;
};

class LayoutTest : public testing::TestWithParam<LayoutCase> {};

TEST_P(LayoutTest, SizesAndWholeLines) {
  const LayoutCase& c = GetParam();
  const int menu = 19;
  WindowLayout l = ComputeLayout(c.size, c.fontHeight, c.large, menu);
  EXPECT_EQ(l.width, c.width);
  EXPECT_EQ(l.list.left, c.list.left);
  EXPECT_EQ(l.list.top, c.list.top);
  EXPECT_EQ(l.list.right, c.list.right);
  EXPECT_EQ(l.list.bottom, c.list.bottom);
  EXPECT_EQ(l.headingsOn, c.headings);
  int margin = c.size == 2 ? 3 : 10;
  // For "Full" this is 175 + 10 + 19 + 26 = 230; the unknown size still gets 55 from its empty
  // list.
  EXPECT_EQ(l.height, c.list.bottom + margin + menu + 26);
  if (c.fontHeight != 0 && c.list.bottom > c.list.top) {
    // A negative font height counts by its absolute value. For -13 a line is 17, and the list from
    // 25 to 161 is 136 high, exactly 8 lines.
    int line = (c.fontHeight < 0 ? -c.fontHeight : c.fontHeight) + 4;
    EXPECT_EQ((l.list.bottom - l.list.top) % line, 0) << "whole lines only";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, LayoutTest,
    testing::Values(
        LayoutCase{"Full", 0, 0, false, 575, {13, 25, 559, 175}, true},
        LayoutCase{"FullLarge", 0, 0, true, 590, {13, 25, 559, 175}, true},
        LayoutCase{"Half", 1, 0, false, 575, {13, 26, 559, 86}, true},
        LayoutCase{"Small", 2, 0, false, 568, {7, 3, 559, 34}, false},
        LayoutCase{"Unknown", 7, 0, false, 0, {0, 0, 0, 0}, true},
        // line 17: 150 % 17 = 14; going down would pass the window bottom - 7: up by 14.
        LayoutCase{"FontMovesUp", 0, -13, false, 575, {13, 25, 559, 161}, true},
        // line 16 in the large full window: 150 % 16 = 6, room below: down to 10 lines.
        LayoutCase{"FontMovesDown", 0, 12, true, 590, {13, 25, 559, 185}, true},
        // line 44 does not fit the small list at all: one line high.
        LayoutCase{"FontAtLeastOneLine", 2, -40, false, 568, {7, 3, 559, 47}, false}),
    [](const testing::TestParamInfo<LayoutCase>& info) { return std::string(info.param.name); });

AnruferEintrag Call(const char* number, const char* called, int service, const char* name = "") {
  AnruferEintrag e{};
  CopyField(e.RufNr, number);
  CopyField(e.Gerufen, called);
  CopyField(e.Name, name);
  e.Dienst = service;
  return e;
}

TEST(EventBufferTest, LayoutOfTheBlock) {
  unsigned char buffer[kEventBufferSize];
  // The filler shows up any byte that FillEventBuffer leaves unwritten, since all the others must
  // be zero.
  std::memset(buffer, 0xAA, sizeof buffer);
  FillEventBuffer(buffer, Call("0451123", "1234", 7));
  unsigned char expected[kEventBufferSize] = {};
  std::memcpy(expected, "0451123", 7);
  // Only the last digit of the called number "1234" goes into the block; an empty called number
  // gives a space.
  expected[40] = '4';
  expected[45] = '7';
  for (size_t i = 0; i < kEventBufferSize; ++i) EXPECT_EQ(buffer[i], expected[i]) << "byte " << i;

  FillEventBuffer(buffer, Call("<unknown>", "", 1));
  EXPECT_STREQ(reinterpret_cast<char*>(buffer), "<unknown>");
  EXPECT_EQ(buffer[40], ' ');
  EXPECT_STREQ(reinterpret_cast<char*>(buffer + 45), "1");
}

TEST(PadCallerNumberTest, StarAndZeroPadding) {
  // With 9, numbers of nine or more digits gain a leading zero, and the 21-digit one loses its
  // last digit to stay at 21. With -1, one leading zero is removed instead. A leading star is
  // dropped.
  struct Case {
    const char* in;
    int padFrom;
    const char* out;
  } cases[] = {
      {"123456789", 9, "0123456789"}, {"12345678", 9, "12345678"},   {"0451123", 9, "0451123"},
      {"<Test0123>", 9, "<Test0123>"}, {"0451123", -1, "451123"},    {"451123", -1, "451123"},
      {"*0451", 9, "0451"},            {"123456789012345678901", 9, "012345678901234567890"},
      {"", 9, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(PadCallerNumber(c.in, c.padFrom), c.out) << c.in << " / " << c.padFrom;
}

TEST(AnimationTest, FramesRunBackwardsAndTrayEndsOnIdleIcon) {
  // Indexed by the countdown, which runs from high to low: 4, 3, 2, 1 show 100, 200, 300, 400.
  const int bitmaps[] = {100, 400, 300, 200, 100};
  for (int c = 0; c < 5; ++c) EXPECT_EQ(AnimationBitmapFor(c), bitmaps[c]) << c;
  EXPECT_EQ(TrayIconFor(0), 110);
  EXPECT_EQ(TrayIconFor(4), 100);
  EXPECT_EQ(TrayIconFor(3), 200);
}

TEST(TrayTipTest, NameNumberAndCalledShortName) {
  MSNzuKurzBezPtrDynaArray own;
  MSNzuKurzBez office{};
  CopyField(office.MSN, "1234");
  CopyField(office.KurzBez, "Office");
  own.Add(office);
  EXPECT_EQ(TrayTipText(Call("0451123", "", 1, "Meier"), true, own), "Meier");
  EXPECT_EQ(TrayTipText(Call("0451123", "", 1, "<unknown>"), true, own), "0451123");
  // The called "551234" finds the entry "1234" although it is longer; "9" finds none and is shown
  // as it is.
  EXPECT_EQ(TrayTipText(Call("0451123", "551234", 1, "Meier"), true, own), "Meier->Office");
  EXPECT_EQ(TrayTipText(Call("0451123", "9", 1, "Meier"), true, own), "Meier->9");
  EXPECT_EQ(TrayTipText(Call("0451123", "9", 1, "Meier"), false, own), "Meier");
}

}  // namespace
