// End-to-end runs of klingo32.exe with a hostile neighbour: hostile_peer.exe (our own, a
// separate process) sends the monitor's windows owner-draw requests, commands and the CAPI
// signal message with values of its choosing. The monitor keeps running, its list and its
// files stay as they were, and the next call on the simulated line is listed. The driver's
// signal, given through the program's exported function, reaches no other program's window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "E2EFixture.h"
#include "Harness.h"

using namespace e2e;

namespace {

const char kCallerDialog[] = "Associate caller-number to name";

// Runs the peer with its mode and waits for its end; gives its exit code (or a failure text).
::testing::AssertionResult RunPeer(const std::string& mode) {
  std::string cmd = "\"" + BinDir() + "hostile_peer.exe\" " + mode;
  STARTUPINFOA si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  if (!CreateProcessA(nullptr, &cmd[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
    return ::testing::AssertionFailure() << "hostile_peer.exe does not start";
  bool ended = WaitUntil([&] { return WaitForSingleObject(pi.hProcess, 0) == WAIT_OBJECT_0; }, 120000);
  DWORD code = 99;
  GetExitCodeProcess(pi.hProcess, &code);
  if (!ended) TerminateProcess(pi.hProcess, 1);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  if (!ended) return ::testing::AssertionFailure() << "hostile_peer.exe " << mode << " did not end";
  if (code != 0) return ::testing::AssertionFailure() << "hostile_peer.exe " << mode << " ended with " << code;
  return ::testing::AssertionSuccess();
}

void SelectLine(const Klingo& k, int index) {
  SendMessageTimeoutA(k.ListBox(), LB_SETCURSEL, static_cast<WPARAM>(index), 0, SMTO_ABORTIFHUNG, 5000, nullptr);
}

class Hostile : public KlingoE2E {
 protected:
  // A monitor with one known and one unknown caller listed.
  void StartWithTwoCalls(ProgramDir& dir, Klingo& k) {
    dir.Write("Klingo.dat", ConfigFile({"$N 1", "$P 0|1|", kSwitchesNoF12, "0451123|Meier|0|0|-1"}));
    ASSERT_NO_FATAL_FAILURE(StartListening(dir, k, "nolarge"));
    WaitCallOver(dir, Call(dir, "0451123", "5"));
    WaitCallOver(dir, Call(dir, "030987654", "5"));
    ASSERT_TRUE(k.WaitLines(2, kShort));
    // The remembered unknown caller is saved first (7799 saves pending changes).
    k.Command(7799);
    ASSERT_TRUE(WaitUntil([&] { return dir.Read("Klingo.dat").find("\r\n030987654|") != std::string::npos; }, kShort))
        << dir.Read("Klingo.dat");
    // What must not change: the lines, the directory and settings, the call log.
    lines_ = k.Lines();
    dat_ = dir.Read("Klingo.dat");
    tel_ = dir.Read("Klingo.tel");
  }

  // The monitor still runs, nothing changed, and the next call is listed and logged.
  void ExpectUntouchedAndWorking(ProgramDir& dir, Klingo& k) {
    ASSERT_TRUE(k.Running()) << "the monitor died";
    EXPECT_EQ(lines_, k.Lines());
    EXPECT_EQ(dat_, dir.Read("Klingo.dat"));
    EXPECT_EQ(tel_, dir.Read("Klingo.tel"));
    WaitCallOver(dir, Call(dir, "0401234567", "5"));
    ASSERT_TRUE(k.WaitLines(lines_.size() + 1, kShort)) << "the next call is not listed";
    EXPECT_NE(std::string::npos, k.Lines().back().find("0401234567")) << k.Lines().back();
    EXPECT_TRUE(WaitUntil([&] { return dir.Read("Klingo.tel").find("0401234567") != std::string::npos; }, kShort))
        << dir.Read("Klingo.tel");
  }

  std::vector<std::string> lines_;
  std::string dat_, tel_;
};

TEST_F(Hostile, OwnerDrawRequestsFromAnotherProcessAreRefused) {
  ProgramDir dir("hostile-draw");
  Klingo k;
  ASSERT_NO_FATAL_FAILURE(StartWithTwoCalls(dir, k));
  ASSERT_TRUE(RunPeer("draw"));
  // The caller dialog open: its window and controls get the same requests.
  SelectLine(k, 1);
  k.Command(120);
  HWND d = k.WaitTop(kCallerDialog, kShort, true);
  ASSERT_TRUE(d) << "F2 opens no dialog";
  ASSERT_TRUE(RunPeer("draw"));
  ASSERT_TRUE(k.Running()) << "the monitor died with its dialog open";
  ASSERT_TRUE(Press(d, IDCANCEL));
  EXPECT_TRUE(WaitUntil([&] { return !IsWindow(d); }, kShort));
  // The list is drawn again by the system (its property now holds the peer's pointer).
  InvalidateRect(k.ListBox(), nullptr, TRUE);
  Pump(500);
  ExpectUntouchedAndWorking(dir, k);
  ASSERT_TRUE(k.Exit());
}

TEST_F(Hostile, CommandsWithForgedParametersChangeNothing) {
  ProgramDir dir("hostile-commands");
  Klingo k;
  ASSERT_NO_FATAL_FAILURE(StartWithTwoCalls(dir, k));
  ASSERT_TRUE(RunPeer("commands"));
  ASSERT_TRUE(k.Running()) << "the monitor died";

  // 1462 with a pointer of the peer's while the caller dialog waits for a looked-up name.
  SelectLine(k, 1);
  k.Command(120);
  HWND d = k.WaitTop(kCallerDialog, kShort, true);
  ASSERT_TRUE(d) << "F2 opens no dialog";
  ASSERT_TRUE(RunPeer("commands"));
  ASSERT_TRUE(k.Running()) << "the monitor died with its dialog open";
  ASSERT_TRUE(IsWindow(d));
  EXPECT_EQ("<unknown>", ControlText(d, 120)) << "the name field took something from outside";
  EXPECT_EQ("030987654", ControlText(d, 110));
  ASSERT_TRUE(Press(d, IDCANCEL));
  EXPECT_TRUE(WaitUntil([&] { return !IsWindow(d); }, kShort));
  ExpectUntouchedAndWorking(dir, k);
  ASSERT_TRUE(k.Exit());
}

// The driver calls the program's exported signal function (from its own thread): the fetch
// follows, and the private message goes to no window of another program (here the test's own
// top-level window).
TEST_F(Hostile, DriverSignalReachesOnlyTheMonitor) {
  EventHandlerWindow other;
  ProgramDir dir("hostile-signal");
  dir.Write("Klingo.dat", ConfigFile({"$N 1", "$P 0|1|", kSwitchesNoF12}));
  dir.Line("set signal=2");
  Klingo k;
  ASSERT_NO_FATAL_FAILURE(StartListening(dir, k, "nolarge"));
  for (int i = 0; i < 3; ++i) WaitCallOver(dir, Call(dir, "045112" + std::to_string(i), "5"));
  ASSERT_TRUE(k.WaitLines(3, kShort));
  Pump(500);
  EXPECT_EQ(0, other.Signals()) << "another program's window got the CAPI signal";
  ASSERT_TRUE(k.Exit());
}

TEST_F(Hostile, ObjectPointersOfOurWindowsSetFromOutsideAreNotFollowed) {
  ProgramDir dir("hostile-longs");
  Klingo k;
  ASSERT_NO_FATAL_FAILURE(StartWithTwoCalls(dir, k));
  SelectLine(k, 1);
  k.Command(120);
  HWND d = k.WaitTop(kCallerDialog, kShort, true);
  ASSERT_TRUE(d) << "F2 opens no dialog";
  ASSERT_TRUE(RunPeer("objects"));
  ASSERT_TRUE(k.Running()) << "the monitor died";
  ASSERT_TRUE(Press(d, IDCANCEL));
  EXPECT_TRUE(WaitUntil([&] { return !IsWindow(d); }, kShort));
  ExpectUntouchedAndWorking(dir, k);
  ASSERT_TRUE(k.Exit());
}

}  // namespace
