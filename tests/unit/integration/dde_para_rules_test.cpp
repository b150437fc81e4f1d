// What the DDE parameter dialog accepts and stores.
#include <gtest/gtest.h>

#include <string>

#include "config/MonitorConfig.h"
#include "dialogs/DdeParaRules.h"

namespace {

TEST(DdeParameters, ServiceAndTopicMustBeGivenTheClientMayBeEmpty) {
  MonitorConfig cfg;
  DdeParaValues v = ReadDdeParameters(cfg);
  EXPECT_EQ(v.Service, "Klingo");
  EXPECT_EQ(v.Topic, "Rufnummer");
  EXPECT_TRUE(DdeParametersAcceptable(v));
  // The client fields are filled in completely to show that they can't make up for a missing
  // topic.
  DdeParaValues noTopic = v;
  noTopic.Topic = "";
  noTopic.ClientServer = "Peer";
  noTopic.ClientTopic = "Calls";
  noTopic.ClientFormat = "$R";
  EXPECT_FALSE(DdeParametersAcceptable(noTopic));
  DdeParaValues noService = v;
  noService.Service = "";
  EXPECT_FALSE(DdeParametersAcceptable(noService));
}

TEST(DdeParameters, NamesAndSwitchesMarkAChangeTheClientIsStoredAsTyped) {
  MonitorConfig cfg;
  DdeParaValues v = ReadDdeParameters(cfg);
  // Storing what was just read leaves the flag at 0, so closing the dialog without a change does
  // not mark the configuration.
  StoreDdeParameters(cfg, v);
  EXPECT_EQ(cfg.Changed, 0);

  // Of the 200 characters 139 are kept, and the shorter format is stored whole.
  v.ClientServer = std::string(200, 'S');
  v.ClientTopic = "Calls";
  v.ClientFormat = "$R;$M";
  StoreDdeParameters(cfg, v);
  EXPECT_EQ(cfg.Changed, 0);  // the client alone is no change of the names
  EXPECT_EQ(std::string(cfg.DdeClientServer), std::string(139, 'S'));
  EXPECT_STREQ(cfg.DdeClientFormat, "$R;$M");

  // Only this switch differs from what is stored, so the flag can come from nothing else.
  v.WithName = true;
  StoreDdeParameters(cfg, v);
  EXPECT_EQ(cfg.Changed, 1);
  EXPECT_EQ(cfg.DdeWithName, 1);

  // Nothing shown resets the flag, so without this line the next check would pass on the old 1.
  cfg.Changed = 0;
  v.Service = "Other";
  StoreDdeParameters(cfg, v);
  EXPECT_EQ(cfg.Changed, 1);
  EXPECT_STREQ(cfg.DdeServiceName, "Other");
}

}  // namespace
