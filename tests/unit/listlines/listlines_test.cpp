// The caller list's lines: number column with its additions, name look-up and caching, time
// text, the large mode, the adaptive width, the own-number reject result and the call log.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "common/CallRecords.h"
#include "config/MonitorConfig.h"
#include "monitor/CallListLines.h"
#include "unit/actions/ActionTestSupport.h"
#include "util/Clock.h"

namespace {

using testsupport::ReadFile;
using testsupport::Shown;

// Checks how CallListLines turns call records into display lines and log entries. ListLinesTest
// supplies a recording view, a config with one own number, a scratch directory and a fixed clock
// and time zone, so whole lines can be compared character by character. Tests fill CallList and
// then either format one line with FormatListLine or rebuild everything with RecalcNumberWidth.
// The results are read from the public fields, the view and the log file.
constexpr std::int32_t kChristmas1996 = 851436300;  // 24.12.96 14:05 UTC, a Tuesday

class RecordingView : public CallListView {
 public:
  void AddLine(const char* text) override { lines.push_back(text); }
  // Empties the list as a real view would and counts the call, so a test sees both the final lines
  // and how often they were rebuilt.
  void ClearLines() override {
    lines.clear();
    ++clears;
  }
  std::vector<std::string> lines;
  int clears = 0;
};

// The time is the same for every record, so the expected time text is constant. An empty name asks
// for a look-up, an empty gerufen means no called number.
AnruferEintrag Call(const char* rufNr, const char* gerufen = "", int dienst = 1,
                    const char* name = "Meier", int abgewiesen = 0) {
  return testcalls::Record(rufNr, gerufen, dienst, name, abgewiesen, kChristmas1996);
}

std::time_t Noon() { return kChristmas1996 - 2 * 3600 + 300; }  // 12:00 UTC

class ListLinesTest : public testsupport::TextsAndScratch {
 protected:
  void SetUp() override {
    TextsAndScratch::SetUp();
    setenv("TZ", "UTC", 1);
    // Makes the C library take up the new TZ; otherwise the formatted hour could depend on the
    // machine's zone.
    tzset();
    SetClock(nullptr, Noon);
    MSNzuKurzBez fax = {};
    // The only own number: called numbers ending in 5 are shown as Fax.
    CopyField(fax.MSN, "5");
    CopyField(fax.KurzBez, "Fax");
    CopyField(fax.Von, "0:00");
    CopyField(fax.Bis, "0:00");
    config_.OwnNumbers.Add(fax);
  }
  void TearDown() override {
    SetClock(nullptr, nullptr);
    TextsAndScratch::TearDown();
  }
  CallListLines& Lines(bool largeMode = false) {
    // Replaces the previous object, so a reference from an earlier call no longer holds. The
    // config is passed by pointer, so tests may still change it afterwards.
    lines_ = std::make_unique<CallListLines>(&view_, &config_, dir_, largeMode);
    return *lines_;
  }
  // Builds the line of one call and returns its number column.
  std::string Column(const AnruferEintrag& call, std::int32_t width = 9) {
    CallListLines& l = Lines();
    // Set directly, without the measuring of RecalcNumberWidth. At the default of 9 the seven
    // digits of 0451123 get two blanks.
    l.NumberWidth = width;
    l.CallList.Add(call);
    l.FormatListLine(0);
    return l.NumberColumn;
  }

