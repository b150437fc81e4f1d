// A contact as an address-book file gives it, before it becomes directory entries: the parts
// of its name and its telephone numbers with their kinds. Texts are UTF-8.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace addressbook {

enum class PhoneKind { Voice, Home, Work, Cell, Fax };

struct ContactPhone {
  std::string number;  // as written in the file
  PhoneKind kind = PhoneKind::Voice;
};

struct Contact {
  std::string formatted;  // the whole name (vCard FN, a CSV "Name" column)
  std::string family;
  std::string given;
  std::string org;
  std::vector<ContactPhone> phones;
  // A broken quoted-printable or UTF-8 sequence in one of its values: the contact is
  // skipped and counted, the rest of the file is imported.
  bool broken = false;
};

// Why an address-book file as a whole is refused (nothing is imported).
enum class FileProblem {
  None,
  Unreadable,   // cannot be opened or read
  TooLarge,     // over kMaxAddressFileSize
  Binary,       // not a text file
  NoHeader,     // a CSV file without a header the import understands
  NoContacts,   // a vCard or CSV file without a single contact
};

constexpr std::size_t kMaxAddressFileSize = 16u * 1024u * 1024u;

struct AddressBook {
  FileProblem problem = FileProblem::None;
  std::string format;  // "vCard 2.1", "vCard 3.0, 4.0", "CSV" ... for the preview
  std::vector<Contact> contacts;
};

// Reads a whole file's bytes: vCard or CSV, found from the content.
AddressBook ParseAddressBook(std::string_view data);
AddressBook ParseVCards(std::string_view utf8OrRaw);
AddressBook ParseCsv(std::string_view data);

}  // namespace addressbook
