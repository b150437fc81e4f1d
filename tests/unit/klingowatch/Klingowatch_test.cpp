#include "monitor/Klingowatch.h"

#include <functional>

#include "monitor/MonitorWindow.h"
#include "unit/link/LinkFixture.h"
#include "util/LangText.h"

namespace {

// The texts 2408 to 2411 are pieces that are joined to one message, with %X and %s in the second
// of them. An id not listed gives an empty text.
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

// Seconds, moved on by hand and not set back between tests. That does no harm, as only the time
// between two calls counts and the last caller is forgotten in SetUp.
std::time_t g_now = 1000000;
std::time_t Now() { return g_now; }

class RecordingWindow : public MonitorWindow {
 public:
  unsigned watched = 0x3FF;
  bool initAfterEveryCall = false, rejectWithF12 = false;
  long dialer = 0;
  int rejectResult = 0;
  // The decision is given before the answer (as the main window does) instead of by
  // NeuerAnruf.
  bool quick = false;
  std::function<void()> onNeuerAnruf;
  std::vector<std::string> log;

  int CallDecision(const char*, const char*, unsigned char, unsigned char) override {
    return quick ? rejectResult : -1;
  }
  void NeuerAnruf(const char* caller, const char* called, unsigned char si, unsigned char addSi,
                  int* reject, const CallRef& ref) override {
    if (onNeuerAnruf) onNeuerAnruf();
    listed.push_back(ref.id);
    refs.push_back(ref);
    log.push_back(std::string("NeuerAnruf ") + caller + "|" + called + "|" + std::to_string(si) +
                  "|" + std::to_string(addSi) + "|" + std::to_string(*reject));
    *reject = quick ? 0 : rejectResult;  // the quick decision is not asked again
  }
  void AnrufBeendet() override { log.push_back("AnrufBeendet"); }
  void CallEnded(const CallRef& ref, std::uint32_t) override { ended.push_back(ref.id); }
  std::vector<std::uint32_t> listed, ended;  // call ids heard of, and whose end was told
  std::vector<CallRef> refs;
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
    // The last caller outlives the link object. Without this a call from the same number in an
    // earlier test could suppress one here.
    Klingowatch::ForgetLastCaller();
  }
  void TearDown() override {
    // The window is a member of the fixture and dies with it, so the global pointer must go first.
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
    // Without clearing, the loop below could pick up the response to an earlier call. Bytes 4 and
    // 5 are command and subcommand, 02 83 being CONNECT_RESP; the Reject word follows the 8-byte
    // header and the 4-byte PLCI, hence offset 12.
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

// Each message is a LISTEN_REQ of 26 bytes (1A 00), low byte first: command 05 80, message number
// 0 and then 1, controller 2 and then 1. The second one decides the link's controller.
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
  // Two more requests make four: the link also listens when there is no window to tell.
  Klingowatch alone(access, nullptr);
  EXPECT_EQ(4u, driver.puts.size());
}

TEST_F(KlingowatchTest, RefusedListenShowsTheListenError) {
  Start(true);
  BoxRecorder boxes;
  // A refusal by controller 2 is only traced. The same refusal by controller 1 brings the window
  // back and shows the box.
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
  // %04x takes the code and the first %s takes the text, which here is itself "%s" and is not
  // expanded again. The second %s, %n and %d stay, and %% becomes a single percent sign.
  EXPECT_EQ("0x3202/%s %s %n %d 100%", Klingowatch::FormatListenError("0x%04x/%s %s %n %d 100%%", 0x3202, "%s"));
  EXPECT_EQ("%", Klingowatch::FormatListenError("%", 1, "t"));
}

// called and calling are CAPI structures: lead bytes for the kind of number, then the digits.
// Bytes{0} is an empty structure, meaning that the network gave no number.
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

// The same decisions whether NeuerAnruf decides (before the answer) or the window's quick
// decision does; then the answer goes out before the pipeline runs.
TEST_P(WatchDecision, AnswersAndReports) {
  const WatchCase& c = GetParam();
  for (bool quick : {false, true}) {
    SCOPED_TRACE(quick ? "answer first" : "pipeline first");
    Start();
    Klingowatch::ForgetLastCaller();
    window.listed.clear();
    window.ended.clear();
    window.quick = quick;
    window.watched = c.watched;
    window.dialer = c.dialer;
    window.rejectWithF12 = c.f12;
    window.rejectResult = c.rejectResult;
    int answeredBefore = -1;  // CONNECT_RESPs out when the pipeline ran
    window.onNeuerAnruf = [&] {
      answeredBefore = 0;
      for (auto& p : driver.puts) answeredBefore += p.bytes[4] == 0x02 && p.bytes[5] == 0x83;
    };
    EXPECT_EQ(c.answer, Call(c.cip, c.called, c.calling));
    std::vector<std::string> expected;
    if (*c.neuerAnruf) expected.push_back(std::string("NeuerAnruf ") + c.neuerAnruf);
    if (c.posted) expected.push_back("PostCommand 129 1111");
    expected.push_back("AnrufBeendet");  // the caller hung up
    EXPECT_EQ(expected, window.log);
    if (*c.neuerAnruf) EXPECT_EQ(quick && c.answer >= 0 ? 1 : 0, answeredBefore);
    // A listed call names itself and its end is told once, with the same id.
    EXPECT_EQ(*c.neuerAnruf ? 1u : 0u, window.listed.size());
    if (!window.listed.empty()) EXPECT_NE(0u, window.listed[0]);
    EXPECT_EQ(window.listed, window.ended);
  }
}

// Must stand before the table that copies it, because objects in one file are initialised from top
// to bottom.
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
    // Control characters from the line never reach the list, the log or a command line.
    {"ControlCharactersBecomeBlanks", 0x3FF, 0, false, 0, 1, Struct({0x81}, "1\t5"),
     Struct({0x21, 0x83}, "0451\r\nATH\x01"), 1, "0451  ATH |1 5|1|0|0", false},
    {"InternationalNoCallerStays", 0x3FF, 0, false, 0, 16, Struct({0x91}, "4930125"), Bytes{0}, 1,
     "<int.ISDN>|4930125|1|0|0", false},
};

