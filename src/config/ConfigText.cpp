/*
 * Parses decimal numbers and ignores whatever follows the last digit.
 */
#include "config/ConfigText.h"

namespace config_text {

bool ReadNumber(const char* p, std::uint32_t* value) {
  if (p == nullptr) return false;
  while (*p == ' ' || *p == '\t') ++p;
  bool negative = false;
  if (*p == '-' || *p == '+') negative = *p++ == '-';
  if (*p < '0' || *p > '9') return false;
  std::uint32_t v = 0;
  // Unsigned arithmetic wraps, so "-1" and "4294967295" both give 0xFFFFFFFF.
  for (; *p >= '0' && *p <= '9'; ++p) v = v * 10u + static_cast<std::uint32_t>(*p - '0');
  *value = negative ? 0u - v : v;
  return true;
}

}  // namespace config_text
