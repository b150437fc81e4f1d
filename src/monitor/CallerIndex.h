// Look-up index over the caller directory. Patterns are keyed by their text after the
// leading-'0' rule: exact numbers by the whole text, '*' patterns by the prefix before the
// '*'. Under each key the entries are kept in list order, and only as far as the first one
// without a service filter (every later entry with that key is hidden behind it). A look-up
// tries the number's prefixes and the whole number, one hash look-up each, and takes the
// smallest position whose filters fit: exactly the entry the plain first-match rule finds.
//
// The key texts live in one character buffer and the tables are flat (open addressing) and
// small, so that building the index for a directory of 100 000 entries costs a few
// allocations rather than several per entry, and about one table access per entry.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "monitor/AnruferNamen.h"

class CallerIndex {
 public:
  void Clear();
  // Indexes every entry of the directory.
  void Build(AnruferNamenPtrDynaArray& entries);
  // Adds one entry at position pos, which must be the number of entries indexed so far.
  void Append(const AnruferNamen& entry, std::uint32_t pos);
  // Position of the first matching entry, or -1.
  int Find(const char* number, std::int32_t service, std::int32_t addService) const;
  // Position of the first entry whose pattern equals text exactly (plain text), or -1.
  int FindExactText(const char* text) const;

 private:
  static constexpr std::uint32_t kNone = 0xFFFFFFFFu;

  // One entry of the directory as the index sees it; every entry has one, in list order, so
  // that an entry's position is its index in candidates_.
  struct Candidate {
    std::int32_t dienst;
    std::int32_t zusatzDienst;
    std::uint32_t next;        // the next entry with the same key, kNone at the end
    std::uint32_t textOffset;  // the entry's whole pattern text in texts_ (zero-terminated)
  };

  // Key -> the entries with that key, in list order (a look-up by number ends at the first
  // one without a service filter: it fits every call; the exact-text look-up walks them
  // all). Open addressing over a table at most three quarters full; a key's text is that of
  // its first entry (after the leading-'0' rule, and up to the '*' in the prefix table).
  class Table {
   public:
    struct Bucket {
      std::uint32_t hash;
      std::uint32_t head;  // first entry; kNone: bucket free
      std::uint32_t tail;  // last entry
    };
    explicit Table(bool prefixes) : prefixes_(prefixes) {}
    void Clear();
    void Reserve(std::size_t keys);
    bool Empty() const { return used_ == 0; }
    // The bucket of key, or null.
    const Bucket* Find(std::string_view key, std::uint32_t hash, const CallerIndex& index) const;
    // The bucket of key; a new key's bucket has no entries yet (head kNone) and must get one
    // before the next call. Valid until the next Insert.
    Bucket& Insert(std::string_view key, std::uint32_t hash, const CallerIndex& index);
    // Asks the processor to fetch the bucket where a key with this hash starts its search.
    void Prefetch(std::uint32_t hash) const;

   private:
    std::size_t Home(std::uint32_t hash) const {
      return static_cast<std::size_t>((static_cast<std::uint64_t>(hash) * buckets_.size()) >> 32);
    }
    bool KeyIs(const Bucket& b, std::string_view key, const CallerIndex& index) const;
    void Rehash(std::size_t buckets);
    std::vector<Bucket> buckets_;
    std::size_t used_ = 0;
    bool prefixes_;
  };

  // Where an entry goes: its whole text and its key, both in texts_, and the key's table.
  struct Placement {
    std::uint32_t textOffset;
    std::uint32_t keyOffset;
    std::uint32_t keyLength;
    Table* table;
    std::uint32_t hash;
  };
  // Keeps the entry's text in texts_ and works out its key (the leading-'0' rule, the prefix
  // before a '*').
  Placement Place(const AnruferNamen& entry);
  void Insert(const Placement& where, const AnruferNamen& entry);

  // Smallest position below best in the bucket's list whose filters fit the call.
  std::uint32_t FirstFit(const Table::Bucket& bucket, std::int32_t service,
                         std::int32_t addService, std::uint32_t best) const;

  std::string texts_;  // every indexed pattern's text, each with a terminating zero
  Table prefixes_{true};   // '*' prefix -> entries
  Table exacts_{false};    // exact number -> entries
  std::vector<Candidate> candidates_;
  std::uint32_t prefixLengths_ = 0;  // bit L: some '*' pattern has a prefix of L characters
  bool longPrefix_ = false;          // some prefix is 32 characters or longer
};
