#include "app/ShellRules.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "monitor/OwnNumbers.h"

bool HasSwitch(const char* commandLine, const char* upperSwitch) {
  if (commandLine == nullptr || upperSwitch == nullptr) return false;
  std::string upper(commandLine);
  for (char& ch : upper)
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
  // Only the command line was raised to capitals, so a switch passed with a small letter would
  // never match.
  return upper.find(upperSwitch) != std::string::npos;
}

std::string ProgramDirOf(const char* programPath) {
  if (programPath == nullptr) return std::string();
  std::string path(programPath);
  std::size_t cut = path.find_last_of('\\');
  if (cut == std::string::npos || cut < 2) return std::string();
  return path.substr(0, cut + 1);
}

bool ProgramDirUsable(const std::string& programDir) {
  return !programDir.empty() && programDir.size() <= kProgramDirMax;
}

std::string ProgramDirMessage(const std::string& programPath) {
  // A path of thousands of characters would not fit the box: its start and end say enough.
  std::string shown = programPath.empty() ? std::string("?") : programPath;
  if (shown.size() > 160) shown = shown.substr(0, 80) + " ... " + shown.substr(shown.size() - 75);
  const std::string max = std::to_string(kProgramDirMax);
  return "Der Pfad des Programmordners ist zu lang oder enth\xe4lt Zeichen, die Klingo-Wache nicht "
         "verwenden kann (h\xf6" "chstens " + max + " Zeichen):\n" + shown +
         "\nBitte kopieren Sie das Programm in einen Ordner mit k\xfcrzerem Pfad.\n\n"
         "The path of the program folder is too long or holds characters that Klingo-Guard "
         "cannot use (at most " + max + " characters):\n" + shown +
         "\nPlease copy the program into a folder with a shorter path.";
}

WindowLayout ComputeLayout(std::uint32_t mainWindowSize, std::int32_t fontHeight, bool largeMode,
                           int menuBarHeight) {
  WindowLayout l{0, 0, {0, 0, 0, 0}, true};
  switch (mainWindowSize) {
    case 0:
      l.width = largeMode ? 590 : 575;
      l.height = largeMode ? 216 : 186;
      l.list = {13, 25, 559, 175};
      break;
    case 1:
      l.width = 575;
      l.height = 96;
      l.list = {13, 26, 559, 86};
      break;
    case 2:
      l.width = 568;
      l.height = 43;
      l.list = {7, 3, 559, 34};
      l.headingsOn = false;
      break;
    default:
      break;
  }
  if (fontHeight != 0) {
    int line = std::abs(fontHeight) + 4;
    int rest = (l.list.bottom - l.list.top) % line;
    if (rest != 0) {
      // Font height -13 makes lines of 17 pixels, and the full list of 150 leaves 14. Normally 175
      // + 14 exceeds 186 - 7, so the bottom drops to 161 (8 lines); in large mode 189 stays within
      // 209, so it grows to 178 (9 lines).
      if (l.list.bottom + rest > l.height - 7) {
        l.list.bottom -= rest;
        // Keeps one line for a font taller than the list, which would otherwise vanish.
        if (l.list.bottom - l.list.top < line) l.list.bottom = l.list.top + line;
      } else {
        l.list.bottom += line - rest;
      }
    }
  }
  int margin = mainWindowSize == 2 ? 3 : 10;
  l.height = l.list.bottom + margin + menuBarHeight + 26;
  return l;
}

void FillEventBuffer(unsigned char* buffer, const AnruferEintrag& call) {
  std::memset(buffer, 0, kEventBufferSize);
  // RufNr holds at most 21 characters, so it always fits bytes 0-39 with its terminator.
  std::size_t n = strnlen(call.RufNr, sizeof call.RufNr);
  if (n > 39) n = 39;
  std::memcpy(buffer, call.RufNr, n);
  std::size_t g = strnlen(call.Gerufen, sizeof call.Gerufen);
  buffer[40] = g == 0 ? ' ' : static_cast<unsigned char>(call.Gerufen[g - 1]);
  char service[16];
  std::snprintf(service, sizeof service, "%d", static_cast<int>(call.Dienst));
  // Copied without its terminator; the zeroes set at the start end the text.
  std::memcpy(buffer + 45, service, std::strlen(service));  // at most 11 characters
}

std::string PadCallerNumber(const char* callerNumber, std::int32_t zeroPadFrom) {
  std::string number(callerNumber != nullptr ? callerNumber : "");
  if (!number.empty() && number[0] == '*') number.erase(0, 1);
  // A negative setting becomes a huge unsigned value, so no number is padded and the branch below
  // can strip instead. With 6, "301234" becomes "0301234".
  if (!number.empty() && number[0] >= '1' && number[0] <= '9' &&
      static_cast<std::uint32_t>(number.size()) >= static_cast<std::uint32_t>(zeroPadFrom)) {
    number.insert(0, "0");
  } else if (!number.empty() && number[0] == '0' && zeroPadFrom < 0) {
    number.erase(0, 1);
  }
  if (number.size() > sizeof(AnruferEintrag::RufNr) - 1)
    number.resize(sizeof(AnruferEintrag::RufNr) - 1);
  return number;
}

int AnimationBitmapFor(std::int32_t countdown) {
  static const int kFrames[4] = {100, 400, 300, 200};
  int m = static_cast<int>(countdown % 4);
  // The remainder of a negative countdown is negative too: -1 becomes 3, which keeps the index
  // inside the table.
  if (m < 0) m += 4;
  return kFrames[m];
}

int TrayIconFor(std::int32_t countdown) { return countdown == 0 ? 110 : AnimationBitmapFor(countdown); }

std::string TrayTipText(const AnruferEintrag& call, bool showCalledNumber,
                        const MSNzuKurzBezPtrDynaArray& ownNumbers) {
  // A name starting with "<" yields to the number: "0301234" calling "1234", with no own number
  // found, gives "0301234->1234".
  std::string tip = call.Name[0] == '<' ? std::string(call.RufNr, strnlen(call.RufNr, sizeof call.RufNr))
                                        : std::string(call.Name, strnlen(call.Name, sizeof call.Name));
  std::size_t g = strnlen(call.Gerufen, sizeof call.Gerufen);
  if (showCalledNumber && g != 0) {
    tip += "->";
    std::string called(call.Gerufen, g);
    const MSNzuKurzBez* own = FindOwnNumber(ownNumbers, called.c_str(), call.Dienst);
    if (own != nullptr)
      tip += std::string(own->KurzBez, strnlen(own->KurzBez, sizeof own->KurzBez));
    else
      tip += called;
  }
  if (tip.size() > 63) tip.resize(63);
  return tip;
}

std::string TipWithNote(const std::string& tip, const std::string& note) {
  constexpr std::size_t kMax = 63;
  if (note.empty()) return tip.substr(0, kMax);
  const std::string shownNote = note.substr(0, kMax);
  if (shownNote.size() + 1 >= kMax) return shownNote;
  return tip.substr(0, kMax - 1 - shownNote.size()) + "\n" + shownNote;
}
