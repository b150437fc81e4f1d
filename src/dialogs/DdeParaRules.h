// What the DDE parameter dialog stores: the server's service and topic names, the two
// switches, and the client's server, topic, item and format, with the input rule of its OK.
#pragma once

#include <string>

class MonitorConfig;

// The dialog's fields as typed.
struct DdeParaValues {
  std::string Service;
  std::string Topic;
  bool AllCalledNumbers = false;
  bool WithName = false;
  std::string ClientServer;
  std::string ClientTopic;
  std::string ClientItem;
  std::string ClientFormat;
};

// Longest input of each edit field.
constexpr int kDdeServiceMax = 31;
constexpr int kDdeTopicMax = 31;
constexpr int kDdeClientServerMax = 139;
constexpr int kDdeClientTopicMax = 31;
constexpr int kDdeClientItemMax = 31;
constexpr int kDdeClientFormatMax = 250;

// The settings as the dialog opens.
DdeParaValues ReadDdeParameters(const MonitorConfig& cfg);
// OK is refused (text 2226) while the service or topic name is empty; the client may be
// left empty (no client then).
bool DdeParametersAcceptable(const DdeParaValues& values);
// Stores the values (each cut at its field); Changed is set when the names or the switches
// differ. The service and topic are used from the next start on, the client at the next call.
void StoreDdeParameters(MonitorConfig& cfg, const DdeParaValues& values);
