// The link to D-Info against the test double in its own folder: the record of a query comes
// back once with 5374 and is taken only by its own pointer; an answer after the window began
// closing, or one never taken, is dropped; every path gives the modal depth back.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "dinfo/DInfoCd.h"
#include "dinfo/DInfoLink.h"

namespace {

// The title under which TearDownTestSuite and the last test find the double's window to close it.
// FindWindowA compares the whole title, so a part of it would not match.
const char kCaption[] = "D-Info - Adreß- und Telefoninformation Deutschland";

// Keeps the trailing backslash, so a file name can be appended directly: "C:\t\a.exe" gives
// "C:\t\". Without a backslash, npos + 1 wraps to 0 and the result is empty.
std::string ExeDir() {
  char path[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, path, sizeof path);
  std::string dir = path;
  return dir.substr(0, dir.rfind('\\') + 1);
}

// A file that cannot be opened yields an empty string, so callers can poll for a log that does not
// exist yet.
std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Bounded wait that keeps this thread's messages (DDE and the window's) going.
bool PumpUntil(const std::function<bool()>& cond, DWORD ms) {
  DWORD start = GetTickCount();
  // The condition is tested before the time limit, so one that already holds succeeds at once.
  // With a condition that stays false the function is a plain wait that keeps messages flowing,
  // which some tests use to give a late message its chance.
  while (!cond()) {
    // The unsigned difference stays right even when the tick count wraps to zero during the wait.
    if (GetTickCount() - start > ms) return false;
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
    Sleep(10);
  }
  return true;
}

// The main window's stand-in: it records the lParam of every 5374.
std::vector<LPARAM> g_answers;
// The answers go into a global because a window procedure has no access to the fixture. The record
// is left with the link here; the tests take it themselves through TakeAnswer.
LRESULT CALLBACK Proc(HWND h, UINT msg, WPARAM w, LPARAM l) {
  if (msg == WM_COMMAND && LOWORD(w) == DInfoLink::kAnswerCommand) {
    g_answers.push_back(l);
    return 0;
  }
  return DefWindowProcA(h, msg, w, l);
}

// One double process serves the whole suite, while the window and the depth counter are new for
// each test. The links are locals of the test bodies, so they are gone before TearDown destroys
// the window they post to and while depth_ still exists.
class DInfoLinkTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    char temp[MAX_PATH];
    GetTempPathA(sizeof temp, temp);
    folder_ = std::string(temp) + "klingo-dinfo-link\\";
    CreateDirectoryA(folder_.c_str(), nullptr);
    ASSERT_TRUE(CopyFileA((ExeDir() + "DInfoWin.exe").c_str(), (folder_ + "DInfoWin.exe").c_str(), FALSE));
    // The table must be complete before the double starts; the temporary stream closes the file at
    // the end of this statement. Its rows give one number with an answer, one that is held and one
    // that is refused.
    std::ofstream(folder_ + "dinfo-table.txt", std::ios::binary)
        << "0451123456|Meier|Hans|||||||123456|0\r\n0999999|HOLD\r\n0451888|REFUSE\r\n";
    // A log left by an earlier run could already contain the "HOLD 0999999" line that the last
    // test waits for.
    DeleteFileA((folder_ + "dinfo-double.log").c_str());
    STARTUPINFOA si{};
    si.cb = sizeof si;
    // The path is quoted because the temp folder may contain blanks.
    std::string cmd = "\"" + folder_ + "DInfoWin.exe\" /DDE";
    ASSERT_TRUE(CreateProcessA(nullptr, &cmd[0], nullptr, nullptr, FALSE, 0, nullptr, folder_.c_str(), &si, &double_));
    ASSERT_TRUE(PumpUntil([] { return DInfoLaeuft(); }, 10000)) << "the double does not come up";
    WNDCLASSA wc{};
    wc.lpfnWndProc = &Proc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "DInfoLinkTestWindow";
    RegisterClassA(&wc);
  }
  static void TearDownTestSuite() {
    HWND w = FindWindowA(nullptr, kCaption);
    if (w != nullptr) PostMessageA(w, WM_CLOSE, 0, 0);
    // A null handle means the process was not started. If the last test has already ended the
    // double, no window is found above and the wait returns immediately.
    if (double_.hProcess != nullptr) {
      if (WaitForSingleObject(double_.hProcess, 30000) != WAIT_OBJECT_0) TerminateProcess(double_.hProcess, 1);
      CloseHandle(double_.hProcess);
      CloseHandle(double_.hThread);
    }
  }

  void SetUp() override {
    g_answers.clear();
    window_ = CreateWindowExA(0, "DInfoLinkTestWindow", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                              GetModuleHandleA(nullptr), nullptr);
    ASSERT_TRUE(window_ != nullptr);
  }
  void TearDown() override { DestroyWindow(window_); }

  // The number is copied without a length check, so it must fit RufNr with its terminator. All
  // fields not set here are zero.
  static AnruferEintrag Record(const char* number) {
    AnruferEintrag r{};
    std::strcpy(r.RufNr, number);
    std::strcpy(r.Name, "<unknown>");
    r.Dienst = 1;
    return r;
  }
  // Counts since the double started, across all tests, so callers compare with a count taken
  // beforehand.
  size_t Executes() const {
    std::string log = ReadText(folder_ + "dinfo-double.log");
    size_t n = 0;
    for (size_t p = log.find("EXECUTE"); p != std::string::npos; p = log.find("EXECUTE", p + 1)) ++n;
    return n;
  }

  static std::string folder_;
  static PROCESS_INFORMATION double_;
  HWND window_ = nullptr;
  long depth_ = 0;
};
std::string DInfoLinkTest::folder_;
PROCESS_INFORMATION DInfoLinkTest::double_{};

