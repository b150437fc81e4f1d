#include "feed/FeedClients.h"

#include <set>

bool FeedClients::Add(Key key) {
  if (clients_.size() >= kMaxClients || clients_.count(key) != 0) return false;
  clients_[key];
  return true;
}

void FeedClients::Remove(Key key) { clients_.erase(key); }

std::vector<FeedClients::Key> FeedClients::Keys() const {
  std::vector<Key> keys;
  for (const auto& c : clients_) keys.push_back(c.first);
  return keys;
}

std::vector<FeedClients::Key> FeedClients::Queue(const std::string& line) {
  std::vector<Key> dropped;
  for (auto it = clients_.begin(); it != clients_.end();) {
    if (it->second.pending.size() + line.size() > kMaxPending) {
      dropped.push_back(it->first);
      it = clients_.erase(it);
    } else {
      it->second.pending += line;
      ++it;
    }
  }
  return dropped;
}

const std::string& FeedClients::Pending(Key key) const {
  static const std::string kNone;
  auto it = clients_.find(key);
  return it == clients_.end() ? kNone : it->second.pending;
}

std::uint32_t FeedClients::WaitMs(Key key, std::uint32_t nowMs) const {
  auto it = clients_.find(key);
  if (it == clients_.end() || it->second.pending.empty() || it->second.midLine || !it->second.sentOnce) return 0;
  const std::uint32_t since = nowMs - it->second.lastLineAt;
  return since >= kLineGapMs ? 0 : kLineGapMs - since;
}

std::size_t FeedClients::Sendable(Key key, std::uint32_t nowMs) const {
  auto it = clients_.find(key);
  if (it == clients_.end() || it->second.pending.empty()) return 0;
  if (WaitMs(key, nowMs) != 0) return 0;
  const std::string& p = it->second.pending;
  const std::size_t end = p.find('\n');
  return end == std::string::npos ? p.size() : end + 1;
}

void FeedClients::Sent(Key key, std::size_t n, std::uint32_t nowMs) {
  auto it = clients_.find(key);
  if (it == clients_.end() || n == 0) return;
  Client& c = it->second;
  if (n > c.pending.size()) n = c.pending.size();
  const bool wholeLine = c.pending[n - 1] == '\n';
  c.pending.erase(0, n);
  c.midLine = !wholeLine;
  if (wholeLine) {
    c.lastLineAt = nowMs;
    c.sentOnce = true;
  }
}

unsigned FeedCallIds::Open(std::uint32_t ref) {
  auto known = ids_.find(ref);
  if (known != ids_.end()) return known->second;
  std::set<unsigned> used;
  for (const auto& c : ids_) used.insert(c.second);
  unsigned id = 0;
  while (used.count(id) != 0) ++id;
  ids_[ref] = id;
  return id;
}

bool FeedCallIds::Close(std::uint32_t ref, unsigned* id) {
  auto it = ids_.find(ref);
  if (it == ids_.end()) return false;
  if (id != nullptr) *id = it->second;
  ids_.erase(it);
  return true;
}

FeedAdmission Admit(const FeedPolicy& policy, const FeedAddress& peer, std::size_t served) {
  const bool allowed = IsLoopback(peer) || (policy.fromNetwork && policy.allow.Allows(peer));
  if (!allowed) return FeedAdmission::NotAllowed;
  if (served >= FeedClients::kMaxClients) return FeedAdmission::Full;
  return FeedAdmission::Served;
}
