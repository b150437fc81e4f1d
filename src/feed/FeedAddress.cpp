#include "feed/FeedAddress.h"

#include <cstdio>
#include <cstring>

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Four decimal parts into out[0..3].
bool ParseV4(const std::string& s, std::uint8_t* out) {
  std::size_t i = 0;
  for (int part = 0; part < 4; ++part) {
    if (part > 0) {
      if (i >= s.size() || s[i] != '.') return false;
      ++i;
    }
    std::size_t start = i;
    unsigned value = 0;
    while (i < s.size() && IsDigit(s[i]) && i - start < 3) value = value * 10 + unsigned(s[i++] - '0');
    std::size_t len = i - start;
    if (len == 0 || value > 255 || (len > 1 && s[start] == '0')) return false;
    if (i < s.size() && IsDigit(s[i])) return false;  // a fourth digit
    out[part] = static_cast<std::uint8_t>(value);
  }
  return i == s.size();
}

// Groups of up to four hex digits, one "::" standing for one or more zero groups, the last
// 32 bits may be written as an IPv4 address.
bool ParseV6(const std::string& s, std::uint8_t* out) {
  std::uint16_t groups[8] = {};
  int count = 0;
  int gap = -1;  // index in groups where "::" stands
  std::size_t i = 0;
  if (s.compare(0, 2, "::") == 0) {
    gap = 0;
    i = 2;
    if (i == s.size()) {
      std::memset(out, 0, 16);
      return true;
    }
  } else if (!s.empty() && s[0] == ':') {
    return false;
  }
  while (i < s.size()) {
    if (count == 8) return false;
    // an IPv4 tail: digits and dots up to the end
    std::size_t end = s.find(':', i);
    std::string piece = s.substr(i, end == std::string::npos ? std::string::npos : end - i);
    if (end == std::string::npos && piece.find('.') != std::string::npos) {
      std::uint8_t v4[4];
      if (count > 6 || !ParseV4(piece, v4)) return false;
      groups[count++] = static_cast<std::uint16_t>(v4[0] << 8 | v4[1]);
      groups[count++] = static_cast<std::uint16_t>(v4[2] << 8 | v4[3]);
      i = s.size();
      break;
    }
    if (piece.empty() || piece.size() > 4) return false;
    unsigned value = 0;
    for (char c : piece) {
      int h = HexValue(c);
      if (h < 0) return false;
      value = value * 16 + unsigned(h);
    }
    groups[count++] = static_cast<std::uint16_t>(value);
    if (end == std::string::npos) {
      i = s.size();
      break;
    }
    i = end + 1;
    if (i < s.size() && s[i] == ':') {
      if (gap >= 0) return false;  // a second "::"
      gap = count;
      ++i;
      if (i == s.size()) break;
    } else if (i == s.size()) {
      return false;  // a single ':' at the end
    }
  }
  if (gap < 0 && count != 8) return false;
  if (gap >= 0 && count > 7) return false;
  std::uint16_t full[8] = {};
  if (gap < 0) {
    std::memcpy(full, groups, sizeof full);
  } else {
    for (int k = 0; k < gap; ++k) full[k] = groups[k];
    int tail = count - gap;
    for (int k = 0; k < tail; ++k) full[8 - tail + k] = groups[gap + k];
  }
  for (int k = 0; k < 8; ++k) {
    out[2 * k] = static_cast<std::uint8_t>(full[k] >> 8);
    out[2 * k + 1] = static_cast<std::uint8_t>(full[k] & 0xFF);
  }
  return true;
}

bool IsMapped(const FeedAddress& a) {
  static const std::uint8_t prefix[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF};
  return a.v6 && std::memcmp(a.bytes, prefix, 12) == 0;
}

bool IsSeparator(char c) { return c == ',' || c == ';' || c == ' ' || c == '\t'; }

}  // namespace

bool ParseFeedAddress(const std::string& text, FeedAddress* out) {
  FeedAddress a;
  if (text.find(':') != std::string::npos) {
    a.v6 = true;
    if (!ParseV6(text, a.bytes)) return false;
  } else if (!ParseV4(text, a.bytes)) {
    return false;
  }
  if (out != nullptr) *out = a;
  return true;
}

std::string FeedAddressText(const FeedAddress& a) {
  char buf[48];
  if (!a.v6) {
    std::snprintf(buf, sizeof buf, "%u.%u.%u.%u", a.bytes[0], a.bytes[1], a.bytes[2], a.bytes[3]);
  } else {
    std::string s;
    for (int k = 0; k < 8; ++k) {
      std::snprintf(buf, sizeof buf, "%s%x", k ? ":" : "", unsigned(a.bytes[2 * k] << 8 | a.bytes[2 * k + 1]));
      s += buf;
    }
    return s;
  }
  return buf;
}

FeedAddress Unmapped(const FeedAddress& a) {
  if (!IsMapped(a)) return a;
  FeedAddress v4;
  std::memcpy(v4.bytes, a.bytes + 12, 4);
  return v4;
}

bool IsLoopback(const FeedAddress& address) {
  const FeedAddress a = Unmapped(address);
  if (!a.v6) return a.bytes[0] == 127;
  static const std::uint8_t one[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
  return std::memcmp(a.bytes, one, 16) == 0;
}

bool ParseFeedRange(const std::string& text, FeedRange* out) {
  FeedRange r;
  const std::size_t slash = text.find('/');
  if (!ParseFeedAddress(text.substr(0, slash), &r.base)) return false;
  r.base = Unmapped(r.base);
  const unsigned maxBits = r.base.v6 ? 128 : 32;
  r.bits = maxBits;
  if (slash != std::string::npos) {
    const std::string bits = text.substr(slash + 1);
    if (bits.empty() || bits.size() > 3 || (bits.size() > 1 && bits[0] == '0')) return false;
    unsigned value = 0;
    for (char c : bits) {
      if (!IsDigit(c)) return false;
      value = value * 10 + unsigned(c - '0');
    }
    if (value > maxBits) return false;
    r.bits = value;
  }
  if (out != nullptr) *out = r;
  return true;
}

bool InFeedRange(const FeedRange& range, const FeedAddress& address) {
  const FeedAddress a = Unmapped(address);
  if (a.v6 != range.base.v6) return false;
  unsigned bits = range.bits;
  for (int k = 0; bits > 0; ++k) {
    const unsigned take = bits >= 8 ? 8 : bits;
    const std::uint8_t mask = static_cast<std::uint8_t>(0xFF00u >> take);
    if ((a.bytes[k] & mask) != (range.base.bytes[k] & mask)) return false;
    bits -= take;
  }
  return true;
}

bool AllowList::Allows(const FeedAddress& a) const {
  for (const FeedRange& r : ranges)
    if (InFeedRange(r, a)) return true;
  return false;
}

bool ParseAllowList(const std::string& text, AllowList* list, AllowListError* error) {
  AllowList out;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && IsSeparator(text[i])) ++i;
    if (i == text.size()) break;
    std::size_t start = i;
    while (i < text.size() && !IsSeparator(text[i])) ++i;
    const std::string entry = text.substr(start, i - start);
    FeedRange r;
    if (out.ranges.size() == kMaxAllowEntries || !ParseFeedRange(entry, &r)) {
      if (error != nullptr) {
        error->entry = entry;
        error->offset = start;
        error->length = entry.size();
      }
      return false;
    }
    out.ranges.push_back(r);
  }
  if (list != nullptr) *list = out;
  return true;
}
