// The installer as a user and an administrator meet it, in a Wine prefix made for this run
// (tests/e2e/installer.sh): KLINGO_INSTALLER names the setup program, KLINGO_PACKAGE_VERSION
// the version it must install. The cases run in order, each on what the one before left:
// a silent installation into the empty prefix; the installed program started by its Run
// entry's command line, taking a call on the simulated line (its CAPI2032.DLL copied beside
// it, as SIMULATOR.TXT says) and saving Klingo.dat beside itself; an upgrade over the
// running monitor that keeps the data files byte for byte; the uninstaller, which keeps the
// data files, and once more with /REMOVEDATA, which removes them too.
//
// KLINGO_READONLY_DIR (set by the script) is a program folder that cannot be written: the
// program says so once and then takes calls without any save error.
#include <gtest/gtest.h>

#include <shlobj.h>
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "E2EFixture.h"
#include "Harness.h"

using namespace e2e;

namespace {

const char kUninstallKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Klingo-Guard";
const char kRunKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr DWORD kSetup = 120000;  // an installer run, also on a loaded machine

std::string Env(const char* name) {
  const char* v = getenv(name);
  return v ? v : "";
}

// The per-user programs folder the installer must use: %LOCALAPPDATA%\Programs\Klingo-Guard\.
std::string InstallDir() { return Env("LOCALAPPDATA") + "\\Programs\\Klingo-Guard\\"; }

std::string StartMenuLink() {
  char dir[MAX_PATH] = {};
  if (FAILED(SHGetFolderPathA(nullptr, CSIDL_PROGRAMS, nullptr, 0, dir))) return "";
  return std::string(dir) + "\\Klingo-Guard.lnk";
}

bool RegText(const char* key, const char* value, std::string* out) {
  HKEY k;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, key, 0, KEY_READ, &k) != ERROR_SUCCESS) return false;
  char buf[2048] = {};
  DWORD size = sizeof buf - 1, type = 0;
  LONG rc = RegQueryValueExA(k, value, nullptr, &type, reinterpret_cast<BYTE*>(buf), &size);
  RegCloseKey(k);
  if (rc != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) return false;
  *out = buf;
  return true;
}

bool RegNumber(const char* key, const char* value, DWORD* out) {
  HKEY k;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, key, 0, KEY_READ, &k) != ERROR_SUCCESS) return false;
  DWORD size = sizeof *out, type = 0;
  LONG rc = RegQueryValueExA(k, value, nullptr, &type, reinterpret_cast<BYTE*>(out), &size);
  RegCloseKey(k);
  return rc == ERROR_SUCCESS && type == REG_DWORD;
}

bool KeyExists(const char* key) {
  HKEY k;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, key, 0, KEY_READ, &k) != ERROR_SUCCESS) return false;
  RegCloseKey(k);
  return true;
}

