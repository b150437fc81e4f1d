/*
 * Turns the answer D-Info leaves in its file into the texts of the result dialog, and holds the
 * decisions around a query. ParseDInfoAnswer takes the first two lines, converts the second from
 * code page 850, cuts it at its semicolons and joins the fields into six texts; damaged data ends
 * as a plain miss. After a miss DInfoNextQuery gives the next number and raises the attempt count
 * that DInfoShowResult tests. No state is kept between calls, and the CD check reaches files
 * through the reader function it is given.
 */
#include "dinfo/DInfoRules.h"

#include <cstdio>
#include <cstring>

namespace dinfo_text {
const char kWindowCaption[] = "D-Info - Adreß- und Telefoninformation Deutschland";
const char kService[] = "D-Info";
const char kTopic[] = "3.0";
const char kNoEntry[] = "Kein Eintrag zu dieser Rufnummer vorhanden";
const char kCdMissing[] = "Die D-Info CD wurde nicht gefunden. Bitte überprüfen Sie Ihr CD-ROM Laufwerk";
const char kInvalidPath[] = "Ungültiger Pfad zu D-Info";
// DInfoLink passes this to snprintf as the format with the path as its one argument, so it must
// keep exactly one %s.
const char kCannotRun[] =
    "Die Datei \"%s\" kann nicht ausgeführt werden. Überprüfen Sie bitte den Zugriffspfad.";
const char kSettingsInvalidPath[] =
    "\nUngültiger Pfad zu D-Info. 'DInfoWin.exe' bzw.\n'DInfo95.exe' muss auch angegeben werden.";
}  // namespace dinfo_text

const int kDInfoSkip[kDInfoFieldCount] = {4, 5, 6, 6, 6, 6, 6, 8, 5, 6};

// The skip counts the ';' itself. "AB: X;CD: Y" gives X at index 4; its ';' is at 5, so the next
// field begins at 5 + 5 = 10 with Y, and the result is 2. A ';' inside the skipped characters does
// not end a field, and a line that ends right after the skip still yields an empty field that
// counts as found.
int CutDInfoFields(const std::string& line, std::string fields[kDInfoFieldCount]) {
  for (int k = 0; k < kDInfoFieldCount; ++k) fields[k].clear();
  std::size_t anchor = 0;  // the line's start, then the ';' that ended the previous field
  int found = 0;
  for (int k = 0; k < kDInfoFieldCount; ++k) {
    // The skip is counted from the anchor; it must stay inside the line.
    if (line.size() - anchor < static_cast<std::size_t>(kDInfoSkip[k])) break;
    std::size_t begin = anchor + kDInfoSkip[k];
    std::size_t end = line.find(';', begin);
    fields[k] = line.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
    ++found;
    if (end == std::string::npos) break;  // the line ends in this field
    anchor = end;
  }
  return found;
}

// A joined text needs all its fields: with found = 4 the text from fields 3 and 4 stays empty
// rather than showing half of it.
DInfoTexts DInfoResultTexts(const std::string f[kDInfoFieldCount], int found) {
  DInfoTexts t;
  if (found >= 1) t.text[0] = f[0];
  if (found >= 2) t.text[1] = f[1];
  if (found >= 3) t.text[2] = f[2];
  if (found >= 5) t.text[3] = f[3] + " " + f[4];
  if (found >= 7) t.text[4] = f[5] + " " + f[6];
  if (found >= 10) t.text[5] = f[7].empty() ? f[8] + "-" + f[9] : "(" + f[7] + ") " + f[8] + "-" + f[9];
  return t;
}

