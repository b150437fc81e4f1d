// The feed's settings: Klingo.dat's "$F" and "$G" records (absent by default, so that files
// stay as they were), the port, and the dialog's input check with the field it blames.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "config/MonitorConfig.h"
#include "app/ShellRules.h"
#include "feed/FeedSettings.h"

namespace {

TEST(FeedConfig, DefaultsWriteNoFeedRecord) {
  MonitorConfig c;
  const std::string text = c.WriteText();
  EXPECT_EQ(text.find("$F"), std::string::npos);
  EXPECT_EQ(text.find("$G"), std::string::npos);
  const FeedSettings s = FeedSettingsOf(c);
  EXPECT_FALSE(s.on);
  EXPECT_EQ(s.port, 1012u);
  EXPECT_FALSE(s.fromNetwork);
  EXPECT_EQ(s.allowList, "");
}

TEST(FeedConfig, RecordsReadBackAndLeaveTheOthersAsTheyWere) {
  MonitorConfig c;
  const std::string before = c.WriteText();
  FeedSettings s;
  s.on = true;
  s.port = 2012;
  s.fromNetwork = true;
  s.allowList = "192.168.1.0/24, fd00::/8";
  StoreFeedSettings(c, s);
  EXPECT_EQ(c.Changed, 1);
  const std::string after = c.WriteText();
  EXPECT_NE(after.find("$X 63\r\n$F 1|2012|1\r\n$G 192.168.1.0/24, fd00::/8\r\n"), std::string::npos) << after;
  std::string without = after;
  without.erase(without.find("$F"), std::string("$F 1|2012|1\r\n$G 192.168.1.0/24, fd00::/8\r\n").size());
  EXPECT_EQ(without, before) << "every other record byte for byte";

  MonitorConfig back;
  back.ReadText(after.data(), after.size());
  const FeedSettings r = FeedSettingsOf(back);
  EXPECT_TRUE(r.on);
  EXPECT_EQ(r.port, 2012u);
  EXPECT_TRUE(r.fromNetwork);
  EXPECT_EQ(r.allowList, "192.168.1.0/24, fd00::/8");
  EXPECT_EQ(back.WriteText(), after);

  back.Changed = 0;
  StoreFeedSettings(back, r);
  EXPECT_EQ(back.Changed, 0) << "nothing changed";
}

TEST(FeedConfig, HandEditedRecords) {
  const struct {
    const char* text;
    bool on;
    unsigned port;
    bool network;
  } cases[] = {
      {"$F 1\r\n", true, 1012, false},          // the fields after a missing '|' keep their values
      {"$F 1|0|1\r\n", true, 1012, true},       // port 0: the default
      {"$F 1|70000|0\r\n", true, 1012, false},  // beyond 65535: the default
      {"$F 0|80|1\r\n", false, 80, true},
  };
  for (const auto& c : cases) {
    MonitorConfig cfg;
    cfg.ReadText(c.text, std::strlen(c.text));
    const FeedSettings s = FeedSettingsOf(cfg);
    EXPECT_EQ(s.on, c.on) << c.text;
    EXPECT_EQ(s.port, c.port) << c.text;
    EXPECT_EQ(s.fromNetwork, c.network) << c.text;
  }
  MonitorConfig cfg;
  const std::string g = "$G 10.0.0.0/8|x\r\n";
  cfg.ReadText(g.data(), g.size());
  EXPECT_STREQ(cfg.FeedAllowList, "10.0.0.0/8") << "a text field ends at '|'";
}

TEST(FeedPort, OnlyOneTo65535) {
  unsigned p = 0;
  for (const char* good : {"1", "1012", " 2012 ", "65535"}) EXPECT_TRUE(ParseFeedPort(good, &p)) << good;
  EXPECT_EQ(p, 65535u);
  for (const char* bad : {"", "0", "65536", "99999999999", "-1", "12a", "1 2", "0x10"})
    EXPECT_FALSE(ParseFeedPort(bad, &p)) << bad;
}

struct InputCase {
  const char* name;
  bool on;
  const char* port;
  bool network;
  const char* allow;
  FeedInputError error;
};

class FeedInput : public ::testing::TestWithParam<InputCase> {};

TEST_P(FeedInput, BlamesTheRightField) {
  const InputCase& c = GetParam();
  FeedSettings s;
  EXPECT_EQ(CheckFeedInput(c.on, c.port, c.network, c.allow, &s).error, c.error);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FeedInput,
    ::testing::Values(InputCase{"Defaults", false, "1012", false, "", FeedInputError::None},
                      InputCase{"OnLoopback", true, "2012", false, "", FeedInputError::None},
                      InputCase{"NetworkListed", true, "1012", true, "192.168.1.0/24", FeedInputError::None},
                      InputCase{"BadPort", true, "0", false, "", FeedInputError::Port},
                      InputCase{"BadPortWhileOff", false, "abc", false, "", FeedInputError::Port},
                      InputCase{"NetworkEmptyList", true, "1012", true, "  ", FeedInputError::AllowListEmpty},
                      InputCase{"BadEntry", true, "1012", true, "192.168.1.0/24 nas", FeedInputError::AllowListEntry},
                      InputCase{"BadEntryWithNetworkOff", true, "1012", false, "nas", FeedInputError::AllowListEntry}),
    [](const ::testing::TestParamInfo<InputCase>& i) { return std::string(i.param.name); });

TEST(FeedInputCheck, NamesTheEntryAndKeepsTheTextTrimmed) {
  FeedSettings s;
  FeedInputCheck c = CheckFeedInput(true, "1012", true, "10.0.0.1, 10.0.0.999", &s);
  EXPECT_EQ(c.entry.entry, "10.0.0.999");
  EXPECT_EQ(c.entry.offset, 10u);
  c = CheckFeedInput(true, " 2012", true, "  10.0.0.1, fd00::/8 ", &s);
  ASSERT_EQ(c.error, FeedInputError::None);
  EXPECT_EQ(s.port, 2012u);
  EXPECT_EQ(s.allowList, "10.0.0.1, fd00::/8");
  std::string longList;
  while (longList.size() <= kFeedAllowListMax) longList += "10.0.0.1 ";
  EXPECT_EQ(CheckFeedInput(true, "1012", true, longList, &s).error, FeedInputError::AllowListLong)
      << "more than Klingo.dat keeps";
}

}  // namespace

namespace {

TEST(FeedTrayNote, StaysWholeBelowTheTip) {
  EXPECT_EQ(TipWithNote("Klingo-Guard", ""), "Klingo-Guard");
  EXPECT_EQ(TipWithNote("Klingo-Guard", "Call feed on port 1012"), "Klingo-Guard\nCall feed on port 1012");
  const std::string longTip(80, 'x');
  const std::string shown = TipWithNote(longTip, "Call feed on port 1012");
  EXPECT_EQ(shown.size(), 63u);
  EXPECT_EQ(shown.substr(shown.size() - 23), "\nCall feed on port 1012") << "the tip is cut, not the note";
  EXPECT_EQ(TipWithNote(longTip, "").size(), 63u);
}

}  // namespace
