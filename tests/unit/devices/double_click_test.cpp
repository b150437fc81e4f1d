// The double-click action: the template and its "$R", the serial line and its port, the
// shortened messages, and the action's steps against a recording platform.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "app/DoubleClickAction.h"
#include "util/LangText.h"
#include "util/UserMessage.h"

namespace {

// Serves the texts by number in place of the program's language texts. An unknown number gives an
// empty string, so a wrong id shows up as an empty message.
std::string Texts(unsigned id) {
  static const std::map<unsigned, std::string> texts = {
      {101, "Klingo-Guard"},
      {104, "Request Klingo-Guard"},
      {1002, "Action \"%s\" could not be completed. Please check the access-path."},
      {2092, "Really execute command \"%s\" ?"},
      {2093, "This COM-port is not available."},
      {2650, "A D-Info query is only possible when a calling number is available"},
  };
  auto it = texts.find(id);
  return it == texts.end() ? std::string() : it->second;
}

struct Box {
  std::string text, caption;
  unsigned style;
};
std::vector<Box> g_boxes;
int g_answer = kIdYes;
// Points to the running test's depth counter, so that RecordBox can note its value at the moment a
// box is up. Checking only after the action would miss a counter that was never raised.
long* g_depth = nullptr;
long g_depthSeen = 0;

// Answers at once with g_answer instead of showing a box, and checks on each call that the main
// window is the owner.
int RecordBox(MessageOwner owner, const char* text, const char* caption, unsigned style) {
  EXPECT_EQ(owner, MessageOwner::MainWindow);
  g_boxes.push_back({text, caption, style});
  if (g_depth != nullptr) g_depthSeen = *g_depth;
  return g_answer;
}

// Records every step; the serial port is one open flag, as in the main window.
class FakePlatform : public DoubleClickPlatform {
 public:
  // The log holds one line per call with its arguments, so a single comparison checks the calls,
  // their values and their order.
  void PostCommand(int id, long lParam) override { log.push_back("post " + std::to_string(id) + " " + std::to_string(lParam)); }
  unsigned StartProgram(const char* commandLine) override {
    log.push_back(std::string("start ") + commandLine);
    return startResult;
  }
  bool SerialIsOpen() const override { return open; }
  void SerialClose() override {
    log.push_back("close");
    open = false;
    // Closing also ends the countdown, so a test that finds ticks at 0 after a failure knows that
    // no later close is pending.
    ticks = 0;
  }
  bool SerialOpen(const char* portName) override {
    log.push_back(std::string("open ") + portName);
    open = openResult;
    return openResult;
  }
  bool SerialConfigure(const SerialLineSettings& line) override {
    log.push_back("line " + std::to_string(line.baud) + " " + line.parity + std::to_string(line.dataBits) +
                  std::to_string(line.stopBits));
    return configureResult;
  }
  // The data comes with a length and is logged by it, so the line end bytes appear in the log
  // exactly as sent.
  void SerialWrite(const char* data, std::size_t size) override { log.push_back("write " + std::string(data, size)); }
  void SetSerialCloseTicks(std::int32_t t) override { ticks = t; }

