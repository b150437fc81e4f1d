#include "config/MonitorConfig.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>

#include "app/SmallFile.h"
#include "app/SmallFileOs.h"
#include "config/ConfigDesktop.h"
#include "config/ConfigText.h"
#include "util/LangText.h"
#include "util/UserMessage.h"

using namespace config_text;

MonitorConfig* TheConfig = nullptr;

namespace {

constexpr std::size_t kMaxLine = 511;     // characters the reader takes of a line
constexpr std::size_t kMaxNameFromFile = 26;

// Copies at most n characters (and at most the field size - 1) of src into field.
template <std::size_t N>
void CopyCut(char (&field)[N], const char* src, std::size_t n) {
  if (n > N - 1) n = N - 1;
  std::size_t i = 0;
  while (i < n && src[i] != '\0') ++i;
  std::memcpy(field, src, i);
  field[i] = '\0';
}

template <std::size_t N>
void SetText(char (&field)[N], const char* text) {
  CopyCut(field, text, N - 1);
}

// Past blanks, a sign and the digits of a number at p.
const char* SkipNumber(const char* p) {
  while (*p == ' ' || *p == '\t') ++p;
  if (*p == '-' || *p == '+') ++p;
  while (*p >= '0' && *p <= '9') ++p;
  return p;
}

// The next value of a blank-separated list: after the number at p, past the next blank.
const char* NextBlankField(const char* p) {
  return p ? NextField(SkipNumber(p), ' ') : nullptr;
}

void Appendf(std::string& out, const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 2, 3)))
#endif
    ;

void Appendf(std::string& out, const char* format, ...) {
  char buf[1024];
  va_list args;
  va_start(args, format);
  const int n = std::vsnprintf(buf, sizeof buf, format, args);
  va_end(args);
  if (n > 0) out.append(buf, static_cast<std::size_t>(n) < sizeof buf ? n : sizeof buf - 1);
}

// A text field as the writer puts it into its line: at most the field's size - 1
// characters, and a CR, LF or '|' inside it written as a blank. The reader splits lines at
// CR and LF and fields at '|', so such a character (typed into a dialog, or in a name another
// program poked) would otherwise move the values after it into the wrong fields, or end the
// reading of the file at an empty line.
template <std::size_t N>
std::string Out(const char (&field)[N]) {
  std::string text(field, strnlen(field, N - 1));
  for (char& c : text) {
    if (c == '\r' || c == '\n' || c == '|') c = ' ';
  }
  return text;
}

// A directory line begins with its pattern; one beginning with '#', '$' or '@' would be read
// back as a record of that kind (a number poked by another program could set the program of
// the double-click action). Such entries stay in memory only.
bool PatternLooksLikeRecord(const char* pattern) {
  return pattern[0] == '#' || pattern[0] == '$' || pattern[0] == '@';
}

const char kMigrationText[] =
    "Achtung: Die Anrufer/Namenzuordnung (in Klingo.dat) ist NICHT abwärtskompatibel zur "
    "Vorgängerversion!\nDie alten Daten werden jetzt übernommen und im neuen Format "
    "gespeichert.";
const char kMigrationCaption[] = "Meldung Klingo-Wache";

struct SwitchBit {
  std::uint32_t bit;
  char letter;  // record of the single-value form, 0 = none
};

}  // namespace

MonitorConfig::MonitorConfig() {
  SetDefaults();
  Directory.SetChangedFlag(&Changed);
}

MonitorConfig::MonitorConfig(const std::string& programDir, DirectoryLoad directory)
    : MonitorConfig() {
  Path = programDir + "Klingo.dat";
  directoryLoad_ = directory;
  Load();
}

MonitorConfig::~MonitorConfig() {
  if (TheConfig == this) TheConfig = nullptr;
}

