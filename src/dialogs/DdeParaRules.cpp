/*
 * Copies the DDE settings out of the fixed char fields of MonitorConfig and back, and notes
 * whether a change has to be flagged. The Store helpers write a field and report whether its
 * content differs afterwards; StoreDdeParameters combines those reports into Changed.
 */
#include "dialogs/DdeParaRules.h"

#include <cstring>

#include "config/MonitorConfig.h"
#include "monitor/AnruferEintrag.h"

namespace {
template <std::size_t N>
std::string Text(const char (&field)[N]) {
  // Reading stops at N - 1 characters even when no terminator is found, so a 32-byte field gives
  // at most 31.
  return std::string(field, strnlen(field, N - 1));
}

// Stores text (cut at the field) and tells whether the field changed.
template <std::size_t N>
bool Store(char (&field)[N], const std::string& text) {
  const std::string before = Text(field);
  CopyField(field, text.c_str());
  // The comparison uses the field after storing, not the typed text, so input that differs only
  // beyond the cut does not count as a change.
  return Text(field) != before;
}

bool StoreSwitch(std::int32_t& field, bool on) {
  const std::int32_t value = on ? 1 : 0;
  const bool changed = field != value;
  field = value;
  return changed;
}
}  // namespace

DdeParaValues ReadDdeParameters(const MonitorConfig& cfg) {
  DdeParaValues v;
  v.Service = Text(cfg.DdeServiceName);
  v.Topic = Text(cfg.DdeTopicName);
  v.AllCalledNumbers = cfg.DdeAllCalledNumbers != 0;
  v.WithName = cfg.DdeWithName != 0;
  v.ClientServer = Text(cfg.DdeClientServer);
  v.ClientTopic = Text(cfg.DdeClientTopic);
  v.ClientItem = Text(cfg.DdeClientItem);
  v.ClientFormat = Text(cfg.DdeClientFormat);
  return v;
}

bool DdeParametersAcceptable(const DdeParaValues& values) {
  return !values.Service.empty() && !values.Topic.empty();
}

void StoreDdeParameters(MonitorConfig& cfg, const DdeParaValues& values) {
  bool changed = Store(cfg.DdeServiceName, values.Service);
  // The store call must stay left of ||; the other way round, an earlier change would skip it and
  // lose the value.
  changed = Store(cfg.DdeTopicName, values.Topic) || changed;
  changed = StoreSwitch(cfg.DdeAllCalledNumbers, values.AllCalledNumbers) || changed;
  changed = StoreSwitch(cfg.DdeWithName, values.WithName) || changed;
  // The results for the client fields are dropped on purpose of the rule above: they alone do not
  // set Changed.
  Store(cfg.DdeClientServer, values.ClientServer);
  Store(cfg.DdeClientTopic, values.ClientTopic);
  Store(cfg.DdeClientItem, values.ClientItem);
  Store(cfg.DdeClientFormat, values.ClientFormat);
  if (changed) cfg.Changed = 1;
}
