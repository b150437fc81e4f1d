// End-to-end runs of the real klingo32.exe on the simulated line with calls that overlap: each
// is listed and logged in arrival order and answered on the line (an unwanted one rejected
// while others still ring), F12 with two calls ringing, bursts of short calls, every
// indication answered, and the recovery when the driver restarts or refuses registrations.
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <set>

#include "E2EFixture.h"
#include "Harness.h"

using namespace e2e;

namespace {

constexpr const char* kDownText = "ISDN driver not reachable - trying again";

// What the log says about the calls of one registration, by calling number.
struct CallOnLine {
  std::string plci, num;  // of its CONNECT_IND
  std::string reject;     // of its CONNECT_RESP, "" when none went out
  bool cleared = false;   // a DISCONNECT_REQ went out for it
};

std::map<std::string, CallOnLine> CallsOnLine(const ProgramDir& dir, size_t from = 0) {
  std::map<std::string, CallOnLine> calls;
  std::map<std::string, std::string> byPlci;
  std::vector<std::string> lines = dir.LogLines();
  for (size_t i = from; i < lines.size(); ++i) {
    const std::string& l = lines[i];
    if (l.find(" GET ") != std::string::npos && LogField(l, "name") == "CONNECT_IND") {
      CallOnLine c;
      c.plci = LogField(l, "plci");
      c.num = LogField(l, "num");
      calls[LogField(l, "calling")] = c;
      byPlci[c.plci] = LogField(l, "calling");
    } else if (l.find(" PUT ") != std::string::npos && byPlci.count(LogField(l, "plci"))) {
      CallOnLine& c = calls[byPlci[LogField(l, "plci")]];
      if (LogField(l, "name") == "CONNECT_RESP") {
        EXPECT_EQ(c.num, LogField(l, "num")) << "CONNECT_RESP with another number: " << l;
        c.reject = LogField(l, "reject");
      }
      if (LogField(l, "name") == "DISCONNECT_REQ") c.cleared = true;
    }
  }
  return calls;
}

// The indications fetched from index from on that got no response with their own number. A
// CONNECT_IND may instead end with the DISCONNECT_IND of its PLCI (its caller gave up while
// it was deferred).
std::vector<std::string> Unanswered(const ProgramDir& dir, size_t from = 0) {
  std::vector<std::string> lines = dir.LogLines();
  std::set<std::string> responses, disconnected;
  for (size_t i = from; i < lines.size(); ++i) {
    const std::string& l = lines[i];
    std::string name = LogField(l, "name");
    if (l.find(" PUT ") != std::string::npos && name.size() > 5 &&
        name.compare(name.size() - 5, 5, "_RESP") == 0)
      responses.insert(name.substr(0, name.size() - 5) + "/" + LogField(l, "num"));
    if (l.find(" GET ") != std::string::npos && name == "DISCONNECT_IND")
      disconnected.insert(LogField(l, "plci"));
  }
  std::vector<std::string> missing;
  for (size_t i = from; i < lines.size(); ++i) {
    const std::string& l = lines[i];
    std::string name = LogField(l, "name");
    if (l.find(" GET ") == std::string::npos || name.size() < 5 ||
        name.compare(name.size() - 4, 4, "_IND") != 0)
      continue;
    std::string key = name.substr(0, name.size() - 4) + "/" + LogField(l, "num");
    if (responses.count(key)) continue;
    if (name == "CONNECT_IND" && disconnected.count(LogField(l, "plci"))) continue;
    missing.push_back(l);
  }
  return missing;
}

std::string Join(const std::vector<std::string>& v) {
  std::string s;
  for (const std::string& x : v) s += x + "\n";
  return s;
}

// The number column of a list line (or a call-log line), without the blanks after it.
std::string Column(const std::string& line) { return Trim(line.substr(0, 24)); }

// The call-log lines after the heading.
std::vector<std::string> LoggedCalls(const ProgramDir& dir) {
  std::vector<std::string> out;
  std::string tel = dir.Read("Klingo.tel");
  size_t at = tel.find("\r\n");
  while (at != std::string::npos && at + 2 < tel.size()) {
    size_t end = tel.find("\r\n", at + 2);
    out.push_back(tel.substr(at + 2, end == std::string::npos ? std::string::npos : end - at - 2));
    at = end;
  }
  return out;
}

class CallsE2E : public KlingoE2E {
 protected:
  // Digit 5 is not watched ("# ... 991": 0x3DF); calls to 6 are.
  void Prepare(ProgramDir& dir, const char* switches) {
    dir.Write("Klingo.dat", ConfigFile({"# 0 0 -1 1 1 991 1", "$N 1", "$P 0|1|", switches,
                                        "0451999|Werber|0|1|-1"}));
  }
  // Index of the log line where the program's current registration was made.
  size_t RegisteredAt(const ProgramDir& dir, size_t from) {
    size_t at = 0;
    EXPECT_TRUE(dir.WaitLog("NOTE app=[0-9]+ what=register .*result=0x0000", 30000, nullptr, from, &at))
        << "the program did not register again";
    EXPECT_TRUE(dir.WaitLog("GET .*LISTEN_CONF", kShort, nullptr, at)) << "no LISTEN after registering";
    return at;
  }
};

// ---- calls that overlap --------------------------------------------------------------------

enum class Kind { Welcome, Unwanted, Unwatched };
struct Caller {
  const char* from;
  Kind kind;
};
struct OverlapCase {
  const char* name;
  const char* switches;
  bool deferred;  // welcome calls wait for the end of the ringing phase
  std::vector<Caller> callers;
};

class OverlappingCallers : public CallsE2E, public ::testing::WithParamInterface<OverlapCase> {};

TEST_P(OverlappingCallers, AreListedLoggedAndAnsweredEach) {
  const OverlapCase& c = GetParam();
  ProgramDir dir(std::string("overlap-") + c.name);
  Prepare(dir, c.switches);
  Klingo k;
  ASSERT_NO_FATAL_FAILURE(StartListening(dir, k, "nolarge"));
  size_t from = dir.LogLines().size();
  std::vector<std::string> listed;
  for (const Caller& caller : c.callers) {
    dir.Line(std::string("call ") + caller.from + (caller.kind == Kind::Unwatched ? " 5" : " 6") + " ring=30");
    if (caller.kind != Kind::Unwatched) listed.push_back(caller.from);
    Pump(300);  // within two seconds of each other, as callers come in
  }
  ASSERT_TRUE(k.WaitLines(listed.size(), kShort)) << "listed: " << k.Lines().size();
  Shot("");

  // The unwanted caller is accepted and cleared while the others still ring.
  for (const Caller& caller : c.callers) {
    if (caller.kind != Kind::Unwanted) continue;
    EXPECT_TRUE(WaitUntil([&] { return CallsOnLine(dir, from)[caller.from].cleared; }, kShort))
        << caller.from << " not cleared";
    auto calls = CallsOnLine(dir, from);
    EXPECT_EQ("0", calls[caller.from].reject);
    for (const Caller& other : c.callers) {
      if (c.deferred && other.kind == Kind::Welcome) {
        EXPECT_EQ("", calls[other.from].reject) << other.from << " answered early";
      }
    }
  }
  // The welcome ones are ignored (at once, or when the ringing phase ends); the unwatched one
  // at once.
  EXPECT_TRUE(WaitUntil([&] {
    auto calls = CallsOnLine(dir, from);
    for (const Caller& caller : c.callers)
      if (caller.kind != Kind::Unwanted && calls[caller.from].reject != "1") return false;
    return true;
  }, kAlert)) << Join(dir.LogMatches("CONNECT_RESP", from));

  auto lines = k.Lines();
  ASSERT_EQ(listed.size(), lines.size());
  std::vector<std::string> logged = LoggedCalls(dir);
  ASSERT_EQ(listed.size(), logged.size()) << dir.Read("Klingo.tel");
  for (size_t i = 0; i < listed.size(); ++i) {
    EXPECT_EQ(0u, lines[i].find(listed[i])) << "line " << i << ": " << lines[i];
    EXPECT_EQ(Column(lines[i]), Column(logged[i])) << "logged " << i;
  }
  EXPECT_TRUE(WaitUntil([&] { return Unanswered(dir, from).empty(); }, kShort)) << Join(Unanswered(dir, from));
}

INSTANTIATE_TEST_SUITE_P(
    Calls, OverlappingCallers,
    ::testing::Values(
        OverlapCase{"TwoDeferred", kSwitchesDefault, true, {{"0451001", Kind::Welcome}, {"0451002", Kind::Welcome}}},
        OverlapCase{"ThreeDeferredTheThirdUnwanted", kSwitchesDefault, true,
                    {{"0451001", Kind::Welcome}, {"0451002", Kind::Welcome}, {"0451999", Kind::Unwanted}}},
        OverlapCase{"ThreeAtOnceTheSecondUnwantedAndOneUnwatched", kSwitchesNoF12, false,
                    {{"0451001", Kind::Welcome},
                     {"0451999", Kind::Unwanted},
                     {"0451077", Kind::Unwatched},
                     {"0451003", Kind::Welcome}}},
        OverlapCase{"UnwatchedWhileTwoRingDeferred", kSwitchesDefault, true,
                    {{"0451001", Kind::Welcome}, {"0451077", Kind::Unwatched}, {"0451002", Kind::Welcome}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CallsE2E, F12WithTwoCallsRingingRejectsTheNewestThenTheOther) {
  ProgramDir dir("f12-two");
  Prepare(dir, kSwitchesNoConfirm);
  Klingo k;
  ASSERT_NO_FATAL_FAILURE(StartListening(dir, k, "nolarge"));
  size_t from = dir.LogLines().size();
  dir.Line("call 0451001 6 ring=30");
  Pump(300);
  dir.Line("call 0451002 6 ring=30");
  ASSERT_TRUE(k.WaitLines(2, kShort));
  k.Command(129, 0);
  ASSERT_TRUE(WaitUntil([&] { return CallsOnLine(dir, from)["0451002"].cleared; }, kShort));
  auto calls = CallsOnLine(dir, from);
  EXPECT_EQ("0", calls["0451002"].reject);
  EXPECT_EQ("", calls["0451001"].reject) << "the older call was answered too";
  EXPECT_FALSE(calls["0451001"].cleared);
  k.Command(129, 0);
  ASSERT_TRUE(WaitUntil([&] { return CallsOnLine(dir, from)["0451001"].cleared; }, kShort));
  EXPECT_EQ("0", CallsOnLine(dir, from)["0451001"].reject);
  EXPECT_TRUE(WaitUntil([&] { return Unanswered(dir, from).empty(); }, kShort)) << Join(Unanswered(dir, from));
}

// ---- bursts of short calls ----------------------------------------------------------------------

struct BurstCase {
  const char* name;
  const char* switches;
  int calls;
};

class BurstOfShortCalls : public CallsE2E, public ::testing::WithParamInterface<BurstCase> {};

TEST_P(BurstOfShortCalls, IsListedAndLoggedWholeInArrivalOrder) {
  const BurstCase& c = GetParam();
  ProgramDir dir(std::string("burst-") + c.name);
  Prepare(dir, c.switches);
  Klingo k;
  ASSERT_NO_FATAL_FAILURE(StartListening(dir, k, "nolarge"));
  size_t from = dir.LogLines().size();
  std::vector<std::string> callers;
  for (int i = 0; i < c.calls; ++i) {
    callers.push_back("0301" + std::to_string(1000 + i));
    dir.Line("call " + callers.back() + " 6 ring=1.5");
    Pump(120);
  }
  EXPECT_TRUE(k.WaitLines(callers.size(), kAlert)) << "listed " << k.Lines().size() << " of " << callers.size();
  // Each call's part ends on the line (ignored, or given up by its caller).
  EXPECT_TRUE(WaitUntil([&] { return (int)dir.LogMatches("PUT .*name=DISCONNECT_RESP", from).size() >= c.calls; },
                        kAlert + 5000));
  Shot("");
  auto lines = k.Lines();
  std::vector<std::string> logged = LoggedCalls(dir);
  ASSERT_EQ(callers.size(), lines.size());
  ASSERT_EQ(callers.size(), logged.size());
  for (size_t i = 0; i < callers.size(); ++i) {
    EXPECT_EQ(0u, lines[i].find(callers[i])) << "line " << i << ": " << lines[i];
    EXPECT_EQ(0u, logged[i].find(callers[i])) << "logged " << i << ": " << logged[i];
  }
  EXPECT_EQ(Join({}), Join(Unanswered(dir, from)));
  EXPECT_TRUE(dir.LogMatches("ERR app=[1-9]", from).empty()) << Join(dir.LogMatches("ERR", from));
}

INSTANTIATE_TEST_SUITE_P(Calls, BurstOfShortCalls,
                         ::testing::Values(BurstCase{"DeferralOff", kSwitchesNoF12, 20},
                                           BurstCase{"DeferralOn", kSwitchesDefault, 12}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- more calls than usual -----------------------------------------------------------------------

constexpr DWORD kLong = 60000;  // a burst of calls on a loaded machine

struct CrowdCase {
  const char* name;
  const char* switches;
  int calls;
  double rate;       // calls per second; 0: all in one moment
  const char* ring;  // seconds each call rings
};

class CrowdOfCalls : public CallsE2E, public ::testing::WithParamInterface<CrowdCase> {};

// Every call the line offers is listed and logged, in arrival order, and every indication
// the program fetched is answered: with all of them offered in one moment (the driver's
// buffer holds them), and with more ringing at once than the program has links for (the
// calls beyond are ignored at once, not dropped).
TEST_P(CrowdOfCalls, IsListedLoggedAndAnsweredWhole) {
  const CrowdCase& c = GetParam();
  ProgramDir dir(std::string("crowd-") + c.name);
  Prepare(dir, c.switches);
  dir.Line("set signal=1");
  Klingo k;
  ASSERT_NO_FATAL_FAILURE(StartListening(dir, k, "nolarge"));
  size_t from = dir.LogLines().size();
  std::vector<std::string> callers;
  for (int i = 0; i < c.calls; ++i) callers.push_back("0302" + std::to_string(1000 + i));
  if (c.rate <= 0) {
    dir.Line("sleep 1");
    for (const std::string& caller : callers) dir.Line("call " + caller + " 6 ring=" + c.ring);
  } else {
    DWORD t0 = GetTickCount();
    for (int i = 0; i < c.calls; ++i) {
      DWORD due = t0 + static_cast<DWORD>(i * 1000.0 / c.rate);
      while (static_cast<long>(GetTickCount() - due) < 0) Pump(2);
      dir.Line("call " + callers[i] + " 6 ring=" + c.ring);
    }
  }
  EXPECT_TRUE(k.WaitLines(callers.size(), kLong)) << "listed " << k.Lines().size() << " of " << callers.size();
  EXPECT_TRUE(dir.WaitLog("CALL app=0 id=c" + std::to_string(c.calls) + " .*state=ended", kLong, nullptr, from));
  EXPECT_TRUE(WaitUntil([&] { return Unanswered(dir, from).empty(); }, kLong)) << Join(Unanswered(dir, from));
  Shot("");
  auto lines = k.Lines();
  std::vector<std::string> logged = LoggedCalls(dir);
  ASSERT_EQ(callers.size(), lines.size());
  ASSERT_EQ(callers.size(), logged.size());
  for (size_t i = 0; i < callers.size(); ++i) {
    EXPECT_EQ(0u, lines[i].find(callers[i])) << "line " << i << ": " << lines[i];
    EXPECT_EQ(0u, logged[i].find(callers[i])) << "logged " << i << ": " << logged[i];
  }
  EXPECT_TRUE(dir.LogMatches("ERR app=[1-9]", from).empty()) << Join(dir.LogMatches("ERR", from));
}

INSTANTIATE_TEST_SUITE_P(Calls, CrowdOfCalls,
                         ::testing::Values(CrowdCase{"SixtyAtOnce", kSwitchesNoF12, 60, 0, "10"},
                                           CrowdCase{"HundredRingingWithDeferral", kSwitchesDefault, 100, 10, "6"}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- F12 and the list lines -----------------------------------------------------------------------

// The number columns of the list that end in the reject mark.
std::vector<std::string> MarkedLines(const Klingo& k) {
  std::vector<std::string> marked;
  for (const std::string& l : k.Lines()) {
    std::string column = Column(l);
    if (column.size() > 2 && column.compare(column.size() - 2, 2, " X") == 0) marked.push_back(column);
  }
  return marked;
}

// Two controllers, four calls ringing, F12 four times: each time the newest call still
// ringing is rejected and its own line, and only that, gets the mark.
TEST_F(CallsE2E, F12MarksTheLineOfTheCallItRejected) {
  ProgramDir dir("f12-lines");
  Prepare(dir, kSwitchesNoConfirm);
  dir.Line("set controllers=2");
  Klingo k;
  ASSERT_NO_FATAL_FAILURE(StartListening(dir, k, "nolarge"));
  size_t from = dir.LogLines().size();
  const char* callers[] = {"0451001", "0451002", "0451003", "0451004"};
  for (int i = 0; i < 4; ++i) {
    dir.Line(std::string("call ") + callers[i] + " 6 ring=60 ctrl=" + (i % 2 ? "2" : "1"));
    ASSERT_TRUE(k.WaitLines(i + 1, kLong));
  }
  std::set<std::string> controllers;
  for (auto& c : CallsOnLine(dir, from)) controllers.insert(c.second.plci.substr(c.second.plci.size() - 1));
  EXPECT_EQ(2u, controllers.size()) << "the calls did not come on both controllers";
  for (int n = 0; n < 4; ++n) {
    const std::string caller = callers[3 - n];
    k.Command(129, 0);
    ASSERT_TRUE(WaitUntil([&] { return CallsOnLine(dir, from)[caller].cleared; }, kLong)) << caller << " not cleared";
    ASSERT_TRUE(WaitUntil([&] { return MarkedLines(k).size() == static_cast<size_t>(n + 1); }, kLong))
        << "marked after " << n + 1 << " rejects: " << Join(MarkedLines(k));
    auto lines = k.Lines();
    ASSERT_EQ(4u, lines.size());
    for (int i = 0; i < 4; ++i) {
      bool rejected = i >= 3 - n;
      EXPECT_EQ(rejected, Column(lines[i]).find(" X") != std::string::npos) << "line " << i << ": " << lines[i];
    }
  }
  auto calls = CallsOnLine(dir, from);
  for (const char* caller : callers) EXPECT_EQ("0", calls[caller].reject) << caller;
  EXPECT_TRUE(WaitUntil([&] { return Unanswered(dir, from).empty(); }, kLong)) << Join(Unanswered(dir, from));
}

// F12 by menu and by key while no call rings sends nothing to the line: neither before the
// first call nor after a call has ended.
TEST_F(CallsE2E, F12WithoutARingingCallSendsNothing) {
  ProgramDir dir("f12-none");
  Prepare(dir, kSwitchesNoConfirm);
  Klingo k;
  ASSERT_NO_FATAL_FAILURE(StartListening(dir, k, "nolarge"));
  auto pressF12 = [&](bool key) {
    if (key) {
      HWND list = GetWindow(k.MainWindow(), GW_CHILD);
      while (list && GetWindow(list, GW_CHILD)) list = GetWindow(list, GW_CHILD);
      PostMessageA(list ? list : k.MainWindow(), WM_KEYDOWN, VK_F12, 0x00580001);
      PostMessageA(list ? list : k.MainWindow(), WM_KEYUP, VK_F12, 0xC0580001);
    } else {
      k.Command(129, 0);
    }
    Pump(1500);
  };
  size_t from = dir.LogLines().size();
  pressF12(false);
  pressF12(true);
  EXPECT_TRUE(dir.LogMatches("PUT ", from).empty()) << Join(dir.LogMatches("PUT ", from));

  // A call rings and is rejected; after its end F12 again finds nothing.
  size_t at = Call(dir, "0451123", "6");
  ASSERT_TRUE(k.WaitLines(1, kLong));
  pressF12(true);  // the key works while a call rings
  ASSERT_TRUE(WaitUntil([&] { return CallsOnLine(dir, at)["0451123"].cleared; }, kLong)) << "the key rejected nothing";
  WaitCallOver(dir, at);
  Pump(500);
  size_t after = dir.LogLines().size();
  pressF12(false);
  pressF12(true);
  EXPECT_TRUE(dir.LogMatches("PUT ", after).empty()) << Join(dir.LogMatches("PUT ", after));
  EXPECT_EQ(1u, MarkedLines(k).size());
}

// ---- the driver goes away --------------------------------------------------------------------------

TEST_F(CallsE2E, DriverRestartIsFollowedByANewRegistrationAndTheNextCallIsListed) {
  ProgramDir dir("restart");
  Prepare(dir, kSwitchesNoF12);
  Klingo k;
  ASSERT_NO_FATAL_FAILURE(StartListening(dir, k, "nolarge"));
  WaitCallOver(dir, Call(dir, "0451001", "6"));
  ASSERT_TRUE(k.WaitLines(1, kShort));
  size_t before = dir.LogLines().size();
  dir.Line("restart");
  size_t at = RegisteredAt(dir, before);
  WaitCallOver(dir, Call(dir, "0451002", "6"));
  ASSERT_TRUE(k.WaitLines(2, kShort));
  EXPECT_EQ(0u, Item(k.Lines(), 1).find("0451002")) << Item(k.Lines(), 1);
  EXPECT_EQ("Klingo-Guard", WindowText(k.MainWindow()));
  EXPECT_TRUE(Unanswered(dir, at).empty()) << Join(Unanswered(dir, at));
}

TEST_F(CallsE2E, RefusedRegistrationsShowTheStateOnceUntilTheDriverIsBack) {
  ProgramDir dir("refused");
  Prepare(dir, kSwitchesNoF12);
  Klingo k;
  ASSERT_NO_FATAL_FAILURE(StartListening(dir, k, "nolarge debug"));
  size_t before = dir.LogLines().size();
  dir.Line("refuse 6");
  dir.Line("restart");
  std::string caption = std::string("Klingo-Guard - ") + kDownText;
  ASSERT_TRUE(WaitUntil([&] { return WindowText(k.MainWindow()) == caption; }, kShort))
      << "caption: " << WindowText(k.MainWindow());
  Shot("down");
  size_t at = RegisteredAt(dir, before);
  EXPECT_TRUE(WaitUntil([&] { return WindowText(k.MainWindow()) == "Klingo-Guard"; }, kShort))
      << "caption: " << WindowText(k.MainWindow());
  // The attempts came with growing pauses, and no message box was shown for them.
  std::vector<long> times;
  for (const std::string& l : dir.LogMatches("what=register .*result=", before)) times.push_back(LogTime(l));
  ASSERT_GE(times.size(), 3u);
  for (size_t i = 2; i < times.size(); ++i)
    EXPECT_GT(times[i] - times[i - 1], times[i - 1] - times[i - 2] + 500) << "attempt " << i;
  for (HWND w : k.Windows())
    EXPECT_FALSE(IsWindowVisible(w) && ClassOf(w) == "#32770") << "a box: " << WindowText(w);
  WaitCallOver(dir, Call(dir, "0451002", "6"));
  ASSERT_TRUE(k.WaitLines(1, kShort));
  EXPECT_TRUE(Unanswered(dir, at).empty()) << Join(Unanswered(dir, at));
  // A trace line for each attempt.
  ASSERT_TRUE(k.Exit());
  std::string trc = dir.Read("Klingo.trc");
  for (size_t n = 1; n <= times.size(); ++n)
    EXPECT_NE(trc.find("CAPI: registration attempt " + std::to_string(n)), std::string::npos) << n;
  EXPECT_NE(trc.find("CAPI: not reachable, next attempt in 2 s"), std::string::npos);
  EXPECT_NE(trc.find("CAPI: registered again, monitoring goes on"), std::string::npos);
}

TEST_F(CallsE2E, ProgramEndsCleanlyWhileTheDriverIsDown) {
  ProgramDir dir("end-while-down");
  Prepare(dir, kSwitchesNoF12);
  Klingo k;
  ASSERT_NO_FATAL_FAILURE(StartListening(dir, k, "nolarge"));
  dir.Line("refuse 120");
  dir.Line("restart");
  ASSERT_TRUE(WaitUntil([&] { return WindowText(k.MainWindow()).find(kDownText) != std::string::npos; }, kShort));
  DWORD code = 99;
  ASSERT_TRUE(k.Exit(30000)) << "the program did not end";
  EXPECT_TRUE(k.WaitExit(0, &code));
  EXPECT_EQ(0u, code);
  EXPECT_NE(dir.Read("Klingo.dat").find("$N 1\r\n"), std::string::npos) << "the settings file suffered";
}

// A call whose end never comes (the line does not know its PLCI, as after a lost
// DISCONNECT_IND) is given up after its answer; the next call is taken as ever.
TEST_F(CallsE2E, ACallTheLineForgotIsGivenUp) {
  ProgramDir dir("forgotten");
  Prepare(dir, kSwitchesDefault);
  Klingo k;
  ASSERT_NO_FATAL_FAILURE(StartListening(dir, k, "nolarge debug"));
  size_t from = dir.LogLines().size();
  // CONNECT_IND for PLCI 0x7701, from 0451555 to 6: no call of the line's own.
  dir.Line("raw 2100 0000 0282 9909 01770000 0100 028136 09218330343531353535 000000000000");
  ASSERT_TRUE(k.WaitLines(1, kShort));
  std::string resp;
  ASSERT_TRUE(dir.WaitLog("PUT .*name=CONNECT_RESP .*plci=0x7701", kAlert, &resp, from));
  EXPECT_EQ("1", LogField(resp, "reject")) << resp;
  EXPECT_EQ("2457", LogField(resp, "num")) << "not the number of its CONNECT_IND: " << resp;
  Pump(11000);  // no DISCONNECT_IND comes for it
  size_t at = Call(dir, "0451002", "6");
  ASSERT_TRUE(k.WaitLines(2, kShort));
  ASSERT_TRUE(dir.WaitLog("PUT .*name=CONNECT_RESP", kAlert, nullptr, at));
  ASSERT_TRUE(k.Exit());
  EXPECT_NE(dir.Read("Klingo.trc").find("call given up, the line never ended it"), std::string::npos);
}

// Messages lost in a queue overflow: the calls queued before it are still fetched, listed,
// logged and answered; then the program starts its monitor again and goes on.
TEST_F(CallsE2E, QueueOverflowMakesTheMonitorStartAgain) {
  ProgramDir dir("overflow");
  Prepare(dir, kSwitchesNoF12);
  Klingo k;
  ASSERT_NO_FATAL_FAILURE(StartListening(dir, k, "nolarge"));
  size_t before = dir.LogLines().size();
  // After the pause, in one moment: 20 calls, then far more INFO messages (200 bytes of
  // display each, PLCI 0) than the queue holds, then 20 calls that are lost with them.
  std::string info = "raw D700 0000 0882 0000 00000000 2800 C8";
  for (int i = 0; i < 200; ++i) info += " 41";
  dir.Line("sleep 2");
  for (int i = 0; i < 20; ++i) dir.Line("call 0302" + std::to_string(1000 + i) + " 6 ring=2");
  for (int i = 0; i < 250; ++i) dir.Line(info);
  for (int i = 20; i < 40; ++i) dir.Line("call 0302" + std::to_string(1000 + i) + " 6 ring=2");
  ASSERT_TRUE(dir.WaitLog("ERR app=[0-9]+ what=queue-full", kLong, nullptr, before));
  EXPECT_TRUE(dir.WaitLog("NOTE app=[0-9]+ what=release result=0x0000", kLong, nullptr, before))
      << "the monitor was not released";
  size_t at = RegisteredAt(dir, before);
  // The first 20 were queued intact: none was thrown away with the registration.
  ASSERT_TRUE(k.WaitLines(20, kLong)) << "listed " << k.Lines().size();
  auto lines = k.Lines();
  for (int i = 0; i < 20; ++i) EXPECT_EQ(0u, lines[i].find("0302" + std::to_string(1000 + i))) << lines[i];
  EXPECT_EQ(lines.size(), LoggedCalls(dir).size());
  EXPECT_TRUE(Unanswered(dir, before).empty()) << Join(Unanswered(dir, before));
  size_t shown = k.Lines().size();
  WaitCallOver(dir, Call(dir, "0451002", "6"));
  ASSERT_TRUE(k.WaitLines(shown + 1, kLong));
  EXPECT_EQ(0u, k.Lines().back().find("0451002")) << k.Lines().back();
  EXPECT_TRUE(WaitUntil([&] { return Unanswered(dir, at).empty(); }, kLong)) << Join(Unanswered(dir, at));
}

}  // namespace