void MonitorConfig::SetDefaults() {
  Changed = 0;
  PreviousForm = false;
  Directory.RemoveAll();
  OwnNumbers.RemoveAll();

  ShowCalledNumber = 1;
  SaveAllCalls = 1;
  WatchedDigits = 0x3FF;
  AlwaysOnTop = 1;
  SetText(DdeServiceName, "Klingo");
  SetText(DdeTopicName, "Rufnummer");
  DdeAllCalledNumbers = 0;
  IconPos = {-1, -1};
  WindowPos = {0, 0};
  DdeWithName = 0;
  InitAfterEveryCall = 0;
  ServiceInList = 0;
  ZeroPadFrom = 9;
  RejectCause = 0;
  ServiceMask = 0xA2;
  MainWindowSize = 0;
  CapiPolling = 1;
  ConfirmReject = 1;
  AutoColumnAlign = 1;
  PreferCapi20 = kNotChosen;
  RejectWithF12 = 1;
  Language = kNotChosen;
  DInfoStartMode = 3;
  DInfoShowTime = 0;
  DInfoQueryMode = 0;
  DInfoPath[0] = '\0';
  ListFont = ListFontDesc{};
  DoubleClickAction = 0;
  DoubleClickProgram[0] = '\0';
  DoubleClickComString[0] = '\0';
  DoubleClickComPort = 0;
  DoubleClickConfirm = 0;
  DdeClientServer[0] = '\0';
  DdeClientTopic[0] = '\0';
  DdeClientFormat[0] = '\0';
  DdeClientItem[0] = '\0';
  DataReceiveDirectory[0] = '\0';
  DataReceiveNumber[0] = '\0';
  DataReceiveFlag = 0;
  SpareText[0] = '\0';
  for (auto& c : ListColors) c = kDefaultListColor;
  DInfoCdMessage = 1;
  DInfoSilentNotFound = 0;
  ServiceAsText = 0;
  OwnCountry = kOwnCountryDefault;
  FeedOn = 0;
  FeedPort = 1012;
  FeedFromNetwork = 0;
  FeedAllowList[0] = '\0';

  legacyX_ = 0;
  legacyY_ = 0;
  legacyState_ = -1;
  unreadable_ = false;
}

// ---------------------------------------------------------------------------------------
// Reading

void MonitorConfig::Load() {
  // The reader works on the whole file: a line longer than it takes must not turn into
  // further lines, nor end the reading early.
  int error = 0;
  const intptr_t h = smallfile_os::Open(Path.c_str(), smallfile_os::Access::Read,
                                        smallfile_os::Disposition::OpenExisting, &error);
  if (h != smallfile_os::kNoHandle) {
    // Read straight into a buffer of the file's size (it grows should the file grow while
    // it is read), so that a large file is neither copied nor its buffer filled first.
    const long end = smallfile_os::Seek(h, 0, 2);
    if (end != 0 && smallfile_os::Seek(h, 0, 0) != 0) unreadable_ = true;
    std::size_t room = end > 0 ? static_cast<std::size_t>(end) + 1 : 65536;
    std::unique_ptr<char[]> data(new char[room]);
    std::size_t size = 0;
    while (!unreadable_) {
      if (size == room) {
        std::unique_ptr<char[]> more(new char[room * 2]);
        std::memcpy(more.get(), data.get(), size);
        data = std::move(more);
        room *= 2;
      }
      const unsigned want = static_cast<unsigned>(std::min<std::size_t>(room - size, 1u << 30));
      const long got = smallfile_os::Read(h, data.get() + size, want);
      if (got < 0) unreadable_ = true;
      if (got <= 0) break;
      size += static_cast<std::size_t>(got);
    }
    smallfile_os::Close(h);
    const std::uint32_t directoryLines =
        ReadLines(data.get(), size, directoryLoad_ == DirectoryLoad::Later ? Lines::Settings : Lines::All);
    if (directoryLoad_ == DirectoryLoad::Later && directoryLines > 0 && !PreviousForm) {
      // The entries are read from the file's bytes when the directory is first used; the
      // look-up index comes with them, so that no call waits for it.
      std::shared_ptr<char> text(data.release(), std::default_delete<char[]>());
      Directory.FillLater([this, text, size](CallerDirectory& directory) {
        ReadLines(text.get(), size, Lines::Directory);
        directory.BuildIndex();
      });
    } else {
      if (directoryLoad_ == DirectoryLoad::Later && directoryLines > 0)
        ReadLines(data.get(), size, Lines::Directory);  // the migration needs them now
      data.reset();  // the index's memory may take its place
      // The look-up index is built now, not by the first call: with a large directory that
      // call would wait for it.
      Directory.BuildIndex();
    }
  } else {
    // Missing is a first start; there but not readable is not (see SaveConfig).
    int ignored = 0;
    unreadable_ = smallfile_os::Exists(Path.c_str(), &ignored);
  }
  FinishLoad();
}

