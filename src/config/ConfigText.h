// Small parsing helpers of the configuration reader: numbers as the file writes them, and
// fields split at '|' or at blanks. Every copy into a fixed field is cut at the field size.
#pragma once

#include <cstdint>
#include <cstring>

namespace config_text {

// A decimal number at p: optional blanks, an optional sign, digits. The value wraps at 32
// bits, so a negative value written as its two's complement (%u) reads back to the same
// bits whether the field is signed or unsigned. False (value untouched) without digits.
bool ReadNumber(const char* p, std::uint32_t* value);

template <class T>
inline void ReadNumberInto(const char* p, T* field) {
  std::uint32_t v;
  if (ReadNumber(p, &v)) *field = static_cast<T>(v);
}

// The text from p up to the next '|' or the end, cut at the field size.
template <std::size_t N>
inline void ReadTextField(char (&field)[N], const char* p) {
  std::size_t n = 0;
  while (n < N - 1 && p[n] != '\0' && p[n] != '|') ++n;
  std::memcpy(field, p, n);
  field[n] = '\0';
}

// The rest of the text from p, cut at the field size.
template <std::size_t N>
inline void ReadRestField(char (&field)[N], const char* p) {
  std::size_t n = 0;
  while (n < N - 1 && p[n] != '\0') ++n;
  std::memcpy(field, p, n);
  field[n] = '\0';
}

// The start of the field after the next separator from p, or null when there is none.
inline const char* NextField(const char* p, char separator) {
  if (p == nullptr) return nullptr;
  const char* s = std::strchr(p, separator);
  return s ? s + 1 : nullptr;
}

}  // namespace config_text
