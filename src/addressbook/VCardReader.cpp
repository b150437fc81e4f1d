// vCard 2.1, 3.0 and 4.0: folded lines, 2.1's quoted-printable with its soft line breaks,
// the type words of each version, CHARSET parameters, and the text escapes.
#include <string>
#include <vector>

#include "addressbook/AddressText.h"
#include "addressbook/Contact.h"

namespace addressbook {

namespace {

struct Property {
  std::string name;                 // upper case, without a group
  std::vector<std::string> params;  // "KEY=value" or a bare 2.1 word, upper-cased keys
  std::string value;                // raw
};

bool IsQuotedPrintable(std::string_view head) {
  return LowerAscii(head).find("quoted-printable") != std::string::npos;
}

// Where the property's name and parameters end: the first ':' outside double quotes.
std::size_t ValueColon(std::string_view line) {
  bool quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '"') quoted = !quoted;
    if (line[i] == ':' && !quoted) return i;
  }
  return std::string_view::npos;
}

// The logical lines: folded lines (a line that begins with a blank or a tab continues the
// one before) and quoted-printable soft line breaks ('=' at the end) joined.
std::vector<std::string> LogicalLines(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t i = 0;
  bool softBreak = false;
  for (;;) {
    std::size_t end = i;
    while (end < text.size() && text[end] != '\r' && text[end] != '\n') ++end;
    std::string_view line = text.substr(i, end - i);
    const bool folded = !lines.empty() && !line.empty() && (line[0] == ' ' || line[0] == '\t');
    bool changed = false;
    if (softBreak || folded) {
      // After a soft line break the next line is value as it stands, blanks included.
      if (folded && !softBreak) line.remove_prefix(1);
      lines.back().append(line);
      changed = !line.empty() || folded;
    } else if (!line.empty()) {
      lines.emplace_back(line);
      changed = true;
    }
    softBreak = false;
    if (changed) {
      const std::string& cur = lines.back();
      const std::size_t colon = ValueColon(cur);
      if (!cur.empty() && cur.back() == '=' && colon != std::string::npos &&
          IsQuotedPrintable(std::string_view(cur).substr(0, colon))) {
        lines.back().pop_back();
        softBreak = true;
      }
    }
    if (end >= text.size()) break;
    if (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ++end;
    i = end + 1;
  }
  return lines;
}

bool ParseProperty(const std::string& line, Property* p) {
  const std::size_t colon = ValueColon(line);
  if (colon == std::string::npos) return false;
  std::string_view head(line.data(), colon);
  p->value = line.substr(colon + 1);
  p->params.clear();
  // split the head at ';' outside quotes
  std::vector<std::string> parts;
  std::string cur;
  bool quoted = false;
  for (char c : head) {
    if (c == '"') {
      quoted = !quoted;
      continue;
    }
    if (c == ';' && !quoted) {
      parts.push_back(cur);
      cur.clear();
    } else {
      cur.push_back(c);
    }
  }
  parts.push_back(cur);
  std::string name = parts[0];
  const std::size_t dot = name.rfind('.');
  if (dot != std::string::npos) name = name.substr(dot + 1);
  for (char& c : name) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  p->name = name;
  for (std::size_t k = 1; k < parts.size(); ++k) {
    std::string param = std::string(TrimBlanks(parts[k]));
    const std::size_t eq = param.find('=');
    std::string key = LowerAscii(eq == std::string::npos ? param : param.substr(0, eq));
    p->params.push_back(eq == std::string::npos ? key : key + "=" + param.substr(eq + 1));
  }
  return true;
}

// The value of parameter key (lower case), or empty.
std::string Param(const Property& p, const char* key) {
  const std::string prefix = std::string(key) + "=";
  for (const std::string& param : p.params) {
    if (param.compare(0, prefix.size(), prefix) == 0) return param.substr(prefix.size());
  }
  return std::string();
}

// Every type word: 2.1's bare words and the comma lists of TYPE=.
std::vector<std::string> TypeWords(const Property& p) {
  std::vector<std::string> words;
  for (const std::string& param : p.params) {
    std::string list;
    if (param.find('=') == std::string::npos) {
      list = param;
    } else if (param.compare(0, 5, "type=") == 0) {
      list = param.substr(5);
    } else {
      continue;
    }
    std::size_t start = 0;
    for (;;) {
      const std::size_t comma = list.find(',', start);
      words.push_back(LowerAscii(TrimBlanks(std::string_view(list).substr(
          start, comma == std::string::npos ? std::string::npos : comma - start))));
      if (comma == std::string::npos) break;
      start = comma + 1;
    }
  }
  return words;
}

PhoneKind KindOf(const Property& p) {
  bool home = false, work = false, cell = false, fax = false;
  for (const std::string& w : TypeWords(p)) {
    if (w == "fax") fax = true;
    if (w == "cell" || w == "mobile") cell = true;
    if (w == "work") work = true;
    if (w == "home") home = true;
  }
  if (fax) return PhoneKind::Fax;
  if (cell) return PhoneKind::Cell;
  if (work) return PhoneKind::Work;
  if (home) return PhoneKind::Home;
  return PhoneKind::Voice;
}

// The value as UTF-8 text: quoted-printable decoded, the character set applied. False on a
// broken sequence.
bool DecodeValue(const Property& p, bool defaultUtf8, std::string* out) {
  std::string raw = p.value;
  std::string encoding = LowerAscii(Param(p, "encoding"));
  bool qp = encoding == "quoted-printable";
  for (const std::string& param : p.params) {
    if (param == "quoted-printable") qp = true;
  }
  if (qp) {
    std::string decoded;
    if (!DecodeQuotedPrintable(raw, &decoded)) return false;
    raw.swap(decoded);
  }
  // UTF-8 when the card or the file says so: then a broken sequence is a fault. Otherwise
  // what reads as UTF-8 is taken as such, and the rest is the Windows code page (2.1 cards
  // of the time write Latin-1 without saying so).
  const std::string charset = LowerAscii(Param(p, "charset"));
  bool utf8 = defaultUtf8;
  if (charset == "utf-8" || charset == "utf8") utf8 = true;
  const bool codePage = charset == "iso-8859-1" || charset == "iso-8859-15" ||
                        charset == "windows-1252" || charset == "latin1" || charset == "cp1252";
  if (codePage) {
    *out = Cp1252ToUtf8(raw);
  } else if (IsValidUtf8(raw)) {
    *out = raw;
  } else if (utf8) {
    return false;
  } else {
    *out = Cp1252ToUtf8(raw);
  }
  return true;
}

// The components of a structured value (N, ORG), split at unescaped ';', with the escapes
// \\ \, \; \n and \N resolved and a comma list joined with blanks.
std::vector<std::string> Components(std::string_view value) {
  std::vector<std::string> parts(1);
  for (std::size_t i = 0; i < value.size(); ++i) {
    const char c = value[i];
    if (c == '\\' && i + 1 < value.size()) {
      const char n = value[++i];
      parts.back().push_back(n == 'n' || n == 'N' ? '\n' : n);
    } else if (c == ';') {
      parts.emplace_back();
    } else if (c == ',') {
      parts.back().push_back(' ');
    } else {
      parts.back().push_back(c);
    }
  }
  for (std::string& s : parts) s = std::string(TrimBlanks(s));
  return parts;
}

std::string Unescape(std::string_view value) {
  std::string out;
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (value[i] == '\\' && i + 1 < value.size()) {
      const char n = value[++i];
      out.push_back(n == 'n' || n == 'N' ? '\n' : n);
    } else {
      out.push_back(value[i]);
    }
  }
  return std::string(TrimBlanks(out));
}