namespace {

// Room for the lists a file fills, from a quick look at its bytes: every line ends in a LF
// or a CR, so the count of LFs (of CRs in a file without LFs), plus a last line without an
// end, is enough for the CR LF, LF and CR files the program and editors write; own-number
// lines begin with '@'. Reserving is only about speed: a list that needs more grows as usual.
void CountLines(const char* data, std::size_t size, std::uint32_t* lines,
                std::uint32_t* atLines) {
  std::size_t ends = static_cast<std::size_t>(std::count(data, data + size, '\n'));
  if (ends == 0) ends = static_cast<std::size_t>(std::count(data, data + size, '\r'));
  *lines = static_cast<std::uint32_t>(std::min<std::size_t>(ends + 1, 0x7FFFFFFF));
  std::uint32_t at = 0;
  for (const char* p = data; (p = static_cast<const char*>(
                                  std::memchr(p, '@', size - (p - data)))) != nullptr;
       ++p) {
    if (p == data || p[-1] == '\n' || p[-1] == '\r') ++at;
  }
  *atLines = at;
}

// Copies a line of a few dozen characters: in blocks of 16, then one by one (a general copy
// costs more to start than such a line takes).
void CopyShort(char* to, const char* from, std::size_t n) {
  std::size_t i = 0;
  for (; i + 16 <= n; i += 16) std::memcpy(to + i, from + i, 16);
  for (; i < n; ++i) to[i] = from[i];
}

}  // namespace

void MonitorConfig::ReadText(const char* data, std::size_t size) {
  ReadLines(data, size, Lines::All);
}

std::uint32_t MonitorConfig::ReadLines(const char* data, std::size_t size, Lines which) {
  std::uint32_t lines = 0, atLines = 0;
  CountLines(data, size, &lines, &atLines);
  if (which != Lines::Settings) Directory.Reserve(Directory.GetCount() + lines);
  if (which != Lines::Directory) OwnNumbers.Reserve(OwnNumbers.GetCount() + atLines);

  std::uint32_t directoryLines = 0;
  char line[kMaxLine + 1];
  const char* const stop = data + size;
  const char* p = data;
  while (p < stop) {
    // The line ends at the first LF or CR.
    const char* lf = static_cast<const char*>(std::memchr(p, '\n', stop - p));
    const char* end = lf != nullptr ? lf : stop;
    if (const void* cr = std::memchr(p, '\r', end - p)) end = static_cast<const char*>(cr);
    const std::size_t length = static_cast<std::size_t>(end - p);
    if (length == 0) break;  // an empty line ends the reading
    const std::size_t kept = length < kMaxLine ? length : kMaxLine;  // the rest is dropped
    CopyShort(line, p, kept);
    line[kept] = '\0';
    if (line[0] == '#' || line[0] == '$' || line[0] == '@') {
      if (which != Lines::Directory) ReadLine(line);
    } else if (which != Lines::Settings) {
      ReadLine(line);
      ++directoryLines;
    } else if (const char* bar = std::strchr(line, '|')) {
      // Read later; but the previous version's form (number '|' name) is known now.
      ++directoryLines;
      if (std::strchr(bar + 1, '|') == nullptr) PreviousForm = true;
    }
    if (end == stop) break;
    p = end + 1;
    if (*end == '\r' && p < stop) ++p;  // the byte after a CR belongs to the line end
  }
  return directoryLines;
}

void MonitorConfig::ReadLine(const char* line) {
  if (line == nullptr) return;
  // At least 3 characters: the first three are not zero (checked in order, so that nothing
  // beyond the terminator is read).
  const bool atLeast3 = line[0] != '\0' && line[1] != '\0' && line[2] != '\0';
  switch (line[0]) {
    case '#':
      ReadHashLine(line);
      break;
    case '$':
      if (atLeast3) ReadDollarLine(line);
      break;
    case '@':
      if (atLeast3) ReadOwnNumberLine(line);
      break;
    default:
      ReadDirectoryLine(line);
      break;
  }
}

void MonitorConfig::ReadHashLine(const char* line) {
  std::int32_t* const values[] = {&legacyX_,     &legacyY_, &legacyState_, &ShowCalledNumber,
                                  &SaveAllCalls, nullptr,   &AlwaysOnTop};
  const char* p = std::strlen(line) >= 3 ? line + 2 : nullptr;
  for (std::int32_t* value : values) {
    if (p == nullptr) break;
    if (value != nullptr) {
      ReadNumberInto(p, value);
    } else {
      ReadNumberInto(p, &WatchedDigits);
    }
    p = NextBlankField(p);
  }
}

