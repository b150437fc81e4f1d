// Numbers that come from outside: from the line (the network, a gateway's free text) or from
// another program over DDE. They are cleaned once where they enter (BlankControlBytes in
// util/FieldText.h: the link where it decodes them, the DDE server where it reads a poke), so
// that every later use (list, call log, notes, serial string, command line, trace) can take
// them as they are; and they stay numbers: they never become directory patterns.
#pragma once

#include <cstddef>

// Does the text hold the directory's wildcard '*'? A number that does must not be stored as
// a pattern (it would match other callers) nor pick an entry by its pattern text.
bool HoldsWildcard(const char* text, std::size_t size);
