// The check of both B channels: the outcome per channel from what the driver answers, the
// four-second window and the progress steps, cancelling, the clearing by EndLineCheck, the
// cases in which no check starts, and a call offered to the check's own access.
#include "link/ISDNLineCheck.h"

#include <map>

#include "unit/link/LinkFixture.h"
#include "util/LangText.h"

namespace {

// Stands in for the language table, so results can be compared with fixed strings. An id outside
// the four known ones gives an empty string.
std::string Texts(unsigned id) {
  switch (id) {
    case 2500: return "&Close";
    case 2501: return ">> busy <<";
    case 2502: return "* free *";
    case 2503: return "can not check";
  }
  return "";
}

// Simulated time in milliseconds. SetUp sets it to 0, and after that it moves only in PumpAndSleep
// and Pause, so a four-second check runs instantly. It is global because SetClock takes a plain
// function, FakeTicks, which has no fixture to read from.
std::uint32_t g_ticks = 0;
// Binary mode keeps the bytes as written. A file that can't be opened gives an empty string, so a
// missing trace shows up as a failed search.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}
std::uint32_t FakeTicks() { return g_ticks; }

// Plays the program around the check: each pump lets 200 ms pass (or pumpMs) and hands the
// driver what the script holds for that pump.
class ScriptHost : public LineCheckHost {
 public:
  // At 200 ms a full window of 4000 ms takes 20 pumps. A test that needs finer steps lowers this
  // before it starts the check.
  std::uint32_t pumpMs = 200;
  int pumps = 0;
  // pumps counts upwards from 1 at the first comparison, so -1 means the check is not cancelled.
  int cancelAtPump = -1;
  std::map<int, std::vector<Bytes>> script;  // pump number -> messages for the application
  std::vector<Bytes> onFirstPause;            // queued when the clearing wait starts
  // Not owned. SetUp points it at the fixture's driver, and it must be set before the first pump
  // or pause that has messages to queue.
  ScriptedCapi* driver = nullptr;
  std::string traceDir;

  bool mainEnabled = true, dialogOpen = false, cancelled = false, waitCursor = false;
  int dialogsOpened = 0, modalRuns = 0, pauses = 0, waitCursorShown = 0;
  struct Step {
    int channel, count;
    std::uint32_t ticks;
  };
  // Each entry carries the simulated time at which it was shown, which lets a test measure the gap
  // between steps.
  std::vector<Step> progress;
  std::vector<std::string> results;  // channel 1, channel 2, button
  std::vector<std::string> events;

  // The channel counts from 0 here, while ShowProgress and LastProgress number the channels 1 and
  // 2. An empty traceDir gives an empty name, the setting of all tests but the trace test.
  std::string TraceFile(int channel) override {
    return traceDir.empty() ? "" : traceDir + (channel ? "Klingo.tr1" : "Klingo.tr0");
  }
  void RedrawMainWindow() override { events.push_back("redraw"); }
  void EnableMainWindow(bool enable) override {
    mainEnabled = enable;
    events.push_back(enable ? "enable" : "disable");
  }
  void ProcessWaiting() override { events.push_back("process"); }
  void PumpAndSleep() override {
    // Counted first, so script[1] belongs to the first pump. Looking up a pump without an entry
    // creates an empty one, and nothing is queued.
    ++pumps;
    for (const Bytes& m : script[pumps]) driver->Queue(1, m);
    if (pumps == cancelAtPump) {
      cancelled = true;
      mainEnabled = true;  // the button gives the main window back at once
    }
    // Time moves after the messages are queued, so answers from pump 1 are already waiting when
    // the clock reads 200.
    g_ticks += pumpMs;
  }
  void Pause() override {
    // The counter is not reset between phases, so the messages go out once in the host's life, and
    // onFirstPause must be filled before that first pause.
    if (pauses++ == 0)
      for (const Bytes& m : onFirstPause) driver->Queue(1, m);
    // A wait measured on the simulated clock could not end without this step. One second of
    // clearing takes 20 pauses.
    g_ticks += 50;
  }
  void WaitCursor(bool on) override {
    waitCursor = on;
    if (on) ++waitCursorShown;
  }
  void OpenDialog() override {
    dialogOpen = true;
    ++dialogsOpened;
    events.push_back("open");
  }
  void ShowProgress(int channel, int count) override { progress.push_back({channel, count, g_ticks}); }
  bool Cancelled() override { return cancelled; }
  // Replaces the whole list, so three entries prove that results were shown, and an empty list
  // proves that they were not.
  void ShowResults(const std::string& c1, const std::string& c2, const std::string& close) override {
    results = {c1, c2, close};
    events.push_back("results");
  }
  // Returns at once instead of waiting for the user, so StartLineCheck runs on to its end within
  // the test.
  void RunDialog() override {
    ++modalRuns;
    events.push_back("modal");
  }
  void CloseDialog() override {
    dialogOpen = false;
    events.push_back("close");
  }

