// The program's built-in German texts must be Windows-1252 bytes wherever they end up.
#include <gtest/gtest.h>

#include <cstring>

TEST(Charset, NarrowLiteralsAreWindows1252) {
  const char* text = "Grüße";
  ASSERT_EQ(std::strlen(text), 5u);
  EXPECT_EQ(static_cast<unsigned char>(text[2]), 0xFC);
  EXPECT_EQ(static_cast<unsigned char>(text[3]), 0xDF);
}