namespace {
// Code page 850, 0x80..0xFF, in Windows-1252; '?' where Windows has no such character (box
// drawing and blocks).
const unsigned char kOem850[128] = {
    0xC7, 0xFC, 0xE9, 0xE2, 0xE4, 0xE0, 0xE5, 0xE7, 0xEA, 0xEB, 0xE8, 0xEF, 0xEE, 0xEC, 0xC4, 0xC5,
    0xC9, 0xE6, 0xC6, 0xF4, 0xF6, 0xF2, 0xFB, 0xF9, 0xFF, 0xD6, 0xDC, 0xF8, 0xA3, 0xD8, 0xD7, 0x83,
    0xE1, 0xED, 0xF3, 0xFA, 0xF1, 0xD1, 0xAA, 0xBA, 0xBF, 0xAE, 0xAC, 0xBD, 0xBC, 0xA1, 0xAB, 0xBB,
    '?',  '?',  '?',  '?',  '?',  0xC1, 0xC2, 0xC0, 0xA9, '?',  '?',  '?',  '?',  0xA2, 0xA5, '?',
    '?',  '?',  '?',  '?',  '?',  '?',  0xE3, 0xC3, '?',  '?',  '?',  '?',  '?',  '?',  '?',  0xA4,
    0xF0, 0xD0, 0xCA, 0xCB, 0xC8, 'i',  0xCD, 0xCE, 0xCF, '?',  '?',  '?',  '?',  0xA6, 0xCC, '?',
    0xD3, 0xDF, 0xD4, 0xD2, 0xF5, 0xD5, 0xB5, 0xFE, 0xDE, 0xDA, 0xDB, 0xD9, 0xFD, 0xDD, 0xAF, 0xB4,
    0xAD, 0xB1, '=',  0xBE, 0xB6, 0xA7, 0xF7, 0xB8, 0xB0, 0xA8, 0xB7, 0xB9, 0xB3, 0xB2, '?',  0xA0,
};

// One line of the answer file from pos on: gives it without its line end (cut at the
// maximum) and moves pos behind it. False at the end of the data.
bool NextLine(const char* data, std::size_t size, std::size_t* pos, std::string* line) {
  if (*pos >= size) return false;
  std::size_t p = *pos;
  std::size_t end = p;
  while (end < size && data[end] != '\n' && data[end] != '\r') ++end;
  // The cut limits the copied text alone; pos still moves past the whole line, so the rest of an
  // overlong line is not taken for the next one.
  line->assign(data + p, end - p < kDInfoLineMax ? end - p : kDInfoLineMax);
  if (end < size) {
    char c = data[end++];
    if (c == '\r' && end < size && data[end] == '\n') ++end;
  }
  *pos = end;
  return true;
}
}  // namespace

std::string OemToAnsi(const std::string& oem) {
  // Filled with blanks beforehand, so control characters and 0x7F need no branch below. The length
  // stays the same.
  std::string out(oem.size(), ' ');
  for (std::size_t i = 0; i < oem.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(oem[i]);
    if (c >= 0x80)
      out[i] = static_cast<char>(kOem850[c - 0x80]);
    else if (c >= 0x20 && c != 0x7F)
      out[i] = static_cast<char>(c);
  }
  return out;
}

// The miss text is set first, so each early return below hands back a complete "not found" answer.
DInfoAnswer ParseDInfoAnswer(const char* data, std::size_t size) {
  DInfoAnswer answer;
  answer.texts.text[0] = dinfo_text::kNoEntry;
  if (data == nullptr) return answer;
  if (size > kDInfoAnswerFileMax) size = kDInfoAnswerFileMax;
  std::size_t pos = 0;
  std::string first, second;
  if (!NextLine(data, size, &pos, &first) || !NextLine(data, size, &pos, &second)) return answer;
  if (first.empty() || second.empty()) return answer;
  // This must come before OemToAnsi, which would turn a NUL into a blank and hide the damage.
  if (first.find('\0') != std::string::npos || second.find('\0') != std::string::npos) return answer;
  if (second.compare(0, 5, "ERROR") == 0) return answer;
  std::string fields[kDInfoFieldCount];
  std::string entry = OemToAnsi(second);
  int found = CutDInfoFields(entry, fields);
  // Without a single ';' the line is no entry of D-Info's.
  if (found < 1 || entry.find(';', kDInfoSkip[0]) == std::string::npos) return answer;
  answer.found = true;
  answer.texts = DInfoResultTexts(fields, found);
  return answer;
}

bool DInfoAnswerIsFor(const char* data, std::size_t size, const std::string& number) {
  if (data == nullptr || number.empty()) return false;
  if (size > kDInfoAnswerFileMax) size = kDInfoAnswerFileMax;
  std::size_t pos = 0;
  std::string first;
  if (!NextLine(data, size, &pos, &first)) return false;
  auto digit = [](char c) { return c >= '0' && c <= '9'; };
  // A rejected hit does not end the search. For 123 in "91230;123" the hit at index 1 has digits
  // on both sides, and the one at index 6 is accepted.
  for (std::size_t at = first.find(number); at != std::string::npos; at = first.find(number, at + 1)) {
    std::size_t end = at + number.size();
    if ((at == 0 || !digit(first[at - 1])) && (end == first.size() || !digit(first[end]))) return true;
  }
  return false;
}

