/*
 * Turns directory entries, service numbers and call notes into text, and checks typed input before
 * it is stored. The input checks are pure tests on a string and keep no state. A note flows inward
 * through three functions: AppendNote opens the file and asks NoteRecord for the whole record,
 * which in turn takes its first column from NoteCallerColumn. Language texts are filled in by
 * FormatNumbers or FormatText, so typed text is only ever a value and never the format.
 */
#include "dialogs/CallerDialogRules.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "actions/ActionMatch.h"
#include "app/SmallFile.h"
#include "monitor/OwnNumbers.h"
#include "util/Clock.h"
#include "util/FieldText.h"

namespace {

// The decimal number at the start of text (after blanks, with a sign), as sscanf("%d")
// reads it; false when there is none.
bool ReadDecimal(const std::string& text, std::int32_t* value) {
  int v = 0;
  // The target is written only after a successful read, so the caller's preset default survives an
  // empty or unreadable text.
  if (std::sscanf(text.c_str(), "%d", &v) != 1) return false;
  *value = v;
  return true;
}

}  // namespace

std::string DirectoryEntryLine(const AnruferNamen& entry, bool largeMode) {
  return PadRight(Field(entry.RufNrMuster), largeMode ? 28 : 21) + (entry.Abweisen ? "X" : " ") + " " +
         Field(entry.Name);
}

bool DirectoryServiceValid(const std::string& text) {
  // Only the characters are checked, not their order or number, so "1//2" passes too. The cast
  // matters because isdigit is undefined for negative char values.
  for (char c : text)
    if (!std::isdigit(static_cast<unsigned char>(c)) && c != '/') return false;
  return true;
}

// "7/1" gives 7 and 1, "7" and "7/" give 7 and -1, and "0/5" gives 0 and -1 because the second
// part is read only after a non-zero first one.
void ParseDirectoryService(const std::string& text, std::int32_t* dienst, std::int32_t* zusatzDienst) {
  *dienst = 0;
  *zusatzDienst = -1;
  const std::size_t slash = text.find('/');
  if (slash == std::string::npos) {
    ReadDecimal(text, dienst);
    return;
  }
  ReadDecimal(text.substr(0, slash), dienst);
  if (*dienst != 0) ReadDecimal(text.substr(slash + 1), zusatzDienst);
}

bool WildcardAtEnd(const std::string& number) {
  const std::size_t star = number.find('*');
  // find returns the first star, so a second one is refused: in "12**" it is at 2, and 3 is not
  // the size 4.
  return star == std::string::npos || star + 1 == number.size();
}

bool WildcardAtEndOrBlank(const std::string& number) {
  const std::size_t star = number.find('*');
  // The size test must come before the index: it ensures that a character follows the star.
  return star == std::string::npos || star + 1 == number.size() || number[star + 1] == ' ';
}

bool HoldsFieldSeparator(const std::string& text) { return text.find('|') != std::string::npos; }

bool PatternLooksLikeSetting(const std::string& pattern) {
  return !pattern.empty() && (pattern[0] == '#' || pattern[0] == '$' || pattern[0] == '@');
}

// compare clamps the length, so a shorter name is simply unequal; the bare "<Anruf" matches.
bool NameKeptOutOfFile(const std::string& name) { return name.compare(0, 6, "<Anruf") == 0; }

int SelectionAfterDelete(int deleted, int countAfter) {
  if (countAfter <= 0) return -1;
  if (deleted < 0) return 0;
  return deleted < countAfter ? deleted : countAfter - 1;
}

