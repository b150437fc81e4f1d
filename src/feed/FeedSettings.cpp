/*
 * Carries the feed's settings between the configuration, the dialog and the server. Stored values
 * are brought into range when read, typed ones are checked before they are handed out, and the
 * allow-list stays text until FeedPolicyOf parses it for the server.
 */
#include "feed/FeedSettings.h"

#include <cstring>

#include "config/MonitorConfig.h"
#include "monitor/AnruferEintrag.h"

namespace {

std::string Trimmed(const std::string& s) {
  std::size_t b = s.find_first_not_of(" \t");
  if (b == std::string::npos) return "";
  std::size_t e = s.find_last_not_of(" \t");
  return s.substr(b, e - b + 1);
}

}  // namespace

FeedSettings FeedSettingsOf(const MonitorConfig& config) {
  FeedSettings s;
  s.on = config.FeedOn != 0;
  s.port = config.FeedPort >= 1 && config.FeedPort <= 65535 ? config.FeedPort : kFeedDefaultPort;
  s.fromNetwork = config.FeedFromNetwork != 0;
  s.allowList = config.FeedAllowList;
  return s;
}

void StoreFeedSettings(MonitorConfig& config, const FeedSettings& s) {
  const std::int32_t on = s.on ? 1 : 0, network = s.fromNetwork ? 1 : 0;
  // Compared before the assignments below, which would hide the difference. Changed is set here
  // but not cleared.
  if (config.FeedOn != on || config.FeedPort != s.port || config.FeedFromNetwork != network ||
      s.allowList != config.FeedAllowList)
    config.Changed = 1;
  config.FeedOn = on;
  config.FeedPort = s.port;
  config.FeedFromNetwork = network;
  CopyField(config.FeedAllowList, s.allowList.c_str());
}

FeedPolicy FeedPolicyOf(const FeedSettings& s) {
  FeedPolicy p;
  // The list is parsed only if the network is allowed; if parsing fails, fromNetwork stays false.
  p.fromNetwork = s.fromNetwork && ParseAllowList(s.allowList, &p.allow, nullptr);
  return p;
}

bool ParseFeedPort(const std::string& text, unsigned* port) {
  const std::string t = Trimmed(text);
  // Five digits reach 99999 at most, so the sum cannot overflow. "01012" gives 1012, while
  // "001012" is refused for its length.
  if (t.empty() || t.size() > 5) return false;
  unsigned value = 0;
  for (char c : t) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + unsigned(c - '0');
  }
  if (value < 1 || value > 65535) return false;
  if (port != nullptr) *port = value;
  return true;
}

FeedInputCheck CheckFeedInput(bool on, const std::string& portText, bool fromNetwork,
                              const std::string& allowText, FeedSettings* out) {
  FeedInputCheck check;
  FeedSettings s;
  s.on = on;
  s.fromNetwork = fromNetwork;
  if (!ParseFeedPort(portText, &s.port)) {
    check.error = FeedInputError::Port;
    return check;
  }
  // The length counts as typed, outer blanks included.
  if (allowText.size() > kFeedAllowListMax) {
    check.error = FeedInputError::AllowListLong;
    return check;
  }
  AllowList list;
  // Checked with the network switched off as well, so a bad entry is not stored for later.
  if (!ParseAllowList(allowText, &list, &check.entry)) {
    check.error = FeedInputError::AllowListEntry;
    return check;
  }
  if (fromNetwork && list.ranges.empty()) {
    check.error = FeedInputError::AllowListEmpty;
    return check;
  }
  s.allowList = Trimmed(allowText);
  // Written only after every check has passed; on an error the caller's settings stay as they
  // were.
  if (out != nullptr) *out = s;
  return check;
}
