// The feed's settings as the program and its dialog use them, and the dialog's input check.
#pragma once

#include <string>

#include "feed/FeedAddress.h"
#include "feed/FeedClients.h"

class MonitorConfig;

constexpr unsigned kFeedDefaultPort = 1012;

struct FeedSettings {
  bool on = false;
  unsigned port = kFeedDefaultPort;
  bool fromNetwork = false;
  std::string allowList;  // as typed
};

// From Klingo.dat's values: a port outside 1..65535 gives the default port.
FeedSettings FeedSettingsOf(const MonitorConfig& config);
// Into the configuration; Changed is set when anything differs.
void StoreFeedSettings(MonitorConfig& config, const FeedSettings& settings);
// Who may connect under these settings (an allow-list that does not parse admits nobody
// from the network).
FeedPolicy FeedPolicyOf(const FeedSettings& settings);

// A port as typed: decimal, 1..65535, blanks around it allowed.
bool ParseFeedPort(const std::string& text, unsigned* port);

// The check of the dialog's OK, with the field to blame.
enum class FeedInputError {
  None,
  Port,            // the port is no number from 1 to 65535
  AllowListEntry,  // an entry is no address or range (entry says which and where)
  AllowListEmpty,  // "allow from the network" with an empty allow-list
  AllowListLong,   // more than the file keeps
};
struct FeedInputCheck {
  FeedInputError error = FeedInputError::None;
  AllowListError entry;
};
constexpr std::size_t kFeedAllowListMax = 255;
FeedInputCheck CheckFeedInput(bool on, const std::string& portText, bool fromNetwork,
                              const std::string& allowText, FeedSettings* out);
