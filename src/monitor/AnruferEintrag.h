// One call of the caller list, copied by value into the list (Add stores a copy).
#pragma once

#include <cstdint>
#include <cstring>

#include "util/DARRAY.h"

struct AnruferEintrag {
  // Calling number, at most 21 characters, or the no-number texts (2412, 2413).
  char RufNr[22];
  // Caller name from the directory or the unknown-caller text; empty = not looked up yet
  // (filled when the list line is built).
  char Name[28];
  // Called own number as delivered (EAZ digit or MSN); empty when none was delivered.
  char Gerufen[26];
  std::int32_t Dienst;        // service indicator (1 speech, 2..4 fax kinds, 7 data)
  std::int32_t ZusatzDienst;  // additional service indicator
  std::int32_t Abgewiesen;    // 1 = caller marked for rejection
  std::int32_t Zeit;          // time of arrival, seconds since 1 January 1970
};

using AnruferEintragPtrDynaArray = TypedPtrDynaArray<AnruferEintrag>;

// Copies text into a fixed field of N bytes: at most N - 1 characters, always terminated.
// Longer texts are cut at the field size; null gives an empty field.
template <std::size_t N>
inline void CopyField(char (&field)[N], const char* text) {
  std::size_t n = 0;
  if (text != nullptr) {
    while (n < N - 1 && text[n] != '\0') ++n;
    std::memcpy(field, text, n);
  }
  field[n] = '\0';
}
