// Look-up index over the caller directory. Patterns are keyed by their text after the
// leading-'0' rule: exact numbers by the whole text, '*' patterns by the prefix before the
// '*'. Under each key the entries are kept in list order, and only as far as the first one
// without a service filter (every later entry with that key is hidden behind it). A look-up
// tries the number's prefixes and the whole number, one hash look-up each, and takes the
// smallest position whose filters fit: exactly the entry the plain first-match rule finds.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "monitor/AnruferNamen.h"

class CallerIndex {
 public:
  void Clear();
  // Indexes every entry of the directory.
  void Build(AnruferNamenPtrDynaArray& entries);
  // Adds one entry at position pos, which must lie after every indexed entry.
  void Append(const AnruferNamen& entry, std::uint32_t pos);
  // Position of the first matching entry, or -1.
  int Find(const char* number, std::int32_t service, std::int32_t addService) const;
  // Position of the first entry whose pattern equals text exactly (plain text), or -1.
  int FindExactText(const char* text) const;

 private:
  struct Candidate {
    std::uint32_t pos;
    std::int32_t dienst;
    std::int32_t zusatzDienst;
    std::uint32_t next;  // index into candidates_, kNone at the end
  };
  struct Slot {
    std::uint32_t head;
    std::uint32_t tail;
    bool closed;  // an entry without a service filter is in the list: nothing after it wins
  };
  using Map = std::unordered_map<std::string_view, Slot>;
  static constexpr std::uint32_t kNone = 0xFFFFFFFFu;

  std::string_view Keep(std::string_view text);
  void AddCandidate(Map& map, std::string_view key, const AnruferNamen& entry, std::uint32_t pos);
  // Smallest position below best in the slot's list whose filters fit the call.
  std::uint32_t FirstFit(const Slot& slot, std::int32_t service, std::int32_t addService,
                         std::uint32_t best) const;

  std::deque<std::string> keys_;  // the key texts; the maps view into them
  Map prefixes_;
  Map exacts_;
  std::unordered_map<std::string_view, std::uint32_t> texts_;  // raw pattern -> first position
  std::vector<Candidate> candidates_;
  std::uint32_t prefixLengths_ = 0;  // bit L: some '*' pattern has a prefix of L characters
  bool longPrefix_ = false;          // some prefix is 32 characters or longer
};
