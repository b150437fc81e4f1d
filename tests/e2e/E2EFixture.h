// The frame every end-to-end program shares: bounded waits for the usual steps, the
// program started on the simulated line, a call placed and waited for, and a screenshot per
// case for people to look at.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <ctime>
#include <map>
#include <string>

#include "Harness.h"

namespace e2e {

// Bounds of the waits: generous, for a machine loaded by other builds and test programs;
// every wait ends as soon as its condition holds.
constexpr DWORD kStart = 60000;   // program start up to its main window
constexpr DWORD kShort = 30000;   // something that follows at once
constexpr DWORD kAlert = 60000;   // the default ring alert is 24 ticks of 150 ms

// "$X" values: bit 0x02 reject with F12, 0x10 confirm the reject, the rest as by default.
constexpr const char* kSwitchesDefault = "$X 63";
constexpr const char* kSwitchesNoConfirm = "$X 47";
constexpr const char* kSwitchesNoF12 = "$X 61";

// Which capi2032 the program gets under Wine: the simulated line in the program directory (it
// must win over Wine's own, which talks to a Linux CAPI stack), or none at all: then the
// library is disabled for the program, so that Wine's own capi2032 does not load either (what
// that one does depends on whether the Linux CAPI library happens to be installed). Wine
// takes WINEDLLOVERRIDES of the Unix environment before the prefix's entries, and a child
// gets the test program's: it must not name capi2032.
inline std::map<std::string, std::string> DriverEnv(bool disableDriver) {
  SetDriverLoadOrder(disableDriver ? "" : "native,builtin");
  if (disableDriver) {
    char overrides[4096] = {};
    GetEnvironmentVariableA("WINEDLLOVERRIDES", overrides, sizeof overrides);
    std::string lower(overrides);
    for (char& c : lower) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    EXPECT_EQ(lower.find("capi2032"), std::string::npos)
        << "WINEDLLOVERRIDES=" << overrides << " would give the program a driver";
  }
  return {};
}

inline std::string Trim(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// The time text of a list line for "now" (or up to a minute back, when the minute turned
// while the call was on its way).
inline bool TimeNear(const std::string& text, bool large) {
  for (int back = 0; back <= 90; back += 30) {
    time_t t = time(nullptr) - back;
    char buf[64];
    strftime(buf, sizeof buf, large ? "%H:%M %d.%m." : "%H:%M  %d.%m.%y", localtime(&t));
    if (text == buf) return true;
  }
  return false;
}

class KlingoE2E : public ::testing::Test {
 protected:
  void Shot(const std::string& what) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->name()) + (what.empty() ? "" : "-" + what) + ".bmp";
    for (char& c : name)
      if (c == '/') c = '_';
    SaveScreenshot(ScreenshotDir() + name);
  }

  // Starts the program in dir and waits until it listens on the simulated line.
  void StartListening(const ProgramDir& dir, Klingo& k, const std::string& args = "") {
    ASSERT_TRUE(dir.Complete()) << "missing: " << dir.Missing();
    ASSERT_TRUE(k.Start(dir, args, DriverEnv(false)));
    ASSERT_TRUE(k.WaitMainWindow(kStart)) << "no main window";
    ASSERT_TRUE(dir.WaitLog("GET .*LISTEN_CONF", kStart)) << "the program does not listen";
  }

  // Places a call and waits until the program has fetched its CONNECT_IND. Gives the index
  // of that log line.
  size_t Call(const ProgramDir& dir, const std::string& from, const std::string& to, int cip = 1) {
    size_t before = dir.LogLines().size();
    dir.Line("call " + from + " " + to + " cip=" + std::to_string(cip));
    size_t at = 0;
    EXPECT_TRUE(dir.WaitLog("GET .*CONNECT_IND", kShort, nullptr, before, &at))
        << "CONNECT_IND for " << from << " not fetched";
    return at;
  }

  // Waits until the program's part of the call fetched at index at is over.
  void WaitCallOver(const ProgramDir& dir, size_t at) {
    EXPECT_TRUE(dir.WaitLog("PUT .*name=DISCONNECT_RESP", kAlert, nullptr, at)) << "the call does not end";
  }
};

}  // namespace e2e
