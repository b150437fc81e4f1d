// Which entry of the action list a call runs, and how its command line is prepared.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "actions/ActionMatch.h"
#include "unit/actions/ActionTestSupport.h"

namespace {

// Checks which list position ChooseAction returns for a call, and what text ExpandPlaceholders,
// UpperCaseAscii and FormatText produce. Choice and expansion cases are table rows, and each row
// becomes a test of its own. MakeEntry and MakeCall turn the short row structs into the records
// the code under test takes. A choice case fills a list with the reserved entries first and the
// user's entries after them, then compares an index; an expansion case compares the whole
// resulting string. The remaining tests cover the length limit, upper-casing and the format
// conversions with single inputs.
struct Entry {
  const char* pattern;
  int dienst;
  int zusatz;
  const char* programm;
};

struct Call {
  const char* rufNr;
  const char* gerufen;
  int dienst;
  int zusatz;
  int abgewiesen;
};

// The record starts zeroed, so a field that no row sets is zero rather than undefined. The name is
// a separate argument because the row struct has none, and the choice cases rely on the default.
AnruferEintrag MakeCall(const Call& c, const char* name = "Meier") {
  AnruferEintrag call = {};
  CopyField(call.RufNr, c.rufNr);
  CopyField(call.Gerufen, c.gerufen);
  CopyField(call.Name, name);
  call.Dienst = c.dienst;
  call.ZusatzDienst = c.zusatz;
  call.Abgewiesen = c.abgewiesen;
  return call;
}

// Zeroed first like the call record. A service of 0 lets a call of any service through in the rows
// below, and an additional service of -1 does the same for the additional service.
ActionEintrag MakeEntry(const Entry& e) {
  ActionEintrag entry = {};
  CopyField(entry.RufNrMuster, e.pattern);
  CopyField(entry.Programm, e.programm);
  entry.Dienst = e.dienst;
  entry.ZusatzDienst = e.zusatz;
  return entry;
}

struct ChoiceCase {
  const char* name;
  std::vector<Entry> reserved;  // positions 0..3 (pattern texts as the English library)
  std::vector<Entry> entries;   // positions 4..
  Call call;
  // Index into the joined list: 0 to 3 are the reserved fallbacks, 4 is the first user entry, 5
  // the second, and -1 means no entry at all.
  int expected;
};

// Every reserved entry has a program here, so a fallback stays at its own position: 3 for a
// rejected caller, 2 for a withheld number, 1 for no number.
const std::vector<Entry> kReservedAll = {{"<other calls>", 0, 0, "other.wav"},
                                         {"<unknown>", 0, 0, "nonum.wav"},
                                         {"<?? ISDN>", 0, 0, "withheld.wav"},
                                         {"<rejected>", 0, 0, "rejected.wav"}};
// Without programs the rejected and no-number fallbacks move on to position 0, which is returned
// even though its program is empty too.
const std::vector<Entry> kReservedEmpty = {{"<other calls>", 0, 0, ""},
                                           {"<unknown>", 0, 0, ""},
                                           {"<?? ISDN>", 0, 0, ""},
                                           {"<rejected>", 0, 0, ""}};
// The arrow pattern looks at the end of the called number: "->5" takes 12345 but not 12344. Both
// patterns fit the first case, so the result 4 shows that list order decides.
const std::vector<Entry> kArrowAndPrefix = {{"->5", 0, -1, "a.wav"}, {"0451*", 0, -1, "b.wav"}};

// Zero rules in numbers: "00451" loses one zero to "0451" and a second to "451", which equals the
// pattern. "000451" still has "0451" left after both steps and fails. With a called number after
// the arrow, that part must be equal as a whole, so "112345" does not satisfy "->12345" although
// it ends that way.
const ChoiceCase kChoiceCases[] = {
    {"CalledEndBeatsLaterPrefix", kReservedAll, kArrowAndPrefix, {"0451123", "12345", 1, 0, 0}, 4},
    {"PrefixWhenCalledEndDiffers", kReservedAll, kArrowAndPrefix, {"0451123", "12344", 1, 0, 0}, 5},
    {"NothingMatchesGivesOtherCalls", kReservedAll, kArrowAndPrefix, {"0891", "12344", 1, 0, 0}, 0},
    {"ArrowNeverMatchesWithoutCalledNumber", kReservedAll, {{"->5", 0, -1, "a"}}, {"0451", "", 1, 0, 0}, 0},
    {"ArrowLongerThanCalledNumber", kReservedAll, {{"->12345", 0, -1, "a"}}, {"0451", "345", 1, 0, 0}, 0},
    {"ArrowWithServiceFilter", kReservedAll, {{"->5", 7, -1, "a"}}, {"0451", "5", 1, 0, 0}, 0},
    {"PatternWithCalledNumberMatches", kReservedAll, {{"0451*->12345", 0, -1, "a"}}, {"0451999", "12345", 1, 0, 0}, 4},
    {"PatternWithCalledNumberNeedsExactCalled", kReservedAll, {{"0451*->12345", 0, -1, "a"}}, {"0451999", "112345", 1, 0, 0}, 0},
    {"PatternWithCalledNumberNeedsCallingMatch", kReservedAll, {{"0451*->12345", 0, -1, "a"}}, {"0452999", "12345", 1, 0, 0}, 0},
    {"DataEntrySkippedForSpeech", kReservedAll, {{"0451*", 7, -1, "a"}}, {"0451123", "1", 1, 0, 0}, 0},
    {"DataEntryTakenForData", kReservedAll, {{"0451*", 7, -1, "a"}}, {"0451123", "1", 7, 3, 0}, 4},
    {"AdditionalServiceMustBeEqual", kReservedAll, {{"0451*", 1, 1, "a"}}, {"0451123", "1", 1, 2, 0}, 0},
    {"AdditionalServiceEqual", kReservedAll, {{"0451*", 1, 1, "a"}}, {"0451123", "1", 1, 1, 0}, 4},
    // One '0' is dropped here and MatchNumber drops one more on each side.
    {"ZeroRulesTwoZerosOnTheNumber", kReservedAll, {{"451", 0, -1, "a"}}, {"00451", "", 1, 0, 0}, 4},
    {"ZeroRulesTwoZerosOnThePattern", kReservedAll, {{"00451", 0, -1, "a"}}, {"451", "", 1, 0, 0}, 4},
    {"ZeroRulesThreeZerosTooMany", kReservedAll, {{"451", 0, -1, "a"}}, {"000451", "", 1, 0, 0}, 0},
    {"StarMatchesTheNoNumberText", kReservedAll, {{"*", 0, -1, "a"}}, {"<unknown>", "1", 1, 0, 0}, 4},
    {"FirstMatchWins", kReservedAll, {{"0451*", 0, -1, "a"}, {"0451123", 0, -1, "b"}}, {"0451123", "", 1, 0, 0}, 4},
    {"RejectedCallerTakesMatchingEntry", kReservedAll, {{"0451*", 0, -1, "a"}}, {"0451123", "", 1, 0, 1}, 4},
    {"RejectedCallerFallsBackToRejected", kReservedAll, {}, {"0451123", "", 1, 0, 1}, 3},
    {"RejectedWithEmptyProgramFallsBackToOther", kReservedEmpty, {}, {"0451123", "", 1, 0, 1}, 0},
    {"WithheldNumber", kReservedAll, {}, {"<?? ISDN>", "", 1, 0, 0}, 2},
    {"RejectedComesBeforeWithheld", kReservedAll, {}, {"<?? ISDN>", "", 1, 0, 1}, 3},
    {"NoNumber", kReservedAll, {}, {"<unknown>", "", 1, 0, 0}, 1},
    {"NoNumberWithEmptyProgramFallsBackToOther", kReservedEmpty, {}, {"<unknown>", "", 1, 0, 0}, 0},
    {"FewerThanFourEntries", {{"<other calls>", 0, 0, "x"}}, {}, {"0451", "", 1, 0, 0}, -1},
};

// The base supplies the English texts that the reserved patterns are written in. It already
// derives from the gtest Test class, so the parameter comes in through WithParamInterface;
// TestWithParam would add a second Test base.
class ChooseActionTest : public testsupport::TextsAndScratch,
                         public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(ChooseActionTest, PicksTheEntry) {
  const ChoiceCase& c = GetParam();
  ActionEintragPtrDynaArray list;
  // Reserved entries have to go in first, because the expected values count positions from the
  // start of the joined list.
  for (const Entry& e : c.reserved) list.Add(MakeEntry(e));
  for (const Entry& e : c.entries) list.Add(MakeEntry(e));
  const ActionEintragPtrDynaArray before = list;
  EXPECT_EQ(ChooseAction(list, MakeCall(c.call)), c.expected);
  // The cast removes const so that the earlier copy can be indexed in the same way as the list
  // itself.
  for (unsigned i = 0; i < list.GetCount(); ++i)  // matching never changes a pattern
    EXPECT_STREQ(list[i].RufNrMuster, const_cast<ActionEintragPtrDynaArray&>(before)[i].RufNrMuster);
}

// The row name becomes part of the test name, so it must be unique within the table and consist of
// letters, digits and underscores; gtest refuses other names.
INSTANTIATE_TEST_SUITE_P(Cases, ChooseActionTest, ::testing::ValuesIn(kChoiceCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct ExpandCase {
  const char* name;
  const char* text;
  Call call;
  const char* callName;
  // Selects the treatment of the two phone numbers: CommandLine leaves out characters with a
  // meaning to a command interpreter, Data inserts them unchanged.
  PlaceholderUse use;
  const char* expected;
};

const ExpandCase kExpandCases[] = {
    {"NumberAndName", "C:\\BIN\\SHOW.EXE $R $N", {"0451123", "5", 1, 0, 0}, "Meier",
     PlaceholderUse::CommandLine, "C:\\BIN\\SHOW.EXE 0451123 Meier"},
    {"AllFourInAnyOrder", "$N $D $M $R", {"0451123", "12345", 7, 0, 0}, "Meier",
     PlaceholderUse::CommandLine, "Meier 7 12345 0451123"},
    {"OnlyTheFirstOccurrence", "$R $R $N $N", {"0451", "", 1, 0, 0}, "Meier",
     PlaceholderUse::CommandLine, "0451 $R Meier $N"},
    {"CaseSensitive", "$r $m $d $n", {"0451", "5", 1, 0, 0}, "Meier", PlaceholderUse::CommandLine,
     "$r $m $d $n"},
    {"NegativeService", "$D", {"0451", "5", -3, 0, 0}, "Meier", PlaceholderUse::Data, "-3"},
    // A value is never searched for placeholders: "$M" coming in as the number stays.
    {"ValuesAreNotScanned", "$R|$M", {"$M", "12345", 1, 0, 0}, "x", PlaceholderUse::Data, "$M|12345"},
    // Numbers from the network cannot add arguments, break quoting or chain a command.
    {"NumberBlanksAndQuotesLeftOut", "PROG.EXE \"$R\" $M", {"0451 \"x' y", "5 -del", 1, 0, 0},
     "Meier", PlaceholderUse::CommandLine, "PROG.EXE \"0451xy\" 5-del"},
    {"NumberBackslashCannotEscapeTheQuote", "PROG.EXE \"$R\" next", {"0451\\", "", 1, 0, 0},
     "Meier", PlaceholderUse::CommandLine, "PROG.EXE \"0451\" next"},
    {"NumberShellOperatorsLeftOut", "CMD /C ECHO $R>>LOG", {"1&del|x<y>z^", "", 1, 0, 0}, "Meier",
     PlaceholderUse::CommandLine, "CMD /C ECHO 1delxyz>>LOG"},
    // The interpreter expands %NAME% (a variable holding blanks would add arguments) and
    // splits a batch file's arguments at ',' ';' '=' as well as at blanks.
    {"NumberInterpreterExpansionAndDelimitersLeftOut", "CMD /C RING.BAT $R $M",
     {"%ProgramFiles%", "1,2;3=4", 1, 0, 0}, "Meier", PlaceholderUse::CommandLine,
     "CMD /C RING.BAT ProgramFiles 1234"},
    {"NumberControlCharactersLeftOut", "P $R", {"04\t51\r\n\x7f", "", 1, 0, 0}, "Meier",
     PlaceholderUse::CommandLine, "P 0451"},
    {"NoNumberTextInCommandLine", "P $R", {"<?? ISDN>", "", 1, 0, 0}, "Meier",
     PlaceholderUse::CommandLine, "P ??ISDN"},
    // Names come from outside too (a DDE poke, the directory CD): the same rule as numbers.
    {"NameCannotChainACommand", "CMD /C ECHO $N>>LOG", {"0451", "", 1, 0, 0}, "x\" & calc & \"",
     PlaceholderUse::CommandLine, "CMD /C ECHO xcalc>>LOG"},
    {"NameCannotAddArgumentsOrBreakQuoting", "P \"$N\" next", {"0451", "", 1, 0, 0},
     "Meier, Hamburg \\\" /x", PlaceholderUse::CommandLine, "P \"MeierHamburg/x\" next"},
    // Standing alone, a value never becomes an option of the started program.
    {"LeadingOptionMarksDropped", "P $R $M $N $D", {"-/0451", "/5", -3, 0, 0}, " --delete",
     PlaceholderUse::CommandLine, "P 0451 5 delete 3"},
    {"OnlyOptionMarks", "P [$N]", {"0451", "", 1, 0, 0}, "- / -", PlaceholderUse::CommandLine,
     "P []"},
    {"InnerDashesStay", "P $N", {"0451", "", 1, 0, 0}, "Meier-Schulz/Sohn",
     PlaceholderUse::CommandLine, "P Meier-Schulz/Sohn"},
    {"DataKeepsTheNameAsItIs", "$N;$R", {"-0451", "", 1, 0, 0}, "Meier & \"Sohn\"",
     PlaceholderUse::Data, "Meier & \"Sohn\";-0451"},
    {"DataKeepsTheNumberAsItIs", "\"$R\",\"$M\"", {"0451 1", "12 3", 1, 0, 0}, "x",
     PlaceholderUse::Data, "\"0451 1\",\"12 3\""},
};

// Expansion works without language texts or a directory, so the plain parameterised base is
// enough.
class ExpandPlaceholdersTest : public ::testing::TestWithParam<ExpandCase> {};

TEST_P(ExpandPlaceholdersTest, Replaces) {
  const ExpandCase& c = GetParam();
  EXPECT_EQ(ExpandPlaceholders(c.text, MakeCall(c.call, c.callName), c.use), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, ExpandPlaceholdersTest, ::testing::ValuesIn(kExpandCases),
                         [](const auto& info) { return std::string(info.param.name); });

// 250 letters and a blank make 251 characters, which leaves room for four of the name: "Meie". The
// cut falls inside the inserted value, not in front of it.
TEST(ExpandPlaceholders, WorkingTextIsCutAt255) {
  const std::string text = std::string(250, 'A') + " $N";
  const std::string out =
      ExpandPlaceholders(text.c_str(), MakeCall({"0451", "", 1, 0, 0}, "Meier-Lüdenscheid"),
                         PlaceholderUse::CommandLine);
  EXPECT_EQ(out.size(), kPlaceholderTextMax);
  EXPECT_EQ(out, std::string(250, 'A') + " Meie");
}

// The last two bytes are lower-case letters in Latin-1. A locale-dependent toupper could turn them
// into 0xC4 and 0xDC; here they have to come through unchanged, as do digits and punctuation.
TEST(UpperCaseAscii, OnlyLettersAToZ) {
  std::string text = "c:\\bin\\show.exe 0451 meier\xe4\xfc";
  UpperCaseAscii(text);
  EXPECT_EQ(text, "C:\\BIN\\SHOW.EXE 0451 MEIER\xe4\xfc");
}

TEST(FormatText, ConversionsTakeTheArgumentsInOrder) {
  // "Calling-Nr." has 11 characters and gets three blanks on the right to reach 14; "Name" gets
  // two on the left to reach 6. The second call passes a count of 1 for the same array, so reading
  // past the count would show up as "Name" where the second %s must give nothing. In that call %d
  // uses up no argument, and a lone % at the end is copied.
  const char* args[] = {"Calling-Nr.", "Name", "when called"};
  EXPECT_EQ(FormatText("%-14s|%6s|%s\r\n", args, 3), "Calling-Nr.   |  Name|when called\r\n");
  // Other conversions are copied, missing arguments are empty: a language text can never
  // read what was not given.
  EXPECT_EQ(FormatText("%d %s %s %% %", args, 1), "%d Calling-Nr.  % %");
}

}  // namespace
