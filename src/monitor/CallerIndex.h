// Look-up index over the caller directory. Patterns are keyed by their text after the
// leading-'0' rule: exact numbers by the whole text, '*' patterns by the prefix before the
// '*'. Under each key the entries are kept in list order. A look-up tries the number's
// prefixes and the whole number, one hash look-up each, and takes the smallest position
// whose filters fit (an entry without a service filter fits every call, so nothing after it
// is looked at): exactly the entry the plain first-match rule finds.
//
// The index keeps no copy of the patterns: it reads them, and the filters, from the
// directory's records by position (records stay where they were allocated), so that it
// stays small: one flat table per kind of key (open addressing) and one link per entry.
// The directory passes its records to every call; the index must have been built (and
// appended to) from the same records in the same order.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "monitor/AnruferNamen.h"

class CallerIndex {
 public:
  void Clear();
  // Indexes every entry of the directory.
  void Build(const AnruferNamenPtrDynaArray& entries);
  // Adds the entry at position pos, which must be the number of entries indexed so far.
  void Append(const AnruferNamenPtrDynaArray& entries, std::uint32_t pos);
  // Position of the first matching entry, or -1.
  int Find(const AnruferNamenPtrDynaArray& entries, const char* number, std::int32_t service,
           std::int32_t addService) const;
  // Position of the first entry whose pattern equals text exactly (plain text), or -1.
  int FindExactText(const AnruferNamenPtrDynaArray& entries, const char* text) const;

 private:
  static constexpr std::uint32_t kNone = 0xFFFFFFFFu;

  // Key -> the entries with that key, in list order (linked through next_). Open addressing
  // over a table at most three quarters full; a key's text is that of its first entry.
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
    const Bucket* Find(std::string_view key, std::uint32_t hash,
                       const AnruferNamenPtrDynaArray& entries) const;
    // The bucket of key; a new key's bucket has no entries yet (head kNone) and must get one
    // before the next call. Valid until the next Insert.
    Bucket& Insert(std::string_view key, std::uint32_t hash,
                   const AnruferNamenPtrDynaArray& entries);
    // Asks the processor to fetch the bucket where a key with this hash starts its search.
    void Prefetch(std::uint32_t hash) const;

   private:
    std::size_t Home(std::uint32_t hash) const {
      return static_cast<std::size_t>((static_cast<std::uint64_t>(hash) * buckets_.size()) >> 32);
    }
    bool KeyIs(const Bucket& b, std::string_view key, const AnruferNamenPtrDynaArray& entries) const;
    void Rehash(std::size_t buckets);
    std::vector<Bucket> buckets_;
    std::size_t used_ = 0;
    bool prefixes_;
  };

  // An entry's key (a view into its record), the key's table and hash.
  struct Placement {
    std::string_view key;
    Table* table;
    std::uint32_t hash;
  };
  Placement Place(const AnruferNamen& entry);
  void Insert(const Placement& where, const AnruferNamenPtrDynaArray& entries);

  // Smallest position below best in the bucket's list whose filters fit the call.
  std::uint32_t FirstFit(const Table::Bucket& bucket, const AnruferNamenPtrDynaArray& entries,
                         std::int32_t service, std::int32_t addService, std::uint32_t best) const;

  Table prefixes_{true};      // '*' prefix -> entries
  Table exacts_{false};       // exact number -> entries
  std::vector<std::uint32_t> next_;  // per position: the next entry with the same key
  std::uint32_t prefixLengths_ = 0;  // bit L: some '*' pattern has a prefix of L characters
  bool longPrefix_ = false;          // some prefix is 32 characters or longer
};
