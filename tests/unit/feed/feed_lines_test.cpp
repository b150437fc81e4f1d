// The feed's lines: date and time, the fields of RING and DISCONNECT, the line name, and the
// characters a number from the line must never bring into a line.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "feed/FeedLines.h"

namespace {

FeedTime At(int y, int mo, int d, int h, int mi, int s) {
  FeedTime t;
  t.year = y;
  t.month = mo;
  t.day = d;
  t.hour = h;
  t.minute = mi;
  t.second = s;
  return t;
}

struct RingCase {
  const char* name;
  FeedTime at;
  unsigned id;
  const char* calling;
  const char* called;
  unsigned controller;
  const char* expected;
};

class FeedRing : public ::testing::TestWithParam<RingCase> {};

TEST_P(FeedRing, IsTheRouterLine) {
  const RingCase& c = GetParam();
  EXPECT_EQ(FeedRingLine(c.at, c.id, c.calling, c.called, c.controller), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FeedRing,
    ::testing::Values(
        RingCase{"Plain", At(2027, 1, 1, 17, 5, 9), 0, "0451123", "5", 1,
                 "01.01.27 17:05:09;RING;0;0451123;5;ISDN1;\r\n"},
        RingCase{"MsnSecondController", At(1999, 12, 31, 23, 59, 58), 3, "030987654", "4711815", 2,
                 "31.12.99 23:59:58;RING;3;030987654;4711815;ISDN2;\r\n"},
        RingCase{"NoCalledNumber", At(2000, 2, 29, 0, 0, 0), 12, "0401234567", "", 1,
                 "29.02.00 00:00:00;RING;12;0401234567;;ISDN1;\r\n"},
        RingCase{"UnknownCallerIsEmpty", At(2027, 6, 7, 8, 9, 10), 1, "<unknown>", "5", 1,
                 "07.06.27 08:09:10;RING;1;;5;ISDN1;\r\n"},
        RingCase{"NoNumberFromTheNetworkIsEmpty", At(2027, 6, 7, 8, 9, 10), 1, "<?? ISDN>", "5", 1,
                 "07.06.27 08:09:10;RING;1;;5;ISDN1;\r\n"},
        RingCase{"SemicolonsAndLineEndsDropped", At(2027, 6, 7, 8, 9, 10), 0, "04;51\r\n123", "5;\n1", 1,
                 "07.06.27 08:09:10;RING;0;0451123;51;ISDN1;\r\n"},
        RingCase{"ControlAndHighBytesDropped", At(2027, 6, 7, 8, 9, 10), 0, "\x01" "0451\x7f\x1b" "1\xe4" "23 ",
                 "\t5\x85", 1, "07.06.27 08:09:10;RING;0;04511" "23;5;ISDN1;\r\n"},
        RingCase{"NullNumbers", At(2027, 6, 7, 8, 9, 10), 0, nullptr, nullptr, 1,
                 "07.06.27 08:09:10;RING;0;;;ISDN1;\r\n"}),
    [](const ::testing::TestParamInfo<RingCase>& i) { return std::string(i.param.name); });

TEST(FeedDisconnect, CarriesIdAndSeconds) {
  EXPECT_EQ(FeedDisconnectLine(At(2027, 1, 1, 17, 5, 39), 0, 0), "01.01.27 17:05:39;DISCONNECT;0;0;\r\n");
  EXPECT_EQ(FeedDisconnectLine(At(2031, 10, 2, 3, 4, 5), 15, 4294967295u),
            "02.10.31 03:04:05;DISCONNECT;15;4294967295;\r\n");
}

TEST(FeedField, KeepsOnlyPrintableAsciiAndIsBounded) {
  std::string all;
  for (int c = 1; c < 256; ++c) all.push_back(static_cast<char>(c));
  const std::string f = FeedField(all.c_str(), 1000);
  for (char c : f) {
    EXPECT_GT(static_cast<unsigned char>(c), 0x20);
    EXPECT_LT(static_cast<unsigned char>(c), 0x7F);
    EXPECT_NE(c, ';');
  }
  EXPECT_EQ(f.size(), size_t(0x7E - 0x20 - 1));
  EXPECT_EQ(FeedField(std::string(100, '9').c_str()).size(), 32u) << "cut at the default length";
}

TEST(FeedTimeOf, IsLocalTime) {
  // 24.12.96 14:05:00 UTC
  setenv("TZ", "UTC", 1);
  tzset();
  const FeedTime t = LocalFeedTime(851436300);
  EXPECT_EQ(FeedDisconnectLine(t, 0, 0), "24.12.96 14:05:00;DISCONNECT;0;0;\r\n");
  setenv("TZ", "CET-1", 1);
  tzset();
  EXPECT_EQ(LocalFeedTime(851436300).hour, 15);
  unsetenv("TZ");
  tzset();
}

}  // namespace
