// One entry of the action list: which sound or program runs for which calls.
#pragma once

#include <cstdint>

#include "util/DARRAY.h"

struct ActionEintrag {
  // Pattern: a calling-number pattern ("0451*", "0451123"), "->" and the end of a called
  // number, or a calling-number pattern, "->" and a complete called number. Positions 0 to 3
  // hold the reserved names instead. At most 21 characters are taken from Klingo.Act, at most
  // 47 from other sources (cut at the field size).
  char RufNrMuster[48];
  std::int32_t Dienst;        // service filter: 0 = every service
  std::int32_t ZusatzDienst;  // additional service filter, -1 = any; only when Dienst != 0
  // Sound file (a name containing ".WAV") or command line with $R, $M, $D, $N; empty or
  // beginning with '*' = do nothing. At most 298 characters are taken from Klingo.Act, at
  // most 299 from other sources (cut at the field size).
  char Programm[300];
};

using ActionEintragPtrDynaArray = TypedPtrDynaArray<ActionEintrag>;

// Positions of the reserved entries and the language texts that name them.
enum : unsigned {
  kActionOtherCalls = 0,  // every call no other entry takes
  kActionNoNumber = 1,    // calls without a calling number
  kActionWithheld = 2,    // calls whose number the network withheld
  kActionRejected = 3,    // callers marked for rejection
  kActionReservedCount = 4,
};
enum : unsigned {
  kTextOtherCalls = 1001,  // "<other calls>"
  kTextNoNumber = 2412,    // "<unknown>"
  kTextWithheld = 2413,    // "<?? ISDN>"
  kTextRejected = 1031,    // "<rejected>"
};
