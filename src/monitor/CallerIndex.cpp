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
std::string_view PatternText(const AnruferNamen& e) {
  const void* end = std::memchr(e.RufNrMuster, '\0', sizeof e.RufNrMuster);
  return std::string_view(e.RufNrMuster, end ? static_cast<const char*>(end) - e.RufNrMuster
                                             : sizeof e.RufNrMuster);
}

// The key a pattern text gives: without one leading '0', and up to the first '*' for a
// prefix pattern (prefix is then set).
std::string_view KeyOfText(std::string_view text, bool* prefix) {
  if (!text.empty() && text.front() == '0') text.remove_prefix(1);
  const std::size_t star = text.find('*');
  *prefix = star != std::string_view::npos;
  return *prefix ? text.substr(0, star) : text;
}

// A hash of a short text, eight characters at a time.
std::uint64_t HashText(std::string_view text) {
  constexpr std::uint64_t kMul = 0x9E3779B97F4A7C15ull;
  std::uint64_t h = (text.size() + 1) * kMul;
  const char* p = text.data();
  std::size_t n = text.size();
  while (n >= 8) {
    std::uint64_t v;
    std::memcpy(&v, p, 8);
    h = (h ^ v) * kMul;
    h ^= h >> 29;
    p += 8;
    n -= 8;
  }
  if (n > 0) {
    std::uint64_t v = 0;
    std::memcpy(&v, p, n);
    h = (h ^ v) * kMul;
    h ^= h >> 29;
  }
  h *= 0xBF58476D1CE4E5B9ull;
  return h ^ (h >> 32);
}

}  // namespace

// ---------------------------------------------------------------------------------------
// The flat table

void CallerIndex::Table::Clear() {
  buckets_.clear();
  used_ = 0;
}

void CallerIndex::Table::Reserve(std::size_t keys) {
  const std::size_t want = keys + keys / 3 + 16;  // at most three quarters full
  if (want > buckets_.size()) Rehash(want);
}

void CallerIndex::Table::Prefetch(std::uint32_t hash) const {
#if defined(__GNUC__)
  if (!buckets_.empty()) __builtin_prefetch(&buckets_[Home(hash)], 1);
#else
  (void)hash;
#endif
}

void CallerIndex::Table::Rehash(std::size_t buckets) {
  std::vector<Bucket> old;
  old.swap(buckets_);
  buckets_.assign(buckets, Bucket{0, kNone, kNone});
  for (const Bucket& b : old) {
    if (b.head == kNone) continue;
    std::size_t i = Home(b.hash);
    while (buckets_[i].head != kNone) i = i + 1 == buckets ? 0 : i + 1;
    buckets_[i] = b;
  }
}

bool CallerIndex::Table::KeyIs(const Bucket& b, std::string_view key,
                               const AnruferNamenPtrDynaArray& entries) const {
  bool prefix = false;
  return KeyOfText(PatternText(entries.Item(b.head)), &prefix) == key && prefix == prefixes_;
}

const CallerIndex::Table::Bucket* CallerIndex::Table::Find(
    std::string_view key, std::uint32_t hash, const AnruferNamenPtrDynaArray& entries) const {
  if (used_ == 0) return nullptr;
  const std::size_t n = buckets_.size();
  for (std::size_t i = Home(hash);; i = i + 1 == n ? 0 : i + 1) {
    const Bucket& b = buckets_[i];
    if (b.head == kNone) return nullptr;
    if (b.hash == hash && KeyIs(b, key, entries)) return &b;
  }
}

CallerIndex::Table::Bucket& CallerIndex::Table::Insert(std::string_view key, std::uint32_t hash,
                                                       const AnruferNamenPtrDynaArray& entries) {
  if ((used_ + 1) * 4 > buckets_.size() * 3) Rehash(buckets_.empty() ? 16 : buckets_.size() * 2);
  const std::size_t n = buckets_.size();
  std::size_t i = Home(hash);
  for (;; i = i + 1 == n ? 0 : i + 1) {
    Bucket& b = buckets_[i];
    if (b.head == kNone) break;
    if (b.hash == hash && KeyIs(b, key, entries)) return b;
  }
  ++used_;
  buckets_[i] = Bucket{hash, kNone, kNone};
  return buckets_[i];
}

// ---------------------------------------------------------------------------------------
// The index

void CallerIndex::Clear() {
  prefixes_.Clear();
  exacts_.Clear();
  next_.clear();
  prefixLengths_ = 0;
  longPrefix_ = false;
}