  // Gives the count shown last, not the highest, and 0 for a channel that showed no progress.
  int LastProgress(int channel) const {
    int last = 0;
    for (const Step& s : progress)
      if (s.channel == channel) last = s.count;
    return last;
  }
};

// CONNECT_CONF. Info 0 accepts the call and plci is its new identifier. The refusals in these
// tests pass 1 instead, the bare controller number, because no connection was created.
Bytes Conf(std::uint32_t plci, std::uint16_t info) { return Msg(0x02, 0x81).d(plci).w(info).Build(); }
Bytes DisconnectInd(std::uint32_t plci, std::uint16_t reason) {
  return Msg(0x04, 0x82).d(plci).w(reason).Build();
}
Bytes DisconnectConf(std::uint32_t plci) { return Msg(0x04, 0x81).d(plci).w(0).Build(); }
// INFO_IND for information element 0x08, the cause. The second octet is 0xA2 in every message, so
// the first one alone makes the difference between the outcomes: 0x8A and 0xD9 read busy, 0x90
// leaves the channel undecided.
Bytes CauseInd(std::uint32_t plci, std::uint8_t cause) {
  return Msg(0x08, 0x82).d(plci).w(0x0008).s({cause, 0xA2}).Build();
}

// The low byte is controller 1 and the next byte numbers the connection, so the two test calls
// differ only in that second byte.
constexpr std::uint32_t kPlci1 = 0x101, kPlci2 = 0x201;
const char* const kBusy = ">> busy <<";
const char* const kFree = "* free *";
const char* const kCannot = "can not check";

class LineCheckTest : public LinkTest {
 protected:
  // The base class comes first because the driver is scripted there. The clock must start at 0,
  // since the tests compare g_ticks directly with 4000.
  void SetUp() override {
    LinkTest::SetUp();
    g_ticks = 0;
    SetClock(FakeTicks, nullptr);
    SetLangTextProvider(Texts);
    host.driver = &driver;
    SetLineCheckHost(&host);
  }
  void TearDown() override {
    // Must come first: removing the links waits and reports through the host, and sends to the
    // driver. The host pointer is cleared only afterwards, before the fixture that owns the host
    // is destroyed.
    EndLineCheck(1);
    SetLineCheckHost(nullptr);
    SetLangTextProvider(nullptr);
    LinkTest::TearDown();
  }

  // The messages of this kind the program put, in order (CAPI 2.0 codes).
  std::vector<Bytes> Puts(std::uint8_t command, std::uint8_t subcommand) const {
    // Bytes 4 and 5 of a CAPI message hold command and subcommand, after the length and the
    // application id. The result holds copies, so it outlives a later ClearPuts.
    std::vector<Bytes> out;
    for (const auto& p : driver.puts)
      if (p.bytes[4] == command && p.bytes[5] == subcommand) out.push_back(p.bytes);
    return out;
  }
  // The header is 8 bytes long, so the PLCI is read at offset 8. A link that was given no PLCI
  // appears as 0.
  std::vector<std::uint32_t> DisconnectRequests() const {
    std::vector<std::uint32_t> plcis;
    for (const Bytes& b : Puts(0x04, 0x80)) plcis.push_back(capi::Get32(b.data() + 8));
    return plcis;
  }

