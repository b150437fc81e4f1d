// End-to-end runs of "Reset CAPI!" (F7) on the simulated line: the question, the check of both
// B channels in dialog 800 with what the line answers, Cancel, a second reset during the
// check, a call that arrives while the question is open, and the monitor taking calls again
// afterwards.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "E2EFixture.h"
#include "Harness.h"

using namespace e2e;

namespace {

constexpr DWORD kCheck = 60000;  // the check: four seconds at most, the clearing, slow machines

struct Language {
  const char* record;  // "$N ..." of Klingo.dat
  const char* question;
  const char* checkCaption;
  const char* close;
  const char* busy;
  const char* free;
  const char* cannot;
  const char* done;  // a part of the message after the reset
};
const Language kEnglish{"$N 1",     "Request Reset CAPI", "ISDN-channel-check after Reset",
                        "&Close",   ">> busy <<",         "* free *",
                        "can not check", "is re-initialized"};
// cp1252, as the program's windows give their texts
const Language kGerman{"$N 0",         "Anfrage Reset CAPI", "ISDN-Kanalpr\xFC" "fung nach Reset",
                       "&Schlie\xDF" "en", ">> belegt <<",    "* frei *",
                       "Pr\xFC" "fung nicht m\xF6glich", "neu initialisiert"};

// The number column's width follows the longest number: blanks are compared as one.
std::string Squeezed(const std::string& text) {
  std::string out;
  for (char c : Trim(text))
    if (c != ' ' || out.empty() || out.back() != ' ') out += c;
  return out;
}

class ResetE2E : public KlingoE2E {
 protected:
  void Start(ProgramDir& dir, Klingo& k, const Language& lang,
             const char* switches = kSwitchesNoConfirm, const std::string& args = "") {
    lang_ = &lang;
    dir.Write("Klingo.dat", ConfigFile({lang.record, "$P 0|1|", switches}));
    ASSERT_NO_FATAL_FAILURE(StartListening(dir, k, args));
  }

  // F7: waits for the question and gives its box.
  HWND Ask(Klingo& k) {
    k.Command(150);
    return k.WaitTop(lang_->question, kShort, true);
  }
  // F7 and Yes: gives dialog 800 once it is up.
  HWND StartReset(Klingo& k) {
    HWND box = Ask(k);
    EXPECT_TRUE(box) << "no question";
    if (!box) return nullptr;
    Press(box, IDYES);
    HWND check = k.WaitTop(lang_->checkCaption, kShort, true);
    EXPECT_TRUE(check) << "no dialog 800";
    return check;
  }
  bool WaitResults(HWND check) {
    return WaitUntil([&] { return ControlText(check, IDCANCEL) == lang_->close; }, kCheck);
  }
  // Closes the results and then the message that follows.
  void FinishReset(Klingo& k, HWND check, const std::string& shot = "") {
    Press(check, IDCANCEL);
    HWND done = k.WaitMessageDialog(lang_->done, kCheck);
    ASSERT_TRUE(done) << "no message after the reset";
    if (!shot.empty()) SaveWindowShot(done, ScreenshotDir() + shot + ".bmp");
    Press(done, IDOK);
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(done); }, kShort));
  }
  // The monitor listens again and lists the next call.
  void NextCallIsListed(ProgramDir& dir, Klingo& k, size_t from, const std::string& caller) {
    EXPECT_FALSE(dir.LogMatches("PUT .*name=LISTEN_REQ", from).empty()) << "no new LISTEN_REQ";
    size_t lines = k.Lines().size();
    size_t at = Call(dir, caller, "5");
    ASSERT_TRUE(k.WaitLines(lines + 1, kShort)) << "the call after the reset is not listed";
    EXPECT_EQ(Squeezed(k.Lines().back().substr(0, 24)), caller + " ->5");
    WaitCallOver(dir, at);
  }

  const Language* lang_ = &kEnglish;
};

