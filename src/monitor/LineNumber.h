// Numbers that come from outside: from the line (the network, a gateway's free text) or from
// another program over DDE. They are cleaned once where they enter, so that every later use
// (list, call log, notes, serial string, command line) can take them as they are; and they
// stay numbers: they never become directory patterns.
#pragma once

#include <cstddef>

// Every byte below 0x20 (CR, LF, TAB, ...) becomes a blank, in place. number may be null.
void CleanLineNumber(char* number);
// Both numbers of an incoming call, as the monitor link hands them on.
inline void CleanLineNumbers(char* calledNumber, char* callingNumber) {
  CleanLineNumber(calledNumber);
  CleanLineNumber(callingNumber);
}

// Does the text hold the directory's wildcard '*'? A number that does must not be stored as
// a pattern (it would match other callers) nor pick an entry by its pattern text.
bool HoldsWildcard(const char* text, std::size_t size);
