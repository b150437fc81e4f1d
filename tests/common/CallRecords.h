// Shared by the tests that need a call of the caller list: one record with the fields a test
// usually varies.
#pragma once

#include <cstdint>

#include "monitor/AnruferEintrag.h"

namespace testcalls {

inline AnruferEintrag Record(const char* rufNr, const char* gerufen = "", int dienst = 1,
                             const char* name = "Meier", int abgewiesen = 0,
                             std::int32_t zeit = 0) {
  AnruferEintrag call = {};
  CopyField(call.RufNr, rufNr);
  CopyField(call.Gerufen, gerufen);
  CopyField(call.Name, name);
  call.Dienst = dienst;
  call.Abgewiesen = abgewiesen;
  call.Zeit = zeit;
  return call;
}

}  // namespace testcalls