std::string DInfoTakeOverName(const std::string& name, const std::string& firstName) {
  std::string taken = firstName.empty() ? name : firstName + " " + name;
  // The length of 27 is tested before the cut to 20: a joined name of 21 to 27 characters keeps
  // the first name and loses the end of the surname.
  if (taken.size() > 27) taken = name;
  if (taken.size() > 20) taken.resize(20);
  return taken;
}

bool DInfoDisplaySeconds(unsigned showTime, int animationTicks, unsigned* seconds) {
  if (showTime == 0) return false;
  if (showTime == 1) {
    // 24 ticks give (24 + 3) * 150 / 1000 = 4 whole seconds; negative ticks count as 0, which
    // gives 0 seconds.
    long ticks = animationTicks < 0 ? 0 : animationTicks;
    *seconds = static_cast<unsigned>(((ticks + 3) * 150) / 1000);
  } else {
    *seconds = showTime - 1;
  }
  return true;
}

bool DInfoShowResult(bool found, int attempts, bool silentNotFound, int openDialogs) {
  return (found || attempts > 2) && (found || !silentNotFound) && openDialogs < 8;
}

// From attempt 0, 12345 becomes 12340, then 1230, then 120, and the count reaches 3. 12340 starts
// with 1230 and a count of 2, because its first step would change nothing.
bool DInfoNextQuery(std::string* number, int* attempts) {
  if (*attempts >= 3) return false;
  std::string& n = *number;
  if (n.size() < 4) return false;
  if (*attempts == 0 && n.back() != '0') {
    n.back() = '0';
  } else {
    if (*attempts == 0) ++*attempts;  // the number ended in 0 already: one step less to go
    n.pop_back();
    n.back() = '0';
  }
  ++*attempts;
  return true;
}

bool DInfoQueryNumber(const char* number) {
  if (number == nullptr) return false;
  std::size_t n = 0;
  // Index 21 is reached only by a 22nd character, so 21 digits still pass; the scan stops at the
  // first bad character.
  for (; number[n] != '\0'; ++n)
    if (n >= 21 || number[n] < '0' || number[n] > '9') return false;
  return n > 0;
}

// The backslash is kept so that a file name can be appended directly. A path with forward slashes
// alone gives an empty result.
std::string DInfoDirectory(const std::string& programPath) {
  std::size_t slash = programPath.rfind('\\');
  return slash == std::string::npos ? std::string() : programPath.substr(0, slash + 1);
}

bool DInfoCdPresent(const std::string& programPath, DInfoFirstLineReader readFirstLine,
                    std::string* infPath) {
  if (infPath != nullptr) infPath->clear();
  // Without a directory the files would be looked for wherever the program happens to run.
  std::string dir = DInfoDirectory(programPath);
  if (dir.empty() || readFirstLine == nullptr) return false;
  std::string location;
  if (!readFirstLine(dir + "dinfo.ini", 100, &location) || location.empty()) return false;
  std::size_t nul = location.find('\0');
  if (nul != std::string::npos) location.resize(nul);
  for (char c : location)
    if (static_cast<unsigned char>(c) < 0x20) return false;  // no path: not D-Info's file
  // Only the part up to the first backslash counts: "D:\DATA" and "D:" both lead to
  // "D:\dinfo.inf".
  std::size_t slash = location.find('\\');
  if (slash != std::string::npos)
    location.resize(slash + 1);
  else
    location += '\\';
  std::string inf = location + "dinfo.inf";
  if (infPath != nullptr) *infPath = inf;
  std::string mark;
  if (!readFirstLine(inf, 80, &mark)) return false;
  return mark.find("DInfo/3.") != std::string::npos;
}

std::string DInfoShowTimeEntry(int index) {
  if (index == 0) return " keine Zeitbegrenzung";
  if (index == 1) return " solange wie Anruf-Animation";
  if (index == 2) return "   1 Sekunde anzeigen";
  char text[40];
  // From index 2 on the seconds are index - 1, as in DInfoDisplaySeconds; both must change
  // together. Index 3 shows 2 seconds.
  std::snprintf(text, sizeof text, " %3d Sekunden anzeigen", index - 1);
  return text;
}

std::string DInfoStatusText(bool running, bool cdPresent) {
  std::string text = running ? "D-Info läuft" : "D-Info ist nicht aktiv";
  text += cdPresent ? ", CD ist eingelegt" : ", CD ist nicht verfügbar";
  return text;
}