namespace {

// The "$X" switches with their bits and the records of their single-value forms.
const SwitchBit kSwitchBits[] = {
    {0x0001, 0},   {0x0002, 'M'}, {0x0004, 'L'}, {0x0008, 'K'}, {0x0010, 'J'},
    {0x0020, 'I'}, {0x0040, '6'}, {0x0080, '5'}, {0x0100, '4'}, {0x0200, '2'},
    {0x0400, 0},   {0x0800, 0},   {0x1000, 0},
};

}  // namespace

// The switch behind each entry of kSwitchBits, in the same order.
#define KLINGO_SWITCH_FIELDS(cfg)                                                          \
  {                                                                                        \
    &(cfg).DInfoCdMessage, &(cfg).RejectWithF12, nullptr, &(cfg).AutoColumnAlign,          \
        &(cfg).ConfirmReject, &(cfg).CapiPolling, &(cfg).ServiceInList,                    \
        &(cfg).InitAfterEveryCall, &(cfg).DdeWithName, &(cfg).DdeAllCalledNumbers,         \
        &(cfg).DoubleClickConfirm, &(cfg).DInfoSilentNotFound, &(cfg).ServiceAsText        \
  }

void MonitorConfig::ReadDollarLine(const char* line) {
  const char* v = line + 3;
  std::int32_t* const switches[] = KLINGO_SWITCH_FIELDS(*this);

  switch (line[1]) {
    case '0':
      ReadTextField(DdeServiceName, v);
      return;
    case '1':
      ReadTextField(DdeTopicName, v);
      return;
    case '3': {
      std::int32_t* const fields[] = {&IconPos.x, &IconPos.y, &WindowPos.x, &WindowPos.y};
      const char* p = v;
      for (std::int32_t* f : fields) {
        if (p == nullptr) break;
        ReadNumberInto(p, f);
        p = NextBlankField(p);
      }
      return;
    }
    case '7':
      ReadNumberInto(v, &ZeroPadFrom);
      return;
    case '8':
      ReadNumberInto(v, &RejectCause);
      return;
    case '9':
      ReadNumberInto(v, &ServiceMask);
      return;
    case 'H':
      ReadNumberInto(v, &MainWindowSize);
      return;
    case 'N':
      ReadNumberInto(v, &Language);
      return;
    case 'O':
      ReadNumberInto(v, &DInfoStartMode);
      return;
    case 'P':
      if (std::strchr(v, '|') == nullptr) {
        ReadTextField(DInfoPath, v);  // the previous version stored only the path
      } else {
        ReadNumberInto(v, &DInfoShowTime);
        const char* p = NextField(v, '|');
        if (p) ReadNumberInto(p, &DInfoQueryMode);
        p = NextField(p, '|');
        if (p) ReadTextField(DInfoPath, p);
      }
      return;
    case 'Q': {
      std::int32_t* const wide[] = {&ListFont.Height, &ListFont.Width, &ListFont.Escapement,
                                    &ListFont.Orientation, &ListFont.Weight};
      std::uint8_t* const narrow[] = {&ListFont.Italic,        &ListFont.Underline,
                                      &ListFont.StrikeOut,     &ListFont.CharSet,
                                      &ListFont.OutPrecision,  &ListFont.ClipPrecision,
                                      &ListFont.Quality,       &ListFont.PitchAndFamily};
      const char* p = v;
      for (std::int32_t* f : wide) {
        if (p == nullptr) return;
        ReadNumberInto(p, f);
        p = NextBlankField(p);
      }
      for (std::uint8_t* f : narrow) {
        if (p == nullptr) return;
        ReadNumberInto(p, f);  // the low 8 bits
        p = NextBlankField(p);
      }
      if (p) ReadRestField(ListFont.FaceName, p);
      return;
    }
    case 'R': {
      ReadNumberInto(v, &DoubleClickAction);
      const char* p = NextField(v, '|');
      if (p) ReadTextField(DoubleClickProgram, p);
      p = NextField(p, '|');
      if (p) ReadTextField(DoubleClickComString, p);
      p = NextField(p, '|');
      if (p) ReadNumberInto(p, &DoubleClickComPort);
      return;
    }
    case 'S': {
      ReadTextField(DdeClientServer, v);
      const char* p = NextField(v, '|');
      if (p) ReadTextField(DdeClientTopic, p);
      p = NextField(p, '|');
      if (p) ReadTextField(DdeClientFormat, p);
      p = NextField(p, '|');
      if (p) ReadTextField(DdeClientItem, p);
      return;
    }
    case 'T': {
      ReadTextField(DataReceiveDirectory, v);
      const char* p = NextField(v, '|');
      if (p) ReadTextField(DataReceiveNumber, p);
      p = NextField(p, '|');
      if (p) ReadNumberInto(p, &DataReceiveFlag);
      return;
    }
    case 'U':
      ReadTextField(SpareText, v);
      return;
    case 'C':
      ReadNumberInto(v, &OwnCountry);
      if (OwnCountry == 0 || OwnCountry > 999) OwnCountry = kOwnCountryDefault;
    case 'F': {
      ReadNumberInto(v, &FeedOn);
      const char* p = NextField(v, '|');
      if (p) ReadNumberInto(p, &FeedPort);
      p = NextField(p, '|');
      if (p) ReadNumberInto(p, &FeedFromNetwork);
      return;
    }
    case 'G':
      ReadTextField(FeedAllowList, v);
      return;
    case 'V': {
      const char* p = v;
      for (std::uint32_t& c : ListColors) {
        if (p == nullptr) break;
        ReadNumberInto(p, &c);
        p = NextField(p, '|');
      }
      return;
    }
    case 'X': {
      std::uint32_t mask;
      if (!ReadNumber(v, &mask)) return;
      for (std::size_t i = 0; i < sizeof kSwitchBits / sizeof kSwitchBits[0]; ++i) {
        const std::int32_t on = (mask & kSwitchBits[i].bit) ? 1 : 0;
        if (switches[i] != nullptr) {
          *switches[i] = on;
        } else {
          PreferCapi20 = static_cast<std::uint32_t>(on);
        }
      }
      return;
    }
    default:
      break;
  }
  // The single-value forms of the switches.
  for (std::size_t i = 0; i < sizeof kSwitchBits / sizeof kSwitchBits[0]; ++i) {
    if (kSwitchBits[i].letter == 0 || kSwitchBits[i].letter != line[1]) continue;
    if (switches[i] != nullptr) {
      ReadNumberInto(v, switches[i]);
    } else {
      ReadNumberInto(v, &PreferCapi20);
    }
    return;
  }
}