void CallerIndex::Build(const AnruferNamenPtrDynaArray& entries) {
  Clear();
  const std::uint32_t count = entries.GetCount();
  // Room for everything first, so that no table is copied while the entries go in, and
  // room for the callers that calls add later: the first of them must not wait for the
  // buffers of a large directory to be copied. Reserved room that is never used costs no
  // memory pages.
  next_.reserve(static_cast<std::size_t>(count) + count / 2 + 64);
  exacts_.Reserve(count + count / 8 + 16);
  prefixes_.Reserve(count / 8 + 16);  // most patterns are exact numbers; this one may grow
  // The tables are larger than the processor's caches: each entry's bucket is asked for a
  // few entries ahead, so that the waits for memory overlap instead of adding up.
  constexpr std::uint32_t kAhead = 16;
  Placement ahead[kAhead];
  const std::uint32_t first = count < kAhead ? count : kAhead;
  for (std::uint32_t i = 0; i < first; ++i) {
    ahead[i] = Place(entries.Item(i));
    ahead[i].table->Prefetch(ahead[i].hash);
  }
  for (std::uint32_t i = 0; i < count; ++i) {
    const Placement here = ahead[i % kAhead];
    if (i + kAhead < count) {
      Placement& next = ahead[i % kAhead];
      next = Place(entries.Item(i + kAhead));
      next.table->Prefetch(next.hash);
    }
    Insert(here, entries);
  }
}

CallerIndex::Placement CallerIndex::Place(const AnruferNamen& entry) {
  Placement p;
  bool prefix = false;
  p.key = KeyOfText(PatternText(entry), &prefix);
  if (prefix) {
    if (p.key.size() < 32) {
      prefixLengths_ |= 1u << p.key.size();
    } else {
      longPrefix_ = true;
    }
    p.table = &prefixes_;
  } else {
    p.table = &exacts_;
  }
  p.hash = static_cast<std::uint32_t>(HashText(p.key));
  return p;
}

void CallerIndex::Insert(const Placement& where, const AnruferNamenPtrDynaArray& entries) {
  const std::uint32_t c = static_cast<std::uint32_t>(next_.size());
  next_.push_back(kNone);
  Table::Bucket& b = where.table->Insert(where.key, where.hash, entries);
  if (b.head == kNone) {
    b.head = c;
  } else {
    next_[b.tail] = c;
  }
  b.tail = c;
}

void CallerIndex::Append(const AnruferNamenPtrDynaArray& entries, std::uint32_t pos) {
  Insert(Place(entries.Item(pos)), entries);  // pos == next_.size(): list order
}

std::uint32_t CallerIndex::FirstFit(const Table::Bucket& bucket,
                                    const AnruferNamenPtrDynaArray& entries, std::int32_t service,
                                    std::int32_t addService, std::uint32_t best) const {
  for (std::uint32_t c = bucket.head; c != kNone; c = next_[c]) {
    if (c >= best) break;  // the list is in position order
    const AnruferNamen& e = entries.Item(c);
    // An entry without a service filter fits every call: nothing after it is looked at.
    if (FiltersFit(e.Dienst, e.ZusatzDienst, service, addService)) return c;
  }
  return best;
}

int CallerIndex::Find(const AnruferNamenPtrDynaArray& entries, const char* number,
                      std::int32_t service, std::int32_t addService) const {
  if (number == nullptr) number = "";
  if (*number == '0') ++number;
  const std::string_view n(number);

  std::uint32_t best = kNone;
  if (const Table::Bucket* exact =
          exacts_.Find(n, static_cast<std::uint32_t>(HashText(n)), entries))
    best = FirstFit(*exact, entries, service, addService, best);
  if (!prefixes_.Empty()) {
    for (std::size_t len = 0; len <= n.size(); ++len) {
      if (len < 32 ? (prefixLengths_ & (1u << len)) == 0 : !longPrefix_) continue;
      const std::string_view prefix = n.substr(0, len);
      if (const Table::Bucket* b =
              prefixes_.Find(prefix, static_cast<std::uint32_t>(HashText(prefix)), entries))
        best = FirstFit(*b, entries, service, addService, best);
    }
  }
  return best == kNone ? -1 : static_cast<int>(best);
}

int CallerIndex::FindExactText(const AnruferNamenPtrDynaArray& entries, const char* text) const {
  const std::string_view t(text ? text : "");
  // The entries with this text all lie under the key the text itself gives.
  bool prefix = false;
  const std::string_view key = KeyOfText(t, &prefix);
  const Table& table = prefix ? prefixes_ : exacts_;
  const Table::Bucket* b = table.Find(key, static_cast<std::uint32_t>(HashText(key)), entries);
  if (b == nullptr) return -1;
  for (std::uint32_t c = b->head; c != kNone; c = next_[c]) {
    if (PatternText(entries.Item(c)) == t) return static_cast<int>(c);
  }
  return -1;
}
