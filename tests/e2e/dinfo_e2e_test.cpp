// End-to-end runs of the directory-CD look-up: the real klingo32.exe on the simulated line with
// the D-Info test double (DInfoWin.exe, our own) in a D-Info folder of the program directory,
// and the fixture CD (dinfo.inf) at the root of drive C:. The double logs each execute it
// receives, so the repeat queries are seen from outside.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "E2EFixture.h"
#include "Harness.h"
#include "common/DInfoLines.h"

using namespace e2e;

namespace {

const char kDInfoCaption[] = "D-Info - Adreß- und Telefoninformation Deutschland";
const char kCdRootFile[] = "C:\\dinfo.inf";
constexpr DWORD kQuery = 60000;  // D-Info started and asked, up to its answer
constexpr DWORD kStartupMessage = 60000;  // the timer's try with messages (tick 40)

// Closes a running double (one of an earlier case too) and waits until it has ended.
void CloseDouble() {
  for (int i = 0; i < 5; ++i) {
    HWND w = FindWindowA(nullptr, kDInfoCaption);
    if (w == nullptr) return;
    DWORD pid = 0;
    GetWindowThreadProcessId(w, &pid);
    HANDLE p = OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE, FALSE, pid);
    PostMessageA(w, WM_CLOSE, 0, 0);
    if (p != nullptr) {
      if (WaitForSingleObject(p, 30000) != WAIT_OBJECT_0) TerminateProcess(p, 1);
      WaitForSingleObject(p, 2000);
      CloseHandle(p);
    }
    Pump(100);
  }
}

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  for (char c : text) {
    if (c == '\n') {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      lines.push_back(line);
      line.clear();
    } else {
      line += c;
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

std::string ClipboardText() {
  std::string text;
  if (!OpenClipboard(nullptr)) return text;
  HANDLE h = GetClipboardData(CF_TEXT);
  if (h != nullptr) {
    const char* p = static_cast<const char*>(GlobalLock(h));
    if (p != nullptr) text = p;
    GlobalUnlock(h);
  }
  CloseClipboard();
  return text;
}

class DInfoE2E : public KlingoE2E {
 protected:
  void SetUp() override {
    CloseDouble();
    DeleteFileA(kCdRootFile);
  }
  void TearDown() override {
    CloseDouble();
    DeleteFileA(kCdRootFile);
  }

  static std::string Fixture(const std::string& file) { return BinDir() + "dinfo-fixture\\" + file; }

  // The D-Info folder of the program directory with the double, its dinfo.ini and its table;
  // the CD in its drive or not.
  static std::string PrepareDInfo(const ProgramDir& dir, bool cd) {
    std::string folder = dir.Path("D-Info\\");
    CreateDirectoryA(folder.c_str(), nullptr);
    DeleteFileA((folder + "dinfo-double.log").c_str());
    DeleteFileA((folder + "dinfo.prz").c_str());
    EXPECT_TRUE(CopyFileA((BinDir() + "DInfoWin.exe").c_str(), (folder + "DInfoWin.exe").c_str(), FALSE));
    EXPECT_TRUE(CopyFileA(Fixture("program\\dinfo.ini").c_str(), (folder + "dinfo.ini").c_str(), FALSE));
    EXPECT_TRUE(CopyFileA(Fixture("program\\dinfo-table.txt").c_str(), (folder + "dinfo-table.txt").c_str(), FALSE));
    if (cd) {
      EXPECT_TRUE(CopyFileA(Fixture("cd\\dinfo.inf").c_str(), kCdRootFile, FALSE));
    }
    return folder + "DInfoWin.exe";
  }

  static std::vector<std::string> DoubleLog(const ProgramDir& dir, const std::string& prefix) {
    std::vector<std::string> out;
    for (const std::string& l : SplitLines(dir.Read("D-Info\\dinfo-double.log")))
      if (l.compare(0, prefix.size(), prefix) == 0) out.push_back(l);
    return out;
  }

  // The result dialog of the program (its caption in the library's language).
  static HWND WaitResult(const Klingo& k, bool german, DWORD timeoutMs) {
    return k.WaitTop(german ? "D-Info: Eintrag zum Anrufer" : "D-Info: entry of the caller", timeoutMs, true);
  }

  void ShotOf(HWND window, const std::string& what) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->name()) + "-" + what + ".bmp";
    for (char& c : name)
      if (c == '/') c = '_';
    SaveWindowShot(window, ScreenshotDir() + name);
  }
};

// ---- a found caller: the fields, copy, take over the name ----------------------------------

