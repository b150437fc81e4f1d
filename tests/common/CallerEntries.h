// Shared by the tests that fill a caller directory: one entry with every field, in the order
// of a directory line (pattern, name, service, additional service, reject).
#pragma once

#include "monitor/CallerDirectory.h"

namespace testentries {

inline AnruferNamen Entry(const char* pattern, const char* name, int dienst = 0, int zusatz = -1,
                          int abweisen = 0) {
  AnruferNamen e{};
  CopyField(e.RufNrMuster, pattern);
  CopyField(e.Name, name);
  e.Dienst = dienst;
  e.ZusatzDienst = zusatz;
  e.Abweisen = abweisen;
  return e;
}

}  // namespace testentries
