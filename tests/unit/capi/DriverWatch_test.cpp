/*
 * Steps a DriverWatch through invented tick counts in milliseconds, without a clock or a driver. A
 * failure after Started begins an outage, each failed attempt lengthens the pause until the next
 * one is due, and a recovery or a deliberate stop ends the attempts.
 */
#include "capi/DriverWatch.h"

#include <gtest/gtest.h>

namespace {

TEST(DriverWatch, PausesGrowFromOneToSixtySecondsAndStartAgainAfterARecovery) {
  DriverWatch w;
  EXPECT_FALSE(w.Due(0));
  w.Started();
  EXPECT_FALSE(w.IsDown());
  std::uint32_t now = 5000;
  w.Failed(now);
  ASSERT_TRUE(w.IsDown());
  const std::uint32_t pauses[] = {1000, 2000, 4000, 8000, 16000, 32000, 60000, 60000};
  for (std::uint32_t pause : pauses) {
    EXPECT_EQ(pause, w.Pause());
    // One tick early is not due and the exact tick is. The next pause then counts from the failed
    // attempt, doubling up to 32000 and stopping at 60000.
    EXPECT_FALSE(w.Due(now + pause - 1)) << pause;
    now += pause;
    EXPECT_TRUE(w.Due(now)) << pause;
    w.AttemptFailed(now);
  }
  EXPECT_EQ(8u, w.Attempts());
  // A failure while down changes nothing.
  w.Failed(now);
  EXPECT_EQ(60000u, w.Pause());
  w.Recovered();
  EXPECT_FALSE(w.Due(now + 100000));
  w.Failed(now);
  EXPECT_EQ(1000u, w.Pause());
  EXPECT_EQ(0u, w.Attempts());
}

TEST(DriverWatch, ADeliberateTakeDownStopsTheAttempts) {
  DriverWatch w;
  w.Started();
  w.Failed(0);
  w.Stopped();
  EXPECT_FALSE(w.IsDown());
  EXPECT_FALSE(w.Due(100000));
}

TEST(DriverWatch, TheTickCountMayWrapDuringAPause) {
  DriverWatch w;
  w.Started();
  // 1000 ticks later the 32-bit count has wrapped to 0x2E8. The two checks lie 255 and 1280 ticks
  // after the failure, so only the difference gives the right answer, not a comparison of the
  // counts.
  w.Failed(0xFFFFFF00u);
  EXPECT_FALSE(w.Due(0xFFFFFFFFu));
  EXPECT_TRUE(w.Due(0x00000400u));
}

}  // namespace
