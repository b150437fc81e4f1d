// CSV as address-book exports write it: a header naming the columns (webmail, mail-program
// and spreadsheet exports, English and German), comma, semicolon or tab separated, quoted
// fields with separators, doubled quotes and line breaks inside.
#include <string>
#include <vector>

#include "addressbook/AddressText.h"
#include "addressbook/Contact.h"

namespace addressbook {

namespace {

// A column left at None is read but its values are dropped.
enum class Role { None, Full, First, Last, Company, Phone, PhoneType };

struct Column {
  Role role = Role::None;
  PhoneKind kind = PhoneKind::Voice;
  // Index into the same record's fields; -1 when the kind comes from the header alone.
  int typeColumn = -1;  // a "Phone 1 - Type" column that names this value's kind
};

// Header names of the name columns (lower case). Headers are compared as UTF-8, so their
// letters beyond ASCII are written as UTF-8 bytes (string literals are in the code page).
struct NameColumn {
  const char* header;
  Role role;
};
// Compared with the whole header, so "company" is a name column while "company phone" goes on to
// the telephone test.
const NameColumn kNameColumns[] = {
    {"name", Role::Full},           {"display name", Role::Full},
    {"full name", Role::Full},      {"formatted name", Role::Full},
    {"anzeigename", Role::Full},    {"vollst\xC3\xA4" "ndiger name", Role::Full},
    {"first name", Role::First},    {"given name", Role::First},
    {"firstname", Role::First},     {"vorname", Role::First},
    {"last name", Role::Last},      {"family name", Role::Last},
    {"lastname", Role::Last},       {"surname", Role::Last},
    {"nachname", Role::Last},       {"company", Role::Company},
    {"organization", Role::Company}, {"organisation", Role::Company},
    {"organization 1 - name", Role::Company}, {"organisation 1 - name", Role::Company},
    {"organization name", Role::Company}, {"firma", Role::Company},
    {"unternehmen", Role::Company},
};

bool Has(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

// "tel" counts only as the whole header, since as a part it would also match "hotel".
bool PhoneHeader(const std::string& h) {
  return Has(h, "phone") || Has(h, "telefon") || Has(h, "tel.") || Has(h, "mobil") ||
         Has(h, "handy") || Has(h, "fax") || Has(h, "pager") || Has(h, "cell") || h == "tel";
}

// The order decides when several words occur: "work fax" is Fax, and "business mobile" is Cell. It
// expects lower case text. Text without a known word gives Voice.
PhoneKind KindFromText(const std::string& h) {
  if (Has(h, "fax")) return PhoneKind::Fax;
  if (Has(h, "mobil") || Has(h, "cell") || Has(h, "handy")) return PhoneKind::Cell;
  // The literal is split before "ft" because 'f' would otherwise be read as another digit of the
  // hexadecimal escape.
  if (Has(h, "business") || Has(h, "work") || Has(h, "gesch\xC3\xA4" "ft") || Has(h, "dienst") ||
      Has(h, "arbeit") || Has(h, "b\xC3\xBC" "ro") || Has(h, "company") || Has(h, "firma"))
    return PhoneKind::Work;
  if (Has(h, "home") || Has(h, "privat")) return PhoneKind::Home;
  return PhoneKind::Voice;
}

// The name table comes first, then the telephone words. "Phone 1 - Type" contains "phone" too, so
// the type test must come before the column is taken for a number.
Column Classify(const std::string& rawHeader) {
  const std::string h = LowerAscii(TrimBlanks(rawHeader));
  Column c;
  for (const NameColumn& n : kNameColumns) {
    if (h == n.header) {
      c.role = n.role;
      return c;
    }
  }
  if (PhoneHeader(h)) {
    if (Has(h, "type") || Has(h, "typ") || Has(h, "label")) {
      c.role = Role::PhoneType;
    } else {
      c.role = Role::Phone;
      c.kind = KindFromText(h);
    }
  }
  return c;
}

// Counts only in the first line and outside quotes: "Name;Phone, private;Fax" has two semicolons
// and one comma, hence ';'.
char FindSeparator(std::string_view text) {
  std::size_t counts[3] = {0, 0, 0};
  const char seps[3] = {',', ';', '\t'};
  bool quoted = false;
  for (char c : text) {
    // A doubled quote switches twice and so leaves the state as it was.
    if (c == '"') quoted = !quoted;
    if (!quoted && (c == '\n' || c == '\r')) break;
    for (int k = 0; k < 3; ++k) {
      if (!quoted && c == seps[k]) ++counts[k];
    }
  }
  int best = 0;
  for (int k = 1; k < 3; ++k) {
    // Only a higher count wins, so a tie goes to the earlier one, and a line without separators
    // gives the comma.
    if (counts[k] > counts[best]) best = k;
  }
  return seps[best];
}

// One record from text at *pos: fields, and whether a quote stayed open at the end.
bool NextRecord(std::string_view text, std::size_t* pos, char sep, std::vector<std::string>* fields,
                bool* open) {
  fields->clear();
  *open = false;
  std::size_t i = *pos;
  // False means the end of the text only. An empty line is a record with one empty field, which
  // the caller has to skip.
  if (i >= text.size()) return false;
  std::string field;
  bool quoted = false, wasQuoted = false;
  for (;;) {
    // A quote still open here has swallowed the rest of the text; the record is returned all the
    // same, with *open set for the caller.
    if (i >= text.size()) {
      *open = quoted;
      break;
    }
    const char c = text[i];
    if (quoted) {
      if (c == '"') {
        // Two quotes inside a quoted field stand for one, so the field goes on.
        if (i + 1 < text.size() && text[i + 1] == '"') {
          field.push_back('"');
          i += 2;
          continue;
        }
        // The field ends only at a separator or line end, so "a"b yields ab.
        quoted = false;
        ++i;
        continue;
      }
      field.push_back(c);
      ++i;
      continue;
    }
    // A quote opens a quoted field only when nothing but blanks precedes it; in 5" pipe it is an
    // ordinary character.
    if (c == '"' && TrimBlanks(field).empty()) {
      quoted = wasQuoted = true;
      field.clear();
      ++i;
      continue;
    }
    if (c == sep) {
      // Blanks inside quotes belong to the value, so only fields without quotes are trimmed.
      fields->push_back(wasQuoted ? field : std::string(TrimBlanks(field)));
      field.clear();
      wasQuoted = false;
      ++i;
      continue;
    }
    if (c == '\r' || c == '\n') {
      ++i;
      // CR LF is passed as one line end; otherwise the LF would give an extra empty record.
      if (c == '\r' && i < text.size() && text[i] == '\n') ++i;
      break;
    }
    field.push_back(c);
    ++i;
  }
  // The loop stores a field only at a separator, so the last one is added here.
  fields->push_back(wasQuoted ? field : std::string(TrimBlanks(field)));
  *pos = i;
  return true;
}

// A Google-style value may hold several numbers: "+49 451 1 ::: +49 170 2".
void AddNumbers(Contact& c, const std::string& value, PhoneKind kind) {
  std::size_t start = 0;
  for (;;) {
    // Without ":::" the whole value is one number. Empty pieces between separators add nothing.
    const std::size_t sep = value.find(":::", start);
    const std::string one(TrimBlanks(std::string_view(value).substr(
        start, sep == std::string::npos ? std::string::npos : sep - start)));
    if (!one.empty()) c.phones.push_back(ContactPhone{one, kind});
    if (sep == std::string::npos) break;
    start = sep + 3;
  }
}

}  // namespace

// Settles the character set, then the separator, then the meaning of the columns from the first
// record, and only then reads contacts. Each step relies on the one before it.
AddressBook ParseCsv(std::string_view data) {
  AddressBook book;
  book.format = "CSV";
  bool utf8 = false;
  if (data.size() >= 3 && data.compare(0, 3, "\xEF\xBB\xBF") == 0) {
    data.remove_prefix(3);
    utf8 = true;
  } else {
    utf8 = LooksLikeUtf8(data);
  }
  std::string converted;
  if (!utf8) {
    // data becomes a view of converted, which therefore has to live until the end of the function.
    converted = Cp1252ToUtf8(data);
    data = converted;
  }
  book.format += utf8 ? " UTF-8" : " Windows-1252";

  char sep;
  std::size_t pos = 0;
  // Spreadsheets may name the separator in a first line of its own: "sep=;".
  if (StartsWithNoCase(data, "sep=") && data.size() > 4 && data[4] != '\r' && data[4] != '\n') {
    // The named separator is used without counting, and the header is read from after that line.
    sep = data[4];
    pos = 5;
    while (pos < data.size() && (data[pos] == '\r' || data[pos] == '\n')) ++pos;
  } else {
    sep = FindSeparator(data);
  }
  std::vector<std::string> fields;
  bool open = false;
  if (!NextRecord(data, &pos, sep, &fields, &open)) {
    book.problem = FileProblem::NoHeader;
    return book;
  }
  std::vector<Column> columns;
  bool anyName = false, anyPhone = false;
  int lastType = -1;
  for (std::size_t k = 0; k < fields.size(); ++k) {
    Column c = Classify(fields[k]);
    if (c.role == Role::PhoneType) lastType = static_cast<int>(k);
    if (c.role == Role::Phone) {
      // The type column must stand directly before: with the type in column 3, only a number in
      // column 4 uses it.
      anyPhone = true;
      // "Phone 1 - Value" takes its kind from the "Phone 1 - Type" column before it.
      if (lastType >= 0 && lastType + 1 == static_cast<int>(k)) c.typeColumn = lastType;
    }
    if (c.role == Role::Full || c.role == Role::First || c.role == Role::Last ||
        c.role == Role::Company)
      anyName = true;
    columns.push_back(c);
  }
  // At least one name column, a company counting as one, and one telephone column are needed;
  // otherwise the first record is not taken as a header.
  if (!anyName || !anyPhone) {
    book.problem = FileProblem::NoHeader;
    return book;
  }
  while (NextRecord(data, &pos, sep, &fields, &open)) {
    bool empty = true;
    for (const std::string& f : fields) empty = empty && f.empty();
    // Blank lines and rows of bare separators are no contacts, but an open quote is kept so that
    // it counts as broken.
    if (empty && !open) continue;
    Contact c;
    c.broken = open;
    // Fields beyond the header's columns are ignored, and a short record leaves the remaining
    // parts empty.
    for (std::size_t k = 0; k < fields.size() && k < columns.size(); ++k) {
      const std::string& f = fields[k];
      if (f.empty()) continue;
      // Possible even in a file taken as UTF-8, because LooksLikeUtf8 tolerates some broken
      // sequences. The good fields are still stored.
      if (!IsValidUtf8(f)) {
        c.broken = true;
        continue;
      }
      switch (columns[k].role) {
        case Role::Full: c.formatted = f; break;
        case Role::First: c.given = f; break;
        case Role::Last: c.family = f; break;
        case Role::Company: c.org = f; break;
        case Role::Phone: {
          PhoneKind kind = columns[k].kind;
          const int t = columns[k].typeColumn;
          // A filled type cell replaces the header's kind, even when its word is unknown and gives
          // Voice.
          if (t >= 0 && static_cast<std::size_t>(t) < fields.size() && !fields[t].empty())
            kind = KindFromText(LowerAscii(fields[t]));
          AddNumbers(c, f, kind);
          break;
        }
        default: break;
      }
    }
    // A contact without any number is added too.
    book.contacts.push_back(c);
  }
  if (book.contacts.empty()) book.problem = FileProblem::NoContacts;
  return book;
}

// Tests size, UTF-16, binary content and emptiness in this order before choosing a parser. UTF-16
// must be converted before the NUL test, as its ASCII characters contain zero bytes.
AddressBook ParseAddressBook(std::string_view data) {
  AddressBook book;
  if (data.size() > kMaxAddressFileSize) {
    book.problem = FileProblem::TooLarge;
    return book;
  }
  std::string wide;
  if (data.size() >= 2 && (data.compare(0, 2, "\xFF\xFE") == 0 || data.compare(0, 2, "\xFE\xFF") == 0)) {
    if (!Utf16ToUtf8(data.substr(2), data[0] == '\xFE', &wide)) {
      book.problem = FileProblem::Binary;
      return book;
    }
    // With the mark in front, ParseCsv takes the converted text as UTF-8 instead of guessing. wide
    // must outlive the parsing, since data now points into it.
    wide.insert(0, "\xEF\xBB\xBF");
    data = wide;
  }
  // A text file has no NUL and few control characters besides tabs and line ends.
  std::size_t controls = 0;
  for (char ch : data) {
    const unsigned char b = static_cast<unsigned char>(ch);
    if (b == 0) {
      book.problem = FileProblem::Binary;
      return book;
    }
    if (b < 0x20 && b != '\t' && b != '\r' && b != '\n' && b != '\f' && b != 0x1A) ++controls;
  }
  // More than one in a hundred is too many: 2 in 150 bytes is refused, 1 in 100 still passes.
  if (controls * 100 > data.size()) {
    book.problem = FileProblem::Binary;
    return book;
  }
  std::string_view start = data;
  // start serves only to recognise the format; the parser gets data with its byte-order mark.
  if (start.size() >= 3 && start.compare(0, 3, "\xEF\xBB\xBF") == 0) start.remove_prefix(3);
  while (!start.empty() && (start[0] == ' ' || start[0] == '\t' || start[0] == '\r' || start[0] == '\n'))
    start.remove_prefix(1);
  if (start.empty()) {
    book.problem = FileProblem::NoContacts;
    return book;
  }
  // Whatever does not begin as a vCard is tried as CSV, whose header test then refuses other text.
  if (StartsWithNoCase(start, "BEGIN:VCARD")) return ParseVCards(data);
  return ParseCsv(data);
}

}  // namespace addressbook