void CheckMuellerFields(HWND result) {
  EXPECT_EQ("M\xFCller", ControlText(result, 150));
  EXPECT_EQ("Hans", ControlText(result, 151));
  EXPECT_EQ("Dr. med.", ControlText(result, 152));
  EXPECT_EQ("Hauptstra\xDF" "e 12", ControlText(result, 153));
  EXPECT_EQ("23552 L\xFC" "beck", ControlText(result, 154));
  EXPECT_EQ("(0451) 123456-0", ControlText(result, 155));
}

TEST_F(DInfoE2E, UnknownCallerIsLookedUpAndItsNameTakenOver) {
  ProgramDir dir("dinfo-found");
  std::string path = PrepareDInfo(dir, true);
  // D-Info starts with the monitor; unknown callers are asked for automatically.
  dir.Write("Klingo.dat", ConfigFile({"$N 1", "$O 0", "$P 0|0|" + path}));
  Klingo k;
  StartListening(dir, k);
  ASSERT_TRUE(WaitUntil([&] { return !DoubleLog(dir, "START").empty(); }, kStart)) << "D-Info not started";
  EXPECT_EQ(std::vector<std::string>{"START /DDE"}, DoubleLog(dir, "START"));

  size_t at = Call(dir, "0451123456", "5");
  HWND result = WaitResult(k, false, kQuery);
  ASSERT_TRUE(result) << "no result dialog";
  EXPECT_EQ(std::vector<std::string>{"EXECUTE R;0451123456"}, DoubleLog(dir, "EXECUTE"));
  CheckMuellerFields(result);
  EXPECT_TRUE(IsEnabled(result, 284));
  EXPECT_TRUE(IsEnabled(result, 931));
  ShotOf(result, "590-en");

  ASSERT_TRUE(Press(result, 284));
  Pump(500);  // reading the clipboard meanwhile would keep it from the program
  EXPECT_TRUE(WaitUntil([] { return ClipboardText().find("M\xFCller\r\n") == 0; }, kShort));
  EXPECT_EQ("M\xFCller\r\nHans\r\nDr. med.\r\nHauptstra\xDF" "e 12\r\n23552 L\xFC" "beck\r\n(0451) 123456-0",
            ClipboardText());

  ASSERT_TRUE(Press(result, 931));
  EXPECT_TRUE(WaitUntil([&] { return !IsEnabled(result, 931); }, kShort)) << "take-over still enabled";
  EXPECT_EQ(2, FocusedControl(result));
  // The list line and the directory in Klingo.dat show the name at once.
  EXPECT_TRUE(WaitUntil(
      [&] {
        auto lines = k.Lines();
        return !lines.empty() && lines.back().find("Hans M\xFCller") != std::string::npos;
      },
      kShort))
      << (k.Lines().empty() ? "" : k.Lines().back());
  EXPECT_TRUE(WaitUntil([&] { return dir.Read("Klingo.dat").find("\r\n0451123456|Hans M\xFCller|0|0|") !=
                                     std::string::npos; },
                        kShort))
      << dir.Read("Klingo.dat");
  ASSERT_TRUE(Press(result, 2));
  EXPECT_TRUE(WaitUntil([&] { return !IsWindow(result); }, kShort));
  WaitCallOver(dir, at);
  Shot("list");
  ASSERT_TRUE(k.Exit());
  EXPECT_NE(dir.Read("Klingo.dat").find("\r\n0451123456|Hans M\xFCller|0|0|"), std::string::npos);
}

