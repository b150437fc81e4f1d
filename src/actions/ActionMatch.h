// Choosing the action for a call and preparing its command line.
#pragma once

#include <cstddef>
#include <string>

#include "actions/ActionEintrag.h"
#include "monitor/AnruferEintrag.h"

// Does the entry (at position 4 or later) take the call?
//  "->x"       : x equals the end of Gerufen (an empty Gerufen never matches);
//  "p->called" : after one leading '0' is dropped from number and pattern, p matches the
//                calling number by MatchNumber and called equals Gerufen exactly;
//  "p"         : after that '0' rule, p matches the calling number by MatchNumber.
// The service filter of MatchNumber applies in every form.
bool MatchAction(const ActionEintrag& entry, const AnruferEintrag& call);

// Position of the entry that is run for the call: the first match from position 4 on, else
// the fallbacks 3 (rejected), 2 (number withheld), 1 (no number) when their program is not
// empty, else 0. -1 when the list has fewer than the four reserved entries.
int ChooseAction(ActionEintragPtrDynaArray& list, const AnruferEintrag& call);

// Whether the placeholders are put into a command line or into plain data (the DDE poke).
enum class PlaceholderUse { CommandLine, Data };

// The longest text a placeholder expansion gives; longer results are cut to this length.
constexpr std::size_t kPlaceholderTextMax = 255;

// Replaces the first occurrence of each of $R (RufNr), $M (Gerufen), $D (Dienst in
// decimal) and $N (Name) in text; later occurrences stay, the names are case-sensitive.
// The values are inserted as they are and never searched for placeholders themselves.
// For a command line, every value passes through CommandLineSafe first: the numbers come
// from the network, and names from outside too (a DDE client pokes them, the directory CD
// hands them over), so a name loses its blanks, quotes and operators like a number does.
std::string ExpandPlaceholders(const char* text, const AnruferEintrag& call,
                               PlaceholderUse use);

// A network-supplied number made fit for a command line: blanks, quotes (" and '),
// backslashes, control characters (below 0x20 and 0x7F), the command interpreter's
// operators & | < > ^, its variable mark % and the further argument separators , ; = of
// the interpreter and of batch files are left out. So the value can neither add an
// argument, nor close a quoted argument of the template, nor chain a command or pull in a
// variable when the template starts an interpreter. Digits, letters, '*', '#', '+', '?' and
// the like stay. Leading '-' and '/' are dropped as well, so that a value standing alone as
// an argument is never read as an option of the started program ("-5" gives "5").
std::string CommandLineSafe(const char* value);

// Upper case of a-z only (other bytes, umlauts included, stay).
void UpperCaseAscii(std::string& text);

// Formats a language text that carries "%s" conversions (with an optional '-' and width,
// "%-24s") and "%%": each conversion takes the next argument. Anything else is copied as
// it is, so an unusual language text can never read arguments that were not given.
std::string FormatText(const char* format, const char* const* args, std::size_t argCount);
