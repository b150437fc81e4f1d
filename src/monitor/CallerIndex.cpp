/*
 * Answers first-match look-ups from hash maps instead of a scan. Append files each entry under its
 * exact text or its prefix and chains entries with equal keys through candidates_; Find then takes
 * the smallest fitting position over the keys the number can hit. Entries must arrive in ascending
 * position, because both the closing of a chain and the early exit in FirstFit rely on it.
 */
#include "monitor/CallerIndex.h"

#include <cstring>

namespace {

// The same filter rule as in MatchNumber; change both together, or the index and the linear search
// give different answers.
bool FiltersFit(std::int32_t dienst, std::int32_t zusatzDienst, std::int32_t service,
                std::int32_t addService) {
  if (dienst == 0) return true;
  if (dienst != service) return false;
  return zusatzDienst == -1 || zusatzDienst == addService;
}

// The pattern's text within its field (it may lack the terminator in a damaged record).
std::string_view FieldText(const char* field, std::size_t size) {
  const void* end = std::memchr(field, '\0', size);
  return std::string_view(field, end ? static_cast<const char*>(end) - field : size);
}

}  // namespace

void CallerIndex::Clear() {
  prefixes_.clear();
  exacts_.clear();
  texts_.clear();
  candidates_.clear();
  keys_.clear();
  prefixLengths_ = 0;
  longPrefix_ = false;
}

void CallerIndex::Build(AnruferNamenPtrDynaArray& entries) {
  Clear();
  const std::uint32_t count = entries.GetCount();
  prefixes_.reserve(count);
  exacts_.reserve(count);
  texts_.reserve(count);
  candidates_.reserve(count);
  for (std::uint32_t i = 0; i < count; ++i) Append(entries.Item(i), i);
}

std::string_view CallerIndex::Keep(std::string_view text) {
  // A deque keeps existing strings in place when it grows. In a vector, short strings would move
  // and the views held by the maps would dangle.
  keys_.emplace_back(text);
  return keys_.back();
}

void CallerIndex::AddCandidate(Map& map, std::string_view key, const AnruferNamen& entry,
                               std::uint32_t pos) {
  auto it = map.find(key);
  if (it == map.end()) {
    // The incoming key views the entry's own field, which may be edited later, so the map gets a
    // view of the kept copy.
    it = map.emplace(Keep(key), Slot{kNone, kNone, false}).first;
  }
  Slot& slot = it->second;
  if (slot.closed) return;  // hidden behind an earlier entry with the same key
  // Links are indexes, not pointers, because candidates_ may move its elements as it grows.
  const std::uint32_t c = static_cast<std::uint32_t>(candidates_.size());
  candidates_.push_back(Candidate{pos, entry.Dienst, entry.ZusatzDienst, kNone});
  if (slot.tail == kNone) {
    slot.head = c;
  } else {
    candidates_[slot.tail].next = c;
  }
  slot.tail = c;
  // Entries 1 (Dienst 2), 4 (Dienst 0) and 6 under one key leave the chain 1, 4. A call with
  // service 1 fails at 1 and takes 4, so 6 could not win.
  if (entry.Dienst == 0) slot.closed = true;
}

void CallerIndex::Append(const AnruferNamen& entry, std::uint32_t pos) {
  const std::string_view text = FieldText(entry.RufNrMuster, sizeof entry.RufNrMuster);
  // Done for hidden entries too, and before the '0' is dropped, since FindExactText compares the
  // raw pattern. A duplicate text keeps its first position.
  if (texts_.find(text) == texts_.end()) texts_.emplace(Keep(text), pos);

  std::string_view key = text;
  if (!key.empty() && key.front() == '0') key.remove_prefix(1);
  const std::size_t star = key.find('*');
  if (star == std::string_view::npos) {
    AddCandidate(exacts_, key, entry, pos);
    return;
  }
  key = key.substr(0, star);
  // Shifting a 32-bit value by 32 or more is undefined, so longer prefixes share one flag. "0891*"
  // has the key "891" and sets bit 3.
  if (key.size() < 32) {
    prefixLengths_ |= 1u << key.size();
  } else {
    longPrefix_ = true;
  }
  AddCandidate(prefixes_, key, entry, pos);
}

std::uint32_t CallerIndex::FirstFit(const Slot& slot, std::int32_t service,
                                    std::int32_t addService, std::uint32_t best) const {
  for (std::uint32_t c = slot.head; c != kNone; c = candidates_[c].next) {
    const Candidate& cand = candidates_[c];
    if (cand.pos >= best) break;  // the list is in position order
    if (FiltersFit(cand.dienst, cand.zusatzDienst, service, addService)) return cand.pos;
  }
  return best;
}

int CallerIndex::Find(const char* number, std::int32_t service, std::int32_t addService) const {
  if (number == nullptr) number = "";
  if (*number == '0') ++number;
  const std::string_view n(number);

  // kNone is the largest 32-bit value, so a real position always counts as smaller.
  std::uint32_t best = kNone;
  auto exact = exacts_.find(n);
  if (exact != exacts_.end()) best = FirstFit(exact->second, service, addService, best);

  if (!prefixes_.empty()) {
    // Length 0 serves the lone "*", and the full length lets "891*" match "891" itself. List order
    // decides, not prefix length: with "8*" at 3 and "891*" at 7, the number "8912" sets best to 3
    // and the longer prefix cannot replace it.
    for (std::size_t len = 0; len <= n.size(); ++len) {
      if (len < 32 ? (prefixLengths_ & (1u << len)) == 0 : !longPrefix_) continue;
      auto it = prefixes_.find(n.substr(0, len));
      if (it != prefixes_.end()) best = FirstFit(it->second, service, addService, best);
    }
  }
  return best == kNone ? -1 : static_cast<int>(best);
}

int CallerIndex::FindExactText(const char* text) const {
  auto it = texts_.find(std::string_view(text ? text : ""));
  return it == texts_.end() ? -1 : static_cast<int>(it->second);
}
