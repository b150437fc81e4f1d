// Addresses of the feed's clients and the allow-list that admits them from the network:
// single IPv4 and IPv6 addresses and CIDR ranges ("192.168.1.20", "192.168.1.0/24",
// "fd00::/8"). The parser is strict: what it does not understand is refused and named, never
// guessed at.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct FeedAddress {
  bool v6 = false;
  std::uint8_t bytes[16] = {};  // IPv4 in the first four
};

// A dotted-quad IPv4 address (four decimal parts 0..255, no leading zeros) or an IPv6 address
// (hexadecimal groups, one "::", an IPv4 tail allowed; no zone).
bool ParseFeedAddress(const std::string& text, FeedAddress* out);
// The address as text (IPv4 dotted, IPv6 in full groups without compression).
std::string FeedAddressText(const FeedAddress& a);
// An IPv4 address mapped into IPv6 (::ffff:a.b.c.d) as the IPv4 address; others unchanged.
FeedAddress Unmapped(const FeedAddress& a);
// 127.0.0.0/8 and ::1 (also mapped).
bool IsLoopback(const FeedAddress& a);

// An address with a prefix length: the address alone stands for /32 or /128.
struct FeedRange {
  FeedAddress base;
  unsigned bits = 0;
};
bool ParseFeedRange(const std::string& text, FeedRange* out);
bool InFeedRange(const FeedRange& range, const FeedAddress& a);

// The allow-list as the user types it: entries separated by commas, semicolons or blanks.
struct AllowList {
  std::vector<FeedRange> ranges;
  bool Allows(const FeedAddress& a) const;
};
// Where the first entry that is no address or range stands in the text.
struct AllowListError {
  std::string entry;
  std::size_t offset = 0;
  std::size_t length = 0;
};
// False at the first malformed entry (error says which). At most kMaxAllowEntries entries.
constexpr std::size_t kMaxAllowEntries = 32;
bool ParseAllowList(const std::string& text, AllowList* list, AllowListError* error);
