#include "monitor/LineNumber.h"

#include <cstring>

void CleanLineNumber(char* number) {
  if (number == nullptr) return;
  for (char* p = number; *p != '\0'; ++p)
    if (static_cast<unsigned char>(*p) < 0x20) *p = ' ';
}

bool HoldsWildcard(const char* text, std::size_t size) {
  return text != nullptr && std::memchr(text, '*', strnlen(text, size)) != nullptr;
}
