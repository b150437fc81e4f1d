// The rules of the directory-CD look-up that need no window: reading D-Info's answer file
// and cutting its entry line into fields, the CD check on D-Info's own files, the name that
// is taken over, the display time of the result, when a result is shown, and the numbers
// of the repeat queries. D-Info's files are another program's output: every reader here is
// bounded and turns damaged input into "no entry" or "no CD".
#pragma once

#include <cstddef>
#include <string>

// Texts of the look-up. They are German in the program whatever the language library.
namespace dinfo_text {
extern const char kWindowCaption[];   // the caption of D-Info's main window
extern const char kService[];         // DDE service "D-Info"
extern const char kTopic[];           // DDE topic "3.0"
extern const char kNoEntry[];         // "Kein Eintrag zu dieser Rufnummer vorhanden"
extern const char kCdMissing[];       // the missing-CD message
extern const char kInvalidPath[];     // DInfoStart's message for a path that names no file
extern const char kCannotRun[];       // "Die Datei "%s" kann nicht ausgeführt werden. ..."
extern const char kSettingsInvalidPath[];  // the settings dialog's input error
}  // namespace dinfo_text

// Number of fields in an entry line and their skip widths: field k begins kSkip[k]
// characters after the ';' that ends field k-1 (field 1: after the line's start) and ends
// at the next ';' or at the end of the line.
constexpr int kDInfoFieldCount = 10;
extern const int kDInfoSkip[kDInfoFieldCount];

// The longest line taken from dinfo.prz (the rest of a longer line is dropped).
constexpr std::size_t kDInfoLineMax = 512;

// Cuts an entry line into its fields. Gives the number of fields found (0..10): fields after
// the first one that is missing stay empty. A field that ends at the end of the line is the
// last one found.
int CutDInfoFields(const std::string& line, std::string fields[kDInfoFieldCount]);

// The six texts of the result dialog (fields 150..155) built from the fields found.
struct DInfoTexts {
  std::string text[6];
};
DInfoTexts DInfoResultTexts(const std::string fields[kDInfoFieldCount], int found);

// DOS (code page 850) to Windows-1252; characters without a Windows form become '?', control
// characters a blank.
std::string OemToAnsi(const std::string& oem);

// D-Info's answer file read whole (at most this many bytes are looked at).
constexpr std::size_t kDInfoAnswerFileMax = 64 * 1024;
struct DInfoAnswer {
  bool found = false;
  DInfoTexts texts;  // found: the entry; else text 0 is kNoEntry
};
// The answer in dinfo.prz: its first two lines (each cut at 512 characters; CR LF, LF or a
// lone CR end a line). No entry when a line is missing or empty, holds a NUL byte, the
// second begins with "ERROR", or not even its first field ends in a ';'.
DInfoAnswer ParseDInfoAnswer(const char* data, std::size_t size);

// Whether the answer in dinfo.prz is the one for number: its first line names the number as
// a whole run of digits (not as a part of a longer one). D-Info writes every answer into the
// same file, so one read late may already hold the answer of the next query.
bool DInfoAnswerIsFor(const char* data, std::size_t size, const std::string& number);

// The name taken over from the result: first name, a blank and name; the name alone when
// that is longer than 27 characters; then cut to 20 characters.
std::string DInfoTakeOverName(const std::string& name, const std::string& firstName);

// The display time of the result dialog in seconds; false when it has no limit.
bool DInfoDisplaySeconds(unsigned showTime, int animationTicks, unsigned* seconds);

// Whether a result is shown: found (or after the third repeat), not found only when that is
// to be reported, and fewer than 8 result dialogs open with this one.
bool DInfoShowResult(bool found, int attempts, bool silentNotFound, int openDialogs);

// The number of the next repeat query after a miss: the switchboard number of the caller's
// company is tried. False when no repeat follows (attempts used up or a number of fewer than
// 4 characters); else number and attempts are changed.
bool DInfoNextQuery(std::string* number, int* attempts);

// A number D-Info can be asked for: 1 to 21 decimal digits. Anything else would end up in
// the execute command "R;<number>" and could add fields of its own.
bool DInfoQueryNumber(const char* number);

// The directory of a program path: up to and including its last backslash; empty without one.
std::string DInfoDirectory(const std::string& programPath);

// The CD check on D-Info's files, given a reader of a file's first line (false when the file
// cannot be opened or read, or the line is empty). Gives the path of the dinfo.inf that was
// looked at (empty when dinfo.ini gave none).
using DInfoFirstLineReader = bool (*)(const std::string& path, std::size_t maxChars, std::string* line);
bool DInfoCdPresent(const std::string& programPath, DInfoFirstLineReader readFirstLine,
                    std::string* infPath = nullptr);

// The entries of the display-time list (index = DInfoShowTime).
constexpr int kDInfoShowTimeEntries = 32;
std::string DInfoShowTimeEntry(int index);

// The status line of the settings dialog.
std::string DInfoStatusText(bool running, bool cdPresent);
