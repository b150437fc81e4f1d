// The allow-list: IPv4 and IPv6 addresses, CIDR ranges with their edges, the loopback rule,
// and malformed entries refused with the entry named.
#include <gtest/gtest.h>

#include <string>

#include "feed/FeedAddress.h"
#include "feed/FeedClients.h"

namespace {

// Parses an address that the test takes for granted. The check is EXPECT because ASSERT needs a
// void function; after a failed parse the text is reported and the caller goes on with whatever
// the address then holds.
FeedAddress A(const char* text) {
  FeedAddress a;
  EXPECT_TRUE(ParseFeedAddress(text, &a)) << text;
  return a;
}

struct ParseCase {
  const char* text;
  bool ok;
  const char* canonical;  // FeedAddressText of the result
};

class FeedAddressParse : public ::testing::TestWithParam<ParseCase> {};

// The canonical text is compared only for accepted input, so the "" in the refused rows is a
// filler and is not checked.
TEST_P(FeedAddressParse, AcceptsOnlyWellFormed) {
  const ParseCase& c = GetParam();
  FeedAddress a;
  EXPECT_EQ(ParseFeedAddress(c.text, &a), c.ok) << "'" << c.text << "'";
  if (c.ok) {
    EXPECT_EQ(FeedAddressText(a), c.canonical) << c.text;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FeedAddressParse,
    ::testing::Values(
        ParseCase{"192.168.1.20", true, "192.168.1.20"}, ParseCase{"0.0.0.0", true, "0.0.0.0"},
        ParseCase{"255.255.255.255", true, "255.255.255.255"}, ParseCase{"256.1.1.1", false, ""},
        ParseCase{"1.2.3", false, ""}, ParseCase{"1.2.3.4.5", false, ""}, ParseCase{"01.2.3.4", false, ""},
        ParseCase{"1.2.3.", false, ""}, ParseCase{".1.2.3", false, ""}, ParseCase{"1.2.3.4 ", false, ""},
        ParseCase{"1.2.3.1234", false, ""}, ParseCase{"1.2.3.-4", false, ""}, ParseCase{"", false, ""},
        ParseCase{"a.b.c.d", false, ""}, ParseCase{"::1", true, "0:0:0:0:0:0:0:1"},
        ParseCase{"::", true, "0:0:0:0:0:0:0:0"}, ParseCase{"fd00::2", true, "fd00:0:0:0:0:0:0:2"},
        ParseCase{"FE80::1:2", true, "fe80:0:0:0:0:0:1:2"}, ParseCase{"1:2:3:4:5:6:7:8", true, "1:2:3:4:5:6:7:8"},
        ParseCase{"1::", true, "1:0:0:0:0:0:0:0"}, ParseCase{"::ffff:192.0.2.2", true, "0:0:0:0:0:ffff:c000:202"},
        ParseCase{"1:2:3:4:5:6:7:8:9", false, ""}, ParseCase{"1:2:3:4:5:6:7", false, ""},
        ParseCase{"1::2::3", false, ""}, ParseCase{":1:2:3:4:5:6:7", false, ""}, ParseCase{"1:2:3:4:5:6:7:", false, ""},
        ParseCase{"12345::", false, ""}, ParseCase{"g::1", false, ""}, ParseCase{"fe80::1%eth0", false, ""},
        ParseCase{"1:2:3:4:5:6:7::8", false, ""}, ParseCase{"::1.2.3", false, ""}, ParseCase{":::", false, ""}));

struct RangeCase {
  const char* range;
  const char* address;
  bool inside;
};

class FeedRangeMatch : public ::testing::TestWithParam<RangeCase> {};

// The range must parse before it is used, hence ASSERT: a comparison with a range that was not
// filled in would say nothing about the matching.
TEST_P(FeedRangeMatch, MatchesByPrefix) {
  const RangeCase& c = GetParam();
  FeedRange r;
  ASSERT_TRUE(ParseFeedRange(c.range, &r)) << c.range;
  EXPECT_EQ(InFeedRange(r, A(c.address)), c.inside) << c.address << " in " << c.range;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FeedRangeMatch,
    ::testing::Values(RangeCase{"192.168.1.0/24", "192.168.1.255", true},
                      RangeCase{"192.168.1.0/24", "192.168.2.0", false},
                      RangeCase{"192.168.1.7/24", "192.168.1.1", true},  // host bits do not matter
                      RangeCase{"10.0.0.0/9", "10.127.255.255", true}, RangeCase{"10.0.0.0/9", "10.128.0.0", false},
                      RangeCase{"0.0.0.0/0", "203.0.113.9", true}, RangeCase{"0.0.0.0/0", "fd00::1", false},
                      RangeCase{"192.0.2.2", "192.0.2.2", true}, RangeCase{"192.0.2.2/32", "192.0.2.3", false},
                      RangeCase{"192.0.2.2/31", "192.0.2.3", true},
                      RangeCase{"fd00::/8", "fdff:1::1", true}, RangeCase{"fd00::/8", "fe00::1", false},
                      RangeCase{"2001:db8::/127", "2001:db8::1", true}, RangeCase{"2001:db8::/127", "2001:db8::2", false},
                      RangeCase{"::/0", "::1", true}, RangeCase{"fd00::2", "fd00::2", true},
                      RangeCase{"192.0.2.0/24", "::ffff:192.0.2.44", true},   // a mapped peer counts as IPv4
                      RangeCase{"::ffff:192.0.2.0/24", "192.0.2.44", true}));

// The prefix must be a plain decimal number without sign, leading zero or trailing text, and no
// larger than the family allows: 32 for IPv4, 128 for IPv6. The result pointer is null here
// because only the verdict matters.
TEST(FeedRangeParse, RefusesBadPrefixes) {
  for (const char* bad : {"1.2.3.4/33", "1.2.3.4/", "1.2.3.4/08", "1.2.3.4/-1", "1.2.3.4/3a", "::/129",
                          "::/1280", "/24", "1.2.3.4/24/8", "host.example/24"}) {
    EXPECT_FALSE(ParseFeedRange(bad, nullptr)) << bad;
  }
  FeedRange r;
  ASSERT_TRUE(ParseFeedRange("::/128", &r));
  EXPECT_EQ(r.bits, 128u);
  // Without a prefix the range is a single address, and its length is counted in the bits of its
  // own family, so IPv4 gives 32 and not 128.
  ASSERT_TRUE(ParseFeedRange("1.2.3.4", &r));
  EXPECT_EQ(r.bits, 32u);
}

TEST(FeedAllowList, SplitsAtCommasSemicolonsAndBlanks) {
  AllowList list;
  AllowListError e;
  // Separators may follow one another: the comma and blank after the first address, and the blanks
  // at both ends, make no empty entries, so exactly four ranges result.
  ASSERT_TRUE(ParseAllowList(" 192.168.1.20, 10.0.0.0/8;fd00::/8\t::1 ", &list, &e));
  ASSERT_EQ(list.ranges.size(), 4u);
  EXPECT_TRUE(list.Allows(A("192.168.1.20")));
  EXPECT_TRUE(list.Allows(A("10.1.2.3")));
  EXPECT_TRUE(list.Allows(A("fd12::9")));
  EXPECT_FALSE(list.Allows(A("192.168.1.21")));
  // An empty text is valid and replaces what the list held: the four ranges from before are gone,
  // and an empty list allows nobody rather than everybody.
  EXPECT_TRUE(ParseAllowList("", &list, &e));
  EXPECT_TRUE(list.ranges.empty());
  EXPECT_FALSE(list.Allows(A("192.168.1.20")));
}

TEST(FeedAllowList, NamesTheFirstMalformedEntry) {
  const struct {
    const char* text;
    const char* entry;
    size_t offset;
  } cases[] = {
      {"192.168.1.20, 192.168.1.300", "192.168.1.300", 14},
      {"fritz.box", "fritz.box", 0},
      {"10.0.0.0/8 10.0.0.0/33 x", "10.0.0.0/33", 11},
      {"1.2.3.4|5.6.7.8", "1.2.3.4|5.6.7.8", 0},
      {"::1, *", "*", 5},
  };
  for (const auto& c : cases) {
    AllowList list;
    AllowListError e;
    EXPECT_FALSE(ParseAllowList(c.text, &list, &e)) << c.text;
    EXPECT_EQ(e.entry, c.entry) << c.text;
    EXPECT_EQ(e.offset, c.offset) << c.text;
    EXPECT_EQ(e.length, std::string(c.entry).size()) << c.text;
  }
  std::string many;
  for (size_t i = 0; i <= kMaxAllowEntries; ++i) many += "10.0.0." + std::to_string(i) + " ";
  AllowListError e;
  EXPECT_FALSE(ParseAllowList(many, nullptr, &e));
  EXPECT_EQ(e.entry, "10.0.0." + std::to_string(kMaxAllowEntries)) << "the entry past the limit";
}

struct AdmitCase {
  const char* name;
  bool fromNetwork;
  const char* allow;
  const char* peer;
  // Clients already being served when this peer asks; the peer itself is not counted.
  size_t served;
  FeedAdmission expected;
};

class FeedAdmit : public ::testing::TestWithParam<AdmitCase> {};

// An empty allow text must parse too, since several cases rely on the resulting empty list.
TEST_P(FeedAdmit, LoopbackAlwaysOthersOnlyWhenListed) {
  const AdmitCase& c = GetParam();
  FeedPolicy p;
  p.fromNetwork = c.fromNetwork;
  ASSERT_TRUE(ParseAllowList(c.allow, &p.allow, nullptr));
  EXPECT_EQ(Admit(p, A(c.peer), c.served), c.expected);
}

// With 15 served there is room for one more, with 16 even loopback gets Full. The last case fixes
// the order of the checks: a peer that is not allowed hears NotAllowed even when all places are
// taken. With fromNetwork off the list has no effect, so a listed peer is still refused. The
// lambda makes the case name part of the test name, so names must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, FeedAdmit,
    ::testing::Values(
        AdmitCase{"LoopbackByDefault", false, "", "127.0.0.1", 0, FeedAdmission::Served},
        AdmitCase{"LoopbackRange", false, "", "127.4.5.6", 0, FeedAdmission::Served},
        AdmitCase{"LoopbackV6", false, "", "::1", 15, FeedAdmission::Served},
        AdmitCase{"LoopbackMapped", false, "", "::ffff:127.0.0.1", 0, FeedAdmission::Served},
        AdmitCase{"NetworkOffRefusesListed", false, "192.0.2.2", "192.0.2.2", 0, FeedAdmission::NotAllowed},
        AdmitCase{"NetworkOnListed", true, "192.0.2.0/24", "192.0.2.2", 0, FeedAdmission::Served},
        AdmitCase{"NetworkOnNotListed", true, "192.0.2.0/24", "198.51.100.7", 0, FeedAdmission::NotAllowed},
        AdmitCase{"NetworkOnEmptyList", true, "", "192.0.2.2", 0, FeedAdmission::NotAllowed},
        AdmitCase{"Seventeenth", false, "", "127.0.0.1", 16, FeedAdmission::Full},
        AdmitCase{"NotAllowedBeforeFull", true, "", "192.0.2.2", 16, FeedAdmission::NotAllowed}),
    [](const ::testing::TestParamInfo<AdmitCase>& i) { return std::string(i.param.name); });

}  // namespace
