/*
 * Pins the failure text, its cut to a small buffer, and that a failed KLINGO_ASSERT ends the
 * process with it.
 */
#include <gtest/gtest.h>

#include "util/Assert.h"

TEST(Assert, TextHasExpressionModuleAndLine) {
  char text[128];
  FormatAssertText(text, sizeof text, "pos <= nAnzahl", "DARRAY", 42);
  EXPECT_STREQ(text, "Assertion failed: pos <= nAnzahl, file DARRAY, line 42");
  char small[10];
  FormatAssertText(small, sizeof small, "pos <= nAnzahl", "DARRAY", 42);
  // Ten bytes hold nine characters and the terminating zero.
  EXPECT_STREQ(small, "Assertion");
}

TEST(AssertDeathTest, FailedAssertionEndsTheProcessWithTheText) {
  int pos = 3, nAnzahl = 2;
  EXPECT_DEATH(KLINGO_ASSERT(pos <= nAnzahl, "DARRAY"),
               "Assertion failed: pos <= nAnzahl, file DARRAY, line [0-9]+");
}