TEST_F(DInfoLinkTest, AnswerIsHandedOutOnceAndOnlyForItsOwnRecord) {
  DInfoLink link(window_, &depth_);
  ASSERT_TRUE(link.DInfoVerbinden());
  size_t before = Executes();
  ASSERT_TRUE(link.Query(Record("0451123456")));
  EXPECT_EQ(1, depth_) << "the query holds the modal depth";
  ASSERT_TRUE(PumpUntil([] { return !g_answers.empty(); }, 10000)) << "no 5374";
  EXPECT_EQ(before + 1, Executes());

  // Same contents at another address: the link has to recognise a record by its pointer, not by
  // its number.
  AnruferEintrag forged = Record("0451123456");
  EXPECT_EQ(nullptr, link.TakeAnswer(reinterpret_cast<LPARAM>(&forged)));
  EXPECT_EQ(nullptr, link.TakeAnswer(0));
  std::unique_ptr<AnruferEintrag> record = link.TakeAnswer(g_answers[0]);
  ASSERT_NE(nullptr, record);
  EXPECT_STREQ("0451123456", record->RufNr);
  EXPECT_STREQ("<unknown>", record->Name);
  EXPECT_EQ(nullptr, link.TakeAnswer(g_answers[0])) << "taken twice";
  EXPECT_EQ(1, depth_) << "held until the answer has been shown";
  link.AnswerDone();
  EXPECT_EQ(0, depth_);
  EXPECT_EQ(0u, link.Pending());

  // Every query on a fresh conversation completes, one after the other.
  for (const char* n : {"0451123450", "045112340"}) {
    // Emptied before the query, so that g_answers[0] is the answer to this one.
    g_answers.clear();
    ASSERT_TRUE(link.Query(Record(n)));
    ASSERT_TRUE(PumpUntil([] { return !g_answers.empty(); }, 10000)) << "no 5374 for " << n;
    auto r = link.TakeAnswer(g_answers[0]);
    ASSERT_NE(nullptr, r);
    EXPECT_STREQ(n, r->RufNr);
    link.AnswerDone();
  }
  EXPECT_EQ(0, depth_);
}

// The answer tells which number D-Info was asked for (a repeat asks another number than the
// caller's, whose record stays as it was) and whether D-Info accepted the execute.
TEST_F(DInfoLinkTest, AnswerTellsTheAskedNumberAndWhetherDInfoAcceptedIt) {
  DInfoLink link(window_, &depth_);
  ASSERT_TRUE(link.DInfoVerbinden());
  struct Case {
    const char* caller;
    const char* asked;  // null: the caller's own number
    const char* wantAsked;
    bool acknowledged;
  } cases[] = {
      {"0451123457", "0451123456", "0451123456", true},
      {"0451123456", nullptr, "0451123456", true},
      {"0451888", nullptr, "0451888", false},
  };
  for (const Case& c : cases) {
    g_answers.clear();
    ASSERT_TRUE(link.Query(Record(c.caller), c.asked)) << c.caller;
    ASSERT_TRUE(PumpUntil([] { return !g_answers.empty(); }, 10000)) << "no 5374 for " << c.caller;
    DInfoLink::Reply reply;
    reply.acknowledged = !c.acknowledged;  // a sentinel the link must overwrite
    std::unique_ptr<AnruferEintrag> r = link.TakeAnswer(g_answers[0], &reply);
    ASSERT_NE(nullptr, r);
    EXPECT_STREQ(c.caller, r->RufNr);
    EXPECT_EQ(c.wantAsked, reply.asked);
    EXPECT_EQ(c.acknowledged, reply.acknowledged) << c.caller;
    link.AnswerDone();
  }
  EXPECT_EQ(0, depth_);
}

