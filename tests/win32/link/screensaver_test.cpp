// Closing the screen saver when none runs: the desktop "Screen-saver" cannot be opened and
// nothing happens. (Wine's EnumDesktopWindows lists no windows of a second desktop, so the
// closing itself cannot be watched here.)
#include <windows.h>

#include <gtest/gtest.h>

#include "monitor/Klingowatch.h"

namespace {

TEST(CloseScreenSaver, WithoutASaverDoesNothing) {
  SetLastError(0);
  EXPECT_EQ(nullptr, OpenDesktopA("Screen-saver", 0, FALSE, DESKTOP_READOBJECTS));
  Klingowatch::CloseScreenSaver();
}

}  // namespace
