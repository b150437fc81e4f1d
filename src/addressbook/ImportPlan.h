// What an import will do to the caller directory (the preview), and doing it (the apply).
#pragma once

#include <string>
#include <vector>

#include "addressbook/Contact.h"
#include "addressbook/EntryRules.h"

class CallerDirectory;

namespace addressbook {

enum class ItemState {
  New,        // the number is not in the directory: an entry is added
  Same,       // there with the same name: left alone
  OtherName,  // there with another name: the user chooses
  Skipped,
};

struct PlanItem {
  ItemState state = ItemState::New;
  SkipReason reason = SkipReason::None;
  std::string number;        // the directory's form (the raw text for a skipped number)
  std::string name;          // the entry's name (Windows-1252)
  std::string existingName;  // OtherName: the directory's name now
  PhoneKind kind = PhoneKind::Voice;
  int position = -1;         // Same / OtherName: the directory entry
};

struct ImportPreview {
  unsigned added = 0;
  unsigned same = 0;
  unsigned otherName = 0;
  unsigned skipped = 0;
  unsigned skippedBy[static_cast<int>(SkipReason::kCount)] = {};
  // New numbers behind a '*' pattern that comes first in the directory: that pattern's name
  // keeps showing for them.
  unsigned underPattern = 0;
  std::vector<PlanItem> items;  // in file order
};

// Compares the contacts with the directory; changes nothing.
ImportPreview PreviewImport(const CallerDirectory& directory, const AddressBook& book,
                            unsigned ownCountry);

struct ApplyResult {
  unsigned added = 0;
  unsigned renamed = 0;
};

// Applies the preview as one step: the new entries appended in file order (service 0, any
// additional service, no reject), and with takeTheirs the names of OtherName entries
// replaced; then the index is built once. The preview must have been made against this
// directory as it is now.
ApplyResult ApplyImport(CallerDirectory& directory, const ImportPreview& preview, bool takeTheirs);

const char* PhoneKindWord(PhoneKind kind);  // "home", "work", "cell", "fax", "voice"

}  // namespace addressbook