void MonitorConfig::ReadOwnNumberLine(const char* line) {
  MSNzuKurzBez e{};
  SetText(e.Von, "0:00");
  SetText(e.Bis, "0:00");
  if (std::strchr(line + 3, '|') == nullptr) {
    // The previous version's form: '@', the digit, a blank, the short name.
    if (line[1] < '0' || line[1] > '9') return;
    e.MSN[0] = line[1];
    e.MSN[1] = '\0';
    ReadRestField(e.KurzBez, line + 3);
  } else {
    const char* p = line + 2;
    ReadTextField(e.MSN, p);
    p = NextField(p, '|');
    if (p) ReadTextField(e.KurzBez, p);
    p = NextField(p, '|');
    if (p) ReadNumberInto(p, &e.Dienst);
    p = NextField(p, '|');
    if (p) ReadNumberInto(p, &e.Abweisen);
    p = NextField(p, '|');
    if (p) ReadNumberInto(p, &e.Zeitraum);
    p = NextField(p, '|');
    if (p) ReadTextField(e.Von, p);
    p = NextField(p, '|');
    if (p && std::strcspn(p, "|") < 6) ReadTextField(e.Bis, p);
  }
  if (e.MSN[0] == '\0') return;
  OwnNumbers.Add(e);
}

void MonitorConfig::ReadDirectoryLine(const char* line) {
  const char* bar = std::strchr(line, '|');
  if (bar == nullptr) return;
  AnruferNamen e{};
  e.ZusatzDienst = -1;
  CopyCut(e.RufNrMuster, line, static_cast<std::size_t>(bar - line));
  const char* name = bar + 1;
  const char* second = std::strchr(name, '|');
  if (second != nullptr) {
    CopyCut(e.Name, name, std::min<std::size_t>(second - name, kMaxNameFromFile));
    const char* p = second + 1;
    ReadNumberInto(p, &e.Dienst);
    p = NextField(p, '|');
    if (p) ReadNumberInto(p, &e.Abweisen);
    p = NextField(p, '|');
    if (p) ReadNumberInto(p, &e.ZusatzDienst);
  } else {
    // The previous version's form: number '|' name.
    CopyCut(e.Name, name, kMaxNameFromFile);
    PreviousForm = true;
  }
  Directory.Add(e);
}