// A query for a number given as text (the caller dialog and the double-click action send its
// address): the number need not be in the list; an empty area code; a long name cut.
TEST_F(DInfoE2E, QueryForAGivenNumberTakesOverTheNameCutTo20Characters) {
  ProgramDir dir("dinfo-given");
  std::string path = PrepareDInfo(dir, true);
  dir.Write("Klingo.dat", ConfigFile({"$N 1", "$O 0", "$P 0|1|" + path}));
  Klingo k;
  StartListening(dir, k);
  ASSERT_TRUE(WaitUntil([&] { return !DoubleLog(dir, "START").empty(); }, kStart)) << "D-Info not started";
  // The number text in the program's own memory, as a sender inside it would pass it.
  const char number[] = "030555123";
  void* remote = VirtualAllocEx(k.Process(), nullptr, 128, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
  ASSERT_TRUE(remote != nullptr);
  ASSERT_TRUE(WriteProcessMemory(k.Process(), remote, number, sizeof number, nullptr));
  k.Command(5373, reinterpret_cast<LPARAM>(remote));
  HWND result = WaitResult(k, false, kQuery);
  ASSERT_TRUE(result) << "no result dialog";
  EXPECT_EQ(std::vector<std::string>{"EXECUTE R;030555123"}, DoubleLog(dir, "EXECUTE"));
  EXPECT_EQ("Schulze-Gro\xDFmann", ControlText(result, 150));
  EXPECT_EQ("Erika", ControlText(result, 151));
  EXPECT_EQ("", ControlText(result, 152));
  EXPECT_EQ("Am Markt 3", ControlText(result, 153));
  EXPECT_EQ("10115 Berlin", ControlText(result, 154));
  EXPECT_EQ("555123-17", ControlText(result, 155));
  ASSERT_TRUE(Press(result, 931));
  EXPECT_TRUE(WaitUntil([&] { return dir.Read("Klingo.dat").find("\r\n030555123|Erika Schulze-Gro\xDFma|0|0|0\r\n") !=
                                     std::string::npos; },
                        kShort))
      << dir.Read("Klingo.dat");
  ASSERT_TRUE(Press(result, 2));
  EXPECT_TRUE(WaitUntil([&] { return !IsWindow(result); }, kShort));
  ASSERT_TRUE(k.Exit());
}

// ---- a miss: three repeats for the switchboard, then the dialog ----------------------------

TEST_F(DInfoE2E, MissIsRepeatedForTheSwitchboardAndShownAfterTheThirdRepeat) {
  ProgramDir dir("dinfo-miss");
  std::string path = PrepareDInfo(dir, true);
  // D-Info only when needed: the first query starts it.
  dir.Write("Klingo.dat", ConfigFile({"$N 1", "$O 1", "$P 0|0|" + path}));
  Klingo k;
  StartListening(dir, k);
  size_t at = Call(dir, "0301234567", "5");
  // No dialog while the repeats run: it comes only after the fourth answer.
  HWND early = nullptr;
  bool fourAnswers = WaitUntil(
      [&] {
        size_t answers = DoubleLog(dir, "ANSWER").size();
        HWND shown = k.FindTop("D-Info: entry of the caller", true);
        if (answers < 4 && shown != nullptr) early = shown;
        return answers >= 4;
      },
      kQuery);
  EXPECT_EQ(nullptr, early) << "a result dialog before the last repeat";
  ASSERT_TRUE(fourAnswers) << "answers: " << DoubleLog(dir, "ANSWER").size();
  HWND result = WaitResult(k, false, kQuery);
  ASSERT_TRUE(result) << "no result dialog after the last repeat";
  EXPECT_EQ((std::vector<std::string>{"EXECUTE R;0301234567", "EXECUTE R;0301234560", "EXECUTE R;030123450",
                                      "EXECUTE R;03012340"}),
            DoubleLog(dir, "EXECUTE"));
  EXPECT_EQ("Kein Eintrag zu dieser Rufnummer vorhanden", ControlText(result, 150));
  for (int id = 151; id <= 155; ++id) EXPECT_EQ("", ControlText(result, id)) << id;
  EXPECT_FALSE(IsEnabled(result, 284));
  EXPECT_FALSE(IsEnabled(result, 931));
  EXPECT_EQ(2, FocusedControl(result));
  ShotOf(result, "590-notfound-en");
  ASSERT_TRUE(Press(result, 2));
  EXPECT_TRUE(WaitUntil([&] { return !IsWindow(result); }, kShort));
  // The look-up is over: no further query follows.
  Pump(1500);
  EXPECT_EQ(4u, DoubleLog(dir, "EXECUTE").size());
  WaitCallOver(dir, at);
  ASSERT_TRUE(k.Exit());
}

// ---- no CD, invalid path -----------------------------------------------------------------------

TEST_F(DInfoE2E, MissingCdIsReportedInGermanAndDInfoIsNotStarted) {
  ProgramDir dir("dinfo-no-cd");
  std::string path = PrepareDInfo(dir, false);
  dir.Write("Klingo.dat", ConfigFile({"$N 1", "$O 0", "$P 0|0|" + path}));
  Klingo k;
  StartListening(dir, k);
  HWND box = k.WaitTop("Errormessage Klingo-Guard", kStartupMessage, true);
  ASSERT_TRUE(box) << "no message about the CD";
  EXPECT_EQ("Die D-Info CD wurde nicht gefunden. Bitte \xFC" "berpr\xFC" "fen Sie Ihr CD-ROM Laufwerk",
            WindowText(FindChild(box, 0xFFFF)));
  ShotOf(box, "message");
  EXPECT_TRUE(Press(box, IDOK));
  EXPECT_TRUE(WaitUntil([&] { return !IsWindow(box); }, kShort));
  EXPECT_TRUE(DoubleLog(dir, "START").empty()) << "D-Info was started without its CD";
  ASSERT_TRUE(k.Exit());
}

TEST_F(DInfoE2E, SettingsDialogRefusesAPathThatNamesNoFile) {
  ProgramDir dir("dinfo-settings");
  std::string path = PrepareDInfo(dir, true);
  dir.Write("Klingo.dat", ConfigFile({"$N 1", "$P 0|1|"}));
  Klingo k;
  StartListening(dir, k);
  k.Command(385);
  HWND dlg = k.WaitTop("D-Info directory CD", kShort, true);
  ASSERT_TRUE(dlg) << "no settings dialog";
  // Not used, no path: accepted as it is.
  EXPECT_TRUE(IsChecked(dlg, 302));
  EXPECT_EQ(32u, ComboItems(dlg, 830).size());
  EXPECT_EQ("   1 Sekunde anzeigen", ComboItems(dlg, 830)[2]);
  EXPECT_EQ("D-Info ist nicht aktiv, CD ist nicht verf\xFC" "gbar", ControlText(dlg, 946));

  std::string wrong = dir.Path("D-Info\\nowhere.exe");
  ASSERT_TRUE(SetControlText(dlg, 120, wrong));
  ASSERT_TRUE(SetCheck(dlg, 302, false));
  ASSERT_TRUE(SetCheck(dlg, 301, true));
  ASSERT_TRUE(Press(dlg, IDOK));
  HWND message = k.WaitMessageDialog("Ung\xFCltiger Pfad zu D-Info", kShort);
  ASSERT_TRUE(message) << "no input error";
  EXPECT_EQ("Input error", WindowText(message));
  EXPECT_TRUE(Press(message, IDOK));
  EXPECT_TRUE(WaitUntil([&] { return !IsWindow(message); }, kShort));
  EXPECT_TRUE(IsWindow(dlg)) << "the dialog closed on a wrong path";
  EXPECT_EQ(120, FocusedControl(dlg));
  EXPECT_EQ(std::make_pair(0, static_cast<int>(wrong.size())), EditSelection(dlg, 120));

  // The chooser opens over the dialog and leaves the path alone when cancelled.
  ASSERT_TRUE(Press(dlg, 117));
  HWND chooser = k.WaitTop("Pfad zu D-Info festlegen", kShort, true);
  ASSERT_TRUE(chooser) << "no file chooser";
  ShotOf(chooser, "chooser");
  EXPECT_TRUE(Press(chooser, IDCANCEL));
  EXPECT_TRUE(WaitUntil([&] { return !IsWindow(chooser); }, kShort));
  EXPECT_EQ(wrong, ControlText(dlg, 120));

  // The right path: "start now" starts D-Info, and the status sees it and its CD.
  ASSERT_TRUE(SetControlText(dlg, 120, path));
  EXPECT_TRUE(IsEnabled(dlg, 874));
  ASSERT_TRUE(Press(dlg, 874));
  EXPECT_TRUE(WaitUntil([&] { return !IsEnabled(dlg, 874); }, kQuery)) << "D-Info not started";
  EXPECT_EQ(std::vector<std::string>{"START /DDE"}, DoubleLog(dir, "START"));
  EXPECT_EQ("D-Info l\xE4uft, CD ist eingelegt", ControlText(dlg, 946));
  ASSERT_TRUE(ComboSelect(dlg, 830, 5));
  ASSERT_TRUE(SetCheck(dlg, 531, true));
  ShotOf(dlg, "580-en");
  ASSERT_TRUE(Press(dlg, IDOK));
  EXPECT_TRUE(WaitUntil([&] { return !IsWindow(dlg); }, kShort));
  EXPECT_TRUE(WaitUntil([&] { return dir.Read("Klingo.dat").find("\r\n$P 5|1|" + path + "\r\n") != std::string::npos; },
                        kShort))
      << dir.Read("Klingo.dat");
  EXPECT_NE(dir.Read("Klingo.dat").find("\r\n$O 1\r\n"), std::string::npos);
  ASSERT_TRUE(k.Exit());
}

// ---- the start of D-Info when a query needs it: its three messages ------------------------

struct StartCase {
  const char* name;
  const char* program;    // the file DInfoPath names in the D-Info folder
  bool cd;
  const char* switches;   // "$X": 63 with the missing-CD message, 62 without
  const char* caption;    // of the message box, or "" when none is due
  std::string text;       // "%s": the path
};

class DInfoStartMessages : public DInfoE2E, public ::testing::WithParamInterface<StartCase> {};

TEST_P(DInfoStartMessages, TellWhyTheQueryDoesNotRun) {
  const StartCase& c = GetParam();
  ProgramDir dir(std::string("dinfo-start-") + c.name);
  PrepareDInfo(dir, c.cd);
  std::string path = dir.Path(std::string("D-Info\\") + c.program);
  if (std::string(c.program) == "readme.exe") dir.Write("D-Info\\readme.exe", "not a program\r\n");
  dir.Write("Klingo.dat", ConfigFile({"$N 1", "$O 1", "$P 0|0|" + path, c.switches}));
  Klingo k;
  StartListening(dir, k);
  size_t at = Call(dir, "0451123456", "5");
  std::string want = c.text;
  size_t p = want.find("%s");
  if (p != std::string::npos) want.replace(p, 2, path);
  if (c.caption[0] != '\0') {
    HWND box = k.WaitTop(c.caption, kQuery, true);
    ASSERT_TRUE(box) << "no message";
    EXPECT_EQ(want, WindowText(FindChild(box, 0xFFFF)));
    ShotOf(box, "message");
    EXPECT_TRUE(Press(box, IDOK));
    EXPECT_TRUE(WaitUntil([&] { return !IsWindow(box); }, kShort));
  } else {
    Pump(3000);
    for (HWND w : k.Windows())
      EXPECT_FALSE(IsWindowVisible(w) && ClassOf(w) == "#32770") << "a message: " << WindowText(w);
  }
  EXPECT_TRUE(DoubleLog(dir, "START").empty());
  EXPECT_TRUE(DoubleLog(dir, "EXECUTE").empty());
  WaitCallOver(dir, at);
  ASSERT_TRUE(k.Exit());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DInfoStartMessages,
    ::testing::Values(
        StartCase{"InvalidPath", "missing.exe", true, "$X 63", "Input error", "Ung\xFCltiger Pfad zu D-Info"},
        StartCase{"CannotRun", "readme.exe", true, "$X 63", "Klingo-Guard",
                  "Die Datei \"%s\" kann nicht ausgef\xFChrt werden. \xDC" "berpr\xFC" "fen Sie bitte den Zugriffspfad."},
        StartCase{"NoCd", "DInfoWin.exe", false, "$X 63", "Errormessage Klingo-Guard",
                  "Die D-Info CD wurde nicht gefunden. Bitte \xFC" "berpr\xFC" "fen Sie Ihr CD-ROM Laufwerk"},
        StartCase{"NoCdNotReported", "DInfoWin.exe", false, "$X 62", "", ""}),
    [](const ::testing::TestParamInfo<StartCase>& info) { return std::string(info.param.name); });

// ---- commands from outside ------------------------------------------------------------------

TEST_F(DInfoE2E, QueryAndAnswerCommandsWithForeignPointersAreHarmless) {
  ProgramDir dir("dinfo-foreign");
  std::string path = PrepareDInfo(dir, true);
  dir.Write("Klingo.dat", ConfigFile({"$N 1", "$O 0", "$P 0|1|" + path}));
  Klingo k;
  StartListening(dir, k);
  ASSERT_TRUE(WaitUntil([&] { return !DoubleLog(dir, "START").empty(); }, kStart)) << "D-Info not started";
  // Pointers into nowhere, and one that is no record the program sent.
  k.Command(5373, static_cast<LPARAM>(0x10));
  k.Command(5374, static_cast<LPARAM>(0x10));
  k.Command(5374, static_cast<LPARAM>(0x7FFF0000));
  Pump(1500);
  EXPECT_TRUE(k.Running());
  EXPECT_TRUE(DoubleLog(dir, "EXECUTE").empty());
  EXPECT_FALSE(k.FindTop("D-Info: entry of the caller", true));
  // Still at work: a call is listed.
  size_t at = Call(dir, "0451999", "5");
  EXPECT_TRUE(k.WaitLines(1, kShort));
  WaitCallOver(dir, at);
  ASSERT_TRUE(k.Exit());
}

// The caller dialog (F2) looks the typed number up; the name taken over from the result goes
// into the dialog's name field (handed over inside the program), not yet into the directory.
TEST_F(DInfoE2E, NameTakenOverWhileTheCallerDialogIsOpenFillsItsNameField) {
  ProgramDir dir("dinfo-caller-dialog");
  std::string path = PrepareDInfo(dir, true);
  dir.Write("Klingo.dat", ConfigFile({"$N 1", "$O 0", "$P 0|1|" + path}));
  Klingo k;
  StartListening(dir, k);
  size_t at = Call(dir, "0451123456", "5");
  ASSERT_TRUE(k.WaitLines(1, kShort));
  WaitCallOver(dir, at);
  SendMessageTimeoutA(k.ListBox(), LB_SETCURSEL, 0, 0, SMTO_ABORTIFHUNG, 5000, nullptr);
  k.Command(120);
  HWND caller = k.WaitTop("Associate caller-number to name", kShort, true);
  ASSERT_TRUE(caller) << "F2 opens no dialog";
  PostMessageA(caller, WM_COMMAND, 352, 0);  // the look-up button (where a template has it)
  HWND result = WaitResult(k, false, kQuery);
  ASSERT_TRUE(result) << "no result dialog";
  ASSERT_TRUE(Press(result, 931));
  EXPECT_TRUE(WaitUntil([&] { return ControlText(caller, 120) == "Hans M\xFCller"; }, kShort))
      << ControlText(caller, 120);
  ASSERT_TRUE(Press(result, 2));
  EXPECT_TRUE(WaitUntil([&] { return !IsWindow(result); }, kShort));
  EXPECT_EQ(std::string::npos, dir.Read("Klingo.dat").find("M\xFCller")) << "stored before the caller dialog's OK";
  ASSERT_TRUE(Press(caller, IDCANCEL));
  EXPECT_TRUE(WaitUntil([&] { return !IsWindow(caller); }, kShort));
  ASSERT_TRUE(k.Exit());
}

// ---- answers that are not this caller's -------------------------------------------------------

// D-Info refused the execute (no DDE_FACK): what dinfo.prz still holds is an older answer,
// even one for the same number. The query is a miss, repeated for the switchboard.
TEST_F(DInfoE2E, RefusedExecuteIsAMissNotTheOldAnswer) {
  ProgramDir dir("dinfo-refused");
  std::string path = PrepareDInfo(dir, true);
  dir.Write("D-Info\\dinfo-table.txt", "0451888|REFUSE\r\n");
  const std::string old[10] = {"Alt", "Eintrag", "", "Weg", "1", "11111", "Altstadt", "0451", "888", ""};
  dir.Write("D-Info\\dinfo.prz", dinfolines::FirstLine("0451888") + "\r\n" + dinfolines::EntryLine(old) + "\r\n");
  dir.Write("Klingo.dat", ConfigFile({"$N 1", "$O 0", "$P 0|0|" + path}));
  Klingo k;
  StartListening(dir, k);
  size_t at = Call(dir, "0451888", "5");
  HWND result = WaitResult(k, false, kQuery);
  ASSERT_TRUE(result) << "no result dialog";
  EXPECT_EQ("Kein Eintrag zu dieser Rufnummer vorhanden", ControlText(result, 150));
  EXPECT_FALSE(IsEnabled(result, 931));
  EXPECT_EQ((std::vector<std::string>{"EXECUTE R;0451888", "EXECUTE R;0451880", "EXECUTE R;045180",
                                      "EXECUTE R;04510"}),
            DoubleLog(dir, "EXECUTE"));
  ASSERT_TRUE(Press(result, 2));
  EXPECT_TRUE(WaitUntil([&] { return !IsWindow(result); }, kShort));
  WaitCallOver(dir, at);
  ASSERT_TRUE(k.Exit());
}

// Two unknown callers in a row: the first answer read holds another number's entry (as when
// the next query's answer already overwrote the file). It is not shown for this caller; the
// second caller's answer is.
TEST_F(DInfoE2E, AnswerThatNamesAnotherNumberIsNotShownForTheCaller) {
  ProgramDir dir("dinfo-other");
  std::string path = PrepareDInfo(dir, true);
  dir.Write("D-Info\\dinfo-table.txt",
            "0451123456|M\xFCller|Hans|Dr. med.|Hauptstra\xDF" "e|12|23552|L\xFC" "beck|0451|123456|0\r\n"
            "030555123|Schulze-Gro\xDFmann|Erika||Am Markt|3|10115|Berlin||555123|17\r\n"
            "0451777|AS=0451123456\r\n");
  dir.Write("Klingo.dat", ConfigFile({"$N 1", "$O 0", "$P 0|0|" + path}));
  Klingo k;
  StartListening(dir, k);
  size_t first = Call(dir, "0451777", "5");
  ASSERT_TRUE(WaitUntil([&] { return DoubleLog(dir, "ANSWER").size() >= 1; }, kQuery));
  Call(dir, "030555123", "5");
  HWND result = WaitResult(k, false, kQuery);
  ASSERT_TRUE(result) << "no result dialog";
  EXPECT_EQ("Schulze-Gro\xDFmann", ControlText(result, 150)) << "the first caller was shown another's entry";
  ASSERT_TRUE(Press(result, 2));
  EXPECT_TRUE(WaitUntil([&] { return !IsWindow(result); }, kShort));
  Pump(1000);
  EXPECT_FALSE(k.FindTop("D-Info: entry of the caller", true));
  // The answer was not counted as a miss either: no repeats for the first caller.
  EXPECT_EQ((std::vector<std::string>{"EXECUTE R;0451777", "EXECUTE R;030555123"}), DoubleLog(dir, "EXECUTE"));
  WaitCallOver(dir, first);
  ASSERT_TRUE(k.Exit());
  EXPECT_EQ(std::string::npos, dir.Read("Klingo.dat").find("M\xFCller"));
}

// A repeat query found the caller's switchboard: the name taken over is the caller's, under
// the caller's own number, so that the caller's next call shows it.
TEST_F(DInfoE2E, NameFromTheSwitchboardIsStoredUnderTheCallersNumber) {
  ProgramDir dir("dinfo-switchboard");
  std::string path = PrepareDInfo(dir, true);
  dir.Write("D-Info\\dinfo-table.txt", "0451123450|Werft|Nord||Kai|1|23552|L\xFC" "beck|0451|123450|0\r\n");
  dir.Write("Klingo.dat", ConfigFile({"$N 1", "$O 0", "$P 0|0|" + path}));
  Klingo k;
  StartListening(dir, k);
  size_t at = Call(dir, "0451123457", "5");
  HWND result = WaitResult(k, false, kQuery);
  ASSERT_TRUE(result) << "no result dialog";
  EXPECT_EQ((std::vector<std::string>{"EXECUTE R;0451123457", "EXECUTE R;0451123450"}), DoubleLog(dir, "EXECUTE"));
  EXPECT_EQ("Werft", ControlText(result, 150));
  ASSERT_TRUE(Press(result, 931));
  EXPECT_TRUE(WaitUntil([&] { return dir.Read("Klingo.dat").find("\r\n0451123457|Nord Werft|") != std::string::npos; },
                        kShort))
      << dir.Read("Klingo.dat");
  EXPECT_EQ(std::string::npos, dir.Read("Klingo.dat").find("0451123450|")) << dir.Read("Klingo.dat");
  ASSERT_TRUE(Press(result, 2));
  EXPECT_TRUE(WaitUntil([&] { return !IsWindow(result); }, kShort));
  WaitCallOver(dir, at);
  // The caller's next call shows the name.
  size_t next = Call(dir, "0451123457", "5");
  EXPECT_TRUE(WaitUntil([&] { return k.Lines().size() == 2 && k.Lines()[1].find("Nord Werft") != std::string::npos; },
                        kShort))
      << (k.Lines().empty() ? "" : k.Lines().back());
  WaitCallOver(dir, next);
  ASSERT_TRUE(k.Exit());
}

// ---- D-Info started with the monitor: not waited for ---------------------------------------------

// D-Info takes 8 seconds to come up. Meanwhile the monitor fetches and lists calls, and a query
// asked meanwhile waits until D-Info is there instead of being dropped.
TEST_F(DInfoE2E, CallsAreListedWhileDInfoStartsAndAQueryMeanwhileWaitsForIt) {
  ProgramDir dir("dinfo-slow-start");
  std::string path = PrepareDInfo(dir, true);
  dir.Write("D-Info\\dinfo-options.txt", "delay=8000\r\n");
  dir.Write("Klingo.dat", ConfigFile({"$N 1", "$O 0", "$P 0|1|" + path}));
  Klingo k;
  ASSERT_TRUE(dir.Complete()) << "missing: " << dir.Missing();
  ASSERT_TRUE(k.Start(dir, "", DriverEnv(false)));
  ASSERT_TRUE(k.WaitMainWindow(kStart)) << "no main window";
  ASSERT_TRUE(WaitUntil([&] { return !DoubleLog(dir, "START").empty(); }, kStart)) << "D-Info not started";
  // A query for a number given as text, in the program's own memory.
  const char number[] = "030555123";
  void* remote = VirtualAllocEx(k.Process(), nullptr, 128, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
  ASSERT_TRUE(remote != nullptr);
  ASSERT_TRUE(WriteProcessMemory(k.Process(), remote, number, sizeof number, nullptr));
  k.Command(5373, reinterpret_cast<LPARAM>(remote));
  dir.Line("call 0451999 5 cip=1");
  bool windowAtListing = true;
  ASSERT_TRUE(WaitUntil(
      [&] {
        if (k.Lines().size() < 1) return false;
        windowAtListing = !DoubleLog(dir, "WINDOW").empty();
        return true;
      },
      kQuery))
      << "the call is not listed";
  EXPECT_FALSE(windowAtListing) << "the call was listed only after D-Info's window came";
  HWND result = WaitResult(k, false, kQuery);
  ASSERT_TRUE(result) << "the query asked while D-Info started was dropped";
  EXPECT_EQ("Schulze-Gro\xDFmann", ControlText(result, 150));
  EXPECT_EQ(std::vector<std::string>{"EXECUTE R;030555123"}, DoubleLog(dir, "EXECUTE"));
  EXPECT_EQ(1u, DoubleLog(dir, "START").size()) << "D-Info started twice";
  ASSERT_TRUE(Press(result, 2));
  EXPECT_TRUE(WaitUntil([&] { return !IsWindow(result); }, kShort));
  ASSERT_TRUE(k.Exit());
}

// D-Info never comes up within the start wait: the query that waited for it is not made, and
// the user is told which number was not looked up.
TEST_F(DInfoE2E, QueryWaitingForADInfoThatDoesNotComeIsReported) {
  ProgramDir dir("dinfo-no-start");
  std::string path = PrepareDInfo(dir, true);
  dir.Write("D-Info\\dinfo-options.txt", "delay=14000\r\n");
  dir.Write("Klingo.dat", ConfigFile({"$N 1", "$O 0", "$P 0|1|" + path}));
  Klingo k;
  StartListening(dir, k);
  ASSERT_TRUE(WaitUntil([&] { return !DoubleLog(dir, "START").empty(); }, kStart)) << "D-Info not started";
  const char number[] = "030555123";
  void* remote = VirtualAllocEx(k.Process(), nullptr, 128, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
  ASSERT_TRUE(remote != nullptr);
  ASSERT_TRUE(WriteProcessMemory(k.Process(), remote, number, sizeof number, nullptr));
  k.Command(5373, reinterpret_cast<LPARAM>(remote));
  HWND message = k.WaitMessageDialog("These numbers were not looked up: 030555123", 30000);
  ASSERT_TRUE(message) << "the query was dropped without a word";
  EXPECT_EQ("Errormessage Klingo-Guard", WindowText(message));
  EXPECT_TRUE(Press(message, IDOK));
  EXPECT_TRUE(WaitUntil([&] { return !IsWindow(message); }, kShort));
  EXPECT_TRUE(DoubleLog(dir, "EXECUTE").empty());
  ASSERT_TRUE(k.Exit());
  // The late double is closed by the fixture once its window is there.
  EXPECT_TRUE(WaitUntil([&] { return !DoubleLog(dir, "WINDOW").empty(); }, 30000));
}

// ---- display time --------------------------------------------------------------------------------

TEST_F(DInfoE2E, DisplayTimeIndex5ClosesTheResultAfterAboutFourSeconds) {
  ProgramDir dir("dinfo-time");
  std::string path = PrepareDInfo(dir, true);
  dir.Write("Klingo.dat", ConfigFile({"$N 1", "$O 0", "$P 5|0|" + path}));
  Klingo k;
  StartListening(dir, k);
  size_t at = Call(dir, "0451123456", "5");
  HWND result = WaitResult(k, false, kQuery);
  ASSERT_TRUE(result) << "no result dialog";
  DWORD shown = GetTickCount();
  ASSERT_TRUE(WaitUntil([&] { return !IsWindow(result) || !IsWindowVisible(result); }, 15000))
      << "the result stays open";
  DWORD open = GetTickCount() - shown;
  EXPECT_GE(open, 3000u);
  EXPECT_LE(open, 8000u);
  WaitCallOver(dir, at);
  ASSERT_TRUE(k.Exit());
}

// ---- German: both dialogs filled --------------------------------------------------------------

TEST_F(DInfoE2E, GermanDialogsFilled) {
  ProgramDir dir("dinfo-german");
  std::string path = PrepareDInfo(dir, true);
  dir.Write("Klingo.dat", ConfigFile({"$N 0", "$O 0", "$P 3|0|" + path}));
  Klingo k;
  StartListening(dir, k);
  ASSERT_TRUE(WaitUntil([&] { return !DoubleLog(dir, "START").empty(); }, kStart)) << "D-Info not started";
  size_t at = Call(dir, "0451123456", "5");
  HWND result = WaitResult(k, true, kQuery);
  ASSERT_TRUE(result) << "no result dialog";
  CheckMuellerFields(result);
  ShotOf(result, "590-de");
  ASSERT_TRUE(Press(result, 2));
  EXPECT_TRUE(WaitUntil([&] { return !IsWindow(result); }, kShort));
  WaitCallOver(dir, at);

  k.Command(385);
  HWND dlg = k.WaitTop("D-Info Telefonbuch-CD", kShort, true);
  ASSERT_TRUE(dlg) << "no settings dialog";
  EXPECT_EQ(path, ControlText(dlg, 120));
  EXPECT_TRUE(IsChecked(dlg, 300));
  EXPECT_TRUE(IsChecked(dlg, 530));
  EXPECT_EQ(3, ComboSelection(dlg, 830));
  EXPECT_EQ("D-Info l\xE4uft, CD ist eingelegt", ControlText(dlg, 946));
  EXPECT_FALSE(IsEnabled(dlg, 874)) << "start button enabled while D-Info runs";
  ShotOf(dlg, "580-de");
  ASSERT_TRUE(Press(dlg, IDCANCEL));
  EXPECT_TRUE(WaitUntil([&] { return !IsWindow(dlg); }, kShort));
  ASSERT_TRUE(k.Exit());
}

}  // namespace
