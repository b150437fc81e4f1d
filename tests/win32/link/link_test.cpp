// The CAPI access and the monitor link against the simulated line (our CAPI2032.DLL, copied
// into a directory of this test). What the program sent is read from capisim.log.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "capi/CAPIAccess.h"
#include "capi/CapiLibrary.h"
#include "link/ISDNLinkBase.h"
#include "monitor/Klingowatch.h"
#include "monitor/MonitorWindow.h"
#include "util/LangText.h"
#include "util/UserMessage.h"

// Runs the program's CAPI access and call monitor against a simulated line that is driven through
// two files: tests append commands to capisim.in and check what the line noted in capisim.log. The
// fixture installs recording replacements for the library loader, the main window and the message
// boxes before each test and removes them afterwards. There is no message loop, so a test must
// call WaitLog or Pump to have CAPI messages fetched and dispatched. The line and its log outlive
// a single test, so each one begins with a reset and reads only the log text behind its own mark.
CapiLibrary* WinCapiLibrary();  // the program's Win32 loader

namespace {

std::string ExeDir() {
  char path[MAX_PATH];
  DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string p(path, n);
  // Keeps the trailing backslash, so callers append a file name directly. Without any backslash
  // npos + 1 wraps to 0 and the result is empty.
  return p.substr(0, p.find_last_of('\\') + 1);
}

std::string CurrentDir() {
  char path[MAX_PATH];
  DWORD n = GetCurrentDirectoryA(MAX_PATH, path);
  std::string p(path, n);
  // Windows ends the current directory with a backslash only at a drive root, so it is added
  // elsewhere.
  if (p.empty() || p.back() != '\\') p += '\\';
  return p;
}

// A file that cannot be opened reads as empty, so a log not yet written has size 0. Binary mode
// keeps the sizes usable as offsets into the log.
std::string ReadFile(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string Texts(unsigned id) {
  switch (id) {
    case 105: return "Fatal error";
    case 2412: return "<unknown>";
    case 2413: return "<?? ISDN>";
  }
  return "";
}

std::vector<std::string> g_boxes;
// Answers OK at once, so no box can hold up the run; the entry has the form "caption|text".
int RecordBox(MessageOwner, const char* text, const char* caption, unsigned) {
  g_boxes.push_back(std::string(caption) + "|" + text);
  return kIdOk;
}
void RecordDialog(const char* text, const char* caption) {
  g_boxes.push_back(std::string("dialog ") + caption + "|" + text);
}

class RecordingWindow : public MonitorWindow {
 public:
  unsigned watched = 0x3FF;
  bool rejectWithF12 = false;
  int rejectResult = 0;
  std::vector<std::string> log;
  void NeuerAnruf(const char* caller, const char* called, unsigned char si, unsigned char addSi,
                  int* reject, const CallRef&) override {
    log.push_back(std::string("NeuerAnruf ") + caller + "|" + called + "|" + std::to_string(si) +
                  "|" + std::to_string(addSi));
    *reject = rejectResult;
  }
  void AnrufBeendet() override { log.push_back("AnrufBeendet"); }
  void PostCommand(int id, long lParam) override {
    log.push_back("PostCommand " + std::to_string(id) + " " + std::to_string(lParam));
  }
  void RestoreWindow() override {}
  void RestoreCursor() override {}
  long DialerActivFlag() override { return 0; }
  void* MainWindowHandle() override { return nullptr; }
  unsigned WatchedDigits() override { return watched; }
  bool InitAfterEveryCall() override { return false; }
  bool RejectWithF12() override { return rejectWithF12; }
  int Count(const std::string& prefix) const {
    int n = 0;
    // rfind with position 0 matches only at the start of an entry, and the comparison adds 1 or 0.
    for (auto& e : log) n += e.rfind(prefix, 0) == 0;
    return n;
  }
};

std::string g_dir;  // where the simulated line works

// Wine prefers its built-in capi2032 (a bridge to Linux's libcapi20) to any file of that
// name, even one loaded by full path. The test therefore gives the simulated line another
// file name in a directory of its own and lets the program's loader open that file when
// it asks for "CAPI2032.DLL"; everything else is the program's own Win32 loader.
class RedirectingLibrary : public CapiLibrary {
 public:
  std::string target;
  std::vector<std::string> asked;
  void* Load(const char* name, unsigned long* failCode) override {
    // The name is noted before the redirection, so tests see what the program asked for and not
    // the file that was opened.
    asked.push_back(name);
    return WinCapiLibrary()->Load(name == std::string("CAPI2032.DLL") ? target.c_str() : name,
                                  failCode);
  }
  void* GetProc(void* handle, const char* name) override {
    return WinCapiLibrary()->GetProc(handle, name);
  }
  void Free(void* handle) override { WinCapiLibrary()->Free(handle); }
};

class SimulatedLine : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Already set when the suite runs again in the same process, as with --gtest_repeat; the
    // library is then still loaded.
    if (!g_dir.empty()) return;
    g_dir = CurrentDir() + "line\\";
    CreateDirectoryA(g_dir.c_str(), nullptr);
    // Old commands and notes must go before the library is loaded, or the line could meet those of
    // an earlier run.
    DeleteFileA((g_dir + "capisim.in").c_str());
    DeleteFileA((g_dir + "capisim.log").c_str());
    ASSERT_TRUE(CopyFileA((ExeDir() + "CAPI2032.DLL").c_str(), (g_dir + "capisim-line.dll").c_str(), FALSE))
        << "copy of CAPI2032.DLL, error " << GetLastError();
    // Keep it loaded for the whole run: the line's state lives in the library.
    ASSERT_NE(nullptr, LoadLibraryA((g_dir + "capisim-line.dll").c_str())) << GetLastError();
  }