  unsigned startResult = 33;
  bool openResult = true, configureResult = true, open = false;
  std::int32_t ticks = 0;
  std::vector<std::string> log;
};

class DoubleClick : public ::testing::Test {
 protected:
  // The texts and the box handler are global, so they are installed before each test and taken out
  // again in TearDown. The answer is reset to yes because one test changes it.
  void SetUp() override {
    SetLangTextProvider(Texts);
    SetMessageBoxHandler(RecordBox);
    g_boxes.clear();
    g_answer = kIdYes;
    g_depth = &depth;
  }
  void TearDown() override {
    SetMessageBoxHandler(nullptr);
    SetLangTextProvider(nullptr);
    // The counter is a member of the fixture and is destroyed after this, so the global pointer
    // must not outlive it.
    g_depth = nullptr;
  }
  void Run(const char* selected = "0451123", const char* newest = "0451123") {
    RunDoubleClickAction(s, selected, newest, platform, depth);
  }
  DoubleClickSettings s;
  FakePlatform platform;
  long depth = 0;
};

using Log = std::vector<std::string>;

TEST(DoubleClickTemplate, OnlyTheFirstRIsReplacedAndCommandLinesGetTheSafeNumber) {
  // The flag decides how the number is treated. For a command line, blanks, quotes and shell
  // characters are dropped while letters and digits stay, so "1\" & del" becomes "1del". For the
  // serial line the number is inserted unchanged.
  struct Case {
    const char* templ;
    const char* number;
    bool commandLine;
    const char* want;
  } cases[] = {
      {"show $R.txt", "0451123", true, "show 0451123.txt"},
      {"a $R b $R", "0451123", true, "a 0451123 b $R"},
      {"no mark", "0451123", true, "no mark"},
      {"$R", "", true, ""},
      // the network's number cannot add an argument, quote, chain or pull in a variable
      {"prog.exe $R", "0451 \"&calc|x>y%PATH%;=,^'\\", true, "prog.exe 0451calcxyPATH"},
      {"\"prog.exe\" \"$R\"", "1\" & del", true, "\"prog.exe\" \"1del\""},
      // a serial device gets the number as it came
      {"ABC$R", "0451 12&3", false, "ABC0451 12&3"},
      {"$R$R", "12", false, "12$R"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ExpandDoubleClickTemplate(c.templ, c.number, c.commandLine), c.want) << c.templ << " / " << c.number;
}

TEST(DoubleClickTemplate, LongTemplatesAreCutAtTheirBuffers) {
  const std::string longTemplate(600, 'x');
  EXPECT_EQ(ExpandDoubleClickTemplate(longTemplate.c_str(), "1", true), std::string(kTemplateMax, 'x'));
  // a "$R" beyond the 511 characters is not in the template any more
  const std::string lateMark = std::string(kTemplateMax, 'a') + "$R";
  EXPECT_EQ(ExpandDoubleClickTemplate(lateMark.c_str(), "1", true).size(), kTemplateMax);
  // the expanded text ends at 1023 characters
  const std::string number(1000, '7');
  const std::string wide = std::string(500, 'b') + "$R";
  EXPECT_EQ(ExpandDoubleClickTemplate(wide.c_str(), number.c_str(), false).size(), kExpandedMax);
}

TEST(DoubleClickMessage, LongCommandLinesAreShortenedToFitTheMessageBuffer) {
  const char* format = "Really execute command \"%s\" ?";
  EXPECT_EQ(FormatMessageWithin(format, "x.exe 1"), "Really execute command \"x.exe 1\" ?");
  const std::string command(400, 'c');
  const std::string text = FormatMessageWithin(format, command);
  // The value is shortened, not the finished message: the text before it and the closing quote and
  // question mark stay complete, with three dots marking the gap.
  EXPECT_EQ(text.size(), kMessageMax);
  EXPECT_EQ(text.substr(0, 24), "Really execute command \"");
  EXPECT_EQ(text.substr(text.size() - 6), "...\" ?") << text;
  // exactly at the limit nothing is cut
  const std::string fits(kMessageMax - 27, 'f');
  EXPECT_EQ(FormatMessageWithin(format, fits).find("..."), std::string::npos);
  // a format that is too long by itself is cut too, never overflows
  EXPECT_EQ(FormatMessageWithin(std::string(500, 'F').c_str(), "v").size(), kMessageMax);
}

TEST(SerialMode, TheModeTextGives9600EightNoneOne) {
  SerialLineSettings line;
  ASSERT_TRUE(ParseSerialMode(kSerialModeText, &line));
  EXPECT_EQ(line.baud, 9600u);
  EXPECT_EQ(line.parity, 'N');
  EXPECT_EQ(line.dataBits, 8u);
  EXPECT_EQ(line.stopBits, 1u);

  // Keys and values are accepted in either case and with more than one blank between them; the
  // parity comes out in upper case. One and a half stop bits are stored as 15, while one stop bit
  // is stored as 1.
  ASSERT_TRUE(ParseSerialMode("BAUD=19200  parity=e data=7 stop=1.5", &line));
  EXPECT_EQ(line.baud, 19200u);
  EXPECT_EQ(line.parity, 'E');
  EXPECT_EQ(line.dataBits, 7u);
  EXPECT_EQ(line.stopBits, 15u);

  // The refused texts cover a missing or zero baud rate, trailing characters in a number, values
  // outside the known ones, an unknown key and a key without a value.
  for (const char* bad : {"", "parity=N data=8", "baud=", "baud=96x0", "baud=0", "baud=9600 parity=X",
                          "baud=9600 data=9", "baud=9600 stop=3", "baud=9600 speed=1", "baud=9600 stop"}) {
    SerialLineSettings untouched;
    // Several bad texts start with a valid baud rate. The 1 survives only if the settings are
    // written after the whole text has been accepted.
    untouched.baud = 1;
    EXPECT_FALSE(ParseSerialMode(bad, &untouched)) << bad;
    EXPECT_EQ(untouched.baud, 1u) << "a refused text changed the settings: " << bad;
  }
}

TEST(SerialMode, PortIndexNamesComOneToFour) {
  EXPECT_EQ(ComPortName(0), "COM1");
  EXPECT_EQ(ComPortName(1), "COM2");
  EXPECT_EQ(ComPortName(3), "COM4");
  // The name uses the index plus one, and in 32-bit unsigned arithmetic 0xFFFFFFFF plus one wraps
  // to 0.
  EXPECT_EQ(ComPortName(0xFFFFFFFFu), "COM0");  // "none selected" names no port that exists
}

TEST_F(DoubleClick, NoSelectedLineDoesNothingAndLeavesThePortOpen) {
  platform.open = true;
  s.action = 1;
  s.program = "x.exe";
  // A null selection must return before the step that closes an open port, unlike the actions that
  // really run.
  Run(nullptr);
  EXPECT_EQ(platform.log, Log{});
  EXPECT_TRUE(platform.open);
}

TEST_F(DoubleClick, DetailViewPostsTheEntryCommandAndClosesAnOpenPort) {
  platform.open = true;
  s.action = 0;
  Run();
  EXPECT_EQ(platform.log, (Log{"close", "post 120 0"}));
}

TEST_F(DoubleClick, DirectoryQueryNeedsANumberOnTheNewestCall) {
  s.action = 2;
  // The two arguments are set against each other: first the selected line has no number and the
  // newest call has one, then the reverse. Only the newest call decides.
  Run("-", "0451123");  // the selected line does not matter
  EXPECT_EQ(platform.log, Log{"post 5373 0"});
  EXPECT_TRUE(g_boxes.empty());

  platform.log.clear();
  Run("0451123", "<unknown>");
  EXPECT_EQ(platform.log, Log{});
  ASSERT_EQ(g_boxes.size(), 1u);
  EXPECT_EQ(g_boxes[0].text, Texts(2650));
  EXPECT_EQ(g_boxes[0].caption, "Klingo-Guard");
  EXPECT_EQ(g_boxes[0].style, kMbOk | kMbIconExclamation);
  // The counter is 1 while the box is up and back to 0 afterwards, so raising and lowering it are
  // balanced.
  EXPECT_EQ(g_depthSeen, 1);
  EXPECT_EQ(depth, 0);
}

TEST_F(DoubleClick, ProgramStartsWithTheSafeNumberAfterAYes) {
  s.action = 1;
  s.program = "C:\\BIN\\SHOW.EXE $R.txt";
  s.confirm = true;
  // The "&" is removed before the question is asked, so the user confirms the same command line
  // that is then started.
  Run("0451&123");
  ASSERT_EQ(g_boxes.size(), 1u);
  EXPECT_EQ(g_boxes[0].text, "Really execute command \"C:\\BIN\\SHOW.EXE 0451123.txt\" ?");
  EXPECT_EQ(g_boxes[0].caption, "Request Klingo-Guard");
  EXPECT_EQ(g_boxes[0].style, kMbYesNo | kMbIconQuestion);
  EXPECT_EQ(g_depthSeen, 1);
  EXPECT_EQ(depth, 0);
  EXPECT_EQ(platform.log, Log{"start C:\\BIN\\SHOW.EXE 0451123.txt"});
}

TEST_F(DoubleClick, AnswerNoStartsNothingAndWithoutTheRequestNothingIsAsked) {
  s.action = 1;
  s.program = "x.exe $R";
  s.confirm = true;
  g_answer = kIdNo;
  // The question is still put, but a No ends the action before the start. The log stays empty, so
  // the second half below can compare it as a whole.
  Run();
  EXPECT_EQ(platform.log, Log{});

  s.confirm = false;
  g_boxes.clear();
  Run();
  EXPECT_TRUE(g_boxes.empty());
  EXPECT_EQ(platform.log, Log{"start x.exe 0451123"});
}

TEST_F(DoubleClick, AFailedStartIsReportedWithTheCommandLine) {
  s.action = 1;
  s.program = "missing.exe $R";
  // 31 and 32 lie on either side of the limit between a failed and a successful start.
  for (unsigned result : {2u, 31u, 32u, 33u}) {
    g_boxes.clear();
    platform.startResult = result;
    Run();
    // WinExec's values above 31 mean success
    ASSERT_EQ(g_boxes.size(), result <= 31 ? 1u : 0u) << result;
    if (result <= 31) {
      EXPECT_EQ(g_boxes[0].text, "Action \"missing.exe 0451123\" could not be completed. Please check the access-path.");
      EXPECT_EQ(g_boxes[0].caption, "Klingo-Guard");
      EXPECT_EQ(g_boxes[0].style, kMbOk);
    }
  }
  // a long command line still gives a message within its buffer
  const std::string longProgram = std::string(400, 'p') + " $R";
  s.program = longProgram.c_str();
  platform.startResult = 2;
  g_boxes.clear();
  Run();
  ASSERT_EQ(g_boxes.size(), 1u);
  EXPECT_EQ(g_boxes[0].text.size(), kMessageMax);
  // Only the message is shortened. The command line of 408 characters reaches the start call
  // uncut.
  EXPECT_EQ(platform.log.back(), "start " + std::string(400, 'p') + " 0451123");  // runs whole
}

TEST_F(DoubleClick, SerialStringGoesOutInOneWriteAndThePortStaysOpenForTheCountdown) {
  s.action = 3;
  s.comString = "ABC$R";
  s.comPort = 1;
  Run("0451123");
  // The line end is part of the same write as the text, and the port is configured between opening
  // and writing. There is no close in the log: ending the connection is left to the countdown set
  // here.
  EXPECT_EQ(platform.log, (Log{"open COM2", "line 9600 N81", "write ABC0451123\r\n"}));
  EXPECT_TRUE(platform.open);
  EXPECT_EQ(platform.ticks, kSerialCloseTicks);
  EXPECT_TRUE(g_boxes.empty());

  // the next action closes the port first and opens it again
  platform.log.clear();
  // The port is still open from the first run, so its close comes first, even though another port
  // is opened next. The line settings are applied again after each opening.
  s.comPort = 3;
  Run("030");
  EXPECT_EQ(platform.log, (Log{"close", "open COM4", "line 9600 N81", "write ABC030\r\n"}));
}

TEST_F(DoubleClick, APortThatCannotBeOpenedOrSetUpGives2093AndStaysClosed) {
  s.action = 3;
  s.comString = "ABC$R";
  platform.openResult = false;
  Run();
  // A port that failed to open is not closed either, so the log ends with the attempt. No port was
  // chosen here, and index 0 names COM1.
  EXPECT_EQ(platform.log, Log{"open COM1"});
  ASSERT_EQ(g_boxes.size(), 1u);
  EXPECT_EQ(g_boxes[0].text, "This COM-port is not available.");
  EXPECT_EQ(g_boxes[0].caption, "Klingo-Guard");
  EXPECT_FALSE(platform.open);

  platform.openResult = true;
  platform.configureResult = false;
  platform.log.clear();
  g_boxes.clear();
  Run();
  // Once the port is open, a failed set-up must close it again before giving up; otherwise it
  // would stay open without a countdown to end it.
  EXPECT_EQ(platform.log, (Log{"open COM1", "line 9600 N81", "close"}));
  ASSERT_EQ(g_boxes.size(), 1u);
  EXPECT_EQ(g_boxes[0].text, "This COM-port is not available.");
  EXPECT_FALSE(platform.open);
  EXPECT_EQ(platform.ticks, 0);
}

TEST_F(DoubleClick, UnknownActionsDoNothing) {
  s.action = 7;
  // The program is filled in so that an action number wrongly taken for the program start would
  // leave a line in the log.
  s.program = "x.exe";
  Run();
  EXPECT_EQ(platform.log, Log{});
  EXPECT_TRUE(g_boxes.empty());
}

}  // namespace