// A TEL value: 4.0's tel: URI with its ;ext= (the extension's digits follow the number).
std::string TelNumber(std::string_view value) {
  value = TrimBlanks(value);
  if (!StartsWithNoCase(value, "tel:")) return std::string(value);
  value.remove_prefix(4);
  std::string number;
  std::string ext;
  std::size_t semi = value.find(';');
  number = std::string(value.substr(0, semi));
  while (semi != std::string_view::npos) {
    const std::size_t next = value.find(';', semi + 1);
    std::string_view param = value.substr(semi + 1, next == std::string_view::npos ? std::string_view::npos : next - semi - 1);
    if (StartsWithNoCase(param, "ext=")) ext = std::string(param.substr(4));
    semi = next;
  }
  if (!ext.empty()) number += "-" + ext;
  return number;
}

}  // namespace

AddressBook ParseVCards(std::string_view data) {
  AddressBook book;
  bool utf8File = LooksLikeUtf8(data) && HasMultiByteUtf8(data);
  if (data.size() >= 3 && data.compare(0, 3, "\xEF\xBB\xBF") == 0) {
    data.remove_prefix(3);
    utf8File = true;
  }
  bool inCard = false;
  Contact card;
  std::string version;
  std::vector<std::string> versions;
  Property p;
  for (const std::string& line : LogicalLines(data)) {
    if (!ParseProperty(line, &p)) continue;
    if (p.name == "BEGIN" && EqualsNoCase(TrimBlanks(p.value), "VCARD")) {
      inCard = true;
      card = Contact();
      version.clear();
      continue;
    }
    if (!inCard) continue;
    if (p.name == "END" && EqualsNoCase(TrimBlanks(p.value), "VCARD")) {
      book.contacts.push_back(card);
      bool seen = false;
      for (const std::string& v : versions) seen = seen || v == version;
      if (!seen && !version.empty()) versions.push_back(version);
      inCard = false;
      continue;
    }
    if (p.name == "VERSION") {
      version = std::string(TrimBlanks(p.value));
      continue;
    }
    if (p.name != "FN" && p.name != "N" && p.name != "ORG" && p.name != "TEL") continue;
    std::string value;
    if (!DecodeValue(p, utf8File || version == "4.0", &value)) {
      card.broken = true;
      continue;
    }
    if (p.name == "FN") {
      card.formatted = Unescape(value);
    } else if (p.name == "N") {
      const std::vector<std::string> parts = Components(value);
      card.family = parts[0];
      card.given = parts.size() > 1 ? parts[1] : std::string();
    } else if (p.name == "ORG") {
      card.org = Components(value)[0];
    } else {
      card.phones.push_back(ContactPhone{TelNumber(value), KindOf(p)});
    }
  }
  book.format = "vCard";
  for (std::size_t k = 0; k < versions.size(); ++k) book.format += (k ? ", " : " ") + versions[k];
  if (book.contacts.empty()) book.problem = FileProblem::NoContacts;
  return book;
}

}  // namespace addressbook