// Runs a command line and waits for its end; gives its exit code, or -1.
long RunAndWait(const std::string& commandLine, DWORD timeoutMs) {
  std::vector<char> cmd(commandLine.begin(), commandLine.end());
  cmd.push_back('\0');
  STARTUPINFOA si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  if (!CreateProcessA(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
    return -1;
  CloseHandle(pi.hThread);
  long code = -1;
  if (WaitUntil([&] { return WaitForSingleObject(pi.hProcess, 0) == WAIT_OBJECT_0; }, timeoutMs)) {
    DWORD c = 0;
    GetExitCodeProcess(pi.hProcess, &c);
    code = static_cast<long>(c);
  } else {
    TerminateProcess(pi.hProcess, 99);
  }
  CloseHandle(pi.hProcess);
  return code;
}

long RunSetup() { return RunAndWait("\"" + Env("KLINGO_INSTALLER") + "\" /S", kSetup); }

// The application manifest (RT_MANIFEST 1) of a program file, read from its resources.
std::string ManifestOf(const std::string& exe) {
  HMODULE m = LoadLibraryExA(exe.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  if (!m) return "";
  std::string text;
  HRSRC r = FindResourceA(m, MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(24));
  if (r) {
    HGLOBAL g = LoadResource(m, r);
    const char* data = g ? static_cast<const char*>(LockResource(g)) : nullptr;
    if (data) text.assign(data, SizeofResource(m, r));
  }
  FreeLibrary(m);
  return text;
}

// The running monitor of any process (the installer starts one of its own).
HWND RunningMonitor() {
  HWND w = static_cast<HWND>(GetPropA(GetDesktopWindow(), "hKlingoWnd32"));
  return w && IsWindow(w) ? w : nullptr;
}

const char* const kProgramFiles[] = {"klingo32.exe", "klingo32e.dll", "klingo32d.dll", "README.TXT",
                                     "LIESMICH.TXT", "simulator\\CAPI2032.DLL",
                                     "simulator\\SIMULATOR.TXT", "Uninstall.exe"};
const char* const kDataFiles[] = {"Klingo.dat", "Klingo.Act", "Klingo.tel", "Klingo.txt"};

// What the data files held before a step, to compare byte for byte after it.
std::vector<std::string> DataFiles(const ProgramDir& dir) {
  std::vector<std::string> all;
  for (const char* f : kDataFiles) all.push_back(dir.Has(f) ? dir.Read(f) : std::string("<missing>"));
  return all;
}

// Runs the uninstaller of the Apps entry silently (with extra switches) and waits until it
// is done: it runs from a copy of itself, so its end is seen by its own file and key going.
void Uninstall(const std::string& extra) {
  std::string command;
  ASSERT_TRUE(RegText(kUninstallKey, "QuietUninstallString", &command)) << "no QuietUninstallString";
  EXPECT_NE(command.find(InstallDir() + "Uninstall.exe"), std::string::npos) << command;
  EXPECT_EQ(RunAndWait(command + extra, kSetup), 0) << command << extra;
  EXPECT_TRUE(WaitUntil([] { return !FileExists(InstallDir() + "Uninstall.exe") && !KeyExists(kUninstallKey); },
                        kSetup))
      << "the uninstaller did not finish";
}

class Installer : public KlingoE2E {
 protected:
  void SetUp() override {
    if (Env("KLINGO_INSTALLER").empty()) GTEST_SKIP() << "KLINGO_INSTALLER is not set";
  }
  ProgramDir Installed() const { return ProgramDir(InstallDir(), ProgramDir::Existing{}); }
};

TEST_F(Installer, A_SilentInstallIntoAnEmptyPrefix) {
  ASSERT_FALSE(FileExists(InstallDir() + "klingo32.exe")) << "the prefix is not empty";
  ASSERT_EQ(RunSetup(), 0);
  ProgramDir dir = Installed();
  for (const char* f : kProgramFiles) EXPECT_TRUE(dir.Has(f)) << f << " is not installed";

  // the language question is answered with the installer's language (here Wine's, as a
  // silent run takes it): German 0, English 1
  bool german = PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_GERMAN;
  EXPECT_EQ(dir.Read("Klingo.dat"), german ? "$N 0\r\n" : "$N 1\r\n");

  std::string manifest = ManifestOf(dir.Path("klingo32.exe"));
  ASSERT_FALSE(manifest.empty()) << "klingo32.exe has no RT_MANIFEST 1";
  for (const char* part : {"level=\"asInvoker\"", "name=\"Microsoft.Windows.Common-Controls\"",
                           "version=\"6.0.0.0\"", "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}",
                           "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}", "{1f676c76-80e1-4239-95bb-83d0f6d0da78}",
                           "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}", ">true</dpiAware>",
                           ">system</dpiAwareness>"})
    EXPECT_NE(manifest.find(part), std::string::npos) << "the manifest lacks " << part << ":\n" << manifest;

  std::string run;
  ASSERT_TRUE(RegText(kRunKey, "Klingo-Guard", &run)) << "no Run entry (start at log-on is on by default)";
  EXPECT_EQ(run, "\"" + dir.Path("klingo32.exe") + "\"");
  EXPECT_TRUE(FileExists(StartMenuLink())) << StartMenuLink();

  std::string text;
  EXPECT_TRUE(RegText(kUninstallKey, "DisplayName", &text) && text == "Klingo-Guard") << text;
  EXPECT_TRUE(RegText(kUninstallKey, "DisplayVersion", &text) && text == Env("KLINGO_PACKAGE_VERSION")) << text;
  EXPECT_TRUE(RegText(kUninstallKey, "Publisher", &text) && !text.empty());
  EXPECT_TRUE(RegText(kUninstallKey, "UninstallString", &text) &&
              text == "\"" + dir.Path("Uninstall.exe") + "\"")
      << text;
  DWORD size = 0;
  EXPECT_TRUE(RegNumber(kUninstallKey, "EstimatedSize", &size) && size > 100) << size << " KB";
}

TEST_F(Installer, B_StartsFromTheRunEntryTakesACallAndSavesBesideItself) {
  ProgramDir dir = Installed();
  ASSERT_TRUE(dir.Complete()) << "missing: " << dir.Missing();
  std::string run;
  ASSERT_TRUE(RegText(kRunKey, "Klingo-Guard", &run));
  ASSERT_TRUE(CopyFileA(dir.Path("simulator\\CAPI2032.DLL").c_str(), dir.Path("CAPI2032.DLL").c_str(), FALSE));

  Klingo k;
  ASSERT_TRUE(k.StartCommandLine(run, DriverEnv(false))) << run;
  ASSERT_TRUE(k.WaitMainWindow(kStart)) << "no main window (a language question?)";
  ASSERT_TRUE(dir.WaitLog("GET .*LISTEN_CONF", kStart)) << "the program does not listen";
  dir.Line("call 0451123 5");
  ASSERT_TRUE(k.WaitLines(1, kAlert)) << "the call is not listed";
  EXPECT_EQ(k.Lines()[0].substr(0, 12), "0451123  ->5") << k.Lines()[0];
  ASSERT_TRUE(k.Exit());
  std::string dat = dir.Read("Klingo.dat");
  EXPECT_NE(dat.find("\r\n0451123|"), std::string::npos) << dat;
  EXPECT_TRUE(dir.Has("Klingo.tel"));
}

TEST_F(Installer, C_UpgradeOverTheRunningMonitorKeepsTheDataFiles) {
  ProgramDir dir = Installed();
  ASSERT_TRUE(dir.Complete()) << "missing: " << dir.Missing();
  // a directory of 1000 entries in the program's own form, after what the last run saved
  std::string dat = dir.Read("Klingo.dat");
  ASSERT_NE(dat.find("\r\n0451123|"), std::string::npos) << "no Klingo.dat of the last run";
  for (int i = 1; i < 1000; ++i)
    dat += "04012" + std::to_string(100000 + i) + "|Caller " + std::to_string(i) + "|" +
           std::to_string(i % 2) + "|0|-1\r\n";
  dir.Write("Klingo.dat", dat);
  dir.Write("Klingo.Act", "# 1 0 1 1 24 0 0 0 0\r\n0451123|notepad.exe|0|-1\r\n");
  dir.Write("Klingo.txt", "0451123|Calls on Mondays\r\n");
  const std::vector<std::string> before = DataFiles(dir);

  std::string run;
  ASSERT_TRUE(RegText(kRunKey, "Klingo-Guard", &run));
  Klingo k;
  ASSERT_TRUE(k.StartCommandLine(run, DriverEnv(false)));
  ASSERT_TRUE(k.WaitMainWindow(kStart)) << "no main window";
  ASSERT_TRUE(dir.WaitLog("GET .*LISTEN_CONF", kStart)) << "the program does not listen";
  ASSERT_EQ(RunSetup(), 0);
  DWORD code = 0;
  EXPECT_TRUE(k.WaitExit(kShort, &code)) << "the installer did not end the running monitor";
  EXPECT_EQ(DataFiles(dir), before) << "a data file changed";

  // it starts the monitor again
  HWND again = nullptr;
  EXPECT_TRUE(WaitUntil([&] { return (again = RunningMonitor()) != nullptr; }, kStart)) << "not started again";
  if (again) {
    PostMessageA(again, WM_COMMAND, 110, 0);  // Exit
    EXPECT_TRUE(WaitUntil([] { return RunningMonitor() == nullptr; }, kStart)) << "did not end";
    Pump(500);
  }
  EXPECT_EQ(DataFiles(dir), before) << "a data file changed";
  EXPECT_EQ(std::count(dat.begin(), dat.end(), '\n'), std::count(before[0].begin(), before[0].end(), '\n'));
}

TEST_F(Installer, D_UninstallKeepsTheDataFilesAndLeavesNothingElse) {
  ProgramDir dir = Installed();
  const std::vector<std::string> before = DataFiles(dir);
  ASSERT_EQ(before[0].find("<missing>"), std::string::npos);
  Uninstall("");
  for (const char* f : kProgramFiles) EXPECT_FALSE(dir.Has(f)) << f << " is left";
  EXPECT_FALSE(dir.Has("CAPI2032.DLL"));
  EXPECT_EQ(GetFileAttributesA(dir.Path("simulator").c_str()), INVALID_FILE_ATTRIBUTES) << "simulator\\ is left";
  EXPECT_FALSE(FileExists(StartMenuLink())) << "the shortcut is left";
  std::string text;
  EXPECT_FALSE(RegText(kRunKey, "Klingo-Guard", &text)) << "the Run entry is left: " << text;
  EXPECT_FALSE(KeyExists(kUninstallKey)) << "the Apps entry is left";
  EXPECT_EQ(DataFiles(dir), before) << "a data file changed or went";
}

TEST_F(Installer, E_UninstallWithRemoveDataLeavesNoFolder) {
  ASSERT_EQ(RunSetup(), 0);  // over the kept data files
  ProgramDir dir = Installed();
  EXPECT_NE(dir.Read("Klingo.dat").find("|Caller 999|"), std::string::npos) << "the kept Klingo.dat was replaced";
  Uninstall(" /REMOVEDATA");
  // the data files go after the program's part: the folder's end is the uninstaller's
  EXPECT_TRUE(WaitUntil([] { return GetFileAttributesA(InstallDir().c_str()) == INVALID_FILE_ATTRIBUTES; }, kSetup))
      << InstallDir() << " is left";
  EXPECT_FALSE(KeyExists(kUninstallKey));
}

// All texts of a message box (the text is a static control of its own).
std::string MessageBoxText(HWND box) {
  std::string all;
  for (HWND c = GetWindow(box, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
    if (ClassOf(c) == "Static") all += WindowText(c) + "\n";
  return all;
}

// Visible dialogs and message boxes of the program.
std::vector<HWND> Dialogs(const Klingo& k) {
  std::vector<HWND> found;
  for (HWND w : k.Windows())
    if (ClassOf(w) == "#32770" && IsWindowVisible(w)) found.push_back(w);
  return found;
}

TEST(ReadOnlyFolder, OneMessageThenCallsAndNoSaveError) {
  std::string path = Env("KLINGO_READONLY_DIR");
  if (path.empty()) GTEST_SKIP() << "KLINGO_READONLY_DIR is not set";
  ProgramDir dir(path, ProgramDir::Existing{});
  ASSERT_TRUE(dir.Complete()) << "missing: " << dir.Missing();
  ASSERT_FALSE(WriteFileText(dir.Path("probe.txt"), "x")) << "the folder can be written";
  const std::string dat = dir.Read("Klingo.dat");

  Klingo k;
  ASSERT_TRUE(k.Start(dir, "", DriverEnv(false)));
  HWND box = nullptr;
  ASSERT_TRUE(WaitUntil([&] { return !(Dialogs(k).empty()) && (box = Dialogs(k)[0]) != nullptr; }, kStart))
      << "no message";
  std::string text = MessageBoxText(box);
  std::string folder = dir.Dir().substr(0, dir.Dir().size() - 1);
  EXPECT_NE(text.find("The folder " + folder + " cannot be written."), std::string::npos) << text;
  EXPECT_NE(text.find("setup program"), std::string::npos) << text;
  Click(FindChild(box, IDOK));
  ASSERT_TRUE(k.WaitMainWindow(kStart)) << "no main window after the message";
  ASSERT_TRUE(dir.WaitLog("GET .*LISTEN_CONF", kStart)) << "the program does not listen";

  // a call changes the directory (the unknown caller is kept): the minute's save comes
  dir.Line("call 0451123 5");
  ASSERT_TRUE(k.WaitLines(1, kAlert)) << "the call is not listed";
  dir.Line("call 0301234 5");
  ASSERT_TRUE(k.WaitLines(2, kAlert)) << "the second call is not listed";
  Pump(70000);  // more than the 400 ticks of 150 ms between saves
  std::vector<HWND> shown = Dialogs(k);
  EXPECT_TRUE(shown.empty()) << "a message came: " << (shown.empty() ? "" : MessageBoxText(shown[0]));
  EXPECT_TRUE(k.Exit()) << "no clean end (a message at exit?)";
  EXPECT_EQ(dir.Read("Klingo.dat"), dat);
}

}  // namespace