void MonitorConfig::FinishLoad() {
  if (DdeServiceName[0] == '\0') SetText(DdeServiceName, "Klingo");
  if (DdeTopicName[0] == '\0') SetText(DdeTopicName, "Rufnummer");

  // Window position of the previous version's '#' line.
  if (legacyState_ != -1) {
    if (legacyState_ == 0) {
      if (WindowPos.x == 0 && WindowPos.y == 0) WindowPos = {legacyX_, legacyY_};
    } else if (IconPos.x == -1 && IconPos.y == -1) {
      IconPos = {legacyX_, legacyY_};
    }
  }

  // A stored icon position must lie on the screen.
  std::int32_t width = 0, height = 0;
  const ConfigDesktop& desktop = GetConfigDesktop();
  if (!(IconPos.x == -1 && IconPos.y == -1) && desktop.ScreenSize != nullptr &&
      desktop.ScreenSize(&width, &height)) {
    if (IconPos.x < 0 || IconPos.x > width - 32) IconPos.x = width - 32;
    if (IconPos.y < 0 || IconPos.y > height - 32) IconPos.y = height - 32;
  }

  // Directory lines of the previous version: tell the user and store them in the current
  // form at once. Done last, so that the rewritten file also keeps the window position of
  // the old '#' line.
  if (PreviousForm && Directory.GetCount() > 0) {
    ShowMessageBox(MessageOwner::None, kMigrationText, kMigrationCaption,
                   kMbOk | kMbIconExclamation);
    Changed = 1;
    SaveConfig();
  }
}

// ---------------------------------------------------------------------------------------
// Writing

