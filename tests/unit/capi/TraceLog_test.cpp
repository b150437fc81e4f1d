/*
 * Compares the exact bytes that TraceLog writes to a file, and the texts it gives for codes. Ticks
 * and time come from replaced clock functions, so headers are predictable and a test moves time by
 * setting g_ticks. A log is usually kept in an inner block, so that it is closed before the file
 * is read.
 */
#include "capi/TraceLog.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>

#include "util/Clock.h"

namespace {

// The tick count that the replaced clock returns. SetUp puts it back to 1000, so no test depends
// on the one before.
std::uint32_t g_ticks = 0;
std::uint32_t Ticks() { return g_ticks; }
// Sat Dec 21 02:30:00 1996 UTC
std::time_t Now() { return 851135400; }

std::string ReadFile(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The rule brings its own line break in front, because an entry is written without one at its end.
const std::string kRule =
    "\n-------------------------------------------------------------------------------\n";

class TraceLogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The header shows local time, so the zone is fixed to match the text expected in Header.
    setenv("TZ", "UTC", 1);
    tzset();
    g_ticks = 1000;
    // Must come before a test creates its log, which takes its first tick count when it is opened.
    SetClock(Ticks, Now);
    // A file named after the test keeps tests apart when several run at once.
    path_ = ::testing::TempDir() + "trace_test_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".trc";
    // TraceLog appends, so a file left by a broken-off run would end up in front of the expected
    // text.
    std::remove(path_.c_str());
  }
  void TearDown() override {
    // The clock is shared by the whole program, so the replaced functions must not stay in place
    // for other tests.
    SetClock(nullptr, nullptr);
    std::remove(path_.c_str());
  }
  // Builds the expected header: the current ticks, then the distance to the previous entry, to the
  // one before it and so on, four in all.
  std::string Header(std::uint32_t now, std::uint32_t d1, std::uint32_t d2, std::uint32_t d3,
                     std::uint32_t d4) {
    char buf[200];
    std::snprintf(buf, sizeof buf, ">Sat Dec 21 02:30:00 1996< Ticks: %u :: %u,  %u,  %u,  %u\n",
                  now, d1, d2, d3, d4);
    return kRule + buf;
  }
  std::string path_;
};

TEST_F(TraceLogTest, HeaderShowsTicksSinceTheFourPreviousEntries) {
  {
    TraceLog log(path_.c_str());
    g_ticks = 1500;
    log.Write("eins %d", 1);
    g_ticks = 1600;
    log.Write("zwei");
    g_ticks = 1700;
    log.Write("drei");
    g_ticks = 1800;
    log.Write("vier");
    g_ticks = 2000;
    log.Write("fuenf");
    g_ticks = 2100;
    log.Write("sechs");
  }
  // All four distances start from the count at opening, 1000, so the first entry shows 500 four
  // times. The entry at 2000 looks back to 1800, 1700, 1600 and 1500, which gives 200, 300, 400
  // and 500. By then the opening count has dropped out.
  std::string expected = Header(1500, 500, 500, 500, 500) + "eins 1" +
                         Header(1600, 100, 600, 600, 600) + "zwei" +
                         Header(1700, 100, 200, 700, 700) + "drei" +
                         Header(1800, 100, 200, 300, 800) + "vier" +
                         Header(2000, 200, 300, 400, 500) + "fuenf" +
                         Header(2100, 100, 300, 400, 500) + "sechs";
  EXPECT_EQ(expected, ReadFile(path_));
}

// The header already ends its line, so one leading newline of an entry is dropped and a second one
// stays. In continuation there is no header, and the newline is kept. WriteText does not treat its
// text as a format, so "% s" and "%s" arrive unchanged.
TEST_F(TraceLogTest, LeadingNewlineRuleAndContinuation) {
  {
    TraceLog log(path_.c_str());
    log.Write("\none");
    log.Write("\n\ntwo");
    log.SetContinuation(true);
    log.Write("\nthree");
    log.SetContinuation(false);
    log.WriteText("\n100% sure %s");
  }
  std::string h = Header(1000, 0, 0, 0, 0);
  EXPECT_EQ(h + "one" + h + "\ntwo" + "\nthree" + h + "100% sure %s", ReadFile(path_));
}

TEST_F(TraceLogTest, AppendsToAnExistingFileAndCutsLongEntries) {
  { std::ofstream(path_, std::ios::binary) << "old"; }
  // Has to be at least kMaxEntry long, or nothing would be cut.
  std::string longText(1000, 'x');
  {
    TraceLog log(path_.c_str());
    log.Write("%s", longText.c_str());
    log.SetContinuation(true);
    log.WriteText(longText.c_str());
  }
  std::string content = ReadFile(path_);
  ASSERT_EQ(0u, content.find("old"));
  std::string h = Header(1000, 0, 0, 0, 0);
  // The limit includes the header: a normal entry has room only for kMaxEntry minus the header's
  // length, while a continuation can use all of it.
  EXPECT_EQ("old" + h + std::string(TraceLog::kMaxEntry - h.size(), 'x') +
                std::string(TraceLog::kMaxEntry, 'x'),
            content);
}