  ScriptHost host;
};

// ---- the outcome per channel -----------------------------------------------------------------

struct OutcomeCase {
  // Also becomes the last part of the test's name, so it must be unique and made of letters and
  // digits.
  const char* name;
  std::vector<Bytes> answers;  // what the driver answers to both test calls, in order
  const char* channel1;
  const char* channel2;
  bool decidedEarly;  // both channels decided before the four seconds were over
  std::vector<std::uint32_t> cleared;  // the PLCIs of the clearing requests after the results
};

// Lets googletest name the case in a failure instead of dumping its raw bytes.
void PrintTo(const OutcomeCase& c, std::ostream* os) { *os << c.name; }

class LineCheckOutcome : public LineCheckTest, public ::testing::WithParamInterface<OutcomeCase> {};

TEST_P(LineCheckOutcome, ShowsEachChannelAndClearsBoth) {
  const OutcomeCase& c = GetParam();
  // All answers arrive in the first pump. A pair that is decided by them can finish long before
  // 4000, while an undecided channel keeps the check running through about 20 pumps.
  host.script[1] = c.answers;
  ASSERT_EQ(1, StartLineCheck(access));
  ASSERT_EQ(3u, host.results.size()) << "no results shown";
  EXPECT_EQ(c.channel1, host.results[0]);
  EXPECT_EQ(c.channel2, host.results[1]);
  EXPECT_EQ("&Close", host.results[2]);
  if (c.decidedEarly)
    EXPECT_LT(g_ticks, 4000u) << "both channels were decided, the check should not wait";
  else
    EXPECT_GE(g_ticks, 4000u) << "an undecided channel counts as free only after four seconds";
  // Read before EndLineCheck is called, so these requests come from StartLineCheck itself.
  EXPECT_EQ(c.cleared, DisconnectRequests());
  EXPECT_EQ(1, host.modalRuns);
  EXPECT_FALSE(host.dialogOpen);
  EXPECT_TRUE(host.mainEnabled);
  EXPECT_EQ(1, EndLineCheck(1));
  EXPECT_EQ(nullptr, LineCheckLink(0));
  EXPECT_EQ(nullptr, LineCheckLink(1));
}

// Refusals 0x2003 and 0x3201 read as cannot check, 0x3303 as busy. A disconnect with 0x34A2 reads
// busy, but 0x3490 leaves the channel undecided. A refused call has no PLCI, so its clearing
// request carries 0, as in {0, kPlci2}.
const OutcomeCase kOutcomes[] = {
    {"BothBusy",
     {Conf(kPlci1, 0), DisconnectInd(kPlci1, 0x34A2), Conf(kPlci2, 0), DisconnectInd(kPlci2, 0x34A2)},
     kBusy, kBusy, true, {kPlci1, kPlci2}},
    {"BothFree", {Conf(kPlci1, 0), Conf(kPlci2, 0)}, kFree, kFree, false, {kPlci1, kPlci2}},
    {"FirstWithoutPlciSecondFree", {Conf(1, 0x2003), Conf(kPlci2, 0)}, kCannot, kFree, false,
     {0, kPlci2}},
    // The refused link must not take the second call's confirmation for its own.
    {"FirstWithoutPlciSecondBusy",
     {Conf(1, 0x2003), Conf(kPlci2, 0), DisconnectInd(kPlci2, 0x34A2)}, kCannot, kBusy, true,
     {0, kPlci2}},
    {"ControllerErrorOnBoth", {Conf(1, 0x3201), Conf(1, 0x3201)}, kCannot, kCannot, true, {0, 0}},
    {"OtherRefusalIsBusy", {Conf(1, 0x3303), Conf(kPlci2, 0)}, kBusy, kFree, false, {0, kPlci2}},
    {"CauseNoChannelAndCongestion",
     {Conf(kPlci1, 0), CauseInd(kPlci1, 0x8A), Conf(kPlci2, 0), CauseInd(kPlci2, 0xD9)}, kBusy,
     kBusy, true, {kPlci1, kPlci2}},
    // Other causes and a normal clearing decide nothing: after four seconds that reads free.
    {"OtherCauseAndNormalClearing",
     {Conf(kPlci1, 0), CauseInd(kPlci1, 0x90), Conf(kPlci2, 0), DisconnectInd(kPlci2, 0x3490)},
     kFree, kFree, false, {kPlci1, kPlci2}},
};

INSTANTIATE_TEST_SUITE_P(Cases, LineCheckOutcome, ::testing::ValuesIn(kOutcomes),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LineCheckTexts, ResultAndProgress) {
  // The function returns a text id, not the text. States 0 and 1 and an unknown one such as 99 all
  // fall to 2502, free; only 2 and 3 have texts of their own.
  const std::pair<std::int32_t, unsigned> cases[] = {{0, 2502}, {2, 2501}, {3, 2503}, {1, 2502}, {99, 2502}};
  for (const auto& c : cases) EXPECT_EQ(c.second, LineCheckResultText(c.first)) << "state " << c.first;
  EXPECT_EQ("\x8C\x8C\x8C", LineCheckProgress(3));
  EXPECT_EQ("", LineCheckProgress(0));
}

// ---- the calls, the window and the progress --------------------------------------------------

TEST_F(LineCheckTest, DialsTwoSpeechCallsToTheTestNumberAtOnce) {
  host.script[1] = {Conf(kPlci1, 0), Conf(kPlci2, 0)};
  StartLineCheck(access);
  std::vector<Bytes> dials = Puts(0x02, 0x80);
  ASSERT_EQ(2u, dials.size());
  for (const Bytes& d : dials) {
    // controller 1, CIP 1, called number 0x80 "1111111", B protocol 1/1/0 (42 bytes).
    EXPECT_EQ(42u, d.size()) << Hex(d);
    // Controller at offset 8, CIP at 12, then the called number at 14: length byte 08, type byte
    // 80 and seven ASCII ones, 9 bytes in all, which ends at 23.
    EXPECT_EQ(1u, capi::Get32(d.data() + 8));
    EXPECT_EQ(1u, capi::Get16(d.data() + 12));
    EXPECT_EQ("08 80 31 31 31 31 31 31 31", Hex(Bytes(d.begin() + 14, d.begin() + 23)));
  }
  // Both went out first, before the dialog opened and the waiting began.
  EXPECT_EQ(0x02, driver.puts[0].bytes[4]);
  EXPECT_EQ(0x02, driver.puts[1].bytes[4]);
  const std::vector<std::string> start = {"redraw", "open", "process", "disable"};
  EXPECT_EQ(start, std::vector<std::string>(host.events.begin(), host.events.begin() + 4));
}

TEST_F(LineCheckTest, ProgressStopsForADecidedChannelAndStepsAreAtLeast130MsApart) {
  // Pumps of 50 ms are finer than the step limit, so the check itself sets the spacing: 50 and 100
  // are too early, 150 is the first time above 130. Pump 9 starts at 400, which leaves room for
  // steps on channel 1 before its refusal.
  host.pumpMs = 50;
  // Channel 1 is refused only after a few steps.
  host.script[9] = {Conf(1, 0x2003), Conf(kPlci2, 0)};
  StartLineCheck(access);
  ASSERT_FALSE(host.progress.empty());
  // Both channels of one step share its time; two steps are more than 130 ms apart.
  for (std::size_t i = 1; i < host.progress.size(); ++i) {
    std::uint32_t gap = host.progress[i].ticks - host.progress[i - 1].ticks;
    if (gap != 0) {
      EXPECT_GT(gap, 130u) << "step " << i;
    }
  }
  int last1 = host.LastProgress(1), last2 = host.LastProgress(2);
  EXPECT_GT(last1, 0) << "channel 1 showed progress until its refusal";
  EXPECT_GT(last2, last1) << "channel 2 goes on after channel 1 was refused";
  // 4000 / 150 gives about 26 steps, so 20 leaves some slack.
  EXPECT_GE(last2, 20) << "four seconds in steps of 150 ms";
  EXPECT_EQ(kCannot, host.results[0]);
  EXPECT_EQ(kFree, host.results[1]);
}

TEST_F(LineCheckTest, CancelClosesWithoutResultsAndEndLineCheckClearsBothCalls) {
  host.script[1] = {Conf(kPlci1, 0), Conf(kPlci2, 0)};
  host.cancelAtPump = 3;
  // A cancelled check still returns 1, because it did start. Its links stay until EndLineCheck
  // removes them.
  ASSERT_EQ(1, StartLineCheck(access));
  EXPECT_TRUE(host.results.empty());
  EXPECT_EQ(0, host.modalRuns);
  EXPECT_FALSE(host.dialogOpen);
  EXPECT_LT(g_ticks, 4000u);
  EXPECT_TRUE(DisconnectRequests().empty()) << "cancelled: no clearing requests yet";
  ASSERT_NE(nullptr, LineCheckLink(0));

  // Queued at the first pause, so the driver's answers arrive while EndLineCheck is waiting, after
  // its clearing requests went out.
  host.onFirstPause = {DisconnectConf(kPlci1), DisconnectInd(kPlci1, 0), DisconnectConf(kPlci2),
                       DisconnectInd(kPlci2, 0)};
  host.events.clear();
  std::uint32_t before = g_ticks;
  EXPECT_EQ(1, EndLineCheck(1));
  EXPECT_EQ((std::vector<std::uint32_t>{kPlci1, kPlci2}), DisconnectRequests());
  std::vector<std::uint32_t> answered;
  for (const Bytes& b : Puts(0x04, 0x83)) answered.push_back(capi::Get32(b.data() + 8));
  EXPECT_EQ((std::vector<std::uint32_t>{kPlci1, kPlci2}), answered)
      << "the clearing is answered before the links go";
  // Both answers came in the first pause, yet the wait still lasts its full second.
  EXPECT_GE(g_ticks - before, 1000u);
  EXPECT_EQ(1, host.waitCursorShown);
  EXPECT_FALSE(host.waitCursor);
  EXPECT_EQ("disable", host.events.front());
  EXPECT_TRUE(host.mainEnabled);
  EXPECT_EQ(nullptr, LineCheckLink(0));
  EXPECT_EQ(nullptr, LineCheckLink(1));
}

TEST_F(LineCheckTest, EndLineCheckWithoutForceRemovesOnlyDecidedChannels) {
  // Channel 1 is accepted and then hears nothing, so it stays undecided although it is shown as
  // free. Channel 2 is decided as busy.
  host.script[1] = {Conf(kPlci1, 0), Conf(kPlci2, 0), DisconnectInd(kPlci2, 0x34A2)};
  StartLineCheck(access);
  // StartLineCheck has already sent clearing requests with the results. Dropping them leaves just
  // those of EndLineCheck to compare.
  driver.ClearPuts();
  EXPECT_EQ(0, EndLineCheck(0));
  EXPECT_EQ((std::vector<std::uint32_t>{kPlci2}), DisconnectRequests());
  EXPECT_NE(nullptr, LineCheckLink(0));
  EXPECT_EQ(nullptr, LineCheckLink(1));
  EXPECT_EQ(1, EndLineCheck(1));
  EXPECT_EQ(1, EndLineCheck(1)) << "nothing left: nothing to do";
}

// ---- when no check starts --------------------------------------------------------------------

TEST_F(LineCheckTest, ASecondCheckWhileTheLinksExistDialsNothing) {
  host.script[1] = {Conf(kPlci1, 0), Conf(kPlci2, 0)};
  ASSERT_EQ(1, StartLineCheck(access));
  driver.ClearPuts();
  EXPECT_EQ(0, StartLineCheck(access));
  EXPECT_TRUE(driver.puts.empty());
  EXPECT_EQ(1, host.dialogsOpened);
}

TEST_F(LineCheckTest, NoCheckWithoutHostAccessOrValidBinding) {
  SetLineCheckHost(nullptr);
  EXPECT_EQ(0, StartLineCheck(access));
  SetLineCheckHost(&host);
  EXPECT_EQ(0, StartLineCheck(nullptr));
  BoxRecorder boxes;
  // Set after the fixture's access was created, so the failure hits the new access below and
  // leaves the other one bound.
  driver.loadFails = true;
  CAPIAccess unbound(1, 3, 2048, nullptr);
  EXPECT_EQ(0, StartLineCheck(&unbound));
  EXPECT_TRUE(driver.puts.empty());
  EXPECT_EQ(0, host.dialogsOpened);
  EXPECT_EQ(nullptr, LineCheckLink(0));
}

TEST_F(LineCheckTest, AnUnregisteredAccessReadsCannotCheckNotFree) {
  BoxRecorder boxes;
  // The library loads but registration is refused: the access is valid without being registered.
  // The check therefore starts and returns 1, with both channels decided before any pump.
  driver.registerResult = 0x1001;
  CAPIAccess unregistered(1, 3, 2048, nullptr);
  ASSERT_TRUE(unregistered.IsValid());
  ASSERT_EQ(1, StartLineCheck(&unregistered));
  EXPECT_TRUE(driver.puts.empty());
  EXPECT_EQ(0, host.pumps) << "nothing to wait for";
  ASSERT_EQ(3u, host.results.size());
  EXPECT_EQ(kCannot, host.results[0]);
  EXPECT_EQ(kCannot, host.results[1]);
  // The local access is destroyed before TearDown runs, so the links started on it must be removed
  // here.
  EndLineCheck(1);
}

// ---- a call offered to the check's access ----------------------------------------------------

TEST_F(LineCheckTest, AnOfferedCallIsIgnoredAndTheCheckGoesOn) {
  const std::uint32_t kOffered = 0x301;
  // The offered call arrives when channel 1 has been refused and has no PLCI, and channel 2 is
  // still unconfirmed. Neither may take 0x301 as its own, or the outcome and the clearing requests
  // below would change.
  host.script[1] = {Conf(1, 0x2003),
                    ConnectInd(kOffered, 16, Struct({0x81}, "5"), Struct({0x21, 0x83}, "0451123")),
                    Conf(kPlci2, 0), DisconnectInd(kOffered, 0), DisconnectInd(kPlci2, 0x34A2)};
  ASSERT_EQ(1, StartLineCheck(access));
  std::vector<Bytes> answers = Puts(0x02, 0x83);
  ASSERT_EQ(1u, answers.size()) << "exactly one answer to the offered call";
  EXPECT_EQ(kOffered, capi::Get32(answers[0].data() + 8));
  EXPECT_EQ(1u, capi::Get16(answers[0].data() + 12)) << "ignored (rings on), never accepted";
  std::vector<Bytes> released = Puts(0x04, 0x83);
  ASSERT_FALSE(released.empty());
  // First in the list because its disconnect is queued ahead of the one for channel 2.
  EXPECT_EQ(kOffered, capi::Get32(released[0].data() + 8)) << "its DISCONNECT_IND is answered";
  EXPECT_EQ(kCannot, host.results[0]);
  EXPECT_EQ(kBusy, host.results[1]);
  // The clearing requests are the test calls', not the offered call's.
  EXPECT_EQ((std::vector<std::uint32_t>{0, kPlci2}), DisconnectRequests());
}

// ---- trace files -----------------------------------------------------------------------------

TEST_F(LineCheckTest, EachChannelTracesToItsOwnFileWhenTracing) {
  host.traceDir = ::testing::TempDir() + "linecheck_";
  // Text left from an earlier run could satisfy the searches below, so old files go first.
  std::remove((host.traceDir + "Klingo.tr0").c_str());
  std::remove((host.traceDir + "Klingo.tr1").c_str());
  host.script[1] = {Conf(kPlci1, 0), CauseInd(kPlci1, 0x8A), Conf(kPlci2, 0)};
  StartLineCheck(access);
  // The links are removed before their trace files are read and deleted.
  EndLineCheck(1);
  std::string t0 = ReadAll(host.traceDir + "Klingo.tr0");
  std::string t1 = ReadAll(host.traceDir + "Klingo.tr1");
  for (const std::string* t : {&t0, &t1}) {
    EXPECT_NE(std::string::npos, t->find("$$$$$$$$  StartLineCheck()  $$$$$$$$")) << *t;
    EXPECT_NE(std::string::npos, t->find("ISDN-Karte von: Scripted GmbH"));
    EXPECT_NE(std::string::npos, t->find("Anwahl: 1111111, CIP: 1"));
  }
  // The cause was sent for the first call's PLCI alone, so its line must be missing from the
  // second file, while the header lines above appear in both.
  EXPECT_NE(std::string::npos, t0.find("***  info: cause: Kein Kanal frei"));
  EXPECT_EQ(std::string::npos, t1.find("info: cause"));
  std::remove((host.traceDir + "Klingo.tr0").c_str());
  std::remove((host.traceDir + "Klingo.tr1").c_str());
}

}  // namespace
