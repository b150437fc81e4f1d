// How a contact's number and name become a caller-directory entry.
#pragma once

#include <string>
#include <string_view>

#include "addressbook/Contact.h"

namespace addressbook {

// Why a number (or a whole contact) is not imported.
enum class SkipReason {
  None,
  NotDialable,   // letters, '*', '#', pauses, or nothing to dial
  TooLong,       // more digits than a directory entry holds
  Broken,        // a broken quoted-printable or UTF-8 sequence in the contact
  NoNumber,      // a contact without any number
  NoName,        // a contact without a name, a company or a full name
  Repeated,      // the number came earlier in the same file
  kCount
};

constexpr unsigned kDefaultOwnCountry = 49;
constexpr std::size_t kMaxEntryNumber = 21;  // characters of RufNrMuster
constexpr std::size_t kMaxEntryName = 26;    // characters of Name that Klingo.dat keeps

struct NumberResult {
  std::string number;  // the directory's form: digits only
  SkipReason reason = SkipReason::None;
};

// Blanks, dashes, dots, slashes and parentheses go; "+<country>" and "00<country>" become
// the national form with its leading 0 for the own country and "00<country>..." for others
// (a "(0)" after the country code is dropped); an extension written after a dash stays as
// digits. Anything else (a letter, '*', '#', ',') makes the number not dialable.
NumberResult NormalizeNumber(std::string_view raw, unsigned ownCountry);

// "Last, First" (or the whole name, or the company when there is no person), in the
// directory's code page, control characters and '|' replaced, cut to kMaxEntryName; a
// leading '<' of "<Anruf" becomes '\x8B' (such names are the program's own, never stored).
// Empty when the contact has no name at all.
std::string EntryName(const Contact& contact);

// A valid own country code: 1 to 3 digits, not beginning with 0. 0 when text is not one.
unsigned ParseCountryCode(std::string_view text);

}  // namespace addressbook
