/*
 * Builds the export as one text in memory, vCard or CSV, and leaves the writing of a file to the
 * caller. Each directory entry is tested first, and one that fails is only counted. The name of an
 * entry that passes is turned into UTF-8 before it is quoted or folded, since the folding looks
 * for UTF-8 character borders. The two counts together equal the number of entries.
 */
#include "addressbook/AddressExport.h"

#include <cstring>

#include "addressbook/AddressText.h"
#include "monitor/CallerDirectory.h"

namespace addressbook {

namespace {

// A single character outside 0-9 refuses the pattern, a leading '+' included, and so does an empty
// pattern.
bool PlainNumber(const char* pattern) {
  if (*pattern == '\0') return false;
  for (const char* p = pattern; *p; ++p) {
    if (*p < '0' || *p > '9') return false;
  }
  return true;
}

// A bare ';' would begin another part of N, so "A;B" becomes "A\;B".
std::string EscapeVCardText(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\\' || c == ',' || c == ';') out.push_back('\\');
    out.push_back(c);
  }
  return out;
}

// A content line folded after at most 75 octets, never inside a UTF-8 character.
void AppendFolded(std::string& out, const std::string& line) {
  std::size_t start = 0, width = 75;
  while (line.size() - start > width) {
    // A two-byte character at octets 74 and 75 (from 0) moves the cut back to 74, its lead byte.
    std::size_t cut = start + width;
    while (cut > start && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80) --cut;
    out.append(line, start, cut - start);
    out += "\r\n ";
    start = cut;
    width = 74;  // the blank that begins a continuation counts
  }
  out.append(line, start, std::string::npos);
  out += "\r\n";
}

std::string CsvField(const std::string& text) {
  // Text without separator, quote or line break stays bare; a"b becomes "a""b".
  if (text.find_first_of(",;\"\r\n") == std::string::npos) return text;
  std::string out = "\"";
  for (char c : text) {
    if (c == '"') out.push_back('"');
    out.push_back(c);
  }
  return out + "\"";
}

}  // namespace

ExportResult ExportDirectory(const CallerDirectory& directory, ExportFormat format) {
  ExportResult r;
  // The byte-order mark lets ParseCsv take the text as UTF-8 without guessing.
  if (format == ExportFormat::Csv) r.text = "\xEF\xBB\xBFName,Phone\r\n";
  for (unsigned i = 0; i < directory.GetCount(); ++i) {
    const AnruferNamen& e = directory.GetAt(i);
    if (!PlainNumber(e.RufNrMuster) || std::strncmp(e.Name, "<Anruf", 6) == 0) {
      ++r.leftOut;
      continue;
    }
    // The length is bounded by the array, so a name that fills it needs no terminator.
    const std::string name = DirectoryTextToUtf8(std::string(e.Name, strnlen(e.Name, sizeof e.Name)));
    if (format == ExportFormat::Csv) {
      r.text += CsvField(name) + "," + e.RufNrMuster + "\r\n";
    } else {
      // "Last, First" goes into N as its two parts, so that N and FN say the same.
      std::string family = name, given;
      const std::size_t comma = name.find(", ");
      // Only the first ", " splits; without one the whole name is the family part.
      if (comma != std::string::npos) {
        family = name.substr(0, comma);
        given = name.substr(comma + 2);
      }
      r.text += "BEGIN:VCARD\r\nVERSION:3.0\r\n";
      AppendFolded(r.text, "FN:" + EscapeVCardText(name));
      AppendFolded(r.text, "N:" + EscapeVCardText(family) + ";" + EscapeVCardText(given) + ";;;");
      r.text += std::string("TEL;TYPE=VOICE:") + e.RufNrMuster + "\r\nEND:VCARD\r\n";
    }
    ++r.written;
  }
  return r;
}

}  // namespace addressbook
