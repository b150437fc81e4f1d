// End-to-end runs of the real klingo32.exe on the simulated line. Each case makes its own
// program directory, starts the program, places calls through capisim.in and checks what a
// user and a peer program see: list lines, dialogs, files, and what went out on the line.
#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <regex>

#include "E2EFixture.h"
#include "Harness.h"

using namespace e2e;

namespace {

// ---- 1: first start, language question, missing library -----------------------------------------

TEST_F(KlingoE2E, FirstStartAsksForTheLanguageAndStoresTheAnswer) {
  ProgramDir dir("first-start");
  // A missing program file stops the case here with its name, so it does not surface later as an
  // unexplained time-out. The check for Klingo.dat matters as much: a stored language would
  // suppress the question this case waits for.
  ASSERT_TRUE(dir.Complete()) << "missing: " << dir.Missing();
  ASSERT_FALSE(dir.Has("Klingo.dat"));
  Klingo k;
  ASSERT_TRUE(k.Start(dir, "", DriverEnv(false)));
  ASSERT_TRUE(k.AnswerLanguage(false, kStart)) << "no language question";
  HWND main = k.WaitMainWindow(kStart);
  ASSERT_TRUE(main);
  // No loads the English library: the caption is its text 101
  EXPECT_EQ(WindowText(main), "Klingo-Guard");
  Shot("");
  ASSERT_TRUE(k.Exit());
  std::string dat = dir.Read("Klingo.dat");
  // The line breaks on both sides pin the whole record, so a longer one such as "$N 10" does not
  // match.
  EXPECT_NE(dat.find("\r\n$N 1\r\n"), std::string::npos) << dat;
}

TEST_F(KlingoE2E, MissingEnglishLibraryIsReportedWithItsFullPath) {
  ProgramDir dir("no-library");
  ASSERT_TRUE(dir.Complete()) << "missing: " << dir.Missing();
  dir.Remove("klingo32e.dll");
  // "$N 1" is the record the first-start case finds after answering No. With it in place the
  // program has its language already and goes straight to the missing library.
  dir.Write("Klingo.dat", ConfigFile({"$N 1"}));
  Klingo k;
  ASSERT_TRUE(k.Start(dir, "", DriverEnv(false)));
  HWND box = k.WaitTop("Error Klingo-Guard !", kStart, true);
  ASSERT_TRUE(box) << "no message";
  // The path is built from this case's own directory, so a message with the bare file name fails
  // the comparison.
  std::string want = "The file " + dir.Path("klingo32e.dll") + " is required but not available.";
  bool seen = false;
  // The message text sits in one of the box's child controls. The loop visits its direct children
  // and accepts a text that merely contains the sentence.
  for (HWND c = GetWindow(box, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
    if (WindowText(c).find(want) != std::string::npos) seen = true;
  EXPECT_TRUE(seen) << "expected a text containing: " << want;
  // Checked while the box is still open; after OK the program ends and the absence of a main
  // window would prove less.
  EXPECT_FALSE(k.MainWindow()) << "a main window exists before the library";
  Shot("");
  Click(GetDlgItem(box, IDOK));
  EXPECT_TRUE(k.WaitExit(kShort));
  EXPECT_FALSE(k.MainWindow());
}

// A program folder whose path the old 200-byte buffer could not hold: the whole path is
// taken, so the language library and Klingo.dat are found in the folder itself (a cut path
// named a parent folder).
TEST_F(KlingoE2E, ProgramFolderPathOver200CharactersIsUsedWhole) {
  const std::string root = WorkRoot() + "prog-";
  const size_t want = 230;  // the folder's path with its backslash
  ASSERT_LT(root.size() + 12, want) << root;
  ProgramDir dir("long-" + std::string(want - root.size() - 6, 'x'));
  ASSERT_EQ(dir.Dir().size(), want) << dir.Dir();
  dir.Write("Klingo.dat", ConfigFile({"$N 1", "$P 0|1|", kSwitchesNoF12, "0451123|Meier|0|0|-1"}));
  Klingo k;
  ASSERT_NO_FATAL_FAILURE(StartListening(dir, k, "nolarge"));
  WaitCallOver(dir, Call(dir, "0451123", "5"));
  ASSERT_TRUE(k.WaitLines(1, kShort));
  EXPECT_NE(k.Lines()[0].find("Meier"), std::string::npos) << k.Lines()[0];
  ASSERT_TRUE(k.Exit());
  EXPECT_NE(dir.Read("Klingo.dat").find("0451123|Meier|0|0|-1"), std::string::npos);
  EXPECT_TRUE(dir.Has("Klingo.tel"));
}

// A folder path too long for every file the program keeps beside itself: it says so and does
// not start, instead of working in another folder.
TEST_F(KlingoE2E, ProgramFolderPathTooLongForItsFilesIsRefusedWithAMessage) {
  const std::string root = WorkRoot() + "prog-";
  const size_t want = 246;  // klingo32.exe still fits, "Klingo.dat.new" would not
  ASSERT_LT(root.size() + 12, want) << root;
  ProgramDir dir("toolong-" + std::string(want - root.size() - 9, 'y'));
  ASSERT_EQ(dir.Dir().size(), want) << dir.Dir();
  ASSERT_TRUE(dir.Complete()) << "missing: " << dir.Missing();
  Klingo k;
  ASSERT_TRUE(k.Start(dir, "", DriverEnv(false)));
  HWND box = k.WaitTop("Fataler Fehler Klingo-Wache / Error Klingo-Guard", kStart, true);
  ASSERT_TRUE(box) << "no message";
  std::string text;
  for (HWND c = GetWindow(box, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) text += WindowText(c);
  EXPECT_NE(text.find("The path of the program folder is too long"), std::string::npos) << text;
  EXPECT_NE(text.find("at most 243 characters"), std::string::npos) << text;
  EXPECT_FALSE(k.MainWindow());
  Click(GetDlgItem(box, IDOK));
  DWORD code = 0;
  EXPECT_TRUE(k.WaitExit(kShort, &code));
  EXPECT_EQ(code, 1u);
  EXPECT_FALSE(dir.Has("Klingo.dat"));
}

// ---- 2: list lines, unknown callers, the call log ----------------------------------------------------

TEST_F(KlingoE2E, KnownAndUnknownCallersAreListedLoggedAndRemembered) {
  ProgramDir dir("list-lines");
  dir.Write("Klingo.dat", ConfigFile({"$N 1", "$P 0|1|", kSwitchesNoF12, "0451123|Meier|0|0|-1"}));
  Klingo k;
  ASSERT_NO_FATAL_FAILURE(StartListening(dir, k, "nolarge"));
  // Waiting for the first call to be over keeps the two calls apart, so lines[0] and lines[1] have
  // a fixed order.
  WaitCallOver(dir, Call(dir, "0451123", "5"));
  ASSERT_TRUE(k.WaitLines(1, kShort));
  Call(dir, "030987654", "5");
  ASSERT_TRUE(k.WaitLines(2, kShort));
  Shot("");
  auto lines = k.Lines();
  ASSERT_EQ(lines.size(), 2u);

  // number column padded to 9, "->" and the called number; 24-character columns; long time
  EXPECT_EQ(lines[0].substr(0, 50), "0451123  ->5             Meier                    ") << lines[0];
  // The time starts at position 50: a 24-character column and a space, twice. In the first column
  // "0451123" is padded to 9 and "->5" makes 12, so 13 blanks follow, the last being the
  // separator.
  EXPECT_TRUE(TimeNear(lines[0].substr(50), false)) << "time text: [" << lines[0].substr(50) << "]";
  EXPECT_EQ(lines[1].substr(0, 50), "030987654->5             <unknown>                ") << lines[1];

  std::string tel = dir.Read("Klingo.tel");
  char header[128];
  snprintf(header, sizeof header, "%-24s %-24s %s\r\n", "Calling-Nr.", "Name", "when called");
  // Equality rather than a search: the log must hold the header and exactly these two lines,
  // character for character as the list shows them.
  EXPECT_EQ(tel, std::string(header) + lines[0] + "\r\n" + lines[1] + "\r\n");

  ASSERT_TRUE(k.Exit());
  std::string dat = dir.Read("Klingo.dat");
  // The caller who was not in the directory has been added to it with zero flags, while the next
  // check finds Meier's record unchanged. Both are read after the exit.
  EXPECT_NE(dat.find("\r\n030987654|<unknown>|0|0|0\r\n"), std::string::npos) << dat;
  EXPECT_NE(dat.find("\r\n0451123|Meier|0|0|-1\r\n"), std::string::npos) << dat;
}

// Window captions of this height for the programs started while it lives (Wine reads its
// window metrics from the prefix's registry when a program starts; twips, 15 to a pixel).
class ScopedCaptionHeight {
 public:
  // Opens the key, keeps the present value and then writes the new one. The old value must be read
  // first, since the destructor puts it back.
  explicit ScopedCaptionHeight(int pixels) {
    RegCreateKeyExA(HKEY_CURRENT_USER, "Control Panel\\Desktop\\WindowMetrics", 0, nullptr, 0,
                    KEY_QUERY_VALUE | KEY_SET_VALUE, nullptr, &key_, nullptr);
    // The buffer is zeroed, so old_ becomes an empty string when there is no value to read; had_
    // tells that case from a stored empty text.
    char buf[64] = {};
    DWORD size = sizeof buf, type = 0;
    had_ = RegQueryValueExA(key_, "CaptionHeight", nullptr, &type, reinterpret_cast<BYTE*>(buf), &size) ==
           ERROR_SUCCESS;
    old_ = buf;
    // The registry holds the height as a negative number of twips: 30 pixels are written as
    // "-450".
    std::string v = std::to_string(-15 * pixels);
    // The size counts the terminating null, as a REG_SZ value requires.
    RegSetValueExA(key_, "CaptionHeight", 0, REG_SZ, reinterpret_cast<const BYTE*>(v.c_str()),
                   static_cast<DWORD>(v.size() + 1));
  }
  // Puts the registry back as it was found: an earlier value is rewritten, and where there was
  // none the value is deleted, so that the system default applies again.
  ~ScopedCaptionHeight() {
    if (had_)
      RegSetValueExA(key_, "CaptionHeight", 0, REG_SZ, reinterpret_cast<const BYTE*>(old_.c_str()),
                     static_cast<DWORD>(old_.size() + 1));
    else
      RegDeleteValueA(key_, "CaptionHeight");
    RegCloseKey(key_);
  }

 private:
  HKEY key_ = nullptr;
  bool had_ = false;
  std::string old_;
};

// A run that ended inside a ScopedCaptionHeight must not leave tall captions to the next run.
class CaptionHeightReset : public ::testing::Environment {
 public:
  // googletest runs this once before the first test. It deletes the value if it equals the text
  // LargeFonts writes, "-450", and leaves other heights alone. The height from before cannot be
  // restored, because it was kept in the object of the run that ended.
  void SetUp() override {
    HKEY key = nullptr;
    // If the key cannot be opened there is no leftover to remove.
    if (RegOpenKeyExA(HKEY_CURRENT_USER, "Control Panel\\Desktop\\WindowMetrics", 0,
                      KEY_QUERY_VALUE | KEY_SET_VALUE, &key) != ERROR_SUCCESS)
      return;
    char buf[64] = {};
    DWORD size = sizeof buf;
    if (RegQueryValueExA(key, "CaptionHeight", nullptr, nullptr, reinterpret_cast<BYTE*>(buf), &size) ==
            ERROR_SUCCESS &&
        std::string(buf) == std::to_string(-15 * kTallCaption))
      RegDeleteValueA(key, "CaptionHeight");
    RegCloseKey(key);
  }
  // Shared by the reset above and by LargeFonts. A ScopedCaptionHeight of another height would not
  // be recognised as a leftover by SetUp.
  static const int kTallCaption = 30;
};
::testing::Environment* const g_captionReset = ::testing::AddGlobalTestEnvironment(new CaptionHeightReset);

// One start with tall captions: the command line given and the layout it must lead to.
struct LargeCase {
  const char* name;
  const char* args;
  bool large;  // the short layout is expected
};

class LargeFonts : public KlingoE2E, public ::testing::WithParamInterface<LargeCase> {};

TEST_P(LargeFonts, ChooseTheShortLineUnlessNolargeIsGiven) {
  const LargeCase& c = GetParam();
  ScopedCaptionHeight tall(CaptionHeightReset::kTallCaption);  // caption minus border well above 20
  ProgramDir dir(std::string("large-") + c.name);
  dir.Write("Klingo.dat", ConfigFile({"$N 1", "$P 0|1|", "0451123|Meier|0|0|-1"}));
  Klingo k;
  ASSERT_NO_FATAL_FAILURE(StartListening(dir, k, c.args));
  Call(dir, "0451123", "5");
  ASSERT_TRUE(k.WaitLines(1, kShort));
  std::string line = Item(k.Lines(), 0);
  size_t col = c.large ? 19 : 24;
  EXPECT_EQ(line.substr(0, col + 1), std::string("0451123  ->5").append(col - 12, ' ') + " ") << line;
  EXPECT_EQ(line.substr(col + 1, col + 1), std::string("Meier").append(col - 5, ' ') + " ") << line;
  EXPECT_TRUE(TimeNear(line.substr(2 * col + 2), c.large)) << "line: [" << line << "]";
  Shot("");
}

// The last two cases require the switch to be found whatever its letter case and also in the
// middle of other text.
INSTANTIATE_TEST_SUITE_P(Switch, LargeFonts,
                         ::testing::Values(LargeCase{"Large", "", true}, LargeCase{"NoLarge", "NoLarge", false},
                                           LargeCase{"NoLargeInside", "x/nolargex", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- 3: watched and unwatched digits, the answer on the line -------------------------------------------

TEST_F(KlingoE2E, UnwatchedDigitIsIgnoredAtOnceAndNotListed) {
  ProgramDir dir("unwatched");
  // digit 5 not watched: 0x3DF
  dir.Write("Klingo.dat", ConfigFile({"# 0 0 -1 1 1 991 1", "$N 1", "$P 0|1|"}));
  Klingo k;
  ASSERT_NO_FATAL_FAILURE(StartListening(dir, k));
  // 991 is 1023 - 32, that is bits 0 to 9 set except bit 5, so this call to "5" goes to the
  // unwatched digit. The result marks the call's place in the log, and the searches below start
  // there.
  size_t at = Call(dir, "0451123", "5");
  std::string resp;
  ASSERT_TRUE(dir.WaitLog("PUT .*name=CONNECT_RESP", kShort, &resp, at));
  // In CAPI a reject value of 1 ignores the call and leaves it ringing for other devices, while 0
  // accepts it.
  EXPECT_EQ(LogField(resp, "reject"), "1") << resp;
  // That no line appears cannot be waited for, so the case allows half a second in which a wrong
  // one would show up.
  Pump(500);
  EXPECT_TRUE(k.Lines().empty());
}

// One set of switches and the moment at which the ignoring answer must go out.
struct AnswerCase {
  const char* name;
  const char* switches;
  bool deferred;  // no answer until the ring alert ends
};

class WatchedCallAnswer : public KlingoE2E, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(WatchedCallAnswer, IsIgnoredAtOnceOrWhenTheAlertEnds) {
  const AnswerCase& c = GetParam();
  ProgramDir dir(std::string("answer-") + c.name);
  dir.Write("Klingo.dat", ConfigFile({"$N 1", "$P 0|1|", c.switches}));
  Klingo k;
  ASSERT_NO_FATAL_FAILURE(StartListening(dir, k));
  size_t at = Call(dir, "0451123", "5");
  // Call returned the index of its own log line. Both times come from the log, so the delay does
  // not include how slowly this test polls.
  long indAt = LogTime(dir.LogLines()[at]);
  std::string resp;
  // Uses the longer alert time, because with a deferred answer nothing is sent until the ringing
  // has ended.
  ASSERT_TRUE(dir.WaitLog("PUT .*name=CONNECT_RESP", kAlert, &resp, at));
  EXPECT_EQ(LogField(resp, "reject"), "1") << resp;
  long delay = LogTime(resp) - indAt;
  // The two limits leave a gap: an answer after 1700 ms, say, fails in either case and cannot pass
  // for the wrong behaviour.
  if (c.deferred)
    EXPECT_GE(delay, 2000) << "answered " << delay << " ms after the call, before the alert ended";
  else
    EXPECT_LT(delay, 1500) << "answered only " << delay << " ms after the call";
  // A watched call is listed once in both cases, although it is answered with "ignore" on the
  // line.
  EXPECT_EQ(k.Lines().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(RejectWithF12, WatchedCallAnswer,
                         ::testing::Values(AnswerCase{"F12On", kSwitchesDefault, true},
                                           AnswerCase{"F12Off", kSwitchesNoF12, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- 4: unwanted callers ---------------------------------------------------------------------------------

struct RejectCase {
  // The name becomes part of both the test name and the program directory, so it has to be unique
  // among the cases.
  const char* name;
  const char* record;  // the directory entry or own number that rejects
  const char* to;
  const char* column;  // the number column of the line
  const char* entry;   // the caller's directory line in Klingo.dat afterwards
};

// Runs the same caller, 0451999, against two reasons for rejection: a mark on the caller and a
// period on the called number.
class UnwantedCaller : public KlingoE2E, public ::testing::WithParamInterface<RejectCase> {};

TEST_P(UnwantedCaller, IsAcceptedAndClearedAtOnce) {
  const RejectCase& c = GetParam();
  ProgramDir dir(std::string("reject-") + c.name);
  dir.Write("Klingo.dat", ConfigFile({"$N 1", "$P 0|1|", c.record}));
  Klingo k;
  ASSERT_NO_FATAL_FAILURE(StartListening(dir, k));
  size_t at = Call(dir, "0451999", c.to);
  std::string resp, disc;
  size_t respAt = 0;
  ASSERT_TRUE(dir.WaitLog("PUT .*name=CONNECT_RESP", kShort, &resp, at, &respAt));
  EXPECT_EQ(LogField(resp, "reject"), "0") << resp;
  EXPECT_TRUE(dir.WaitLog("PUT .*name=DISCONNECT_REQ", kShort, &disc, respAt)) << "not cleared";
  ASSERT_TRUE(k.WaitLines(1, kShort));
  // the clearing comes after the reject command has run: the line is final now. Only the
  // directory's mark shows as " X"; a call refused by an own number's period is not marked.
  EXPECT_TRUE(WaitUntil([&] { return Trim(Item(k.Lines(), 0).substr(0, 24)) == c.column; }, kShort))
      << Item(k.Lines(), 0);
  ASSERT_TRUE(k.Exit());
  std::string dat = dir.Read("Klingo.dat");
  EXPECT_NE(dat.find(std::string("\r\n") + c.entry + "\r\n"), std::string::npos) << dat;
}

// In the second case the called number 7 shows under its own name, hence "->Nachts" in place of
// "->7". With 0:00 for both ends of the period the case expects a rejection at whatever hour it
// runs.
INSTANTIATE_TEST_SUITE_P(
    Reject, UnwantedCaller,
    ::testing::Values(RejectCase{"MarkedX", "0451999|Werber|0|1|-1", "5", "0451999  ->5 X", "0451999|Werber|0|1|-1"},
                      // rejected by the period only: the caller is not marked in the directory
                      RejectCase{"OwnNumberPeriod", "@ 7|Nachts|0|1|0|0:00|0:00", "7", "0451999  ->Nachts",
                                 "0451999|<unknown>|0|0|0"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- 5: F12 ------------------------------------------------------------------------------------------------

TEST_F(KlingoE2E, F12RejectsTheNewestCallWithoutAsking) {
  ProgramDir dir("f12");
  dir.Write("Klingo.dat", ConfigFile({"$N 1", "$P 0|1|", kSwitchesNoConfirm}));
  Klingo k;
  ASSERT_NO_FATAL_FAILURE(StartListening(dir, k));
  size_t at = Call(dir, "0451123", "5");
  ASSERT_TRUE(k.WaitLines(1, kShort));
  k.Command(129, 0);
  std::string resp;
  size_t respAt = 0;
  ASSERT_TRUE(dir.WaitLog("PUT .*name=CONNECT_RESP", kShort, &resp, at, &respAt));
  EXPECT_EQ(LogField(resp, "reject"), "0") << resp;
  EXPECT_TRUE(dir.WaitLog("PUT .*name=DISCONNECT_REQ", kShort, nullptr, respAt));
  EXPECT_TRUE(WaitUntil([&] { auto l = k.Lines(); return !l.empty() && Trim(l[0].substr(0, 24)) == "0451123  ->5 X"; },
                        kShort))
      << (k.Lines().empty() ? "" : Item(k.Lines(), 0));
}

TEST_F(KlingoE2E, F12WhenNotEnabledShowsTheHintAndSendsNothing) {
  ProgramDir dir("f12-off");
  dir.Write("Klingo.dat", ConfigFile({"$N 1", "$P 0|1|", kSwitchesNoF12}));
  Klingo k;
  ASSERT_NO_FATAL_FAILURE(StartListening(dir, k));
  size_t at = Call(dir, "0451123", "5");
  size_t respAt = 0;
  // With these switches the call is ignored at once. Waiting for that answer first gives respAt,
  // the last message that is allowed on the line.
  ASSERT_TRUE(dir.WaitLog("PUT .*name=CONNECT_RESP", kShort, nullptr, at, &respAt));
  k.Command(129, 0);
  HWND hint = k.WaitMessageDialog("Please first activate", kShort);
  ASSERT_TRUE(hint) << "no activation hint";
  Shot("");
  Click(GetDlgItem(hint, IDOK));
  EXPECT_TRUE(WaitUntil([&] { return !IsWindow(hint); }, kShort));
  Pump(1000);
  // The search starts one line after the permitted answer. After the second of waiting, an answer
  // or a clearing found there could only come from the refused command.
  EXPECT_TRUE(dir.LogMatches("PUT .*name=(CONNECT_RESP|DISCONNECT_REQ)", respAt + 1).empty());
  auto lines = k.Lines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(Trim(lines[0].substr(0, 24)), "0451123  ->5");
}

// ---- 6: the event message to other programs --------------------------------------------------------------

TEST_F(KlingoE2E, EventHandlerWindowReceivesTheCallBlock) {
  // Created before the program starts, so that the window already exists when the call comes in.
  EventHandlerWindow peer;
  ASSERT_TRUE(peer.Hwnd());
  ProgramDir dir("event");
  dir.Write("Klingo.dat", ConfigFile({"$N 1", "$P 0|1|"}));
  Klingo k;
  ASSERT_NO_FATAL_FAILURE(StartListening(dir, k));
  Call(dir, "0451123", "1234", 2);  // CIP 2: data, service 7
  ASSERT_TRUE(WaitUntil([&] { return !peer.Received().empty(); }, kShort)) << "no WM_COMMAND 4711";
  unsigned char block[60];
  // Filled with 0xCC so that the zero bytes checked below must have been copied from the program
  // and cannot be left over from this buffer.
  memset(block, 0xCC, sizeof block);
  SIZE_T got = 0;
  // The message carries an address that is valid in the program's process, not here, so the block
  // has to be copied across.
  ASSERT_TRUE(ReadProcessMemory(k.Process(), reinterpret_cast<LPCVOID>(peer.Received().back()), block,
                                sizeof block, &got));
  ASSERT_EQ(got, sizeof block);
  EXPECT_STREQ(reinterpret_cast<char*>(block), "0451123");
  // Byte 40 holds the last digit of the called number, '4' of "1234". The caller's number is the
  // string at the start of the block.
  EXPECT_EQ(block[40], '4');
  for (int i = 41; i < 45; ++i) EXPECT_EQ(block[i], 0) << "byte " << i;
  // The string comparison covers byte 45, the '7', and its terminating null at 46; the loop below
  // therefore goes on at 47.
  EXPECT_STREQ(reinterpret_cast<char*>(block + 45), "7");
  for (int i = 47; i < 60; ++i) EXPECT_EQ(block[i], 0) << "byte " << i;
}

// ---- 7: the driver's signal --------------------------------------------------------------------------------

TEST_F(KlingoE2E, SignalOfTheDriverFetchesTheCallWithoutWaitingForThePoll) {
  EventHandlerWindow peer;  // a top-level window that sees the broadcast too
  ProgramDir dir("signal");
  dir.Write("Klingo.dat", ConfigFile({"$N 1", "$P 0|1|", "# 0 0 -1 1 1 991 1"}));
  dir.Line("set signal=1");
  Klingo k;
  ASSERT_NO_FATAL_FAILURE(StartListening(dir, k));
  // calls to the unwatched digit 5: each is fetched and answered, nothing else runs
  std::vector<long> delays;
  for (int i = 0; i < 5; ++i) {
    // Taken before the call is placed, so that both searches skip the lines of earlier rounds.
    size_t before = dir.LogLines().size();
    dir.Line("call 045112" + std::to_string(i) + " 5 cip=1");
    std::string queued, got;
    size_t qAt = 0;
    ASSERT_TRUE(dir.WaitLog("CALL .*state=ringing", kShort, &queued, before, &qAt));
    ASSERT_TRUE(dir.WaitLog("GET .*CONNECT_IND", kShort, &got, before));
    // Measured from the log line where the call starts ringing to the line where the program
    // fetches its CONNECT_IND.
    delays.push_back(LogTime(got) - LogTime(queued));
    Pump(100);
  }
  // Sorted for the median: with five values that is index 2, so up to two slow rounds on a busy
  // machine do not fail the case. Without the signal the delays would spread over the 300 ms of
  // the timer.
  std::sort(delays.begin(), delays.end());
  std::string all;
  for (long d : delays) all += std::to_string(d) + " ";
  // the timer polls every 300 ms; the signal makes the fetch follow within a few ms
  EXPECT_LT(delays[delays.size() / 2], 100) << "delays (ms): " << all;
  // Tells two failures apart: if this fails as well, the broadcast did not go out; if it holds,
  // the program did not act on it.
  EXPECT_GT(peer.Signals(), 0) << "the driver's broadcast reached no other window either";
}

// ---- 8: no driver -------------------------------------------------------------------------------------------

TEST_F(KlingoE2E, WithoutDriverTheStartUpWaitEndsInTheFatalMessage) {
  ProgramDir dir("no-driver", ProgramDir::Driver::None);
  dir.Write("Klingo.dat", ConfigFile({"$N 1", "$P 0|1|"}));
  Klingo k;
  ASSERT_TRUE(dir.Complete()) << "missing: " << dir.Missing();
  ASSERT_TRUE(k.Start(dir, "", DriverEnv(true)));
  ASSERT_TRUE(k.WaitMainWindow(kStart));
  HWND fatal = k.WaitMessageDialog("Problems !", 60000);
  ASSERT_TRUE(fatal) << "no fatal message";
  EXPECT_EQ(WindowText(fatal), "Fatal error");
  auto lines = k.Lines();
  EXPECT_EQ(lines.size(), 5u);
  for (const auto& l : lines) EXPECT_EQ(l, "** CAPI-interface not ready - please wait **");
  Shot("");
  Click(GetDlgItem(fatal, IDOK));
  EXPECT_TRUE(k.WaitExit(kShort)) << "the program did not end by itself";
}

// ---- 9: one instance, the trace file, saving on every way out -----------------------------------------------

TEST_F(KlingoE2E, SecondStartBringsTheFirstToTheFrontAndEnds) {
  ProgramDir dir("second-start");
  dir.Write("Klingo.dat", ConfigFile({"$N 1", "$P 0|1|"}));
  Klingo first;
  ASSERT_NO_FATAL_FAILURE(StartListening(dir, first));
  HWND main = first.MainWindow();
  // Minimised first, so that the checks below show the second start has restored the window.
  // Without this step they could hold from the beginning.
  ShowWindow(main, SW_MINIMIZE);
  Klingo second;
  ASSERT_TRUE(second.Start(dir, "", DriverEnv(false)));
  EXPECT_TRUE(second.WaitExit(kStart)) << "the second instance stays";
  EXPECT_TRUE(first.Running());
  // The same handle means that the first instance kept its window and did not build a new one.
  EXPECT_EQ(first.MainWindow(), main);
  EXPECT_TRUE(IsWindowVisible(main));
  EXPECT_FALSE(IsIconic(main));
  EXPECT_EQ(GetForegroundWindow(), main);
  EXPECT_TRUE(second.Windows().empty());
}

TEST_F(KlingoE2E, DebugSwitchWritesTheTraceFileInTheProgramDirectory) {
  ProgramDir dir("debug");
  dir.Write("Klingo.dat", ConfigFile({"$N 1", "$P 0|1|"}));
  Klingo k;
  ASSERT_NO_FATAL_FAILURE(StartListening(dir, k, "/debug"));
  // The trace is read after the program has ended, when it no longer has the file open.
  ASSERT_TRUE(k.Exit());
  std::string trc = dir.Read("Klingo.trc");
  ASSERT_FALSE(trc.empty()) << "no Klingo.trc in " << dir.Dir();
  // The time has the form of ctime, for example "Sat Jan  3 12:00:00 1998"; a day below 10 is
  // padded with a blank, hence [ 0-9]. The adjacent literals join into one pattern without a
  // separator.
  std::regex header(
      "\n-{79}\n>[A-Z][a-z]{2} [A-Z][a-z]{2} [ 0-9][0-9] [0-9]{2}:[0-9]{2}:[0-9]{2} [0-9]{4}< "
      "Ticks: [0-9]+ :: [0-9]+,  [0-9]+,  [0-9]+,  [0-9]+\n\\$ CreateMonitor\\(\\) Version 1\\.4 \\$");
  EXPECT_TRUE(std::regex_search(trc, header)) << trc.substr(0, 400);
  // The trace must follow the program's own directory. A program that opened the bare file name
  // would leave it in the current directory instead.
  EXPECT_FALSE(FileExists(WorkRoot() + "Klingo.trc")) << "trace file in the current directory";
}

// The ways a run can finish: the menu command, closing the window, and the end of the Windows
// session.
enum class WayOut { Exit, Close, EndSession };

class SavesOnTheWayOut : public KlingoE2E, public ::testing::WithParamInterface<WayOut> {};

TEST_P(SavesOnTheWayOut, AMovedWindowIsStored) {
  ProgramDir dir("save-" + std::to_string(static_cast<int>(GetParam())));
  dir.Write("Klingo.dat", ConfigFile({"$N 1", "$P 0|1|", "$3 -1 -1 0 0"}));
  Klingo k;
  ASSERT_NO_FATAL_FAILURE(StartListening(dir, k));
  HWND main = k.MainWindow();
  // moving marks the configuration changed; the timer's minute save is far away
  SetWindowPos(main, nullptr, 41, 52, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  Pump(300);
  switch (GetParam()) {
    case WayOut::Exit:
      k.Command(110);
      EXPECT_TRUE(k.WaitExit(kShort));
      break;
    case WayOut::Close:
      PostMessageA(main, WM_CLOSE, 0, 0);
      EXPECT_TRUE(k.WaitExit(kShort));
      break;
    case WayOut::EndSession: {
      // what Windows sends at shut-down; it ends the process itself afterwards
      DWORD_PTR r = 0;
      SendMessageTimeoutA(main, WM_QUERYENDSESSION, 0, 0, SMTO_ABORTIFHUNG, 30000, &r);
      SendMessageTimeoutA(main, WM_ENDSESSION, TRUE, 0, SMTO_ABORTIFHUNG, 30000, &r);
      break;
    }
  }
  std::string dat = dir.Read("Klingo.dat");
  EXPECT_NE(dat.find("\r\n$3 -1 -1 41 52\r\n"), std::string::npos) << dat;
  k.Kill();
}

INSTANTIATE_TEST_SUITE_P(Ways, SavesOnTheWayOut,
                         ::testing::Values(WayOut::Exit, WayOut::Close, WayOut::EndSession),
                         [](const auto& info) {
                           switch (info.param) {
                             case WayOut::Exit: return std::string("Exit");
                             case WayOut::Close: return std::string("WmClose");
                             default: return std::string("WmEndSession");
                           }
                         });

// ---- list commands --------------------------------------------------------------------------------------
// (Wine keeps a menu in its own process: the states of the menu items cannot be read from here.)

TEST_F(KlingoE2E, DeleteLineAndDeleteListCommands) {
  ProgramDir dir("list-commands");
  dir.Write("Klingo.dat", ConfigFile({"$N 1", "$P 0|1|", kSwitchesNoF12}));
  Klingo k;
  ASSERT_NO_FATAL_FAILURE(StartListening(dir, k));
  WaitCallOver(dir, Call(dir, "0451123", "5"));
  WaitCallOver(dir, Call(dir, "030987654", "5"));
  WaitCallOver(dir, Call(dir, "0301234", "5"));
  ASSERT_TRUE(k.WaitLines(3, kShort));
  // Delete (122) removes the selected line; the rest stay in order
  SendMessageW(k.ListBox(), LB_SETCURSEL, 1, 0);
  // Index 1 is the second line, 030987654, the one number with nine characters. Removing it is
  // what makes the column narrower for the two lines that stay.
  k.Command(122);
  ASSERT_TRUE(WaitUntil([&] { return k.Lines().size() == 2; }, kShort));
  auto lines = k.Lines();
  // every line is rebuilt with the longest number left (7 characters) as the column width
  EXPECT_EQ(Trim(lines[0].substr(0, 24)), "0451123->5");
  EXPECT_EQ(Trim(lines[1].substr(0, 24)), "0301234->5");
  // Delete list (127) empties it
  k.Command(127);
  EXPECT_TRUE(WaitUntil([&] { return k.Lines().empty(); }, kShort));
}

TEST_F(KlingoE2E, HistoryWithoutCallLogSaysSoAndKeepsTheWindow) {
  ProgramDir dir("history");
  dir.Write("Klingo.dat", ConfigFile({"$N 1", "$P 0|1|"}));
  Klingo k;
  ASSERT_NO_FATAL_FAILURE(StartListening(dir, k));
  // No call has been placed in this case, so there is no log yet for the command to show.
  k.Command(302);
  HWND msg = k.WaitMessageDialog("Caller-logfile is not available", kShort);
  ASSERT_TRUE(msg);
  EXPECT_EQ(WindowText(msg), "Message from the Klingo-Guard");
  Click(GetDlgItem(msg, IDOK));
  EXPECT_TRUE(WaitUntil([&] { return !IsWindow(msg); }, kShort));
  EXPECT_TRUE(IsWindowVisible(k.MainWindow()));
}

// The call log opens in the system's Notepad, named by its path and given the log's quoted
// path: a "Notepad.exe" in the program folder (here a copy of the program, which ends at once
// as a second instance) is not the one started, and a folder name with blanks is no problem.
BOOL CALLBACK FindLogEditor(HWND w, LPARAM found) {
  if (IsWindowVisible(w) && WindowText(w).find("Klingo.tel") != std::string::npos) {
    *reinterpret_cast<HWND*>(found) = w;
    return FALSE;
  }
  return TRUE;
}

TEST_F(KlingoE2E, HistoryOpensTheLogInTheSystemsNotepad) {
  ProgramDir dir("history with blanks");
  dir.Write("Klingo.dat", ConfigFile({"$N 1", "$P 0|1|"}));
  dir.Write("Klingo.tel", "a line of the log\r\n");
  ASSERT_TRUE(CopyFileA(dir.Path("klingo32.exe").c_str(), dir.Path("Notepad.exe").c_str(), FALSE));
  Klingo k;
  ASSERT_NO_FATAL_FAILURE(StartListening(dir, k));
  k.Command(302);
  HWND notepad = nullptr;
  WaitUntil(
      [&] {
        notepad = nullptr;
        EnumWindows(FindLogEditor, reinterpret_cast<LPARAM>(&notepad));
        return notepad != nullptr;
      },
      kStart);
  ASSERT_TRUE(notepad) << "no editor shows Klingo.tel";
  DWORD pid = 0;
  GetWindowThreadProcessId(notepad, &pid);
  EXPECT_NE(pid, k.Pid());
  // the editor the program started ends with the case
  if (HANDLE p = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, pid)) {
    TerminateProcess(p, 0);
    WaitForSingleObject(p, 10000);
    CloseHandle(p);
  }
  EXPECT_TRUE(k.Running());
}

// ---- the extra caller display -----------------------------------------------------------------------------

const char* kDisplayCaption = "Klingo-Guard: somebody calls!";

TEST_F(KlingoE2E, ExtraDisplayShowsTheCallerTakesTheNextCallAndEndsWithTheAnimation) {
  ProgramDir dir("extra-display");
  dir.Write("Klingo.dat", ConfigFile({"$N 1", "$P 0|1|", kSwitchesNoF12, "0451123|Meier|0|0|-1"}));
  // large display, only during the animation time (AlertFlags 0x002)
  dir.Write("Klingo.Act", "# 2 0 1 0 24 0 0 1 2\r\n");
  Klingo k;
  ASSERT_NO_FATAL_FAILURE(StartListening(dir, k, "nolarge"));
  size_t first = Call(dir, "0451123", "5");
  HWND display = k.WaitTop(kDisplayCaption, kShort, true);
  ASSERT_TRUE(display) << "no extra display";
  // Control 174 holds the number column as in the list, and control 110 the name.
  EXPECT_EQ(Trim(WindowText(GetDlgItem(display, 174))), "0451123  ->5");
  EXPECT_EQ(WindowText(GetDlgItem(display, 110)), "Meier");
  EXPECT_TRUE(GetWindowLongA(display, GWL_EXSTYLE) & WS_EX_TOPMOST);
  // A disabled main window shows that the display works like a modal dialog; the case checks at
  // its end that the main window is enabled again.
  EXPECT_FALSE(IsWindowEnabled(k.MainWindow())) << "the main window takes input under the display";
  Pump(600);
  Shot("");

  // The first call has to be over before the next one, so that the display changes to the new
  // caller after a finished call.
  WaitCallOver(dir, first);
  Call(dir, "030987654", "5");
  // Asks the same window handle for the new name, which proves that the open display is reused.
  // The count below rules out a second one beside it.
  EXPECT_TRUE(WaitUntil([&] { return WindowText(GetDlgItem(display, 110)) == "<unknown>"; }, kShort));
  EXPECT_EQ(WindowText(GetDlgItem(display, 174)), "030987654->5");
  int displays = 0;
  for (HWND w : k.Windows())
    if (WindowText(w) == kDisplayCaption) ++displays;
  EXPECT_EQ(displays, 1);

  // The second call must also run out of animation time, so the long alert limit applies.
  EXPECT_TRUE(WaitUntil([&] { return !IsWindow(display); }, kAlert)) << "still open after the animation";
  EXPECT_TRUE(IsWindowEnabled(k.MainWindow()));
}

TEST_F(KlingoE2E, ExtraDisplayStaysAfterTheRingingUntilItIsClosed) {
  ProgramDir dir("extra-display-stays");
  dir.Write("Klingo.dat", ConfigFile({"$N 1", "$P 0|1|"}));
  // In the three records of these cases the last but one value selects the size: 1 large, 2
  // medium, 3 small. The last value is 2 where the display closes with the animation and 0 where
  // it stays.
  dir.Write("Klingo.Act", "# 2 0 1 0 8 0 0 3 0\r\n");  // small display, 8 ticks
  Klingo k;
  ASSERT_NO_FATAL_FAILURE(StartListening(dir, k));
  Call(dir, "0451123", "5");
  HWND display = k.WaitTop(kDisplayCaption, kShort, true);
  ASSERT_TRUE(display);
  // Three seconds are meant to outlast the short animation, so that a display tied to it would be
  // gone by now.
  Pump(3000);
  ASSERT_TRUE(IsWindow(display)) << "closed by the end of the animation";
  Shot("");
  Click(GetDlgItem(display, IDCANCEL));
  EXPECT_TRUE(WaitUntil([&] { return !IsWindow(display); }, kShort));
  // A display that closed but left the main window disabled would fail here.
  EXPECT_TRUE(WaitUntil([&] { return IsWindowEnabled(k.MainWindow()) != FALSE; }, kShort));
}

TEST_F(KlingoE2E, F12HeldOnTheActiveDisplayRejectsTheCallOnce) {
  ProgramDir dir("extra-display-f12");
  dir.Write("Klingo.dat", ConfigFile({"$N 1", "$P 0|1|", kSwitchesNoConfirm}));
  dir.Write("Klingo.Act", "# 2 0 1 0 24 0 0 2 0\r\n");  // medium display
  Klingo k;
  ASSERT_NO_FATAL_FAILURE(StartListening(dir, k));
  size_t at = Call(dir, "0451123", "5");
  HWND display = k.WaitTop(kDisplayCaption, kShort, true);
  ASSERT_TRUE(display);
  // SendInput delivers to the foreground window, so the key would go elsewhere if the display were
  // not active yet.
  ASSERT_TRUE(WaitUntil([&] { return GetForegroundWindow() == display; }, kShort)) << "the display is not active";
  // the key held down for a second: the ring alert sees it on several steps
  INPUT key{};
  key.type = INPUT_KEYBOARD;
  key.ki.wVk = VK_F12;
  SendInput(1, &key, sizeof key);
  Pump(100);
  // The top bit of GetAsyncKeyState means that the key is down now. If it is not, the key press
  // did not last and the case has nothing to measure.
  bool held = (GetAsyncKeyState(VK_F12) & 0x8000) != 0;
  if (held) Pump(900);
  // The release is sent before the skip below is decided, so that a key is not left down for later
  // cases.
  key.ki.dwFlags = KEYEVENTF_KEYUP;
  SendInput(1, &key, sizeof key);
  if (!held)
    GTEST_SKIP() << "this Wine does not keep a key sent by SendInput down (its X11 driver takes the "
                    "key state from the X server), so a held F12 cannot be simulated here";
  std::string resp;
  size_t respAt = 0;
  ASSERT_TRUE(dir.WaitLog("PUT .*name=CONNECT_RESP", kShort, &resp, at, &respAt));
  EXPECT_EQ(LogField(resp, "reject"), "0") << resp;
  EXPECT_TRUE(dir.WaitLog("PUT .*name=DISCONNECT_REQ", kShort, nullptr, respAt));
  Pump(1000);
  // The second of waiting gives a repeated rejection time to show. Counting from the call's own
  // position, exactly one answer may be there, however many steps saw the key.
  EXPECT_EQ(dir.LogMatches("PUT .*name=CONNECT_RESP", at).size(), 1u) << "more than one answer";
}

// ---- 10: window sizes, list line height, tray icon ------------------------------------------------------

struct SizeCase {
  const char* name;
  int size;        // MainWindowSize
  int fontHeight;  // ListFont height (0: no "$Q")
  RECT list;       // expected list rectangle in the pane
  int width;       // window width of the layout
};

class WindowSize : public KlingoE2E, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(WindowSize, ListRectangleShowsWholeLines) {
  const SizeCase& c = GetParam();
  ProgramDir dir(std::string("size-") + c.name);
  std::vector<std::string> records = {"$N 1", "$P 0|1|", "$H " + std::to_string(c.size)};
  // A negative height is written as its unsigned 32-bit value: -13 becomes 4294967283.
  if (c.fontHeight)
    records.push_back("$Q " + std::to_string(static_cast<unsigned>(c.fontHeight)) +
                      " 0 0 0 400 0 0 0 0 0 0 0 49 Courier New");
  dir.Write("Klingo.dat", ConfigFile(records));
  Klingo k;
  ASSERT_NO_FATAL_FAILURE(StartListening(dir, k, "nolarge"));
  HWND list = nullptr;
  // The condition also stores the handle, so list is valid once the wait succeeds.
  ASSERT_TRUE(WaitUntil([&] { return (list = k.ListBox()) != nullptr; }, kShort));
  Call(dir, "0451123", "5");
  k.WaitLines(1, kShort);
  Pump(200);
  Shot("");
  RECT r;
  GetWindowRect(list, &r);
  // Converts both corners from screen to client coordinates of the parent, because the expected
  // rectangles are given relative to the pane.
  MapWindowPoints(nullptr, GetParent(list), reinterpret_cast<POINT*>(&r), 2);
  EXPECT_EQ(r.left, c.list.left);
  EXPECT_EQ(r.top, c.list.top);
  EXPECT_EQ(r.right, c.list.right);
  // With a font set, the expected height is a whole number of lines: 161 - 25 = 136 is 8 lines of
  // 17 pixels, 210 - 25 = 185 is 5 lines of 37, 77 - 26 = 51 is 3 lines of 17 and 20 - 3 = 17 is
  // one.
  EXPECT_EQ(r.bottom, c.list.bottom);

  // The layout gives the window width x (list bottom + margin + menu bar + 26); the start
  // placement then keeps that client area, one pixel larger each way, under the same frame.
  // Going back from the final window gives the layout's size.
  RECT outer, client;
  HWND main = k.MainWindow();
  GetWindowRect(main, &outer);
  GetClientRect(main, &client);
  // What the frame adds to the client area: the borders across, and in bh the caption and the menu
  // bar as well.
  int bw = (outer.right - outer.left) - client.right;
  int bh = (outer.bottom - outer.top) - client.bottom;
  int menu = GetSystemMetrics(SM_CYMENU);
  int layoutWidth = client.right - 1 + bw;
  int layoutHeight = client.bottom - 1 + bh;
  EXPECT_EQ(layoutWidth, c.width);
  // The small size has a margin of 3, the others 10. For Full that gives 175 + 10 + 26 = 211 plus
  // the height of the menu bar, which is read from the system.
  EXPECT_EQ(layoutHeight, c.list.bottom + (c.size == 2 ? 3 : 10) + menu + 26);
}

// list rectangles: full (13,25,559,175), half (13,26,559,86), small (7,3,559,34); a font of
// height h gives lines of |h|+4 pixels, and the bottom moves to the nearest whole line
INSTANTIATE_TEST_SUITE_P(
    Sizes, WindowSize,
    ::testing::Values(SizeCase{"Full", 0, 0, {13, 25, 559, 175}, 575},
                      SizeCase{"Half", 1, 0, {13, 26, 559, 86}, 575},
                      SizeCase{"Small", 2, 0, {7, 3, 559, 34}, 568},
                      SizeCase{"FullFont13", 0, -13, {13, 25, 559, 161}, 575},
                      SizeCase{"FullFont33", 0, -33, {13, 25, 559, 210}, 575},
                      SizeCase{"HalfFont13", 1, -13, {13, 26, 559, 77}, 575},
                      SizeCase{"SmallFont13", 2, -13, {7, 3, 559, 20}, 568}),
    [](const auto& info) { return std::string(info.param.name); });

// Counts the icons in Wine's own tray window, whoever owns them, and gives 0 if that window does
// not exist. Callers therefore compare with an earlier count.
int TrayIconCount() {
  int n = 0;
  HWND tray = FindWindowA("__winex11_standalone_tray", nullptr);
  for (HWND c = tray ? GetWindow(tray, GW_CHILD) : nullptr; c; c = GetWindow(c, GW_HWNDNEXT))
    if (ClassOf(c) == "__winex11_tray_icon") ++n;
  return n;
}

enum class RestoreBy { TrayClick, Command4455 };

class HiddenWindow : public KlingoE2E, public ::testing::WithParamInterface<RestoreBy> {};

TEST_P(HiddenWindow, MinimizeHidesAndTheTrayOrCommand4455Restores) {
  ProgramDir dir(GetParam() == RestoreBy::TrayClick ? "tray" : "to-front");
  dir.Write("Klingo.dat", ConfigFile({"$N 1", "$P 0|1|"}));
  Klingo k;
  ASSERT_NO_FATAL_FAILURE(StartListening(dir, k));
  HWND main = k.MainWindow();
  // The window must be visible before it is minimised, otherwise the wait for it to vanish would
  // succeed at once and prove nothing.
  ASSERT_TRUE(WaitUntil([&] { return IsWindowVisible(main) != FALSE; }, kShort));
  // Wine shows the notification icons in its own tray window, one child window per icon
  int icons = TrayIconCount();
  EXPECT_GE(icons, 1) << "no notification icon";
  // Sent as the system command, the way the minimise button does it, so that the program's own
  // handling runs; ShowWindow would not send this message.
  PostMessageA(main, WM_SYSCOMMAND, SC_MINIMIZE, 0);
  ASSERT_TRUE(WaitUntil([&] { return !IsWindowVisible(main); }, kShort)) << "minimize does not hide";
  // The click is imitated by posting what the shell would send: the callback message 2366 with 100
  // as the icon's number and the mouse message in lParam.
  if (GetParam() == RestoreBy::TrayClick)
    PostMessageA(main, 2366, 100, WM_LBUTTONDOWN);  // the notification icon's callback
  else
    k.Command(4455);
  EXPECT_TRUE(WaitUntil([&] { return IsWindowVisible(main) != FALSE; }, kShort)) << "not restored";
  EXPECT_FALSE(IsIconic(main));
  ASSERT_TRUE(k.Exit());
  // One icon fewer than before, not zero, since other programs may have icons in the same tray.
  EXPECT_TRUE(WaitUntil([&] { return TrayIconCount() == icons - 1; }, kShort)) << "the icon stays after the end";
}

INSTANTIATE_TEST_SUITE_P(Restore, HiddenWindow, ::testing::Values(RestoreBy::TrayClick, RestoreBy::Command4455),
                         [](const auto& info) {
                           return std::string(info.param == RestoreBy::TrayClick ? "TrayClick" : "Command4455");
                         });

}  // namespace