std::string MonitorConfig::WriteText() const {
  std::string out;
  out.reserve(2048 + 48 * static_cast<std::size_t>(Directory.GetCount()));
  Appendf(out, "# %d %d %d %d %d %d %d\r\n", 0, 0, -1, ShowCalledNumber, SaveAllCalls,
          static_cast<int>(WatchedDigits), AlwaysOnTop);
  Appendf(out, "$0 %s\r\n", Out(DdeServiceName).c_str());
  Appendf(out, "$1 %s\r\n", Out(DdeTopicName).c_str());
  Appendf(out, "$3 %d %d %d %d\r\n", IconPos.x, IconPos.y, WindowPos.x, WindowPos.y);
  Appendf(out, "$7 %d\r\n", ZeroPadFrom);
  Appendf(out, "$8 %d\r\n", RejectCause);
  Appendf(out, "$9 %u\r\n", static_cast<unsigned>(ServiceMask));
  Appendf(out, "$H %u\r\n", MainWindowSize);
  Appendf(out, "$N %u\r\n", Language);
  Appendf(out, "$O %u\r\n", DInfoStartMode);
  Appendf(out, "$P %u|%u|%s\r\n", DInfoShowTime, DInfoQueryMode, Out(DInfoPath).c_str());
  if (ListFont.Height != 0 || ListFont.Width != 0) {
    const ListFontDesc& f = ListFont;
    Appendf(out, "$Q %u %u %u %u %u %u %u %u %u %u %u %u %u %s\r\n",
            static_cast<std::uint32_t>(f.Height), static_cast<std::uint32_t>(f.Width),
            static_cast<std::uint32_t>(f.Escapement), static_cast<std::uint32_t>(f.Orientation),
            static_cast<std::uint32_t>(f.Weight), unsigned{f.Italic}, unsigned{f.Underline},
            unsigned{f.StrikeOut}, unsigned{f.CharSet}, unsigned{f.OutPrecision},
            unsigned{f.ClipPrecision}, unsigned{f.Quality}, unsigned{f.PitchAndFamily},
            Out(f.FaceName).c_str());
  }
  Appendf(out, "$R %u|%s|%s|%u\r\n", DoubleClickAction, Out(DoubleClickProgram).c_str(),
          Out(DoubleClickComString).c_str(), DoubleClickComPort);
  Appendf(out, "$S %s|%s|%s|%s\r\n", Out(DdeClientServer).c_str(), Out(DdeClientTopic).c_str(),
          Out(DdeClientFormat).c_str(), Out(DdeClientItem).c_str());
  Appendf(out, "$T %s|%s|%d\r\n", Out(DataReceiveDirectory).c_str(),
          Out(DataReceiveNumber).c_str(), DataReceiveFlag);
  Appendf(out, "$U %s\r\n", Out(SpareText).c_str());
  Appendf(out, "$V %lu|%lu|%lu|%lu\r\n", static_cast<unsigned long>(ListColors[0]),
          static_cast<unsigned long>(ListColors[1]), static_cast<unsigned long>(ListColors[2]),
          static_cast<unsigned long>(ListColors[3]));

  const std::int32_t* const switches[] = KLINGO_SWITCH_FIELDS(*this);
  unsigned long mask = 0;
  for (std::size_t i = 0; i < sizeof kSwitchBits / sizeof kSwitchBits[0]; ++i) {
    const bool on = switches[i] != nullptr ? *switches[i] != 0 : PreferCapi20 != 0;
    if (on) mask |= kSwitchBits[i].bit;
  }
  Appendf(out, "$X %lu\r\n", mask);
  // A record of its own, left out at its default so that files without an import stay as
  // they were.
  if (OwnCountry != kOwnCountryDefault) Appendf(out, "$C %u\r\n", OwnCountry);
  if (FeedOn != 0 || FeedPort != 1012 || FeedFromNetwork != 0 || FeedAllowList[0] != '\0') {
    Appendf(out, "$F %u|%u|%u\r\n", FeedOn != 0 ? 1u : 0u, FeedPort, FeedFromNetwork != 0 ? 1u : 0u);
    Appendf(out, "$G %s\r\n", Out(FeedAllowList).c_str());
  }

  auto& own = const_cast<MSNzuKurzBezPtrDynaArray&>(OwnNumbers);
  for (std::uint32_t i = 0; i < own.GetCount(); ++i) {
    const MSNzuKurzBez& e = own.Item(i);
    if (e.MSN[0] == '\0') continue;
    Appendf(out, "@ %s|%s|%d|%d|%d|%s|%s\r\n", Out(e.MSN).c_str(), Out(e.KurzBez).c_str(),
            e.Dienst, e.Abweisen, e.Zeitraum, Out(e.Von).c_str(), Out(e.Bis).c_str());
  }
  for (std::uint32_t i = 0; i < Directory.GetCount(); ++i) {
    const AnruferNamen& e = Directory.GetAt(i);
    if (std::strncmp(e.Name, "<Anruf", 6) == 0) continue;
    if (PatternLooksLikeRecord(e.RufNrMuster)) continue;
    Appendf(out, "%s|%s|%d|%d|%d\r\n", Out(e.RufNrMuster).c_str(), Out(e.Name).c_str(), e.Dienst,
            e.Abweisen, e.ZusatzDienst);
  }
  return out;
}

bool MonitorConfig::SaveConfig() {
  if (FolderReadOnly) return false;
  if (Changed == 0) return true;
  Changed = 0;

  const ConfigDesktop& desktop = GetConfigDesktop();
  std::int32_t left = 0, top = 0;
  bool iconic = false;
  if (desktop.MainWindowPlacement != nullptr &&
      desktop.MainWindowPlacement(&left, &top, &iconic)) {
    if (iconic) {
      IconPos = {left, top};
    } else {
      WindowPos = {left, top};
    }
  }
  if (Path.empty()) return true;  // an object without a file (tests)
  if (unreadable_) {
    // The file was there at start but could not be read: what is in memory is not the
    // user's data, and must not take the place of the file.
    Changed = 1;
    ReportSaveError();
    return false;
  }

  // Written beside the old file and put in its place in one step: a crash or a full disk
  // during the save leaves the old file whole.
  const std::string text = WriteText();
  const bool ok = WriteFileSafely(Path, text);
  if (!ok) {
    // The changes are still only in memory: the next save tries again.
    Changed = 1;
    ReportSaveError();
  } else {
    saveFailureShown_ = false;
  }
  return ok;
}

void MonitorConfig::ReportSaveError() {
  if (saveFailureShown_) return;
  saveFailureShown_ = true;
  const std::string message = LangTexts(2400, 2403);
  ShowMessageBox(MessageOwner::MainWindow, message.c_str(), LangText(107).c_str(),
                 kMbOk | kMbIconExclamation);
}
