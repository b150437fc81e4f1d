// The DDE server's answers, the meaning of pokes and executes, and the client's data.
#include <gtest/gtest.h>

#include <string>

#include "common/CallRecords.h"
#include "config/MonitorConfig.h"
#include "integration/DdeServerRules.h"
#include "monitor/CallerDirectory.h"

namespace {

using testcalls::Record;

// The server's state once a call has come in, starting from all zero. With allCalled the called
// number is appended to the caller's after "->".
DdeCurrentCall After(const AnruferEintrag& call, bool allCalled = false) {
  DdeCurrentCall current{};
  SetCurrentCall(current, call, allCalled);
  return current;
}

// The first field becomes the test's name, so it may hold letters, digits and underscores only and
// must differ from the others in the table.
struct RequestCase {
  const char* name;
  const char* callerName;
  bool withName;
  const char* item;
  const char* answer;
};

class Request : public ::testing::TestWithParam<RequestCase> {};

// The name follows the number after a bar if either the item is RufNrName, in any case, or
// withName is set. It is left out, together with the bar, when it is empty or the text for an
// unknown caller.
TEST_P(Request, AnswersTheNumberAndTheNameWhereAsked) {
  const RequestCase& c = GetParam();
  const DdeCurrentCall current = After(Record("0451123", "5", 1, c.callerName));
  EXPECT_EQ(DdeRequestAnswer(current, c.item, c.withName), c.answer);
}

INSTANTIATE_TEST_SUITE_P(
    Items, Request,
    ::testing::Values(RequestCase{"AnyItemNumberOnly", "Meier", false, "Rufnummer", "0451123"},
                      RequestCase{"NumberName", "Meier", false, "RufNrName", "0451123|Meier"},
                      RequestCase{"NumberNameAnyCase", "Meier", false, "rufnrNAME", "0451123|Meier"},
                      RequestCase{"WithNameAnyItem", "Meier", true, "x", "0451123|Meier"},
                      RequestCase{"WithNameNumberName", "Meier", true, "RufNrName", "0451123|Meier"},
                      RequestCase{"UnknownCallerAnyItem", "<unknown>", true, "x", "0451123"},
                      RequestCase{"UnknownCallerNumberName", "<unknown>", false, "RufNrName", "0451123"},
                      RequestCase{"EmptyName", "", true, "RufNrName", "0451123"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DdeCurrentCall, CarriesTheCalledNumberOnlyWhenAskedAndCutsAtTheField) {
  EXPECT_STREQ(After(Record("0451123", "1234"), true).Number, "0451123->1234");
  EXPECT_STREQ(After(Record("0451123", "1234"), false).Number, "0451123");
  EXPECT_STREQ(After(Record("0451123", ""), true).Number, "0451123");
  // 21 + 2 + 25 characters: the end of the called number is lost at 39
  const DdeCurrentCall longOne =
      After(Record("012345678901234567890", "1234567890123456789012345"), true);
  EXPECT_EQ(std::string(longOne.Number), "012345678901234567890->1234567890123456");

  // Clearing must empty the name as well as the number. The item RufNrName asks for both, so a
  // name left behind would show in the answer.
  DdeCurrentCall current = After(Record("0451123", "5", 1, "Meier"));
  ClearCurrentCall(current);
  EXPECT_EQ(DdeServerValue(current, true), "");
  EXPECT_EQ(DdeRequestAnswer(current, "RufNrName", false), "");
}

// The data is a std::string so that it can hold zero bytes. number and callerName are compared
// only for the kind NewCaller and stay empty otherwise.
struct PokeCase {
  const char* name;
  const char* item;
  unsigned format;
  std::string data;
  DdePokeKind kind;
  const char* number;
  const char* callerName;
};

class Poke : public ::testing::TestWithParam<PokeCase> {};

TEST_P(Poke, IsReadWithCare) {
  const PokeCase& c = GetParam();
  // The length goes along with the pointer, as poked data need not end with a zero.
  const DdePokeOutcome out = EvaluatePoke(c.item, c.format, c.data.data(), c.data.size());
  ASSERT_EQ(static_cast<int>(out.kind), static_cast<int>(c.kind));
  if (c.kind != DdePokeKind::NewCaller) return;
  EXPECT_STREQ(out.caller.RufNr, c.number);
  EXPECT_STREQ(out.caller.Name, c.callerName);
  // A poke carries a number and a name only. The other fields checked here stay zero or empty,
  // which is what later clears a reject mark when the caller is remembered.
  EXPECT_EQ(out.caller.Abgewiesen, 0);
  EXPECT_EQ(out.caller.Dienst, 0);
  EXPECT_STREQ(out.caller.Gerufen, "");
}

using K = DdePokeKind;
// The length must be given: built from the literal alone, the string would end at the zero and be
// empty.
const std::string kZero("\0", 1);

INSTANTIATE_TEST_SUITE_P(
    Data, Poke,
    ::testing::Values(
        PokeCase{"NumberAndName", "RufNrNameNeu", 1, "0451555|Schulz", K::NewCaller, "0451555", "Schulz"},
        PokeCase{"ItemAnyCaseOemText", "rufnrnameneu", 7, "0451555|Schulz", K::NewCaller, "0451555", "Schulz"},
        PokeCase{"TerminatingZero", "RufNrNameNeu", 1, "0451555|Schulz" + kZero + "junk", K::NewCaller, "0451555", "Schulz"},
        PokeCase{"LineEndAtTheEnd", "RufNrNameNeu", 1, "0451555|Schulz\r\n", K::NewCaller, "0451555", "Schulz"},
        PokeCase{"SecondBarBelongsToTheName", "RufNrNameNeu", 1, "0451555|Schulz|Hamburg", K::NewCaller, "0451555", "Schulz Hamburg"},
        PokeCase{"LineEndsInsideBecomeBlanks", "RufNrNameNeu", 1, "04\r\n51|Sch\nulz\r\n$R 1|x", K::NewCaller, "04  51", "Sch ulz  $R 1 x"},
        // every other byte below 0x20 too, as in a number from the line
        PokeCase{"TabInNumberAndName", "RufNrNameNeu", 1, "0451\t555|Schulz\tHamburg", K::NewCaller, "0451 555", "Schulz Hamburg"},
        PokeCase{"LowBytesBecomeBlanks", "RufNrNameNeu", 1, "\x01" "0451\x1b[2J\x1f|\x07Sch\x08ulz\x1a\x0b\x0c",
                 K::NewCaller, " 0451 [2J ", " Sch ulz   "},
        PokeCase{"HighBytesStay", "RufNrNameNeu", 1, "0451\x7f|M\xfcller \xe4", K::NewCaller, "0451\x7f", "M\xfcller \xe4"},
        PokeCase{"LongNumberAndNameCutAtTheFields", "RufNrNameNeu", 1,
                 "0123456789012345678901234|ABCDEFGHIJKLMNOPQRSTUVWXYZabcdef", K::NewCaller,
                 "012345678901234567890", "ABCDEFGHIJKLMNOPQRSTUVWXYZ"},
        PokeCase{"NoBar", "RufNrNameNeu", 1, "0451555 Schulz", K::NotProcessed, "", ""},
        PokeCase{"EmptyNumber", "RufNrNameNeu", 1, "|Schulz", K::NotProcessed, "", ""},
        PokeCase{"EmptyName", "RufNrNameNeu", 1, "0451555|\r\n", K::NotProcessed, "", ""},
        PokeCase{"EmptyDataToNewName", "RufNrNameNeu", 1, "", K::NotProcessed, "", ""},
        // "exactly this number": a '*' would add or pick a pattern of other callers
        PokeCase{"WildcardMatchingEveryNumber", "RufNrNameNeu", 1, "0*|x", K::NotProcessed, "", ""},
        PokeCase{"WildcardOfABlockRule", "RufNrNameNeu", 1, "0180*|x", K::NotProcessed, "", ""},
        PokeCase{"WildcardInside", "RufNrNameNeu", 1, "04*51|x", K::NotProcessed, "", ""},
        PokeCase{"WildcardInTheNameIsText", "RufNrNameNeu", 1, "0451555|*Star*", K::NewCaller, "0451555", "*Star*"},
        PokeCase{"NewNameNotText", "RufNrNameNeu", 2, "0451555|Schulz", K::Refused, "", ""},
        PokeCase{"OtherItemEmptyClears", "Rufnummer", 1, "", K::Clear, "", ""},
        PokeCase{"OtherItemZeroOnlyClears", "RufNrName", 1, kZero, K::Clear, "", ""},
        PokeCase{"OtherItemWithDataRefused", "Rufnummer", 1, "0451555|Schulz", K::Refused, "", ""},
        PokeCase{"OtherItemNotText", "Rufnummer", 13, "", K::Refused, "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// Whatever a client pokes, the file written afterwards reads back as the same settings and
// the same directory: no poked text becomes a record of its own.
TEST(PokedCaller, NeverBecomesASettingOfKlingoDat) {
  // Each text has something that starts a record or a line of its own in the settings file, as the
  // number itself or behind a line end in the name.
  const std::string pokes[] = {
      "$R 1|cmd.exe /c evil|x|0",
      "0451|Name\r\n$R 1|cmd.exe|x|0\r\n",
      "0452|Name\n\n0453|After an empty line",
      "@ 9|own|1|0|0|0:00|0:00",
      "# 0 0 -1 0 0 0 0|x",
  };
  MonitorConfig cfg;
  for (const std::string& p : pokes) {
    const DdePokeOutcome out = EvaluatePoke("RufNrNameNeu", 1, p.data(), p.size());
    ASSERT_EQ(static_cast<int>(out.kind), static_cast<int>(DdePokeKind::NewCaller)) << p;
    RememberCaller(cfg.Directory, out.caller, RememberMode::Update);
  }
  // The configuration's own directory reports to this flag, so remembering a poked caller is
  // enough to mark the settings as changed.
  EXPECT_EQ(cfg.Changed, 1);
  const std::string text = cfg.WriteText();
  MonitorConfig back;
  back.ReadText(text.data(), text.size());
  EXPECT_STREQ(back.DoubleClickProgram, "");
  EXPECT_EQ(back.DoubleClickAction, 0u);
  EXPECT_EQ(back.OwnNumbers.GetCount(), 0u);
  EXPECT_EQ(back.WatchedDigits, cfg.WatchedDigits);
  // the entries whose pattern looks like a record stay in memory only; the rest come back
  ASSERT_EQ(back.Directory.GetCount(), 2u) << text;
  EXPECT_STREQ(back.Directory.GetAt(0).RufNrMuster, "0451");
  // CR and LF became the two blanks, the bars one blank each, and the line end at the close was
  // dropped. So the whole text stays in one name field on one line.
  EXPECT_STREQ(back.Directory.GetAt(0).Name, "Name  $R 1 cmd.exe x 0");
  EXPECT_STREQ(back.Directory.GetAt(1).RufNrMuster, "0452");
  EXPECT_STREQ(back.Directory.GetAt(1).Name, "Name  0453 After an empty ");
  // Position 2 before saving is position 1 afterwards: the "$R 1" entry came first and was not
  // read back.
  EXPECT_STREQ(cfg.Directory.GetAt(2).Name, back.Directory.GetAt(1).Name) << "cut on reading";
}

// The update finds the entry by its exact pattern although the wildcard stands before it. The
// poked record has Abgewiesen 0, and that replaces the old mark.
TEST(PokedCaller, UpdatesTheExactEntryAndClearsItsRejectMark) {
  MonitorConfig cfg;
  AnruferNamen wild{};
  CopyField(wild.RufNrMuster, "0451*");
  CopyField(wild.Name, "Hamburg");
  cfg.Directory.Add(wild);
  AnruferNamen exact{};
  CopyField(exact.RufNrMuster, "0451555");
  CopyField(exact.Name, "Old");
  exact.Abweisen = 1;
  cfg.Directory.Add(exact);
  const std::string data = "0451555|Schulz";
  RememberCaller(cfg.Directory, EvaluatePoke("RufNrNameNeu", 1, data.data(), data.size()).caller,
                 RememberMode::Update);
  ASSERT_EQ(cfg.Directory.GetCount(), 2u);
  EXPECT_STREQ(cfg.Directory.GetAt(1).Name, "Schulz");
  EXPECT_EQ(cfg.Directory.GetAt(1).Abweisen, 0);
  EXPECT_STREQ(cfg.Directory.GetAt(0).Name, "Hamburg");
}

TEST(DdeExecute, OnlyF12InAnyCaseRejects) {
  for (const std::string& yes : {std::string("F12"), std::string("f12"), "F12" + kZero, std::string("f12\r\n")})
    EXPECT_TRUE(IsRejectCommand(yes.data(), yes.size())) << yes;
  // Only an end of line or a zero is cut off, so a trailing blank already makes it another
  // command. With the zero in front the text is over before F12 begins.
  for (const std::string& no : {std::string(""), std::string("F1"), std::string("F12 "), std::string("[F12]"),
                               std::string("F12x"), kZero + "F12"})
    EXPECT_FALSE(IsRejectCommand(no.data(), no.size())) << no;
}

TEST(DdeClient, PokesTheFormatWithThePlaceholdersToTheItemOrTheTopic) {
  MonitorConfig cfg;
  EXPECT_FALSE(DdeClientConfigured(cfg));
  CopyField(cfg.DdeClientServer, "Peer");
  CopyField(cfg.DdeClientTopic, "Calls");
  // Server, topic and format must all be given. The item may be empty, as the topic then takes its
  // place.
  EXPECT_FALSE(DdeClientConfigured(cfg));  // no format
  CopyField(cfg.DdeClientFormat, "$R;$M");
  EXPECT_TRUE(DdeClientConfigured(cfg));
  EXPECT_EQ(DdeClientItemName(cfg), "Calls");
  CopyField(cfg.DdeClientItem, "Line");
  EXPECT_EQ(DdeClientItemName(cfg), "Line");
  cfg.DdeClientServer[0] = '\0';
  EXPECT_FALSE(DdeClientConfigured(cfg));

  // numbers go as delivered: the data is no command line
  EXPECT_EQ(DdeClientData("$R;$M", Record("0451123", "5")), "0451123;5");
  // Blank and ampersand in the number arrive as they are. $R is replaced at its first place only;
  // the one at the end stays as typed.
  EXPECT_EQ(DdeClientData("\"$R\",\"$M\",$D,$N,$R", Record("04 51&1", "5", 7, "Meier")),
            "\"04 51&1\",\"5\",7,Meier,$R");
  const std::string longFormat(300, 'x');
  // One character less than the buffer, which leaves room for the terminating zero.
  EXPECT_EQ(DdeClientData(longFormat.c_str(), Record("1")).size(), kDdePokeBufferSize - 1);
}

TEST(DdeMessage, ValuesAreInsertedAndTheTextStaysWithin299Characters) {
  EXPECT_EQ(DdeMessageText("DDE-Client: Server: %s, topic: %s ist ungültig", "Peer", "Calls"),
            "DDE-Client: Server: Peer, topic: Calls ist ungültig");
  // Only %s is replaced. %% and %d stay as they stand, so the text is never handed on as a printf
  // format.
  EXPECT_EQ(DdeMessageText("100%% %d %s", "a"), "100%% %d a");
  const std::string longName(400, 'S');
  const std::string text = DdeMessageText("Server: %s, topic: %s", longName.c_str(), "T");
  EXPECT_EQ(text.size(), kDdeMessageMax);
  // The long name is cut at the end of the whole text, and the words before it are kept.
  EXPECT_EQ(text.substr(0, 10), "Server: SS");
}

}  // namespace
