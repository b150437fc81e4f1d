// The call log Klingo.tel on the Windows file functions: a new file gets the header line
// once, every call adds a line with CR LF, also while other programs hold the file open with
// sharing; a file that cannot be opened logs nothing and stops nothing.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "DataFilesSupport.h"
#include "config/MonitorConfig.h"
#include "monitor/CallListLines.h"

namespace datafiles {
namespace {

using CallLogWin32 = ScratchTest;

const char kHeader[] =
    "Calling-Nr.              Name                     when called\r\n";

TEST_F(CallLogWin32, HeaderOnceThenOneLineACall) {
  MonitorConfig cfg;
  CallListLines lines(nullptr, &cfg, Dir(), false);
  ASSERT_EQ(Dir() + "Klingo.tel", lines.CallLogPath());

  lines.AppendCallLog("0451123   Meier   14:05  24.12.96");
  EXPECT_EQ(std::string(kHeader) + "0451123   Meier   14:05  24.12.96\r\n",
            Bytes(lines.CallLogPath()));
  lines.AppendCallLog("0891      Müller  14:06  24.12.96");
  lines.AppendCallLog("");
  EXPECT_EQ(std::string(kHeader) + "0451123   Meier   14:05  24.12.96\r\n" +
                "0891      M\xFCller  14:06  24.12.96\r\n" + "\r\n",
            Bytes(lines.CallLogPath()));

  // A log the user has written to keeps his lines; an existing empty log gets no header.
  const std::string other = Dir() + "other\\";
  ASSERT_TRUE(CreateDirectoryA(other.c_str(), nullptr));
  CallListLines second(nullptr, &cfg, other, false);
  WriteBytes(second.CallLogPath(), "");
  second.AppendCallLog("a");
  EXPECT_EQ("a\r\n", Bytes(second.CallLogPath()));
  EXPECT_TRUE(Shown().empty());
}

TEST_F(CallLogWin32, AppendsWhileOthersHoldTheFileOpenWithSharing) {
  MonitorConfig cfg;
  CallListLines lines(nullptr, &cfg, Dir(), false);
  const std::string log = lines.CallLogPath();
  lines.AppendCallLog("first");

  // A viewer that reads the log and a program that writes to it, both sharing it.
  HANDLE viewer = CreateFileA(log.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(viewer, INVALID_HANDLE_VALUE);
  HANDLE writer = CreateFileA(log.c_str(), GENERIC_READ | GENERIC_WRITE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(writer, INVALID_HANDLE_VALUE);
  lines.AppendCallLog("second");
  lines.AppendCallLog("third");
  const std::string expected = std::string(kHeader) + "first\r\nsecond\r\nthird\r\n";
  EXPECT_EQ(expected, Bytes(log));

  // The viewer sees the new lines through its own handle.
  std::string seen(expected.size() + 16, '\0');
  DWORD got = 0;
  ASSERT_TRUE(ReadFile(viewer, &seen[0], static_cast<DWORD>(seen.size()), &got, nullptr));
  seen.resize(got);
  EXPECT_EQ(expected, seen);
  CloseHandle(writer);
  CloseHandle(viewer);
}

TEST_F(CallLogWin32, LogThatCannotBeOpenedLogsNothing) {
  MonitorConfig cfg;
  CallListLines lines(nullptr, &cfg, Dir(), false);
  const std::string log = lines.CallLogPath();
  lines.AppendCallLog("first");

  // A program that wants the file for itself.
  HANDLE alone = CreateFileA(log.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                             OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(alone, INVALID_HANDLE_VALUE);
  lines.AppendCallLog("lost");
  CloseHandle(alone);
  lines.AppendCallLog("after");
  EXPECT_EQ(std::string(kHeader) + "first\r\nafter\r\n", Bytes(log));

  // The program directory is gone.
  CallListLines nowhere(nullptr, &cfg, Dir() + "missing\\", false);
  nowhere.AppendCallLog("lost");
  EXPECT_FALSE(Present(Dir() + "missing"));
  EXPECT_TRUE(Shown().empty()) << "nothing is reported";
}

}  // namespace
}  // namespace datafiles
