// The lines of D-Info's answer file dinfo.prz as the test double writes them: the first line
// names the query, the second holds the ten fields of an entry, each behind a key whose
// length fits the reader's skip widths ("NAM=" at the line's start, then ";VOR=", ...).
#pragma once

#include <string>

namespace dinfolines {

// Keys of the ten fields, the ';' before each one after the first included.
inline const char* const kKeys[10] = {"NAM=",   ";VOR=",  ";ZUSA=",   ";STRA=", ";HSNR=",
                                      ";POST=", ";ORTS=", ";VORWAH=", ";RNR=",  ";DURC="};

// The entry line of the fields, in D-Info's own (DOS) character set as given.
inline std::string EntryLine(const std::string (&fields)[10]) {
  std::string line;
  for (int k = 0; k < 10; ++k) line += std::string(kKeys[k]) + fields[k];
  return line + ";";
}

inline std::string FirstLine(const std::string& number) { return "D-Info 3.0 R;" + number; }

}  // namespace dinfolines
