// Rules of the caller-name dialogs that need no window: the line of a directory entry, the
// service text and its parsing, the '*' rules of both dialogs, what Klingo.dat can hold, the
// selection after a delete, and the notes file Klingo.txt.
#pragma once

#include <cstdint>
#include <string>

#include "dialogs/ServiceText.h"
#include "monitor/AnruferEintrag.h"
#include "monitor/AnruferNamen.h"
#include "monitor/MSNzuKurzBez.h"

// A line of the directory list: the pattern in a column of 21 characters (28 in the large
// mode), the reject mark ('X' or a blank), a blank and the name.
std::string DirectoryEntryLine(const AnruferNamen& entry, bool largeMode);

// The service field of a directory entry is shown by ServiceText.
// Only digits and '/' (an empty text passes).
bool DirectoryServiceValid(const std::string& text);
// Dienst 0 and ZusatzDienst -1 to start with; "a/b" gives Dienst a and, when a is not 0,
// ZusatzDienst b; a text without '/' is read whole as Dienst. What cannot be read keeps its
// starting value.
void ParseDirectoryService(const std::string& text, std::int32_t* dienst, std::int32_t* zusatzDienst);

// The '*' rule of the one-caller dialog: no '*', or the first '*' is the last character.
bool WildcardAtEnd(const std::string& number);
// The '*' rule of the directory dialog: the first '*' is the last character or is followed
// by a blank (the number is kept as typed, trailing blank included).
bool WildcardAtEndOrBlank(const std::string& number);

// What Klingo.dat cannot hold as typed. A '|' separates the fields of every record, so no
// text of a record may contain one; a directory line whose pattern begins with '#', '$' or
// '@' would be read back as a setting or an own number.
bool HoldsFieldSeparator(const std::string& text);
bool PatternLooksLikeSetting(const std::string& pattern);
// Directory entries whose name begins with "<Anruf" are the program's own and never written.
bool NameKeptOutOfFile(const std::string& name);

// Which line is selected after line `deleted` went and `countAfter` lines are left: the same
// position, or the new last line when the last one went; -1 when the list is empty.
int SelectionAfterDelete(int deleted, int countAfter);

// Formats a language text with integer conversions only: "%d", "%X", "%x" with an optional
// '0' or '-' flag and a width ("%02X"), and "%%"; each conversion takes the next value.
// Anything else is copied as it is, so an unusual text cannot read values that were not given.
std::string FormatNumbers(const std::string& format, const long* values, std::size_t count);

// A language text with one "%s" filled in (other conversions are copied as they are).
std::string FillText(const std::string& format, const std::string& value);

// The dialog's "call to" text: a called number of two or more characters as it is, one
// character through eazFormat ("EAZ: %s"), none as "???".
std::string CalledNumberText(const char* gerufen, const std::string& eazFormat);

// The settings the notes line depends on.
struct NoteSettings {
  bool showCalledNumber;
  bool serviceInList;
  const MSNzuKurzBezPtrDynaArray* ownNumbers;  // may be null; not owned
};

// The caller column of a note: RufNr; with showCalledNumber and a called number, "->" and
// the own number's short name (or the called number); with serviceInList " @" and Dienst.
std::string NoteCallerColumn(const AnruferEintrag& call, const NoteSettings& settings);

// The texts of one note: the header of a new file, the line format (">>> %-24s %-24s %s\r\n")
// and the time format ("%H:%M  %m/%d/%y").
struct NoteTexts {
  std::string header;
  std::string lineFormat;
  std::string timeFormat;
};

// Everything the note adds to the file: the header when the file is new, the caller line
// with the call's (new) name and its time in local time, and the note as typed with CR LF.
std::string NoteRecord(const AnruferEintrag& call, const std::string& note, const NoteSettings& settings,
                       const NoteTexts& texts, bool newFile);

// Appends the note to the notes file at path (created when missing). False when the file
// could not be opened or not every byte was written: the caller must not count the note as
// kept.
bool AppendNote(const std::string& path, const AnruferEintrag& call, const std::string& note,
                const NoteSettings& settings, const NoteTexts& texts);
