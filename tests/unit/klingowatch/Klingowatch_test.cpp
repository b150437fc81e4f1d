#include "monitor/Klingowatch.h"

#include "monitor/MonitorWindow.h"
#include "unit/link/LinkFixture.h"
#include "util/LangText.h"

namespace {

std::string EnglishTexts(unsigned id) {
  switch (id) {
    case 105: return "Fatal error";
    case 2408: return "The Klingo-Guard could not be activated,\n";
    case 2409: return "errorcode %X (%s). Maybe problems with a";
    case 2410: return " second, ISDN-program. Please try";
    case 2411: return " to change settings 'which EAZ's to control ?'";
    case 2412: return "<unknown>";
    case 2413: return "<?? ISDN>";
  }
  return "";
}

std::time_t g_now = 1000000;
std::time_t Now() { return g_now; }

class RecordingWindow : public MonitorWindow {
 public:
  unsigned watched = 0x3FF;
  bool initAfterEveryCall = false, rejectWithF12 = false;
  long dialer = 0;
  int rejectResult = 0;
  std::vector<std::string> log;

  void NeuerAnruf(const char* caller, const char* called, unsigned char si, unsigned char addSi,
                  int* reject) override {
    log.push_back(std::string("NeuerAnruf ") + caller + "|" + called + "|" + std::to_string(si) +
                  "|" + std::to_string(addSi) + "|" + std::to_string(*reject));
    *reject = rejectResult;
  }
  void AnrufBeendet() override { log.push_back("AnrufBeendet"); }
  void PostCommand(int id, long lParam) override {
    log.push_back("PostCommand " + std::to_string(id) + " " + std::to_string(lParam));
  }
  void RestoreWindow() override { log.push_back("RestoreWindow"); }
  void RestoreCursor() override {}
  long DialerActivFlag() override { return dialer; }
  void* MainWindowHandle() override { return nullptr; }
  unsigned WatchedDigits() override { return watched; }
  bool InitAfterEveryCall() override { return initAfterEveryCall; }
  bool RejectWithF12() override { return rejectWithF12; }
};

class KlingowatchTest : public LinkTest {
 protected:
  void SetUp() override {
    LinkTest::SetUp();
    SetClock(Ticks, Now);
    SetLangTextProvider(EnglishTexts);
    SetMonitorWindow(&window);
    Klingowatch::ForgetLastCaller();
  }
  void TearDown() override {
    SetMonitorWindow(nullptr);
    SetLangTextProvider(nullptr);
    LinkTest::TearDown();
  }
  // Creates the link and forgets its start-up traffic.
  Klingowatch* Start(bool withTrace = false) {
    watch.reset(new Klingowatch(access, withTrace ? OpenTrace() : nullptr));
    driver.ClearPuts();
    window.log.clear();
    return watch.get();
  }
  // One call: CONNECT_IND, then the caller hangs up. Returns what the link answered:
  // the Reject value of its CONNECT_RESP, or -1 for none.
  int Call(std::uint16_t cip, const Bytes& called, const Bytes& calling) {
    driver.ClearPuts();
    Deliver(ConnectInd(0x101, cip, called, calling));
    int answer = -1;
    for (auto& p : driver.puts)
      if (p.bytes[4] == 0x02 && p.bytes[5] == 0x83) answer = capi::Get16(p.bytes.data() + 12);
    Deliver(Msg(0x04, 0x82).d(0x101).w(0x3490).Build());
    return answer;
  }

