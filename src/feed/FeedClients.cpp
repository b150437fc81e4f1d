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
    if (it->second.size() + line.size() > kMaxPending) {
      dropped.push_back(it->first);
      it = clients_.erase(it);
    } else {
      it->second += line;
      ++it;
    }
  }
  return dropped;
}

const std::string& FeedClients::Pending(Key key) const {
  static const std::string kNone;
  auto it = clients_.find(key);
  return it == clients_.end() ? kNone : it->second;
}

void FeedClients::Sent(Key key, std::size_t n) {
  auto it = clients_.find(key);
  if (it == clients_.end()) return;
  it->second.erase(0, n);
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