TEST_F(DInfoLinkTest, AnswerAfterTheWindowBeganClosingIsDropped) {
  DInfoLink link(window_, &depth_);
  ASSERT_TRUE(link.DInfoVerbinden());
  ASSERT_TRUE(link.Query(Record("0451123456")));
  link.Closing();
  ASSERT_TRUE(PumpUntil([&] { return link.Pending() == 0; }, 10000)) << "the answer never came";
  // Pending is already 0 here; the extra 300 ms give a wrongly posted 5374 time to arrive.
  PumpUntil([] { return false; }, 300);
  EXPECT_TRUE(g_answers.empty()) << "posted to a closing window";
  EXPECT_EQ(0, depth_);
}

TEST_F(DInfoLinkTest, AnswersNotTakenGoWithTheLink) {
  {
    // The inner block destroys the link while the window and depth_ live on, so the depth it gives
    // back can be checked afterwards.
    DInfoLink link(window_, &depth_);
    ASSERT_TRUE(link.DInfoVerbinden());
    ASSERT_TRUE(link.Query(Record("0451123456")));
    ASSERT_TRUE(link.Query(Record("0451123450")));
    EXPECT_EQ(2, depth_);
    ASSERT_TRUE(PumpUntil([] { return g_answers.size() == 2; }, 10000)) << "answers: " << g_answers.size();
    EXPECT_NE(g_answers[0], g_answers[1]);
    EXPECT_EQ(2u, link.Pending());
    // A query still in flight goes too.
    ASSERT_TRUE(link.Query(Record("045112340")));
    EXPECT_EQ(3, depth_);
  }
  EXPECT_EQ(0, depth_);
}

TEST_F(DInfoLinkTest, OnlyPlainNumbersAreAskedAndOnlyOnAConversation) {
  DInfoLink unconnected(window_, &depth_);
  EXPECT_FALSE(unconnected.Query(Record("0451123456")));
  DInfoLink link(window_, &depth_);
  ASSERT_TRUE(link.DInfoVerbinden());
  size_t before = Executes();
  // Refused queries must leave the depth alone and reach no conversation; the unchanged EXECUTE
  // count at the end shows the latter.
  EXPECT_FALSE(link.Query(Record("0451;R;0")));
  EXPECT_FALSE(link.Query(Record("<unknown>")));
  EXPECT_FALSE(link.Query(Record("")));
  EXPECT_EQ(0, depth_);
  PumpUntil([] { return false; }, 300);
  EXPECT_EQ(before, Executes());
}

// Last: it ends the double.
TEST_F(DInfoLinkTest, QueryIsGivenUpWhenDInfoEndsWithoutAnswer) {
  DInfoLink link(window_, &depth_);
  ASSERT_TRUE(link.DInfoVerbinden());
  ASSERT_TRUE(link.Query(Record("0999999")));
  // Waits until the log proves that the double holds the query; otherwise the first Tick could run
  // before it has arrived.
  ASSERT_TRUE(PumpUntil([&] { return ReadText(folder_ + "dinfo-double.log").find("HOLD 0999999") != std::string::npos; },
                        10000));
  link.Tick();
  EXPECT_EQ(1u, link.Pending()) << "given up while D-Info still holds it";
  EXPECT_EQ(1, depth_);
  PostMessageA(FindWindowA(nullptr, kCaption), WM_CLOSE, 0, 0);
  EXPECT_TRUE(PumpUntil(
      [&] {
        // Tick is called in every round because it is what notices that D-Info has gone.
        link.Tick();
        return link.Pending() == 0;
      },
      10000))
      << "the query outlives D-Info";
  EXPECT_EQ(0, depth_);
  EXPECT_TRUE(g_answers.empty());
}

}  // namespace