  RecordingWindow window;
  std::unique_ptr<Klingowatch> watch;
};

TEST_F(KlingowatchTest, ListensOnControllers2And1ThenEndsRinging) {
  Klingowatch link(access, nullptr);
  ASSERT_EQ(2u, driver.puts.size());
  EXPECT_EQ("1A 00 01 00 05 80 00 00 02 00 00 00 3F 00 00 00 FF 03 FF 1F 00 00 00 00 00 00",
            Hex(driver.puts[0].bytes));
  EXPECT_EQ("1A 00 01 00 05 80 01 00 01 00 00 00 3F 00 00 00 FF 03 FF 1F 00 00 00 00 00 00",
            Hex(driver.puts[1].bytes));
  EXPECT_EQ(1, link.Controller());
  EXPECT_EQ((std::vector<std::string>{"AnrufBeendet"}), window.log);

  SetMonitorWindow(nullptr);
  Klingowatch alone(access, nullptr);
  EXPECT_EQ(4u, driver.puts.size());
}

TEST_F(KlingowatchTest, RefusedListenShowsTheListenError) {
  Start(true);
  BoxRecorder boxes;
  Deliver(Msg(0x05, 0x81).d(2).w(0x3202).Build());
  EXPECT_TRUE(BoxRecorder::dialogs.empty());
  EXPECT_TRUE(TraceHas("\n==> HandleListenConf(): Contr: 2, wInfo: (3202)"));
  Deliver(Msg(0x05, 0x81).d(1).w(0x3202).Build());
  ASSERT_EQ(1u, BoxRecorder::dialogs.size());
  EXPECT_EQ(
      "The Klingo-Guard could not be activated,\nerrorcode 3202 (Konflikt zwischen "
      "LISTEN-Anmeldungen). Maybe problems with a second, ISDN-program. Please try to change "
      "settings 'which EAZ's to control ?'",
      BoxRecorder::dialogs[0].text);
  EXPECT_EQ("Fatal error", BoxRecorder::dialogs[0].caption);
  EXPECT_EQ((std::vector<std::string>{"RestoreWindow"}), window.log);
}

TEST(ListenErrorText, LanguageTextIsNeverUsedAsAPrintfFormat) {
  EXPECT_EQ("a 3202 b Text c", Klingowatch::FormatListenError("a %X b %s c", 0x3202, "Text"));
  EXPECT_EQ("0x3202/%s %s %n %d 100%", Klingowatch::FormatListenError("0x%04x/%s %s %n %d 100%%", 0x3202, "%s"));
  EXPECT_EQ("%", Klingowatch::FormatListenError("%", 1, "t"));
}

struct WatchCase {
  const char* name;
  unsigned watched;
  long dialer;
  bool f12;
  int rejectResult;
  std::uint16_t cip;
  Bytes called, calling;
  int answer;                 // Reject of the CONNECT_RESP, -1 none
  const char* neuerAnruf;     // expected call, or "" for none
  bool posted;                // command 129 / 1111
};

class WatchDecision : public KlingowatchTest, public ::testing::WithParamInterface<WatchCase> {};

TEST_P(WatchDecision, AnswersAndReports) {
  const WatchCase& c = GetParam();
  Start();
  window.watched = c.watched;
  window.dialer = c.dialer;
  window.rejectWithF12 = c.f12;
  window.rejectResult = c.rejectResult;
  EXPECT_EQ(c.answer, Call(c.cip, c.called, c.calling));
  std::vector<std::string> expected;
  if (*c.neuerAnruf) expected.push_back(std::string("NeuerAnruf ") + c.neuerAnruf);
  if (c.posted) expected.push_back("PostCommand 129 1111");
  expected.push_back("AnrufBeendet");  // the caller hung up
  EXPECT_EQ(expected, window.log);
}

const Bytes kCaller = Struct({0x21, 0x83}, "0451123");

const WatchCase kWatchCases[] = {
    {"UnwatchedDigit", 0x3FF & ~(1u << 5), 0, false, 0, 1, Struct({0x81}, "5"), kCaller, 1, "", false},
    {"WatchedDigit", 1u << 5, 0, false, 0, 1, Struct({0x81}, "5"), kCaller, 1, "0451123|5|1|0|0", false},
    {"WatchedMsnDigit", 1u << 0, 0, false, 0, 2, Struct({0xA1}, "4711230"), kCaller, 1,
     "0451123|4711230|7|0|0", false},
    {"CalledEndsInLetter", 0x3FF, 0, false, 0, 1, Struct({0x81}, "12A"), kCaller, 1, "", false},
    {"NoCalledNumber", 0x3FF, 0, false, 0, 1, Bytes{0}, kCaller, 1, "", false},
    {"AnotherProgramDials", 0x3FF, 1, false, 0, 1, Struct({0x81}, "5"), kCaller, 1, "", false},
    {"RejectWithF12Defers", 0x3FF, 0, true, 0, 1, Struct({0x81}, "5"), kCaller, -1,
     "0451123|5|1|0|0", false},
    {"RejectWithF12UnwatchedIgnores", 0x3FF & ~(1u << 5), 0, true, 0, 1, Struct({0x81}, "5"), kCaller,
     1, "", false},
    {"UnwelcomeCaller", 0x3FF, 0, false, 1, 1, Struct({0x81}, "5"), kCaller, -1, "0451123|5|1|0|0", true},
    {"NoCallerAudio", 0x3FF, 0, false, 0, 4, Struct({0x81}, "5"), Bytes{0}, 1, "<unknown>|5|1|0|0", false},
    {"NoCallerSpeech", 0x3FF, 0, false, 0, 16, Struct({0x81}, "5"), Bytes{0}, 1, "<?? ISDN>|5|1|0|0",
     false},
    {"EmptyCaller", 0x3FF, 0, false, 0, 16, Struct({0x81}, "5"), Struct({0x21, 0x83}, ""), 1,
     "<unknown>|5|1|0|0", false},
    {"InternationalNoCallerStays", 0x3FF, 0, false, 0, 16, Struct({0x91}, "4930125"), Bytes{0}, 1,
     "<int.ISDN>|4930125|1|0|0", false},
};

INSTANTIATE_TEST_SUITE_P(Klingowatch, WatchDecision, ::testing::ValuesIn(kWatchCases),
                         [](const ::testing::TestParamInfo<WatchCase>& i) {
                           return std::string(i.param.name);
                         });

TEST_F(KlingowatchTest, RepeatOfTheSameCallerIsReportedOnceAfterReinitialisation) {
  Start();
  window.initAfterEveryCall = true;
  auto reports = [&] {
    int n = 0;
    for (auto& e : window.log) n += e.rfind("NeuerAnruf", 0) == 0;
    return n;
  };
  const Bytes called = Struct({0x81}, "5");
  EXPECT_EQ(1, Call(1, called, kCaller));
  g_now += 4;
  EXPECT_EQ(-1, Call(1, called, kCaller));  // suppressed: left unanswered
  EXPECT_EQ(1, reports());
  g_now += 3;
  Call(1, called, kCaller);  // 3 s after the repeat: the repeat renewed the time
  EXPECT_EQ(1, reports());
  g_now += 5;
  Call(1, called, kCaller);
  EXPECT_EQ(2, reports());
  g_now += 1;
  Call(1, called, Struct({0x21, 0x83}, "0301"));  // another caller
  EXPECT_EQ(3, reports());

  window.initAfterEveryCall = false;
  Call(1, called, Struct({0x21, 0x83}, "0301"));
  EXPECT_EQ(4, reports());
}

TEST_F(KlingowatchTest, TracesTheCallAndItsEnd) {
  Start(true);
  window.rejectResult = 1;
  Call(1, Struct({0x81}, "5"), kCaller);
  EXPECT_TRUE(TraceHas("\n***  Incoming call: SI: 1, Add-SI: 0, Source/EAZ: 5\n"));
  EXPECT_TRUE(TraceHas("     origin: 0451123, info:  unbek. Nr ISDN Nr\n"));
  EXPECT_TRUE(TraceHas("\n -->> is not welcome <--\n"));
  EXPECT_TRUE(TraceHas("\n*257* VerbindungWurdeBeendet( 3490 ): FAC Code unknown in this network"));
}

TEST_F(KlingowatchTest, WithoutMainWindowCallsAreIgnored) {
  Start();
  SetMonitorWindow(nullptr);
  EXPECT_EQ(1, Call(1, Struct({0x81}, "5"), kCaller));
}

}  // namespace
