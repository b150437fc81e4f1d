// The matching rule of the caller directory and the action list.
#include <gtest/gtest.h>

#include "monitor/AnruferNamen.h"

namespace {

struct MatchCase {
  const char* number;
  int service;
  int addService;
  const char* pattern;
  int patService;
  int patAddService;
  bool match;
};

std::ostream& operator<<(std::ostream& os, const MatchCase& c) {
  return os << "number '" << c.number << "' (" << c.service << "/" << c.addService
            << ") against '" << c.pattern << "' (" << c.patService << "/" << c.patAddService
            << ")";
}

class MatchNumberTest : public testing::TestWithParam<MatchCase> {};

TEST_P(MatchNumberTest, GivesExpectedResult) {
  const MatchCase& c = GetParam();
  EXPECT_EQ(c.match, MatchNumber(c.number, c.service, c.addService, c.pattern, c.patService,
                                 c.patAddService));
}

const MatchCase kPrefixAndExact[] = {
    // A prefix pattern with the leading '0' on either side.
    {"0451123", 1, 0, "0451*", 0, -1, true},
    {"451123", 1, 0, "0451*", 0, -1, true},
    {"04515", 1, 0, "0451*", 0, -1, true},
    {"0451", 1, 0, "0451*", 0, -1, true},
    {"0452", 1, 0, "0451*", 0, -1, false},
    {"045", 1, 0, "0451*", 0, -1, false},  // shorter than the prefix
    {"0451123", 1, 0, "451*", 0, -1, true},
    // Exact patterns: same length, same characters.
    {"0451", 1, 0, "0451", 0, -1, true},
    {"451", 1, 0, "0451", 0, -1, true},
    {"04511", 1, 0, "0451", 0, -1, false},
    {"045", 1, 0, "0451", 0, -1, false},
    {"0491", 1, 0, "491", 0, -1, true},
    // Only one '0' is ignored on each side.
    {"00491", 1, 0, "0491", 0, -1, false},
    {"00491", 1, 0, "00491", 0, -1, true},
    {"0491", 1, 0, "00491", 0, -1, false},
    // Everything after the first '*' plays no part.
    {"0451999", 1, 0, "0451*123", 0, -1, true},
    {"04", 1, 0, "04*5*", 0, -1, true},
    // "*" and "0*" match every number, also the no-number texts and an empty number.
    {"<unknown>", 1, 0, "*", 0, -1, true},
    {"", 1, 0, "*", 0, -1, true},
    {"0", 1, 0, "0*", 0, -1, true},
    {"<?? ISDN>", 7, 3, "0*", 0, -1, true},
    // The comparison is plain text and case-sensitive.
    {"<Test0123>", 1, 0, "<test0123>", 0, -1, false},
    {"<Test0123>", 1, 0, "<Test*", 0, -1, true},
    // Empty texts.
    {"0", 1, 0, "", 0, -1, true},
    {"", 1, 0, "0", 0, -1, true},
    {"1", 1, 0, "", 0, -1, false},
};
INSTANTIATE_TEST_SUITE_P(Numbers, MatchNumberTest, testing::ValuesIn(kPrefixAndExact));

const MatchCase kServiceFilter[] = {
    // Service 0 matches every call whatever the additional-service filter says.
    {"0451", 1, 0, "0451", 0, 5, true},
    {"0451", 7, 9, "0451", 0, 5, true},
    // Service 7 with any additional service: data calls only.
    {"0451", 7, 0, "0451", 7, -1, true},
    {"0451", 7, 200, "0451", 7, -1, true},
    {"0451", 1, 0, "0451", 7, -1, false},
    // Service 1 with additional service 1: only exactly that.
    {"0451", 1, 1, "0451", 1, 1, true},
    {"0451", 1, 0, "0451", 1, 1, false},
    {"0451", 7, 1, "0451", 1, 1, false},
    // The filter is only looked at when the number matched.
    {"0452", 1, 1, "0451", 1, 1, false},
    {"0451999", 1, 1, "0451*", 1, 1, true},
};
INSTANTIATE_TEST_SUITE_P(Services, MatchNumberTest, testing::ValuesIn(kServiceFilter));

TEST(MatchNumber, LeavesThePatternUnchangedAndAcceptsNull) {
  char pattern[] = "0451*";
  EXPECT_TRUE(MatchNumber("0451123", 1, 0, pattern, 0, -1));
  EXPECT_STREQ("0451*", pattern);
  EXPECT_TRUE(MatchNumber(nullptr, 1, 0, "*", 0, -1));
  EXPECT_TRUE(MatchNumber(nullptr, 1, 0, nullptr, 0, -1));
  EXPECT_FALSE(MatchNumber("1", 1, 0, nullptr, 0, -1));
}

}  // namespace