// ---- what each channel reads -----------------------------------------------------------------

struct OutcomeCase {
  const char* name;
  const Language* lang;
  const char* channels;  // the simulated line's outcome per B channel
  bool free1, free2;     // else busy
};

class ResetOutcome : public ResetE2E, public ::testing::WithParamInterface<OutcomeCase> {};

TEST_P(ResetOutcome, EachChannelReadsWhatTheLineAnswersAndTheMonitorComesBack) {
  const OutcomeCase& c = GetParam();
  ProgramDir dir(std::string("reset-") + c.name);
  Klingo k;
  ASSERT_NO_FATAL_FAILURE(Start(dir, k, *c.lang));
  size_t first = Call(dir, "0451123", "5");
  ASSERT_TRUE(k.WaitLines(1, kShort));
  WaitCallOver(dir, first);
  dir.Line(c.channels);

  HWND question = Ask(k);
  ASSERT_TRUE(question) << "no question";
  SaveWindowShot(question, ScreenshotDir() + std::string("reset-question-") + c.name + ".bmp");
  size_t before = dir.LogLines().size();
  Press(question, IDYES);
  HWND check = k.WaitTop(c.lang->checkCaption, kShort, true);
  ASSERT_TRUE(check) << "no dialog 800";
  DWORD shown = GetTickCount();
  ASSERT_TRUE(WaitResults(check)) << "no results; channel 1: " << ControlText(check, 120);
  DWORD took = GetTickCount() - shown;
  SaveWindowShot(check, ScreenshotDir() + std::string("reset-800-") + c.name + ".bmp");
  EXPECT_EQ(ControlText(check, 120), c.free1 ? c.lang->free : c.lang->busy);
  EXPECT_EQ(ControlText(check, 130), c.free2 ? c.lang->free : c.lang->busy);
  if (c.free1 || c.free2) {
    EXPECT_GE(took, 3500u) << "a channel reads free only after the four seconds";
  }

  // Released first (every application id, 0 to 32), then two test calls to 1111111 at once.
  EXPECT_GE(dir.LogMatches("NOTE .*what=release", before).size(), 33u);
  std::vector<std::string> dials = dir.LogMatches("PUT .*name=CONNECT_REQ", before);
  ASSERT_EQ(dials.size(), 2u);
  for (const std::string& d : dials) EXPECT_NE(d.find("1111111"), std::string::npos) << d;
  size_t afterCheck = dir.LogLines().size();
  ASSERT_NO_FATAL_FAILURE(FinishReset(k, check, std::string("reset-message-") + c.name));
  // A test call still being dialled is cleared by the program.
  int dialling = (c.free1 ? 1 : 0) + (c.free2 ? 1 : 0);
  EXPECT_EQ(dir.LogMatches("CALL .*id=o[12] state=ended by=app", before).size(), (size_t)dialling);
  NextCallIsListed(dir, k, afterCheck, "0301234");
  EXPECT_TRUE(k.Exit());
}

const OutcomeCase kOutcomes[] = {
    {"EnglishBothBusy", &kEnglish, "channels busy busy", false, false},
    {"EnglishBothFree", &kEnglish, "channels free free", true, true},
    {"GermanFreeAndBusy", &kGerman, "channels free busy", true, false},
};

