// One entry of the caller directory and the number matching rule shared by the directory and
// the action list.
#pragma once

#include <cstdint>

#include "util/DARRAY.h"

struct AnruferNamen {
  // Number pattern: an exact number or a prefix followed by '*'; at most 21 characters
  // (longer patterns are cut to 21).
  char RufNrMuster[22];
  // Name shown for matching callers; at most 26 characters are taken from Klingo.dat, 27
  // from other sources (cut at the field size).
  char Name[28];
  // Service filter: 0 = every service, otherwise the service indicator a call must have.
  std::int32_t Dienst;
  // Additional-service filter, looked at only when Dienst is not 0: -1 = any.
  std::int32_t ZusatzDienst;
  // 1 = reject matching callers with the busy tone ('X').
  std::int32_t Abweisen;
};

using AnruferNamenPtrDynaArray = TypedPtrDynaArray<AnruferNamen>;

// Does the number (with the call's service and additional service) match the pattern and its
// filters? One leading '0' is ignored on each side; a '*' ends the compared prefix (what
// follows it plays no part); without '*' the rest must be equal. Case-sensitive text compare.
// Null texts count as empty.
bool MatchNumber(const char* number, std::int32_t service, std::int32_t addService,
                 const char* pattern, std::int32_t patService, std::int32_t patAddService);