INSTANTIATE_TEST_SUITE_P(Klingowatch, WatchDecision, ::testing::ValuesIn(kWatchCases),
                         [](const ::testing::TestParamInfo<WatchCase>& i) {
                           return std::string(i.param.name);
                         });

// Seconds since the last call from this number decide. 4 s is suppressed and renews the time, so
// the next call, 7 s after the first but 3 s after the repeat, is suppressed too. After 5 s it is
// reported again.
TEST_F(KlingowatchTest, RepeatOfTheSameCallerIsReportedOnceAfterReinitialisation) {
  Start();
  window.initAfterEveryCall = true;
  auto reports = [&] {
    int n = 0;
    // rfind from position 0 asks whether the entry starts with the word.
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

  // With the setting off, the same caller is reported again although no time has passed at all.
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
  // 257 is the PLCI 0x101 in decimal; 3490 is the reason that Call sends when it hangs up.
  EXPECT_TRUE(TraceHas("\n*257* VerbindungWurdeBeendet( 3490 ): FAC Code unknown in this network"));
}

TEST_F(KlingowatchTest, WithoutMainWindowCallsAreIgnored) {
  Start();
  SetMonitorWindow(nullptr);
  // Nobody can decide on the call, so it is answered with ignore and not left ringing.
  EXPECT_EQ(1, Call(1, Struct({0x81}, "5"), kCaller));
}

}  // namespace

