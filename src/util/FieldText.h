// The text fields of the records (fixed char arrays) as strings, and the padding of list
// columns.
#pragma once

#include <cstddef>
#include <cstring>
#include <string>

// A record's text field as a string, safe even when the field is not terminated.
template <std::size_t N>
std::string Field(const char (&field)[N]) {
  return std::string(field, strnlen(field, N));
}

// text filled up with blanks to width characters; a longer text stays as it is.
inline std::string PadRight(const std::string& text, std::size_t width) {
  return text.size() >= width ? text : text + std::string(width - text.size(), ' ');
}