  MonitorConfig config_;
  RecordingView view_;
  // Declared last and so destroyed first, before the view and config it points to.
  std::unique_ptr<CallListLines> lines_;
};

struct ColumnCase {
  const char* name;
  bool autoAlign, showCalled, inList, asText;
  AnruferEintrag call;
  const char* expected;
};

// The parts come in a fixed order: number, padding, arrow with the called number, service, X.
// Padding applies to the calling number alone, so 0451123 at width 9 gives two blanks before the
// arrow. The own number 5 matches 12345 by its last digit but not 12344, which is shown unchanged.
const ColumnCase kColumnCases[] = {
    {"PaddedToTheWidth", true, true, false, false, Call("0451123"), "0451123  "},
    {"NotPaddedWithoutAlign", false, true, false, false, Call("0451123"), "0451123"},
    {"LongerNumberIsNotCut", true, true, false, false, Call("012345678901"), "012345678901"},
    {"OwnNumberShortNameAndServiceText", false, true, true, true, Call("0451123", "5", 7),
     "0451123->Fax DATA"},
    {"ServiceAsNumber", false, true, true, false, Call("0451123", "5", 7), "0451123->Fax @7"},
    {"PaddingComesBeforeTheAdditions", true, true, true, true, Call("0451123", "5", 7),
     "0451123  ->Fax DATA"},
    {"OwnNumberMatchesTheEnd", false, true, false, false, Call("0451123", "12345"), "0451123->Fax"},
    {"UnknownCalledNumberAsItIs", false, true, false, false, Call("0451123", "12344"),
     "0451123->12344"},
    {"NoCalledNumberNoArrow", false, true, true, true, Call("0451123", "", 2), "0451123 FAX"},
    {"CalledNumberHidden", false, false, false, false, Call("0451123", "5"), "0451123"},
    {"RejectedEndsInX", false, true, true, true, Call("0451123", "5", 1, "Meier", 1),
     "0451123->Fax TEL X"},
};

class NumberColumnTest : public ListLinesTest, public ::testing::WithParamInterface<ColumnCase> {};

TEST_P(NumberColumnTest, Builds) {
  const ColumnCase& c = GetParam();
  config_.AutoColumnAlign = c.autoAlign;
  config_.ShowCalledNumber = c.showCalled;
  config_.ServiceInList = c.inList;
  config_.ServiceAsText = c.asText;
  EXPECT_EQ(Column(c.call), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, NumberColumnTest, ::testing::ValuesIn(kColumnCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Only 1, 2, 3, 4 and 7 have a text; other values, negative ones included, fall back to the @ form
// even when text is wanted.
TEST(ServiceText, TextsAndNumbers) {
  const struct {
    int dienst;
    const char* asText;
    const char* asNumber;
  } cases[] = {{1, " TEL", " @1"},  {2, " FAX", " @2"},  {3, " FAX3", " @3"}, {4, " DFAX", " @4"},
               {7, " DATA", " @7"}, {0, " @0", " @0"},   {5, " @5", " @5"},   {-1, " @-1", " @-1"},
               {255, " @255", " @255"}};
  for (const auto& c : cases) {
    EXPECT_EQ(ServiceText(c.dienst, true), c.asText) << c.dienst;
    EXPECT_EQ(ServiceText(c.dienst, false), c.asNumber) << c.dienst;
  }
}

TEST_F(ListLinesTest, WholeLineHasPaddedColumnsAndTheTime) {
  CallListLines& l = Lines();
  l.CallList.Add(Call("0451123", "5", 1, "Meier"));
  l.FormatListLine(0);
  // NumberWidth is not set here, so the number is padded to the initial 9. With the arrow part
  // that makes 14 characters, and 10 blanks fill the column to 24. The name gets 5 + 19 = 24, and
  // one blank separates the columns.
  const std::string expected = std::string("0451123  ->Fax") + std::string(10, ' ') + " Meier" +
                               std::string(19, ' ') + " 14:05  24.12.96";
  EXPECT_EQ(std::string(l.ListLine), expected);
  EXPECT_STREQ(l.TimeText, "14:05  24.12.96");
  EXPECT_EQ(view_.lines, std::vector<std::string>{expected});
  EXPECT_STREQ(l.CurrentCall.RufNr, "0451123");
}

TEST_F(ListLinesTest, LargeModeHasNoYearAndNarrowerColumns) {
  CallListLines& l = Lines(true);
  l.CallList.Add(Call("0451123", "", 1, "Meier"));
  l.FormatListLine(0);
  // Both columns are 19 wide here: 9 + 10 for the number and 5 + 14 for the name. Date and time
  // are one blank apart instead of two.
  EXPECT_EQ(std::string(l.ListLine), "0451123  " + std::string(10, ' ') + " Meier" +
                                         std::string(14, ' ') + " 14:05 24.12.");
}

TEST_F(ListLinesTest, OverLongNameAndColumnArePaddedNeverCut) {
  CallListLines& l = Lines();
  config_.ServiceInList = 1;
  l.NumberWidth = 13;
  // Each field is made long on purpose: 21 digits calling, 25 called, a 27-character name and the
  // smallest int, written as a difference because its literal would not fit an int. The number
  // column comes to 63 characters.
  l.CallList.Add(Call("012345678901234567890", "1234567890123456789012344", -2147483647 - 1,
                      "123456789012345678901234467", 1));
  l.FormatListLine(0);
  const std::string column = "012345678901234567890->1234567890123456789012344 @-2147483648 X";
  EXPECT_EQ(std::string(l.NumberColumn), column);
  EXPECT_EQ(std::string(l.ListLine), column + " 123456789012345678901234467 14:05  24.12.96");
}

TEST_F(ListLinesTest, NameIsLookedUpOnceAndCachedInTheList) {
  AnruferNamen kiel = {};
  CopyField(kiel.RufNrMuster, "0451*");
  CopyField(kiel.Name, "Kiel");
  config_.Directory.Add(kiel);
  CallListLines& l = Lines();
  l.CallList.Add(Call("0451123", "", 1, ""));
  l.CallList.Add(Call("0891", "", 1, ""));
  l.CallList.Add(Call("0451999", "", 1, "Own name"));
  // The rebuild formats every line, and that is what fills in the empty names.
  l.RecalcNumberWidth(-1);
  EXPECT_STREQ(l.CallList[0].Name, "Kiel");
  // A failed look-up is cached as well, as a text of its own.
  EXPECT_STREQ(l.CallList[1].Name, "<unknown>");
  EXPECT_STREQ(l.CallList[2].Name, "Own name");  // a cached name is not looked up again
  // A change of the directory counts only for names cleared before the rebuild.
  config_.Directory.Edit()[0].Name[0] = 'X';
  l.RecalcNumberWidth(-1);
  EXPECT_STREQ(l.CallList[0].Name, "Kiel");
  // An empty name is the sign that a look-up is due; this is how a changed directory entry reaches
  // a call already listed.
  l.CallList[0].Name[0] = '\0';
  l.RecalcNumberWidth(-1);
  EXPECT_STREQ(l.CallList[0].Name, "Xiel");
}

TEST_F(ListLinesTest, OwnNumberRejectPeriodSetsOnlyTheResult) {
  config_.OwnNumbers[0].Abweisen = 1;  // 0:00 to 0:00: all day
  CallListLines& l = Lines();
  l.CallList.Add(Call("0451123", "12345"));
  std::int32_t reject = 0;
  l.FormatListLine(0, &reject);
  // The reject is reported through the pointer only: the stored record keeps its 0 and the line
  // gets no X.
  EXPECT_EQ(reject, 1);
  EXPECT_EQ(l.CallList[0].Abgewiesen, 0);
  EXPECT_EQ(std::string(l.NumberColumn).find(" X"), std::string::npos);

  // The fixed clock lies before 13:00, so the same entry no longer applies.
  CopyField(config_.OwnNumbers[0].Von, "13:00");  // 13:00 to 0:00: not at noon
  reject = 0;
  l.FormatListLine(0, &reject);
  EXPECT_EQ(reject, 0);
  // FormatListLine may set the result but must not clear it, so callers have to start it at 0
  // themselves.
  reject = 1;  // a reject already decided stays
  l.FormatListLine(0, &reject);
  EXPECT_EQ(reject, 1);
  l.FormatListLine(0, nullptr);  // no result wanted
}

TEST_F(ListLinesTest, WidthFollowsTheLongestNumberUpTo13) {
  CallListLines& l = Lines();
  l.CallList.Add(Call("0451"));
  l.CallList.Add(Call("012345678901"));
  // With -1 the width is taken from the numbers in the list, here the larger of 4 and 12.
  l.RecalcNumberWidth(-1);
  EXPECT_EQ(l.NumberWidth, 12);
  // One rebuild clears the view once and then adds all lines again.
  EXPECT_EQ(view_.clears, 1);
  ASSERT_EQ(view_.lines.size(), 2u);
  EXPECT_EQ(view_.lines[0].substr(0, 13), "0451         ");  // 12 wide, then the blank
  // CurrentCall is left on the call formatted last.
  EXPECT_STREQ(l.CurrentCall.RufNr, "012345678901");

  l.CallList.Add(Call("01234567890123456789"));
  // 20 is the length of the number just added. The width stops at 13, so shorter numbers are
  // padded to 13 while the long one overruns its column uncut.
  l.RecalcNumberWidth(20);
  EXPECT_EQ(l.NumberWidth, 13);
  ASSERT_EQ(view_.lines.size(), 3u);
  EXPECT_EQ(view_.lines[0].substr(0, 14), "0451          ");
  EXPECT_EQ(view_.lines[2].substr(0, 21), "01234567890123456789 ");
}

TEST_F(ListLinesTest, EmptyListGivesWidthZeroAndNoLines) {
  CallListLines& l = Lines();
  // Put in by hand to prove that the view is cleared even when there is nothing to add.
  view_.lines.push_back("stale");
  l.RecalcNumberWidth(-1);
  EXPECT_EQ(l.NumberWidth, 0);
  EXPECT_TRUE(view_.lines.empty());
}

TEST_F(ListLinesTest, FirstLoggedCallCreatesTheLogWithItsHeader) {
  CallListLines& l = Lines(true);  // the header keeps its 24-character columns in large mode
  l.AppendCallLog("first line");
  l.AppendCallLog("second line");
  // Only the first call writes the header. Lines end in CR LF, and ReadFile must return them
  // unchanged for this to match.
  EXPECT_EQ(ReadFile(dir_ + "Klingo.tel"),
            "Calling-Nr.              Name                     when called\r\n"
            "first line\r\nsecond line\r\n");
}

// An existing file counts as already having its header, whatever its content.
TEST_F(ListLinesTest, ExistingLogGetsNoSecondHeader) {
  testsupport::WriteFile(dir_ + "Klingo.tel", "old\r\n");
  Lines().AppendCallLog("new");
  EXPECT_EQ(ReadFile(dir_ + "Klingo.tel"), "old\r\nnew\r\n");
}

TEST_F(ListLinesTest, LogThatCannotBeOpenedIsSkippedSilently) {
  // Built directly because Lines always uses the scratch directory; the subdirectory does not
  // exist, so opening the log fails.
  CallListLines l(&view_, &config_, dir_ + "missing/", false);
  l.AppendCallLog("line");
  EXPECT_FALSE(testsupport::FileExists(dir_ + "missing/Klingo.tel"));
  // Writing the log fails without a message, unlike PrepareHistoryView, which tells the user.
  EXPECT_TRUE(Shown().empty());
}

TEST_F(ListLinesTest, HistoryViewNeedsTheLog) {
  CallListLines& l = Lines();
  std::string command = "unchanged";
  EXPECT_FALSE(l.PrepareHistoryView("C:\\WINDOWS\\system32\\notepad.exe", &command));
  EXPECT_EQ(command, "unchanged");
  ASSERT_EQ(Shown().size(), 1u);
  EXPECT_TRUE(Shown()[0].dialog);
  EXPECT_EQ(Shown()[0].text, "Caller-logfile is not available");
  EXPECT_EQ(Shown()[0].caption, "Message from the Klingo-Guard");

  l.AppendCallLog("x");
  // Both paths quoted: a program folder with blanks opens this very file.
  EXPECT_TRUE(l.PrepareHistoryView("C:\\WINDOWS\\system32\\notepad.exe", &command));
  EXPECT_EQ(command, "\"C:\\WINDOWS\\system32\\notepad.exe\" \"" + dir_ + "Klingo.tel\"");
  EXPECT_EQ(Shown().size(), 1u);
}

}  // namespace