  void SetUp() override {
    redirect.target = g_dir + "capisim-line.dll";
    SetCapiLibrary(&redirect);
    SetLangTextProvider(Texts);
    SetMessageBoxHandler(RecordBox);
    SetMessageDialogHandler(RecordDialog);
    g_boxes.clear();
    SetMonitorWindow(&window);
    Klingowatch::ForgetLastCaller();
    // The mark is taken before the reset is sent, so the reset's own line lies behind it and can
    // be waited for.
    mark_ = ReadFile(g_dir + "capisim.log").size();
    Send("reset");
    ASSERT_FALSE(WaitLog("cmd=reset").empty());
  }

  void TearDown() override {
    // The monitor holds a plain pointer to the access, so it goes first. Both go while the
    // fixture's loader and window are still installed.
    watch.reset();
    access.reset();
    SetCapiLibrary(nullptr);
    SetMonitorWindow(nullptr);
    SetMessageBoxHandler(nullptr);
    SetMessageDialogHandler(nullptr);
    SetLangTextProvider(nullptr);
  }

  // Separate from SetUp so that a test can first set up the line and the window's answers.
  void Start() {
    access.reset(new CAPIAccess(1, 3, 2048, nullptr));
    ASSERT_TRUE(access->IsRegistered());
    ASSERT_EQ(std::vector<std::string>{"CAPI2032.DLL"}, redirect.asked);
    watch.reset(new Klingowatch(access.get(), nullptr));
  }

  void Send(const std::string& command) {
    std::ofstream out(g_dir + "capisim.in", std::ios::binary | std::ios::app);
    out << command << "\n";
  }

  std::string Log() {
    std::string all = ReadFile(g_dir + "capisim.log");
    // The size check keeps substr from throwing when the log is shorter than the mark.
    return all.size() > mark_ ? all.substr(mark_) : std::string();
  }

  std::vector<std::string> Lines(const std::string& pattern) {
    std::regex re(pattern);
    std::vector<std::string> found;
    std::istringstream in(Log());
    std::string line;
    while (std::getline(in, line))
      if (std::regex_search(line, re)) found.push_back(line);
    return found;
  }

  // Fetches and dispatches like the main window's timer until a log line matches.
  std::string WaitLog(const std::string& pattern, DWORD ms = 30000) {
    DWORD start = GetTickCount();
    do {
      ISDNLinkBase::GetAndDisp();
      auto found = Lines(pattern);
      // The oldest match since the mark is returned, so a second wait for the same pattern ends at
      // once with the same line.
      if (!found.empty()) return found[0];
      Sleep(20);
    } while (GetTickCount() - start < ms);
    // This failure does not stop the test; the empty result lets SetUp turn it into a fatal one.
    ADD_FAILURE() << "no log line matched: " << pattern << "\nlog:\n" << Log();
    return "";
  }

  void Pump(DWORD ms) {
    DWORD start = GetTickCount();
    // The unsigned difference stays right when the tick count wraps to 0.
    while (GetTickCount() - start < ms) {
      ISDNLinkBase::GetAndDisp();
      Sleep(20);
    }
  }

  // The trailing space keeps "app=1" from also matching "app=12".
  std::string App() { return "app=" + std::to_string(access->ApplicationId()) + " "; }

  RedirectingLibrary redirect;
  RecordingWindow window;
  std::unique_ptr<CAPIAccess> access;
  std::unique_ptr<Klingowatch> watch;
  std::size_t mark_ = 0;
};

TEST_F(SimulatedLine, RegistersAndListensOnBothControllers) {
  // The line must have taken the controller count before Start, which registers and sends the
  // listen requests.
  Send("set controllers=2");
  WaitLog("cmd=\"set controllers=2\"");
  Start();
  WaitLog("NOTE " + App() + "what=register .*2048.*result=0x0000");
  auto listens = Lines("PUT " + App() + "name=LISTEN_REQ");
  ASSERT_EQ(2u, listens.size()) << Log();
  // The requests differ only in their first four bytes, the controller number with its low byte
  // first: controller 2 comes before controller 1.
  EXPECT_NE(std::string::npos, listens[0].find("020000003F000000FF03FF1F")) << listens[0];
  EXPECT_NE(std::string::npos, listens[1].find("010000003F000000FF03FF1F")) << listens[1];
  WaitLog("GET " + App() + "name=LISTEN_CONF .*");
  Pump(200);
  EXPECT_EQ((std::vector<std::string>{"AnrufBeendet"}), window.log);
  EXPECT_TRUE(g_boxes.empty());
}

