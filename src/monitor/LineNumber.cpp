#include "monitor/LineNumber.h"

#include <cstring>

bool HoldsWildcard(const char* text, std::size_t size) {
  return text != nullptr && std::memchr(text, '*', strnlen(text, size)) != nullptr;
}
