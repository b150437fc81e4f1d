/*
 * Decides whether one call fits one pattern: the number text is compared first, and the service
 * filters count only once the text has matched.
 */
#include "monitor/AnruferNamen.h"

#include <cstring>

bool MatchNumber(const char* number, std::int32_t service, std::int32_t addService,
                 const char* pattern, std::int32_t patService, std::int32_t patAddService) {
  if (number == nullptr) number = "";
  if (pattern == nullptr) pattern = "";
  // Numbers arrive with and without the trunk zero: one leading '0' on each side is ignored.
  if (*number == '0') ++number;
  if (*pattern == '0') ++pattern;

  const char* star = std::strchr(pattern, '*');
  bool matched;
  // Pattern "089*" is "89*" by now, so prefix is 2 and "08912345", reduced to "8912345", matches.
  // A lone "*" has prefix 0 and matches every number.
  if (star != nullptr) {
    const std::size_t prefix = static_cast<std::size_t>(star - pattern);
    matched = std::strncmp(number, pattern, prefix) == 0 && std::strlen(number) >= prefix;
  } else {
    matched = std::strcmp(number, pattern) == 0;
  }
  if (!matched) return false;

  if (patService == 0) return true;
  if (patService != service) return false;
  return patAddService == -1 || patAddService == addService;
}
