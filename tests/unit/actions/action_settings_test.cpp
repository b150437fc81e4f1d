// Klingo.Act: reading (current and previous forms, hand-edited files), writing (round trip,
// crash-safe replace), running a call's action and the CD muting.
#include <gtest/gtest.h>

#include <unistd.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/CallRecords.h"
#include "actions/ActionSettings.h"
#include "app/SmallFile.h"
#include "unit/actions/ActionTestSupport.h"

namespace {

using testsupport::ReadFile;
using testsupport::Shown;
using testsupport::WriteFile;

// Takes the place of the real platform: each call is noted in order and answered from playResult,
// startResult or volumes, so a test sets up the answers first and reads the notes afterwards.
class FakePlatform : public ActionPlatform {
 public:
  bool PlaySoundFile(const char* path) override {
    played.push_back(path);
    return playResult;
  }
  // The result is a number, not a bool: in these tests the default 33 counts as started, while 31
  // leads to the error message.
  unsigned StartProgram(const char* commandLine) override {
    started.push_back(commandLine);
    return startResult;
  }
  bool GetAuxVolume(unsigned device, std::uint32_t* volume) override {
    // A device without an entry in the map counts as unreadable. The result is then false and
    // *volume is left alone, so the caller must not rely on it.
    auto it = volumes.find(device);
    if (it == volumes.end()) return false;
    *volume = it->second;
    return true;
  }
  void SetAuxVolume(unsigned device, std::uint32_t volume) override {
    // The new volume goes into the map as well as into sets, so a later GetAuxVolume reads back
    // what was set, as with a real device.
    volumes[device] = volume;
    sets.push_back({device, volume});
  }
  void ShowMainWindowNormal() override { ++shownNormal; }

  bool playResult = true;
  unsigned startResult = 33;
  std::vector<std::string> played, started;
  std::map<unsigned, std::uint32_t> volumes;
  std::vector<std::pair<unsigned, std::uint32_t>> sets;
  int shownNormal = 0;
};

// Writes each call and its own destruction into a log owned by the test. The log must outlive this
// object, because the destructor still appends to it.
class RecordingDde : public ActionDde {
 public:
  explicit RecordingDde(std::vector<std::string>* log) : log_(log) {}
  ~RecordingDde() override { log_->push_back("destroyed"); }
  void OnCall(const AnruferEintrag& call) override { log_->push_back(std::string("dde ") + call.RufNr); }