// Each accepted conversion is rebuilt from checked characters before snprintf sees it. For
// example, "%02X" with 7 becomes "%02lX" and gives "07"; the added l matches the long values.
std::string FormatNumbers(const std::string& format, const long* values, std::size_t count) {
  std::string out;
  std::size_t next = 0;
  for (std::size_t i = 0; i < format.size(); ++i) {
    if (format[i] != '%') {
      out += format[i];
      continue;
    }
    if (i + 1 < format.size() && format[i + 1] == '%') {
      out += '%';
      ++i;
      continue;
    }
    // %[0-][width](d|X|x)
    std::size_t j = i + 1;
    std::string conversion = "%";
    if (j < format.size() && (format[j] == '0' || format[j] == '-')) conversion += format[j++];
    std::size_t widthStart = j;
    // At most three width digits are taken. With a fourth, the character at j is still a digit, so
    // the text is not treated as a conversion.
    while (j < format.size() && j - widthStart < 3 && std::isdigit(static_cast<unsigned char>(format[j])))
      conversion += format[j++];
    if (j < format.size() && (format[j] == 'd' || format[j] == 'X' || format[j] == 'x') && next < count) {
      char buf[64];
      const long v = values[next++];
      if (format[j] == 'd') {
        conversion += "ld";
        // snprintf cuts at the buffer, so even a width of 999 yields no more than 63 characters.
        std::snprintf(buf, sizeof buf, conversion.c_str(), v);
      } else {
        conversion += format[j] == 'X' ? "lX" : "lx";
        std::snprintf(buf, sizeof buf, conversion.c_str(), static_cast<unsigned long>(v));
      }
      out += buf;
      i = j;
      continue;
    }
    // Only the percent sign is copied and i stays on it, so the following characters pass through
    // the loop as plain text. This also happens once the values are used up.
    out += '%';  // not a conversion we fill in: copied as it is
  }
  return out;
}

std::string FillText(const std::string& format, const std::string& value) {
  const char* args[] = {value.c_str()};
  return FormatText(format.c_str(), args, 1);
}

std::string CalledNumberText(const char* gerufen, const std::string& eazFormat) {
  const std::string called = gerufen != nullptr ? gerufen : "";
  if (called.size() >= 2) return called;
  if (called.empty()) return "???";
  return FillText(eazFormat, called);
}

std::string NoteCallerColumn(const AnruferEintrag& call, const NoteSettings& settings) {
  std::string column = Field(call.RufNr);
  const std::string gerufen = Field(call.Gerufen);
  if (settings.showCalledNumber && !gerufen.empty()) {
    // Without a list, or when the number is not found in it, own stays null and the called number
    // itself is shown.
    const MSNzuKurzBez* own =
        settings.ownNumbers != nullptr ? FindOwnNumber(*settings.ownNumbers, gerufen.c_str(), call.Dienst) : nullptr;
    column += "->" + (own != nullptr ? Field(own->KurzBez) : gerufen);
  }
  if (settings.serviceInList) column += " @" + std::to_string(call.Dienst);
  return column;
}

std::string NoteRecord(const AnruferEintrag& call, const std::string& note, const NoteSettings& settings,
                       const NoteTexts& texts, bool newFile) {
  std::string record = newFile ? texts.header : std::string();
  char when[100] = "";
  const std::tm local = LocalTime(static_cast<std::time_t>(call.Zeit));
  // strftime leaves the buffer undefined when it returns 0, so it is reset to an empty string
  // before being used as an argument.
  if (texts.timeFormat.empty() || std::strftime(when, sizeof when, texts.timeFormat.c_str(), &local) == 0)
    when[0] = '\0';
  const std::string column = NoteCallerColumn(call, settings);
  const std::string name = Field(call.Name);
  const char* args[] = {column.c_str(), name.c_str(), when};
  record += FormatText(texts.lineFormat.c_str(), args, 3);
  // the note is text, never a format
  record += note + "\r\n";
  return record;
}

bool AppendNote(const std::string& path, const AnruferEintrag& call, const std::string& note,
                const NoteSettings& settings, const NoteTexts& texts) {
  // This must be asked before the file is opened, because opening creates a missing file and the
  // header would then never be written.
  const bool existed = SmallFile::Exists(path.c_str());
  SmallFile file(path.c_str(), SmallFile::ModeAppend);
  if (!file.IsOpen()) return false;
  const std::string record = NoteRecord(call, note, settings, texts, !existed);
  bool ok = record.empty() ||
            file.Write(record.data(), static_cast<unsigned>(record.size())) == static_cast<int>(record.size());
  // Close stands first so that it runs even after a failed write; a failing Close also makes the
  // result false.
  ok = file.Close() && ok;
  return ok;
}
