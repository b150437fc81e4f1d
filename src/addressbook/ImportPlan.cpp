/*
 * Plans an import and carries it out in two separate steps. PreviewImport turns each contact into
 * one skipped item or one item per phone number, looks accepted numbers up in the directory and
 * counts the outcomes. ApplyImport works from those items alone, using the positions stored in
 * them, so the directory must not change in between.
 */
#include "addressbook/ImportPlan.h"

#include <cstring>
#include <unordered_map>

#include "monitor/CallerDirectory.h"

namespace addressbook {

namespace {

// The item is taken by value, so a caller can pass its base item and still use it afterwards.
void Skip(ImportPreview& p, PlanItem item, SkipReason reason) {
  item.state = ItemState::Skipped;
  item.reason = reason;
  ++p.skipped;
  ++p.skippedBy[static_cast<int>(reason)];
  p.items.push_back(std::move(item));
}

bool IsPattern(const char* text) { return std::strchr(text, '*') != nullptr; }

// The exact entry for the number: its own text, or the text with the one leading '0' the
// matching rule ignores added or taken away.
int ExistingEntry(const CallerDirectory& directory, const std::string& number) {
  int pos = directory.FindExactPattern(number.c_str());
  if (pos < 0 && number[0] == '0') pos = directory.FindExactPattern(number.c_str() + 1);
  // Stored "0451123" is found for "451123" here, and the reverse by the line above.
  if (pos < 0) pos = directory.FindExactPattern(("0" + number).c_str());
  return pos;
}

}  // namespace

const char* PhoneKindWord(PhoneKind kind) {
  switch (kind) {
    case PhoneKind::Home: return "home";
    case PhoneKind::Work: return "work";
    case PhoneKind::Cell: return "cell";
    case PhoneKind::Fax: return "fax";
    default: return "voice";
  }
}

ImportPreview PreviewImport(const CallerDirectory& directory, const AddressBook& book,
                            unsigned ownCountry) {
  ImportPreview p;
  std::unordered_map<std::string, std::size_t> seen;  // number -> item
  for (const Contact& c : book.contacts) {
    PlanItem base;
    base.name = EntryName(c);
    // The order of these checks decides the reason: a broken contact without numbers counts as
    // Broken, not NoNumber. Each check makes a single item, however many numbers the contact has.
    if (c.broken) {
      base.number = c.phones.empty() ? std::string() : c.phones[0].number;
      Skip(p, base, SkipReason::Broken);
      continue;
    }
    if (c.phones.empty()) {
      Skip(p, base, SkipReason::NoNumber);
      continue;
    }
    if (base.name.empty()) {
      base.number = c.phones[0].number;
      Skip(p, base, SkipReason::NoName);
      continue;
    }
    for (const ContactPhone& phone : c.phones) {
      PlanItem item = base;
      item.kind = phone.kind;
      const NumberResult n = NormalizeNumber(phone.number, ownCountry);
      if (n.reason != SkipReason::None) {
        item.number = phone.number;
        Skip(p, item, n.reason);
        continue;
      }
      item.number = n.number;
      // 0451123 and 451123 reach the same entry (the matching rule ignores one leading 0).
      const std::string key = n.number[0] == '0' ? n.number.substr(1) : n.number;
      // The first occurrence wins, also within one contact. Both "0451123" and "451123" have the
      // key "451123", so the second is Repeated even when its name differs. Numbers refused above
      // are not remembered.
      if (!seen.emplace(key, p.items.size()).second) {
        Skip(p, item, SkipReason::Repeated);
        continue;
      }
      item.position = ExistingEntry(directory, n.number);
      if (item.position < 0) {
        item.state = ItemState::New;
        ++p.added;
        // A '*' pattern earlier in the list wins over the entry appended at the end.
        const int first = directory.Find(n.number.c_str(), 1, 0);
        // Such a number counts in added as well; underPattern is an extra remark, not another
        // outcome.
        if (first >= 0 && IsPattern(directory.GetAt(static_cast<unsigned>(first)).RufNrMuster))
          ++p.underPattern;
      } else {
        const AnruferNamen& e = directory.GetAt(static_cast<unsigned>(item.position));
        // The comparison is exact, so a difference in case alone makes it OtherName.
        if (item.name == e.Name) {
          item.state = ItemState::Same;
          ++p.same;
        } else {
          item.state = ItemState::OtherName;
          item.existingName = e.Name;
          ++p.otherName;
        }
      }
      p.items.push_back(std::move(item));
    }
  }
  return p;
}

ApplyResult ApplyImport(CallerDirectory& directory, const ImportPreview& preview, bool takeTheirs) {
  ApplyResult r;
  // Every change goes into the list first; the index is built once at the end.
  AnruferNamenPtrDynaArray& entries = directory.Edit();
  for (const PlanItem& item : preview.items) {
    if (item.state == ItemState::OtherName && takeTheirs && item.position >= 0 &&
        static_cast<unsigned>(item.position) < entries.GetCount()) {
      AnruferNamen& e = entries.Item(static_cast<unsigned>(item.position));
      // Clearing first removes the tail of a longer old name. strncpy adds no zero after a name of
      // the full 26 characters, so the cleared rest of the field has to end it.
      std::memset(e.Name, 0, sizeof e.Name);
      std::strncpy(e.Name, item.name.c_str(), kMaxEntryName);
      ++r.renamed;
    }
  }
  for (const PlanItem& item : preview.items) {
    // Just the New items are added; Same and Skipped ones pass through both loops untouched.
    if (item.state != ItemState::New) continue;
    AnruferNamen e{};
    std::strncpy(e.RufNrMuster, item.number.c_str(), sizeof e.RufNrMuster - 1);
    std::strncpy(e.Name, item.name.c_str(), kMaxEntryName);
    e.Dienst = 0;
    e.ZusatzDienst = -1;
    e.Abweisen = 0;
    entries.Add(e);
    ++r.added;
  }
  directory.BuildIndex();
  // An import that altered nothing leaves the directory's changed mark alone.
  if (r.added > 0 || r.renamed > 0) directory.MarkChanged();
  return r;
}

}  // namespace addressbook