TEST_F(SimulatedLine, CallToAnUnwatchedDigitIsIgnored) {
  // Clears the bit of digit 5: 0x3FF without 0x20 is 0x3DF. The call is still answered, but the
  // window never hears of it.
  window.watched = 0x3FF & ~(1u << 5);
  Start();
  Send("call 0451123 5");
  WaitLog("PUT " + App() + "name=CONNECT_RESP .*reject=1");
  EXPECT_EQ(0, window.Count("NeuerAnruf"));
}

TEST_F(SimulatedLine, WatchedCallReachesTheMainWindow) {
  Start();
  Send("call 0451123 5 cip=16");
  WaitLog("PUT " + App() + "name=CONNECT_RESP .*reject=1");
  Send("call - 7 cip=4");
  WaitLog("GET " + App() + "name=CONNECT_IND .*");
  Pump(300);
  std::vector<std::string> calls;
  for (auto& e : window.log)
    if (e.rfind("NeuerAnruf", 0) == 0) calls.push_back(e);
  // The caller "-" arrives as text 2412, and both cip values, 16 and 4, are reported as service 1
  // with addition 0.
  EXPECT_EQ((std::vector<std::string>{"NeuerAnruf 0451123|5|1|0", "NeuerAnruf <unknown>|7|1|0"}),
            calls);
}

TEST_F(SimulatedLine, WithRejectByF12NothingIsAnsweredUntilAsked) {
  window.rejectWithF12 = true;
  Start();
  Send("call 0451123 5");
  WaitLog("GET " + App() + "name=CONNECT_IND");
  // That nothing is sent can only be shown by dispatching for a while and then looking.
  Pump(800);
  EXPECT_TRUE(Lines("PUT " + App() + "name=CONNECT_RESP").empty()) << Log();
  EXPECT_EQ(1, window.Count("NeuerAnruf"));
  EXPECT_FALSE(watch->IsAnswered());
  watch->ConnectResp(1);
  WaitLog("PUT " + App() + "name=CONNECT_RESP .*reject=1");
}

TEST_F(SimulatedLine, UnwelcomeCallPostsTheRejectCommand) {
  window.rejectResult = 1;
  Start();
  Send("call 0451123 5");
  WaitLog("GET " + App() + "name=CONNECT_IND");
  Pump(500);
  // The window only records the posted command and does not carry it out, so the call stays
  // unanswered until the test acts below.
  EXPECT_EQ(1, window.Count("PostCommand 129 1111"));
  EXPECT_TRUE(Lines("PUT " + App() + "name=CONNECT_RESP").empty());
  // What the reject command then does: accept and clear at once.
  watch->ConnectResp(0);
  WaitLog("PUT " + App() + "name=CONNECT_RESP .*reject=0");
  watch->DisconnectRequest(1);
  WaitLog("PUT " + App() + "name=DISCONNECT_REQ");
  WaitLog("PUT " + App() + "name=DISCONNECT_RESP");
  EXPECT_FALSE(watch->IsConnected());
}

TEST_F(SimulatedLine, ReleaseAllReleasesEveryId) {
  // Start is not called, so this test has registered nothing itself; the releases must still
  // appear in the log, without any message box.
  CAPIAccess::ReleaseAll();
  auto releases = Lines("NOTE app=\\d+ what=release ");
  EXPECT_EQ(33u, releases.size()) << Log();
  EXPECT_TRUE(g_boxes.empty());
}

TEST_F(SimulatedLine, MissingLibraryGivesOneLoadFailureMessage) {
  redirect.target = CurrentDir() + "nodll\\CAPI2032.DLL";
  // The directory exists but holds no library, so only the file itself is missing.
  CreateDirectoryA((CurrentDir() + "nodll").c_str(), nullptr);
  {
    // The inner block destroys the object before the boxes are compared, so a message from its
    // destructor would count too.
    CAPIAccess missing(1, 3, 2048, nullptr);
    EXPECT_FALSE(missing.IsValid());
  }
  EXPECT_EQ((std::vector<std::string>{
                "Klingopp: Fatal Error|CAPI2032.DLL not loaded. Code 2: Datei nicht gefunden"}),
            g_boxes);
  // Cleared so that the next check covers the version query alone, which must give 0 without a
  // second message.
  g_boxes.clear();
  EXPECT_EQ(0, CAPIAccess::InstalledVersion());
  EXPECT_TRUE(g_boxes.empty());
  EXPECT_TRUE(Lines("what=register").empty());
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // The exit code is 0 only when no test failed.
  return RUN_ALL_TESTS();
}