INSTANTIATE_TEST_SUITE_P(Lines, ResetOutcome, ::testing::ValuesIn(kOutcomes),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- an adapter refusal on channel 1 ---------------------------------------------------------

TEST_F(ResetE2E, FirstCallRefusedWithoutPlciCannotCheckWhileChannel2IsStillTested) {
  ProgramDir dir("reset-noplci");
  Klingo k;
  ASSERT_NO_FATAL_FAILURE(Start(dir, k, kEnglish, kSwitchesNoConfirm, "/debug"));
  dir.Line("channels noplci free");
  size_t before = dir.LogLines().size();
  HWND check = StartReset(k);
  ASSERT_TRUE(check);
  std::string conf;
  ASSERT_TRUE(dir.WaitLog("GET .*name=CONNECT_CONF", kShort, &conf, before));
  EXPECT_EQ(LogField(conf, "info"), "0x2003") << conf;
  // The progress of channel 1 stops, channel 2's goes on.
  ASSERT_TRUE(WaitUntil([&] { return ControlText(check, 130).size() >= 6; }, kCheck));
  std::string one = ControlText(check, 120), two = ControlText(check, 130);
  Pump(1000);
  if (ControlText(check, IDCANCEL) != kEnglish.close) {
    EXPECT_EQ(ControlText(check, 120), one) << "channel 1 is decided: its progress stands still";
    EXPECT_GT(ControlText(check, 130).size(), two.size()) << "channel 2 is still being tested";
  }
  ASSERT_TRUE(WaitResults(check));
  SaveWindowShot(check, ScreenshotDir() + "reset-800-EnglishNoPlciFree.bmp");
  EXPECT_EQ(ControlText(check, 120), kEnglish.cannot);
  EXPECT_EQ(ControlText(check, 130), kEnglish.free);
  ASSERT_NO_FATAL_FAILURE(FinishReset(k, check));
  // In debug mode each channel has its own trace file.
  for (const char* name : {"Klingo.tr0", "Klingo.tr1"}) {
    std::string trace = dir.Read(name);
    EXPECT_NE(trace.find("$$$$$$$$  StartLineCheck()  $$$$$$$$"), std::string::npos) << name;
    EXPECT_NE(trace.find("Anwahl: 1111111"), std::string::npos) << name;
  }
  EXPECT_TRUE(k.Exit());
}

// ---- Cancel, and a second reset during the check ---------------------------------------------

TEST_F(ResetE2E, CancelDuringTheCheckClosesWithoutResultsAndClearsBothCalls) {
  ProgramDir dir("reset-cancel");
  Klingo k;
  ASSERT_NO_FATAL_FAILURE(Start(dir, k, kEnglish));
  dir.Line("channels free free");
  size_t before = dir.LogLines().size();
  HWND check = StartReset(k);
  ASSERT_TRUE(check);
  ASSERT_TRUE(WaitUntil([&] { return dir.LogMatches("CALL .*state=dialing", before).size() == 2; }, kShort));
  ASSERT_TRUE(WaitUntil([&] { return !ControlText(check, 130).empty(); }, kShort)) << "no progress";
  SaveWindowShot(check, ScreenshotDir() + "reset-800-EnglishRunning.bmp");
  Press(check, IDCANCEL);
  bool resultShown = false;
  bool gone = WaitUntil(
      [&] {
        if (IsWindow(check) && ControlText(check, IDCANCEL) == kEnglish.close) resultShown = true;
        return !IsWindow(check) || !IsWindowVisible(check);
      },
      kShort);
  EXPECT_TRUE(gone) << "the dialog stays after Cancel";
  EXPECT_FALSE(resultShown) << "results after Cancel";
  EXPECT_TRUE(WaitUntil([&] { return dir.LogMatches("CALL .*id=o[12] state=ended by=app", before).size() == 2; },
                        kShort))
      << "both test calls must be cleared";
  HWND done = k.WaitMessageDialog(kEnglish.done, kCheck);
  ASSERT_TRUE(done);
  Press(done, IDOK);
  EXPECT_TRUE(WaitUntil([&] { return !IsWindow(done); }, kShort));
  NextCallIsListed(dir, k, before, "0451123");
  EXPECT_TRUE(k.Exit());
}

TEST_F(ResetE2E, ASecondResetDuringTheCheckDialsNothing) {
  ProgramDir dir("reset-twice");
  Klingo k;
  ASSERT_NO_FATAL_FAILURE(Start(dir, k, kEnglish));
  dir.Line("channels free free");
  size_t before = dir.LogLines().size();
  HWND check = StartReset(k);
  ASSERT_TRUE(check);
  ASSERT_TRUE(WaitUntil([&] { return dir.LogMatches("CALL .*state=dialing", before).size() == 2; }, kShort));
  k.Command(150);  // another program's command reaches the check's own loop
  Pump(1500);
  EXPECT_FALSE(k.FindTop(kEnglish.question, true)) << "a second question during the check";
  ASSERT_TRUE(WaitResults(check));
  EXPECT_EQ(ControlText(check, 120), kEnglish.free);
  EXPECT_EQ(ControlText(check, 130), kEnglish.free);
  ASSERT_NO_FATAL_FAILURE(FinishReset(k, check));
  Pump(500);
  EXPECT_EQ(dir.LogMatches("PUT .*name=CONNECT_REQ", before).size(), 2u);
  EXPECT_TRUE(k.Exit());
}

// ---- calls around the reset ------------------------------------------------------------------

TEST_F(ResetE2E, ACallDuringTheQuestionIsListedAndAnsweredOnce) {
  ProgramDir dir("reset-call");
  Klingo k;
  // F12 rejection on: the monitor leaves a watched call unanswered while it rings.
  ASSERT_NO_FATAL_FAILURE(Start(dir, k, kEnglish, kSwitchesDefault));
  dir.Line("channels busy busy");
  HWND question = Ask(k);
  ASSERT_TRUE(question);
  size_t at = Call(dir, "0451123", "5");
  ASSERT_TRUE(k.WaitLines(1, kShort)) << "the call is not listed while the question is open";
  Press(question, IDYES);
  HWND check = k.WaitTop(kEnglish.checkCaption, kShort, true);
  ASSERT_TRUE(check);
  ASSERT_TRUE(WaitResults(check));
  ASSERT_NO_FATAL_FAILURE(FinishReset(k, check));
  // the answer first, then a moment in which a second one would show
  WaitUntil([&] { return !dir.LogMatches("PUT .*name=CONNECT_RESP", at).empty(); }, kShort);
  Pump(500);
  std::vector<std::string> answers = dir.LogMatches("PUT .*name=CONNECT_RESP", at);
  ASSERT_EQ(answers.size(), 1u) << "the call must be answered exactly once";
  EXPECT_EQ(LogField(answers[0], "reject"), "1") << "ignored: it rings on at the other phones";
  EXPECT_TRUE(dir.LogMatches("CALL .*id=c1 state=ended", at).empty()) << "the reset ended the call";
  dir.Line("hangup c1");
  dir.WaitLog("CALL .*id=c1 state=ended", kShort, nullptr, at);
  Pump(500);

  // A call that reaches the driver just before Yes: the release must not drop it unseen.
  question = Ask(k);
  ASSERT_TRUE(question);
  size_t ringing = dir.LogLines().size();
  dir.Line("call 0301234 5");
  ASSERT_TRUE(dir.WaitLog("CALL .*state=ringing from=0301234", kShort, nullptr, ringing));
  Press(question, IDYES);
  check = k.WaitTop(kEnglish.checkCaption, kShort, true);
  ASSERT_TRUE(check);
  ASSERT_TRUE(WaitResults(check));
  ASSERT_NO_FATAL_FAILURE(FinishReset(k, check));
  ASSERT_TRUE(k.WaitLines(2, kShort)) << "the call that came just before Yes is not listed";
  EXPECT_EQ(Squeezed(k.Lines().back().substr(0, 24)), "0301234 ->5");
  dir.Line("hangup c2");
  dir.WaitLog("CALL .*id=c2 state=ended", kShort, nullptr, ringing);
  Pump(500);
  size_t after = dir.LogLines().size();
  NextCallIsListed(dir, k, ringing, "040555");
  EXPECT_EQ(dir.LogMatches("PUT .*name=CONNECT_RESP", after).size(), 1u);
  EXPECT_TRUE(k.Exit());
}

}  // namespace
