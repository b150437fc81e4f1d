#include "monitor/CallerIndex.h"

#include <cstring>

namespace {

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
                               const CallerIndex& index) const {
  // The key of the bucket is its first entry's text after the leading-'0' rule, up to the
  // first '*' (prefixes) or to its end (exact numbers); neither holds a '*' or a zero.
  const char* t = index.texts_.data() + index.candidates_[b.head].textOffset;
  if (*t == '0') ++t;
  if (std::strncmp(t, key.data(), key.size()) != 0) return false;
  if (!prefixes_) return t[key.size()] == '\0';
  return t[key.size()] == '*' && key.find('*') == std::string_view::npos;
}

const CallerIndex::Table::Bucket* CallerIndex::Table::Find(std::string_view key,
                                                           std::uint32_t hash,
                                                           const CallerIndex& index) const {
  if (used_ == 0) return nullptr;
  const std::size_t n = buckets_.size();
  for (std::size_t i = Home(hash);; i = i + 1 == n ? 0 : i + 1) {
    const Bucket& b = buckets_[i];
    if (b.head == kNone) return nullptr;
    if (b.hash == hash && KeyIs(b, key, index)) return &b;
  }
}

CallerIndex::Table::Bucket& CallerIndex::Table::Insert(std::string_view key, std::uint32_t hash,
                                                       const CallerIndex& index) {
  if ((used_ + 1) * 4 > buckets_.size() * 3) Rehash(buckets_.empty() ? 16 : buckets_.size() * 2);
  const std::size_t n = buckets_.size();
  std::size_t i = Home(hash);
  for (;; i = i + 1 == n ? 0 : i + 1) {
    Bucket& b = buckets_[i];
    if (b.head == kNone) break;
    if (b.hash == hash && KeyIs(b, key, index)) return b;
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
  candidates_.clear();
  texts_.clear();
  prefixLengths_ = 0;
  longPrefix_ = false;
}

void CallerIndex::Build(AnruferNamenPtrDynaArray& entries) {
  Clear();
  const std::uint32_t count = entries.GetCount();
  // Room for everything first, so that no table or buffer is copied while the entries go
  // in, and room for the callers that calls add later: the first of them must not wait for
  // the buffers of a large directory to be copied. Reserved room that is never used costs
  // no memory pages.
  const std::size_t room = static_cast<std::size_t>(count) + count / 2 + 64;
  texts_.reserve(room * (sizeof(AnruferNamen::RufNrMuster) + 1));
  exacts_.Reserve(count + count / 8 + 16);
  prefixes_.Reserve(count / 8 + 16);  // most patterns are exact numbers; this one may grow
  candidates_.reserve(room);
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
    Insert(here, entries.Item(i));
  }
}

CallerIndex::Placement CallerIndex::Place(const AnruferNamen& entry) {
  const std::string_view pattern = FieldText(entry.RufNrMuster, sizeof entry.RufNrMuster);
  Placement p;
  p.textOffset = static_cast<std::uint32_t>(texts_.size());
  texts_.append(pattern.data(), pattern.size());
  texts_.push_back('\0');

  std::string_view key = pattern;
  p.keyOffset = p.textOffset;
  if (!key.empty() && key.front() == '0') {
    key.remove_prefix(1);
    ++p.keyOffset;
  }
  const std::size_t star = key.find('*');
  if (star == std::string_view::npos) {
    p.table = &exacts_;
  } else {
    key = key.substr(0, star);
    if (key.size() < 32) {
      prefixLengths_ |= 1u << key.size();
    } else {
      longPrefix_ = true;
    }
    p.table = &prefixes_;
  }
  p.keyLength = static_cast<std::uint32_t>(key.size());
  p.hash = static_cast<std::uint32_t>(HashText(key));
  return p;
}

void CallerIndex::Insert(const Placement& where, const AnruferNamen& entry) {
  const std::string_view key(texts_.data() + where.keyOffset, where.keyLength);
  const std::uint32_t c = static_cast<std::uint32_t>(candidates_.size());
  candidates_.push_back(Candidate{entry.Dienst, entry.ZusatzDienst, kNone, where.textOffset});
  Table::Bucket& b = where.table->Insert(key, where.hash, *this);
  if (b.head == kNone) {
    b.head = c;
  } else {
    candidates_[b.tail].next = c;
  }
  b.tail = c;
}

void CallerIndex::Append(const AnruferNamen& entry, std::uint32_t pos) {
  (void)pos;  // always candidates_.size(): the entries come in list order
  Insert(Place(entry), entry);
}

std::uint32_t CallerIndex::FirstFit(const Table::Bucket& bucket, std::int32_t service,
                                    std::int32_t addService, std::uint32_t best) const {
  for (std::uint32_t c = bucket.head; c != kNone; c = candidates_[c].next) {
    if (c >= best) break;  // the list is in position order
    const Candidate& cand = candidates_[c];
    // An entry without a service filter fits every call: nothing after it is looked at.
    if (FiltersFit(cand.dienst, cand.zusatzDienst, service, addService)) return c;
  }
  return best;
}

int CallerIndex::Find(const char* number, std::int32_t service, std::int32_t addService) const {
  if (number == nullptr) number = "";
  if (*number == '0') ++number;
  const std::string_view n(number);

  std::uint32_t best = kNone;
  if (const Table::Bucket* exact = exacts_.Find(n, static_cast<std::uint32_t>(HashText(n)), *this))
    best = FirstFit(*exact, service, addService, best);
  if (!prefixes_.Empty()) {
    for (std::size_t len = 0; len <= n.size(); ++len) {
      if (len < 32 ? (prefixLengths_ & (1u << len)) == 0 : !longPrefix_) continue;
      const std::string_view prefix = n.substr(0, len);
      if (const Table::Bucket* b =
              prefixes_.Find(prefix, static_cast<std::uint32_t>(HashText(prefix)), *this))
        best = FirstFit(*b, service, addService, best);
    }
  }
  return best == kNone ? -1 : static_cast<int>(best);
}

int CallerIndex::FindExactText(const char* text) const {
  const std::string_view t(text ? text : "");
  // The entries with this text all lie under the key the text itself gives.
  std::string_view key = t;
  if (!key.empty() && key.front() == '0') key.remove_prefix(1);
  const std::size_t star = key.find('*');
  const Table& table = star == std::string_view::npos ? exacts_ : prefixes_;
  if (star != std::string_view::npos) key = key.substr(0, star);
  const Table::Bucket* b = table.Find(key, static_cast<std::uint32_t>(HashText(key)), *this);
  if (b == nullptr) return -1;
  for (std::uint32_t c = b->head; c != kNone; c = candidates_[c].next) {
    // Both texts are free of zeros: equal when the stored one ends where t ends.
    const char* stored = texts_.data() + candidates_[c].textOffset;
    if (std::strncmp(stored, t.data(), t.size()) == 0 && stored[t.size()] == '\0') {
      return static_cast<int>(c);
    }
  }
  return -1;
}