// A log that could not open its file must still accept each kind of call, so callers need not
// check IsOpen first.
TEST_F(TraceLogTest, UnopenableFileDropsEntries) {
  TraceLog log("/nonexistent-dir/x/trace.trc");
  EXPECT_FALSE(log.IsOpen());
  log.Write("nothing %s", "happens");
  log.DumpStruct("BC", (const std::uint8_t*)"\x02\x01\x02");
}

TEST_F(TraceLogTest, DumpStructBreaksAfterSixteenBytesAndIsOneEntry) {
  // The first byte is the length, 17, and is not printed itself. The 17th value is 0xAB, so the
  // line after the break differs from the counting bytes and also shows capital hex digits.
  std::uint8_t s[18] = {17};
  for (int i = 1; i <= 17; ++i) s[i] = (std::uint8_t)(i == 17 ? 0xAB : i);
  const std::uint8_t empty[1] = {0};
  {
    TraceLog log(path_.c_str());
    log.DumpStruct("BC", s);
    log.DumpStruct("HLC", empty);
    // A dump is written in several pieces without headers between them, and the log must be back
    // in its normal state afterwards.
    EXPECT_FALSE(log.Continuation());
  }
  EXPECT_EQ(
      "\nBC: 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F 10 \nAB \n"
      "\nHLC: \n",
      ReadFile(path_));
}

// The function pointer lets one test cover all four tables. The name becomes part of the test's
// name, so it has to be unique and consist of letters and digits.
struct TextCase {
  const char* name;
  std::string (*fn)(unsigned);
  unsigned code;
  const char* expected;
};

class CodeTextTest : public ::testing::TestWithParam<TextCase> {};

// A code missing from a table comes back in the text as capital hex without leading zeros, so 0x0A
// gives "unbekannter Grund: A". InfoText looks only at the low 16 bits: 0x13489 is looked up as
// 0x3489.
TEST_P(CodeTextTest, GivesTheTableText) {
  EXPECT_EQ(GetParam().expected, GetParam().fn(GetParam().code));
}

// Expected texts spelled as cp1252 bytes, so an umlaut that went astray shows.
INSTANTIATE_TEST_SUITE_P(
    Tables, CodeTextTest,
    ::testing::Values(
        TextCase{"Info0", TraceLog::InfoText, 0x0000, "Kein Fehler"},
        TextCase{"Info3489", TraceLog::InfoText, 0x3489, "Kein Kanal verf\xFCgbar"},
        TextCase{"Info348A", TraceLog::InfoText, 0x348A, "Kein Kanal verf\xFCgbar"},
        TextCase{"Info3482", TraceLog::InfoText, 0x3482, "unbekannter Code: 3482"},
        TextCase{"Info1007", TraceLog::InfoText, 0x1007,
                 "Mindestens eine Message an die Applikation istverlorengegangen, da die "
                 "Message-Queue voll war"},
        TextCase{"Info1102", TraceLog::InfoText, 0x1102,
                 "Ung\xFCltiges Kommando, Subcommand oder message  ist kleiner 12 Byte"},
        TextCase{"Info3400", TraceLog::InfoText, 0x3400,
                 "Normaler Disconnect, kein Begr\xFCndung vom Netzwerk"},
        TextCase{"Info4202", TraceLog::InfoText, 0x4202,
                 "Stollmann: can't deinstall, application still active"},
        TextCase{"InfoTakesLow16Bits", TraceLog::InfoText, 0x13489,
                 "Kein Kanal verf\xFCgbar"},
        TextCase{"Cause8A", TraceLog::CauseText, 0x8A, "Kein Kanal frei"},
        TextCase{"CauseA1", TraceLog::CauseText, 0xA1, "B-Teilnehmeranschlu\xDF belegt"},
        TextCase{"Cause0A", TraceLog::CauseText, 0x0A, "unbekannter Grund: A"},
        TextCase{"CommandInfo", TraceLog::CommandName, 0x07, "CAPI_INFO"},
        TextCase{"CommandFacility", TraceLog::CommandName, 0x80, "CAPI20_FACILITY"},
        TextCase{"CommandUnknown", TraceLog::CommandName, 0x88, "unbekannter CommandCode: 88"},
        TextCase{"SubConfirm", TraceLog::SubcommandName, 1, "CAPI_SUB_CONFIRM"},
        TextCase{"SubUnknown", TraceLog::SubcommandName, 0x81,
                 "unbekannter SubCommandCode: 81"}),
    [](const ::testing::TestParamInfo<TextCase>& i) { return std::string(i.param.name); });

TEST_F(TraceLogTest, UmlautReachesTheFileAsCp1252) {
  {
    TraceLog log(path_.c_str());
    // Continuation leaves out the header, so the file holds the table text and nothing else.
    log.SetContinuation(true);
    log.WriteText(TraceLog::CauseText(0x81).c_str());
  }
  // The umlaut must be the single byte E4; in UTF-8 it would take two.
  EXPECT_EQ(std::string("Wert der Transaktionsnummer nicht zul\xE4ssig"), ReadFile(path_));
}

}  // namespace
