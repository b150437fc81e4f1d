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

// Text from outside the program (a number from the line, a number or name another program
// pokes): every byte below 0x20 (CR, LF, TAB, ...) becomes a blank, in place, so that it can
// never end a line of a file or of the trace, start a field, or add a modem command wherever
// it is used later. It is done once, where the text enters. text may be null.
inline void BlankControlBytes(char* text) {
  if (text == nullptr) return;
  for (char* p = text; *p != '\0'; ++p)
    if (static_cast<unsigned char>(*p) < 0x20) *p = ' ';
}
inline void BlankControlBytes(std::string& text) {
  for (char& c : text)
    if (static_cast<unsigned char>(c) < 0x20) c = ' ';
}

// text filled up with blanks to width characters; a longer text stays as it is.
inline std::string PadRight(const std::string& text, std::size_t width) {
  return text.size() >= width ? text : text + std::string(width - text.size(), ' ');
}