 private:
  std::vector<std::string>* log_;
};

// Builds a call from a number; the defaults give a call with service 1 that was not rejected.
// Patterns such as "->5" are compared with gerufen, the others with rufNr.
AnruferEintrag Call(const char* rufNr, const char* gerufen = "", int dienst = 1,
                    const char* name = "Meier", int abgewiesen = 0) {
  return testcalls::Record(rufNr, gerufen, dienst, name, abgewiesen);
}

struct Expected {
  const char* pattern;
  const char* programm;
  int dienst;
  int zusatz;
};

// Compares the whole list, position by position, since the order of the entries is part of what
// loading must get right.
void ExpectEntries(ActionSettings& s, const std::vector<Expected>& expected) {
  // The count comes first because the loop indexes s.Actions by the expected size. A mismatch
  // leaves only this helper; the calling test goes on.
  ASSERT_EQ(s.Actions.GetCount(), expected.size());
  for (unsigned i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE("entry " + std::to_string(i));
    EXPECT_STREQ(s.Actions[i].RufNrMuster, expected[i].pattern);
    EXPECT_STREQ(s.Actions[i].Programm, expected[i].programm);
    EXPECT_EQ(s.Actions[i].Dienst, expected[i].dienst);
    EXPECT_EQ(s.Actions[i].ZusatzDienst, expected[i].zusatz);
  }
}

// Gives each test its own directory and a platform_ that outlives the ActionSettings built on it.
// The constructor of ActionSettings loads Klingo.Act, so UseFixture must run before the object is
// made; a file written later is not seen.
class ActionFileTest : public testsupport::TextsAndScratch {
 protected:
  std::string ActPath() const { return dir_ + "Klingo.Act"; }
  void UseFixture(const char* name) { WriteFile(ActPath(), ReadFile(testsupport::DataPath(name))); }
  void TearDown() override {
    // The hook is global, not part of an object. It is reset here so that a test which leaves it
    // set, or stops early, does not change the saves of the next test.
    SetReplaceFileHook(nullptr);
    testsupport::TextsAndScratch::TearDown();
  }
  FakePlatform platform_;
};

// Without a file the four reserved entries are created in a fixed order, positions 0 to 3, with
// additional service 0. The later tests rely on these positions.
TEST_F(ActionFileTest, MissingFileGivesDefaultsAndTheReservedEntries) {
  ActionSettings s(dir_, &platform_);
  EXPECT_EQ(s.IconCallMode, 2);
  EXPECT_EQ(s.InvisibleMode, 0);
  EXPECT_EQ(s.ColorAction, 1);
  EXPECT_EQ(s.ListFlash, 0);
  EXPECT_EQ(s.AnimationTicks, 24);
  EXPECT_EQ(s.ScrollLockLed, 0);
  EXPECT_EQ(s.AllWindowsFlash, 0);
  EXPECT_EQ(s.ExtraDisplay, 0);
  EXPECT_EQ(s.AlertFlags, 0u);
  ExpectEntries(s, {{"<other calls>", "", 0, 0}, {"<unknown>", "", 0, 0}, {"<?? ISDN>", "", 0, 0},
                    {"<rejected>", "", 0, 0}});
  EXPECT_TRUE(Shown().empty());
  EXPECT_FALSE(testsupport::FileExists(ActPath()));  // loading alone writes nothing
}

TEST_F(ActionFileTest, ReadsTheCurrentFormAndWritesTheSameBytes) {
  UseFixture("actions/current.act");
  // The bytes are kept before loading, because they are compared twice: after loading, to show
  // that the current form is not rewritten, and after SaveActions, to show that the writer
  // reproduces them. The first comparison would prove nothing once the save has run.
  const std::string before = ReadFile(ActPath());
  ActionSettings s(dir_, &platform_);
  EXPECT_EQ(s.IconCallMode, 1);
  EXPECT_EQ(s.ListFlash, 1);
  EXPECT_EQ(s.AnimationTicks, 40);
  EXPECT_EQ(s.ScrollLockLed, 1);
  EXPECT_EQ(s.ExtraDisplay, 2);
  EXPECT_EQ(s.AlertFlags, 257u);
  ExpectEntries(s, {{"<other calls>", "C:\\SOUNDS\\OTHER.WAV", 0, 0},
                    {"<unknown>", "", 0, 0},
                    {"<?? ISDN>", "*C:\\SOUNDS\\ISDN.WAV", 0, 0},
                    {"<rejected>", "C:\\BIN\\LOG.EXE $R", 0, 0},
                    {"->5", "C:\\SOUNDS\\FAX.WAV", 7, -1},
                    {"0451*->12345", "C:\\BIN\\SHOW.EXE $R $N", 1, 2},
                    {"0451*", "c:\\sounds\\kiel.wav", 0, -1}});
  EXPECT_TRUE(Shown().empty());
  EXPECT_EQ(ReadFile(ActPath()), before);  // not rewritten
  ASSERT_TRUE(s.SaveActions());
  EXPECT_EQ(ReadFile(ActPath()), before);  // the writer gives the same bytes
}

// Uses the ends of the value ranges, so that a sign or a digit lost in the text form shows up
// after loading.
TEST_F(ActionFileTest, SettingsAndEntriesSurviveASaveAndLoad) {
  ActionSettings s(dir_, &platform_);
  s.IconCallMode = -7;
  s.InvisibleMode = 1;
  s.ColorAction = 0;
  s.AnimationTicks = 2147483647;
  // The smallest int has to be written as a difference: 2147483648 does not fit an int, so its
  // negation would not be an int expression.
  s.AllWindowsFlash = -2147483647 - 1;
  s.AlertFlags = 0xFFFFFFFFu;
  ActionEintrag e = {};
  CopyField(e.RufNrMuster, "0*->4711");
  // 298 characters is the longest program that reading keeps, so nothing may be cut here.
  CopyField(e.Programm, std::string(298, 'p').c_str());
  e.Dienst = 7;
  e.ZusatzDienst = -1;
  s.Actions.Add(e);
  ASSERT_TRUE(s.SaveActions());

  ActionSettings t(dir_, &platform_);
  EXPECT_EQ(t.IconCallMode, -7);
  EXPECT_EQ(t.InvisibleMode, 1);
  EXPECT_EQ(t.ColorAction, 0);
  EXPECT_EQ(t.AnimationTicks, 2147483647);
  EXPECT_EQ(t.AllWindowsFlash, -2147483647 - 1);
  EXPECT_EQ(t.AlertFlags, 0xFFFFFFFFu);
  // Four reserved entries and the added one, which therefore sits at index 4.
  ASSERT_EQ(t.Actions.GetCount(), 5u);
  EXPECT_STREQ(t.Actions[4].RufNrMuster, "0*->4711");
  EXPECT_EQ(std::string(t.Actions[4].Programm), std::string(298, 'p'));
  EXPECT_EQ(t.Actions[4].Dienst, 7);
  EXPECT_EQ(t.Actions[4].ZusatzDienst, -1);
  // Comparing the written text covers the settings that have no check of their own above.
  EXPECT_EQ(t.WriteActionText(), s.WriteActionText());
}

// A long list is read with its room reserved first: every entry in file order, the same
// bytes written back, and no more room than the file's lines and the reserved entries.
TEST_F(ActionFileTest, LongListReadsWholeAndInOrder) {
  std::string file = "# 2 0 1 0 24 0 0 0 0\r\n<other calls>||0|0\r\n<unknown>||0|0\r\n"
                     "<?? ISDN>||0|0\r\n<rejected>||0|0\r\n";
  // Services run through 0 to 7 and additional services through -1, 0 and 1, so neighbouring
  // entries differ. For i = 5 the line is "04511005|C:\SOUNDS\R5.WAV|5|1".
  for (int i = 0; i < 3000; ++i)
    file += "0451" + std::to_string(1000 + i) + "|C:\\SOUNDS\\R" + std::to_string(i) +
            ".WAV|" + std::to_string(i % 8) + "|" + std::to_string(i % 3 - 1) + "\r\n";
  WriteFile(ActPath(), file);
  ActionSettings s(dir_, &platform_);
  ASSERT_EQ(s.Actions.GetCount(), 3004u);
  // 3005 lines, one more for a last line without its end, and the reserved entries
  EXPECT_LE(s.Actions.GetCapacity(), 3005u + 1 + 4);
  for (int i = 0; i < 3000; ++i) {
    // The four reserved entries come first in the file, so line i of the long part is entry 4 + i.
    const ActionEintrag& e = s.Actions[4 + i];
    ASSERT_EQ(std::string(e.RufNrMuster), "0451" + std::to_string(1000 + i)) << i;
    ASSERT_EQ(std::string(e.Programm), "C:\\SOUNDS\\R" + std::to_string(i) + ".WAV") << i;
    ASSERT_EQ(e.Dienst, i % 8) << i;
    ASSERT_EQ(e.ZusatzDienst, i % 3 - 1) << i;
  }
  ASSERT_TRUE(s.SaveActions());
  // The file above is written just as the writer formats it, header included, so equality here
  // also shows that no entry was moved or changed.
  EXPECT_EQ(ReadFile(ActPath()), file);
}

// The previous form has no service fields. Each entry then gets service 0 and additional service
// -1, the user is told once, and the constructor itself writes the file back in the current form,
// with no call of SaveActions.
TEST_F(ActionFileTest, PreviousFormIsAnnouncedAndRewrittenAtOnce) {
  UseFixture("actions/previous.act");
  ActionSettings s(dir_, &platform_);
  ExpectEntries(s, {{"<other calls>", "", 0, -1},
                    {"<unknown>", "", 0, -1},
                    {"<?? ISDN>", "", 0, -1},
                    {"<rejected>", "", 0, -1},
                    {"0451*", "C:\\SOUNDS\\KIEL.WAV", 0, -1},
                    {"->5", "C:\\BIN\\FAX.EXE $R", 0, -1}});
  ASSERT_EQ(Shown().size(), 1u);
  EXPECT_EQ(Shown()[0].owner, MessageOwner::None);
  EXPECT_EQ(Shown()[0].text, "- nicht in englisch -");
  EXPECT_EQ(Shown()[0].caption, "Message from the Klingo-Guard");
  EXPECT_EQ(Shown()[0].style, kMbOk | kMbIconExclamation);
  EXPECT_EQ(ReadFile(ActPath()),
            "# 2 0 1 0 24 0 0 0 0\r\n<other calls>||0|-1\r\n<unknown>||0|-1\r\n"
            "<?? ISDN>||0|-1\r\n<rejected>||0|-1\r\n0451*|C:\\SOUNDS\\KIEL.WAV|0|-1\r\n"
            "->5|C:\\BIN\\FAX.EXE $R|0|-1\r\n");

  // Messages pile up in Shown() until cleared. Without this the check for silence on the second
  // load would still find the first load's message.
  Shown().clear();
  ActionSettings again(dir_, &platform_);  // the rewritten file is the current form
  EXPECT_TRUE(Shown().empty());
  EXPECT_EQ(again.WriteActionText(), s.WriteActionText());
}

// Loading puts the reserved entries at positions 0 to 3 even when the file has others there. The
// user's entries keep their order among themselves, and as the file is in the current form no
// message appears.
TEST_F(ActionFileTest, ForeignEntriesAtReservedPositionsAreKept) {
  UseFixture("actions/foreign.act");
  ActionSettings s(dir_, &platform_);
  // "<unknown>" moves up with its program; the user's other entries only move down.
  ExpectEntries(s, {{"<other calls>", "", 0, 0},
                    {"<unknown>", "NONUM.WAV", 0, 0},
                    {"<?? ISDN>", "", 0, 0},
                    {"<rejected>", "", 0, 0},
                    {"0451*", "A.WAV", 0, -1},
                    {"->7", "B.WAV", 0, -1}});
  EXPECT_TRUE(Shown().empty());
}

// Holds std::string instead of the const char* of Expected, because some expected programs are
// built at run time, such as 298 times 'p'.
struct ReadEntry {
  std::string pattern;
  std::string programm;
  int dienst;
  int zusatz;
};

struct ReadCase {
  const char* name;
  // A std::string with its own length, so that a case may contain a zero byte.
  std::string bytes;
  std::vector<ReadEntry> entries;
  bool previousForm;
};

// An entry line with only one bar marks the previous form and gets additional service -1. That
// explains the over-long case: "x|" and 397 'p' make 399 characters, the bar after them is already
// cut off, and what remains looks like the previous form. The zero byte case ends up there too:
// "ab|c" is all that is left of its line. Its length of 14 is given by hand, since the string
// would otherwise end at the zero byte.
const ReadCase kReadCases[] = {
    {"LinesWithoutBarAreIgnored", "#\r\nnothing\r\n\r\n0451|A|1|2\r\n", {{"0451", "A", 1, 2}}, false},
    {"MissingAdditionalServiceIsAny", "#\r\n0451|A|7\r\n", {{"0451", "A", 7, -1}}, false},
    {"UnreadableNumbersAreZero", "#\r\n0451|A|x|y\r\n", {{"0451", "A", 0, 0}}, false},
    {"HugeNumbersAreClamped", "#\r\n0451|A|99999999999|-99999999999\r\n",
     {{"0451", "A", 2147483647, -2147483647 - 1}}, false},
    {"LfOnlyLineEnds", "#\n0451|A|1|2\n->5|B|0|0", {{"0451", "A", 1, 2}, {"->5", "B", 0, 0}}, false},
    {"FirstLineIsNeverAnEntry", "0451|A|1|2\r\n->5|B|0|0\r\n", {{"->5", "B", 0, 0}}, false},
    {"PatternCutAt21", "#\r\n0123456789012345678901234567|A|0|0\r\n",
     {{"012345678901234567890", "A", 0, 0}}, false},
    {"ProgramCutAt298", "#\r\nx|" + std::string(320, 'p') + "|1|1\r\n",
     {{"x", std::string(298, 'p'), 1, 1}}, false},
    {"PreviousFormProgramCutAt298", "#\r\nx|" + std::string(320, 'p') + "\r\n",
     {{"x", std::string(298, 'p'), 0, -1}}, true},
    // The rest of an over-long line is dropped, not read as a line of its own.
    {"OverLongLineRestDropped", "#\r\nx|" + std::string(397, 'p') + "|tail|3|4\r\n",
     {{"x", std::string(298, 'p'), 0, -1}}, true},
    {"ZeroByteEndsTheLine", std::string("#\r\nab|c\0|7|7\r\n", 14), {{"ab", "c", 0, -1}}, true},
};

class ActionReadTest : public testsupport::TextsAndScratch,
                       public ::testing::WithParamInterface<ReadCase> {};

// Feeds the bytes straight to ReadActionText, with no file and no platform involved. Its return
// value says whether the previous form was met.
TEST_P(ActionReadTest, Reads) {
  const ReadCase& c = GetParam();
  ActionSettings s(dir_, nullptr);  // no file: defaults, then the bytes under test
  // The constructor has already filled in the reserved entries, and reading appends to the list.
  // Once it is emptied, the count must match the case exactly, which also shows that
  // ReadActionText does not add the reserved entries itself.
  s.Actions.RemoveAll();
  EXPECT_EQ(s.ReadActionText(c.bytes.data(), c.bytes.size()), c.previousForm);
  ASSERT_EQ(s.Actions.GetCount(), c.entries.size());
  for (unsigned i = 0; i < c.entries.size(); ++i) {
    EXPECT_EQ(std::string(s.Actions[i].RufNrMuster), c.entries[i].pattern);
    EXPECT_EQ(std::string(s.Actions[i].Programm), c.entries[i].programm);
    EXPECT_EQ(s.Actions[i].Dienst, c.entries[i].dienst);
    EXPECT_EQ(s.Actions[i].ZusatzDienst, c.entries[i].zusatz);
  }
}

// The case name becomes part of the test name, so it must be unique and consist of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, ActionReadTest, ::testing::ValuesIn(kReadCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Expected settings after one header line. The ninth value stands apart because it is unsigned and
// may exceed the int32 range.
struct HeaderCase {
  const char* name;
  const char* line;
  std::int32_t first8[8];
  std::uint32_t alertFlags;
};

// Values are taken by position, and an unreadable one still uses up its place. "# x 1 y" leaves
// the first value at its default 2, sets the second to 1 and leaves the third at its default 1.
// Values missing at the end keep their defaults in the same way.
const HeaderCase kHeaderCases[] = {
    {"AllNine", "# 0 1 0 1 12 1 1 3 4294967295", {0, 1, 0, 1, 12, 1, 1, 3}, 0xFFFFFFFFu},
    {"MissingValuesKeepDefaults", "# 0 1", {0, 1, 1, 0, 24, 0, 0, 0}, 0},
    {"NegativeUnsignedWraps", "# 2 0 1 0 24 0 0 0 -1", {2, 0, 1, 0, 24, 0, 0, 0}, 0xFFFFFFFFu},
    {"UnreadableValueKeepsDefault", "# x 1 y", {2, 1, 1, 0, 24, 0, 0, 0}, 0},
    {"DoubleBlanks", "#  5  6", {5, 6, 1, 0, 24, 0, 0, 0}, 0},
    {"TooShortIsSkipped", "#5", {2, 0, 1, 0, 24, 0, 0, 0}, 0},
    {"NotAHashLine", "1 2 3", {2, 0, 1, 0, 24, 0, 0, 0}, 0},
    // a negative tick count would never count down to the end of the ringing phase
    {"NegativeAnimationKeepsDefault", "# 2 0 1 0 -5 0 0 0 0", {2, 0, 1, 0, 24, 0, 0, 0}, 0},
};

class ActionHeaderTest : public testsupport::TextsAndScratch,
                         public ::testing::WithParamInterface<HeaderCase> {};

TEST_P(ActionHeaderTest, ReadsTheSettings) {
  const HeaderCase& c = GetParam();
  ActionSettings s(dir_, nullptr);
  const std::string bytes = std::string(c.line) + "\r\n";
  s.ReadActionText(bytes.data(), bytes.size());
  // The order here must be that of the header line, since first8 is compared by index.
  const std::int32_t got[8] = {s.IconCallMode,   s.InvisibleMode, s.ColorAction,     s.ListFlash,
                               s.AnimationTicks, s.ScrollLockLed, s.AllWindowsFlash, s.ExtraDisplay};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(got[i], c.first8[i]) << "value " << i;
  EXPECT_EQ(s.AlertFlags, c.alertFlags);
}

INSTANTIATE_TEST_SUITE_P(Cases, ActionHeaderTest, ::testing::ValuesIn(kHeaderCases),
                         [](const auto& info) { return std::string(info.param.name); });

// "# 1 1 1 1 1 1 1 1" is 17 characters long; with 82 blanks the line reaches 99, so the 7 would be
// the hundredth character.
TEST_F(ActionFileTest, HeaderLineIsCutAt99Characters) {
  ActionSettings s(dir_, nullptr);
  // The ninth value starts at character 99: it is cut off and keeps its default.
  const std::string bytes = "# 1 1 1 1 1 1 1 1" + std::string(82, ' ') + "7\r\n";
  s.ReadActionText(bytes.data(), bytes.size());
  // The default is 0, so a 1 here shows that the eight values before the cut were really read.
  EXPECT_EQ(s.ExtraDisplay, 1);
  EXPECT_EQ(s.AlertFlags, 0u);
}

// Reports failure without touching either file, so whatever is on disk afterwards is the work of
// SaveActions.
bool FailingReplace(const char*, const char*) { return false; }

// The one message of a failed save: it names the file, like the Klingo.dat error.
void ExpectSaveErrorShown(const std::string& path) {
  ASSERT_EQ(Shown().size(), 1u);
  const testsupport::ShownMessage& m = Shown()[0];
  EXPECT_FALSE(m.dialog);
  EXPECT_EQ(m.owner, MessageOwner::MainWindow);
  EXPECT_EQ(m.text, "Emergency: The file " + path +
                        " (ring alerts and actions) could not be written back to the harddisk.\n"
                        "Check your filesystem (e.g. use 'ScanDisk'). Is the file write protected ?");
  EXPECT_EQ(m.caption, "Errormessage Klingo-Guard");
  EXPECT_EQ(m.style, kMbOk | kMbIconExclamation);
  // Comes last because m refers into this list. Emptying it also lets the caller expect exactly
  // one message from its next failed save.
  Shown().clear();
}

TEST_F(ActionFileTest, FailedReplaceLeavesTheOldFileWhole) {
  UseFixture("actions/current.act");
  const std::string before = ReadFile(ActPath());
  ActionSettings s(dir_, &platform_);
  // The settings are changed before the save, so that a file written in spite of the failure would
  // differ from the old one.
  s.Actions.RemoveAll();
  s.AnimationTicks = 1;
  SetReplaceFileHook(FailingReplace);
  EXPECT_FALSE(s.SaveActions());
  EXPECT_EQ(ReadFile(ActPath()), before);
  EXPECT_FALSE(testsupport::FileExists(ActPath() + ".new"));  // no debris beside it
  ExpectSaveErrorShown(ActPath());
  EXPECT_EQ(s.AnimationTicks, 1);  // the settings in memory stay as edited
  SetReplaceFileHook(nullptr);
  ASSERT_TRUE(s.SaveActions());  // so a later save brings them to disk
  EXPECT_EQ(ReadFile(ActPath()), s.WriteActionText());
}

// Like Klingo.dat: the new file's data are on the disk before its name replaces the old file,
// so a power cut right after the save cannot leave an empty Klingo.Act.
std::vector<std::string> g_events;
// Called with the path of the file being flushed; only the order of the events matters here.
void RecordFlush(const char* path) { g_events.push_back(std::string("flush ") + path); }
// Notes the event and then does the real rename, so that the test can also check the finished
// file.
bool RecordReplace(const char* temp, const char* final) {
  g_events.push_back(std::string("replace ") + temp);
  return std::rename(temp, final) == 0;
}

TEST_F(ActionFileTest, NewFileIsFlushedBeforeItIsPutInPlace) {
  ActionSettings s(dir_, &platform_);
  g_events.clear();
  SetFlushHook(RecordFlush);
  SetReplaceFileHook(RecordReplace);
  ASSERT_TRUE(s.SaveActions());
  // TearDown resets only the replace hook, so the flush hook has to be taken back here.
  SetFlushHook(nullptr);
  const std::string temp = ActPath() + ".new";
  // Comparing the whole list demands exactly one flush, of the temporary file, followed by one
  // replace.
  EXPECT_EQ(g_events, (std::vector<std::string>{"flush " + temp, "replace " + temp}));
  EXPECT_EQ(ReadFile(ActPath()), s.WriteActionText());
}

// /dev/full is a Linux device that can be opened but answers writes with "no space left". The link
// under the temporary name leads the save to it while Klingo.Act stays on the normal disk.
TEST_F(ActionFileTest, FullDiskDuringTheWriteLeavesTheOldFileWhole) {
  UseFixture("actions/current.act");
  const std::string before = ReadFile(ActPath());
  ActionSettings s(dir_, &platform_);
  // The new file lands on a device that is always full: the write fails half-way.
  ASSERT_EQ(symlink("/dev/full", (ActPath() + ".new").c_str()), 0);
  EXPECT_FALSE(s.SaveActions());
  EXPECT_EQ(ReadFile(ActPath()), before);
  ExpectSaveErrorShown(ActPath());
  // Works only because the failed save removed the ".new" link; otherwise this write would end on
  // the full device again.
  ASSERT_TRUE(s.SaveActions());  // the next save works again
  EXPECT_EQ(ReadFile(ActPath()), before);
}

// The constructor accepts the missing directory without a message: ExpectSaveErrorShown wants
// exactly one, and that is the one from the save.
TEST_F(ActionFileTest, UnwritableDirectoryIsShownToTheUser) {
  ActionSettings s(dir_ + "missing/", &platform_);
  EXPECT_FALSE(s.SaveActions());
  ExpectSaveErrorShown(dir_ + "missing/Klingo.Act");
}

TEST_F(ActionFileTest, CopyHoldsEntriesAndSettingsButNoVolumesAndNoDde) {
  std::vector<std::string> log;
  // log is declared before live, so it still exists when live destroys its DDE object.
  ActionSettings live(dir_, &platform_, std::make_unique<RecordingDde>(&log));
  platform_.volumes = {{0, 5}};
  // Fills SavedVolumes of the live object with ten values, so that the copy's empty list means
  // something.
  live.MuteAux();
  live.AlertFlags = 0x100;
  {
    ActionSettings copy(live);
    EXPECT_EQ(copy.Dde(), nullptr);
    EXPECT_EQ(copy.SavedVolumes.GetCount(), 0u);
    EXPECT_EQ(copy.AlertFlags, 0x100u);
    EXPECT_EQ(copy.Actions.GetCount(), 4u);
    // A dialog changes the live object (Test) and then restores it from its copy.
    live.AlertFlags = 0;
    // Takes away "<rejected>", so that the count of 4 further down can only come from the copy.
    live.Actions.RemoveAt(3);
    live.TakeActionsAndSettings(copy);
  }
  EXPECT_EQ(live.AlertFlags, 0x100u);
  EXPECT_EQ(live.Actions.GetCount(), 4u);
  // TakeActionsAndSettings leaves the saved volumes and the DDE object alone. Were they replaced
  // by the copy's empty ones, RestoreAux would have nothing left to give back.
  EXPECT_EQ(live.SavedVolumes.GetCount(), 10u);
  EXPECT_NE(live.Dde(), nullptr);
  EXPECT_TRUE(log.empty());  // the copy's end did not destroy the live DDE objects
}

// Runs calls against the entries of current.act. The file is put in place before settings_ is
// made, because its constructor does the loading.
class ExecuteActionTest : public ActionFileTest {
 protected:
  void SetUp() override {
    ActionFileTest::SetUp();
    UseFixture("actions/current.act");
    settings_ = std::make_unique<ActionSettings>(dir_, &platform_,
                                                 std::make_unique<RecordingDde>(&ddeLog_));
  }
  std::vector<std::string> ddeLog_;
  // Declared after ddeLog_, so it is destroyed first and the RecordingDde inside can still write
  // "destroyed" into the log.
  std::unique_ptr<ActionSettings> settings_;
};

TEST_F(ExecuteActionTest, SoundIsPlayedWithItsNameInUpperCase) {
  // The called number 12344 does not fit "0451*->12345", so the entry "0451*" is used. Its program
  // stands in lower case in the file.
  settings_->ExecuteAction(Call("0451999", "12344"));
  EXPECT_EQ(platform_.played, std::vector<std::string>{"C:\\SOUNDS\\KIEL.WAV"});
  EXPECT_TRUE(platform_.started.empty());
  EXPECT_EQ(ddeLog_, std::vector<std::string>{"dde 0451999"});
}

// $R becomes the calling number and $N the name, and the upper case covers the inserted text too:
// "Meier" arrives as "MEIER".
TEST_F(ExecuteActionTest, ProgramIsStartedWithPlaceholdersInUpperCase) {
  AnruferEintrag call = Call("0451123", "12345", 1, "Meier");
  call.ZusatzDienst = 2;  // the entry "0451*->12345" wants service 1/2
  settings_->ExecuteAction(call);
  EXPECT_EQ(platform_.started, std::vector<std::string>{"C:\\BIN\\SHOW.EXE 0451123 MEIER"});
  EXPECT_TRUE(platform_.played.empty());
  EXPECT_TRUE(Shown().empty());
}

TEST_F(ExecuteActionTest, FailedStartShowsTheMessageOverTheRestoredWindow) {
  platform_.startResult = 31;
  settings_->ExecuteAction(Call("0891", "1", 1, "x", 1));  // rejected: position 3
  ASSERT_EQ(platform_.started, std::vector<std::string>{"C:\\BIN\\LOG.EXE 0891"});
  // The main window is brought back to normal once, since it owns the message.
  EXPECT_EQ(platform_.shownNormal, 1);
  ASSERT_EQ(Shown().size(), 1u);
  EXPECT_EQ(Shown()[0].owner, MessageOwner::MainWindow);
  EXPECT_EQ(Shown()[0].text,
            "Action \"C:\\BIN\\LOG.EXE 0891\" could not be completed. Please check the access-path.");
  EXPECT_EQ(Shown()[0].caption, "Klingo-Guard");
  EXPECT_EQ(Shown()[0].style, kMbOk);
}

TEST_F(ExecuteActionTest, FailedSoundShowsTheMessage) {
  platform_.playResult = false;
  settings_->ExecuteAction(Call("0891", "5", 7));  // "->5" with service 7
  EXPECT_EQ(platform_.played, std::vector<std::string>{"C:\\SOUNDS\\FAX.WAV"});
  ASSERT_EQ(Shown().size(), 1u);
  EXPECT_NE(Shown()[0].text.find("\"C:\\SOUNDS\\FAX.WAV\""), std::string::npos);
}

// Both calls end without sound or program, yet the DDE object hears of each.
TEST_F(ExecuteActionTest, StarOrEmptyProgramDoesNothingButDdeStillRuns) {
  settings_->ExecuteAction(Call("<?? ISDN>"));  // position 2: "*C:\SOUNDS\ISDN.WAV"
  // Emptied only after the first call. Until then position 0 still held OTHER.WAV, so the silence
  // of the first call shows that a program with a star does not fall back to the other calls.
  settings_->Actions[0].Programm[0] = '\0';
  settings_->ExecuteAction(Call("0891"));       // position 0, now empty
  EXPECT_TRUE(platform_.played.empty());
  EXPECT_TRUE(platform_.started.empty());
  EXPECT_EQ(ddeLog_, (std::vector<std::string>{"dde <?? ISDN>", "dde 0891"}));
}

// "<unknown>" at position 1 has an empty program, so the sound of position 0 is played instead.
TEST_F(ExecuteActionTest, NoNumberWithEmptyProgramFallsBackToOtherCalls) {
  settings_->ExecuteAction(Call("<unknown>"));
  EXPECT_EQ(platform_.played, std::vector<std::string>{"C:\\SOUNDS\\OTHER.WAV"});
}

TEST_F(ExecuteActionTest, DdeObjectsAreDestroyedWithTheSettings) {
  settings_.reset();
  EXPECT_EQ(ddeLog_, std::vector<std::string>{"destroyed"});
}

TEST_F(ActionFileTest, MuteTwiceThenRestoreGivesTheFirstVolumesBack) {
  ActionSettings s(dir_, &platform_);
  // Covers three kinds of device: readable with a volume, readable but already silent, and
  // unreadable.
  platform_.volumes = {{0, 0x80008000u}, {1, 0}, {3, 0x1234u}};  // 2 and 4..9 unreadable
  s.MuteAux();
  ASSERT_EQ(s.SavedVolumes.GetCount(), 10u);
  for (unsigned d = 0; d < 10; ++d) EXPECT_EQ(platform_.volumes[d], 0u) << "device " << d;
  // The saved values are compared as unsigned because 0x80008000 has its top bit set and would be
  // negative in a signed 32-bit number.
  EXPECT_EQ(static_cast<std::uint32_t>(s.SavedVolumes[0]), 0x80008000u);
  EXPECT_EQ(s.SavedVolumes[2], 0);

  platform_.volumes[0] = 77;  // changed while muted; a second mute keeps the first volumes
  // Drops the calls of the first mute, so that the next check sees only those of the second.
  platform_.sets.clear();
  s.MuteAux();
  EXPECT_TRUE(platform_.sets.empty());

  s.RestoreAux();
  // Only volumes other than zero are put back: device 1 was silent before and the unreadable ones
  // were saved as 0, so none of them is set. Device 0 gets its first volume, not the 77 from in
  // between.
  EXPECT_EQ(platform_.sets, (std::vector<std::pair<unsigned, std::uint32_t>>{
                                {0, 0x80008000u}, {3, 0x1234u}}));
  EXPECT_EQ(s.SavedVolumes.GetCount(), 0u);
  platform_.sets.clear();
  s.RestoreAux();  // nothing saved any more
  EXPECT_TRUE(platform_.sets.empty());
}

}  // namespace