namespace {

// ---- calls that overlap ----------------------------------------------------------------

std::uint32_t g_ticks = 0;
// The milliseconds for the time limits of calls. It replaces the base fixture's tick clock and
// therefore has to be set after the base SetUp.
std::uint32_t OverlapTicks() { return g_ticks; }

// The answers a run of calls got: PLCI -> Reject of its CONNECT_RESP (with its message
// number checked against the CONNECT_IND's), and the PLCIs of DISCONNECT_REQs.
class OverlapTest : public KlingowatchTest {
 protected:
  void SetUp() override {
    KlingowatchTest::SetUp();
    g_ticks = 1000;
    SetClock(OverlapTicks, Now);
  }
  // Call n (1, 2, ...): PLCI 0x100 * n + 1, from caller 0451000 + n to "5".
  static std::uint32_t Plci(int n) { return 0x100u * n + 1; }
  // A message number of its own for each call, so that Answers can check that a response belongs
  // to the right CONNECT_IND.
  static std::uint16_t Number(int n) { return (std::uint16_t)(0x40 + n); }
  void Ring(int n) {
    Deliver(ConnectInd(Plci(n), 1, Struct({0x81}, "5"),
                       Struct({0x21, 0x83}, "045100" + std::to_string(n)), Number(n)));
  }
  // The same message as in Ended, but with reason 0x3490, as when the caller gives up before an
  // answer.
  void HangUp(int n) { Deliver(Msg(0x04, 0x82, 0x0200).d(Plci(n)).w(0x3490).Build()); }
  // The line's answer to a response: DISCONNECT_IND (Reason 0) for the call.
  void Ended(int n) { Deliver(Msg(0x04, 0x82, 0x0300).d(Plci(n)).w(0).Build()); }
  // "n:reject" for every CONNECT_RESP, "n:disc" for every DISCONNECT_REQ, in order.
  std::vector<std::string> Answers() {
    // The call's number is taken back from the PLCI: 0x201 shifted right by 8 gives 2. The list
    // covers everything sent since the last ClearPuts, not just the latest step.
    std::vector<std::string> out;
    for (auto& p : driver.puts) {
      std::uint32_t plci = capi::Get32(p.bytes.data() + 8);
      int n = (int)(plci >> 8);
      if (p.bytes[4] == 0x02 && p.bytes[5] == 0x83) {
        EXPECT_EQ(Number(n), capi::Get16(p.bytes.data() + 6)) << "CONNECT_RESP of call " << n;
        out.push_back(std::to_string(n) + ":" + std::to_string(capi::Get16(p.bytes.data() + 12)));
      }
      if (p.bytes[4] == 0x04 && p.bytes[5] == 0x80) out.push_back(std::to_string(n) + ":disc");
    }
    return out;
  }
  // Skips the 11 characters of "NeuerAnruf " and takes the 7 digits of the caller, which fits
  // calls 1 to 9.
  std::vector<std::string> Reports() {
    std::vector<std::string> out;
    for (auto& e : window.log)
      if (e.rfind("NeuerAnruf", 0) == 0) out.push_back(e.substr(11, 7));
      else if (e.rfind("PostCommand", 0) == 0 || e == "AnrufBeendet") out.push_back(e);
    return out;
  }
};

struct OverlapCase {
  const char* name;
  bool f12;
  int calls;
  int unwanted;  // the call (1 ...) marked for rejection, 0 none
  std::vector<std::string> reports;
  std::vector<std::string> answersAtOnce;
};

class OverlappingCalls : public OverlapTest, public ::testing::WithParamInterface<OverlapCase> {};

// Every call is evaluated in arrival order while the others ring; an unwanted one is
// rejected, the welcome ones are ignored at once or at the end of the ringing phase.
TEST_P(OverlappingCalls, AreEachEvaluatedAndAnswered) {
  const OverlapCase& c = GetParam();
  for (bool quick : {false, true}) {
  SCOPED_TRACE(quick ? "answer first" : "pipeline first");
  Start();
  window.quick = quick;
  window.rejectWithF12 = c.f12;
  for (int n = 1; n <= c.calls; ++n) {
    window.rejectResult = n == c.unwanted;
    Ring(n);
  }
  EXPECT_EQ(c.reports, Reports());
  EXPECT_EQ(c.answersAtOnce, Answers());
  EXPECT_EQ((unsigned)c.calls, watch->CallsInProgress());
  EXPECT_EQ((unsigned)c.calls - 1, watch->CallLinkCount());

  // The posted reject command: accept the unwanted call, then clear it.
  std::vector<std::string> expected = c.answersAtOnce;
  if (c.unwanted) {
    watch->AnswerRingingCall(0);
    watch->HangUpCall(1);
    expected.push_back(std::to_string(c.unwanted) + ":0");
    expected.push_back(std::to_string(c.unwanted) + ":disc");
  }
  // The end of the ringing phase ignores every call still deferred.
  int ignored = watch->IgnoreRingingCalls();
  if (c.f12)
    for (int n = 1; n <= c.calls; ++n)
      if (n != c.unwanted) expected.push_back(std::to_string(n) + ":1");
  EXPECT_EQ(c.f12 ? c.calls - (c.unwanted ? 1 : 0) : 0, ignored);
  EXPECT_EQ(expected, Answers());
  EXPECT_FALSE(watch->AnyCallUnanswered());
  for (int n = 1; n <= c.calls; ++n) Ended(n);
  EXPECT_EQ(0u, watch->CallsInProgress());
  }
}

// In the third case calls 1 and 3 are ignored on arrival, while 2 stays open until the posted
// command accepts and clears it.
const OverlapCase kOverlapCases[] = {
    {"TwoDeferred", true, 2, 0, {"0451001", "0451002"}, {}},
    {"ThreeDeferredTheThirdUnwanted", true, 3, 3,
     {"0451001", "0451002", "0451003", "PostCommand 129 1111"}, {}},
    {"ThreeIgnoredAtOnceTheSecondUnwanted", false, 3, 2,
     {"0451001", "0451002", "PostCommand 129 1111", "0451003"}, {"1:1", "3:1"}},
    {"TwoIgnoredAtOnce", false, 2, 0, {"0451001", "0451002"}, {"1:1", "2:1"}},
};

INSTANTIATE_TEST_SUITE_P(Klingowatch, OverlappingCalls, ::testing::ValuesIn(kOverlapCases),
                         [](const ::testing::TestParamInfo<OverlapCase>& i) {
                           return std::string(i.param.name);
                         });

TEST_F(OverlapTest, F12WithTwoCallsRingingRejectsTheNewestThenTheOther) {
  Start();
  window.rejectWithF12 = true;
  Ring(1);
  Ring(2);
  watch->AnswerRingingCall(0);
  watch->HangUpCall(1);
  EXPECT_EQ((std::vector<std::string>{"2:0", "2:disc"}), Answers());
  EXPECT_TRUE(watch->AnyCallUnanswered());
  watch->AnswerRingingCall(0);
  watch->HangUpCall(1);
  EXPECT_EQ((std::vector<std::string>{"2:0", "2:disc", "1:0", "1:disc"}), Answers());
  // Nothing rings any more: neither the answer nor the hang-up sends anything, while the
  // two calls are being cleared and after they ended.
  EXPECT_FALSE(watch->AnswerRingingCall(0).any);
  watch->HangUpCall(1);
  EXPECT_EQ(4u, Answers().size());
  Ended(1);
  Ended(2);
  driver.ClearPuts();
  EXPECT_FALSE(watch->AnswerRingingCall(0).any);
  watch->HangUpCall(1);
  EXPECT_TRUE(driver.puts.empty()) << Hex(driver.puts[0].bytes);
}

// The reject answer names the call it went to, on either controller, so that the window
// marks that call's line; an unwanted call whose automatic reject is due says so.
TEST_F(OverlapTest, TheRejectAnswerNamesItsCall) {
  Start();
  window.rejectWithF12 = true;
  window.quick = true;
  Ring(1);
  Deliver(ConnectInd(0x202, 1, Struct({0x81}, "5"), Struct({0x21, 0x83}, "0451002"), 0x42));  // controller 2
  window.rejectResult = 1;
  Ring(3);
  window.rejectResult = 0;
  ASSERT_EQ(3u, window.refs.size());
  EXPECT_EQ(2u, window.refs[1].controller);
  Klingowatch::AnsweredCall a = watch->AnswerRingingCall(0);  // the automatic reject first
  EXPECT_TRUE(a.any && a.unwanted);
  EXPECT_EQ(window.refs[2].id, a.ref.id);
  for (int i : {1, 0}) {
    a = watch->AnswerRingingCall(0);
    EXPECT_TRUE(a.any);
    EXPECT_FALSE(a.unwanted);
    EXPECT_EQ(window.refs[i].id, a.ref.id);
    EXPECT_EQ(window.refs[i].controller, a.ref.controller);
  }
  EXPECT_FALSE(watch->AnswerRingingCall(0).any);
}

TEST_F(OverlapTest, AnUnwantedCallIsRejectedFirstThoughANewerOneRings) {
  Start();
  window.rejectWithF12 = true;
  window.rejectResult = 1;
  Ring(1);  // unwanted: the reject command is on its way
  window.rejectResult = 0;
  Ring(2);
  watch->AnswerRingingCall(0);
  watch->AnswerRingingCall(0);  // the user's F12 for the newest
  watch->HangUpCall(1);
  watch->HangUpCall(1);
  // The marked call 1 goes before the newer 2, and the two hang-ups follow in the order of the
  // answers. Otherwise the posted command would hit a welcome caller.
  EXPECT_EQ((std::vector<std::string>{"1:0", "2:0", "1:disc", "2:disc"}), Answers());
}

TEST_F(OverlapTest, TheRingingPhaseEndsWithTheLastRingingCall) {
  Start();
  window.rejectWithF12 = true;
  Ring(1);
  Ring(2);
  window.log.clear();
  HangUp(2);  // the newest caller gives up: the older call still rings
  // log[0] is read only if the check fails, and then the log has an entry.
  EXPECT_TRUE(window.log.empty()) << window.log[0];
  EXPECT_TRUE(watch->AnyCallUnanswered());
  watch->AnswerRingingCall(0);  // F12 now rejects the older call
  EXPECT_EQ((std::vector<std::string>{"1:0"}), Answers());
  Ended(1);
  EXPECT_EQ((std::vector<std::string>{"AnrufBeendet"}), window.log);
}

TEST_F(OverlapTest, CallLinksAreUsedAgainAndBoundedInNumber) {
  Start();
  for (int round = 0; round < 3; ++round) {
    Ring(1);
    Ring(2);
    Ring(3);
    for (int n = 1; n <= 3; ++n) Ended(n);
  }
  EXPECT_EQ(2u, watch->CallLinkCount());
  int reported = 0;
  for (auto& e : window.log) reported += e.rfind("NeuerAnruf", 0) == 0;
  EXPECT_EQ(9, reported);

  // Beyond the bound a call is still listed and answered at once (ignored, welcome or not:
  // it cannot be deferred or rejected later); its end is told with it.
  for (bool quick : {false, true}) {
    SCOPED_TRACE(quick ? "answer first" : "pipeline first");
    Start();
    window.quick = quick;
    window.rejectWithF12 = true;
    for (int n = 1; n <= (int)Klingowatch::kMaxCalls + 1; ++n) Ring(n);
    EXPECT_EQ(Klingowatch::kMaxCalls + 1, watch->CallsInProgress());
    driver.ClearPuts();
    window.log.clear();
    window.listed.clear();
    window.ended.clear();
    int n = Klingowatch::kMaxCalls + 2;
    Ring(n);
    window.rejectResult = 1;
    Ring(n + 1);
    window.rejectResult = 0;
    EXPECT_EQ((std::vector<std::string>{std::to_string(n) + ":1", std::to_string(n + 1) + ":1"}), Answers());
    EXPECT_EQ((std::vector<std::string>{"NeuerAnruf 045100" + std::to_string(n) + "|5|1|0|0",
                                        "NeuerAnruf 045100" + std::to_string(n + 1) + "|5|1|0|0"}),
              window.log)
        << "no reject may be posted for a call without a link";
    EXPECT_EQ(2u, window.listed.size());
    EXPECT_EQ(window.listed, window.ended);
    EXPECT_EQ(Klingowatch::kMaxCalls + 1, watch->CallsInProgress());
    for (int k = 1; k <= (int)Klingowatch::kMaxCalls + 1; ++k) Ended(k);
  }
}

// A call the line has forgotten is given up, and the next call is taken as ever.
TEST_F(OverlapTest, ACallWhoseEndNeverComesIsGivenUp) {
  Start();
  window.rejectWithF12 = true;
  Ring(1);
  watch->IgnoreRingingCalls();  // its DISCONNECT_IND never arrives
  // One millisecond short of the limit the call is kept; reaching the limit exactly gives it up.
  g_ticks += Klingowatch::kGiveUpMs - 1;
  watch->CheckCalls();
  EXPECT_EQ(1u, watch->CallsInProgress());
  g_ticks += 1;
  watch->CheckCalls();
  EXPECT_EQ(0u, watch->CallsInProgress());
  Ring(2);
  EXPECT_EQ(0u, watch->CallLinkCount());  // the listening link took it again
  EXPECT_TRUE(watch->AnyCallUnanswered());

  // A deferred call rings at most as long as the network lets it, then it is ignored.
  g_ticks += Klingowatch::kMaxRingMs;
  watch->CheckCalls();
  EXPECT_EQ((std::vector<std::string>{"1:1", "2:1"}), Answers());

  // An accepted call is cleared before it is given up.
  Ended(2);
  Ring(3);
  watch->AnswerRingingCall(0);
  // An accepted call takes two rounds: the first limit sends the disconnect and keeps the call,
  // and only a second full limit without an end from the line drops it.
  g_ticks += Klingowatch::kGiveUpMs;
  watch->CheckCalls();
  EXPECT_EQ((std::vector<std::string>{"1:1", "2:1", "3:0", "3:disc"}), Answers());
  EXPECT_EQ(1u, watch->CallsInProgress());
  g_ticks += Klingowatch::kGiveUpMs;
  watch->CheckCalls();
  EXPECT_EQ(0u, watch->CallsInProgress());
}

}  // namespace
