#include "actions/ActionSettings.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <limits>

#include "actions/ActionMatch.h"
#include "app/SmallFile.h"
#include "util/FieldText.h"
#include "util/LangText.h"
#include "util/UserMessage.h"

namespace {

enum : unsigned {
  kTextPreviousVersion = 1000,  // the list was converted to the new form
  kTextActionFailed = 1002,     // "Action \"%s\" could not be completed. ..."
  kCaptionMessage = 100,
  kCaptionProgram = 101,
  kCaptionError = 107,
  kTextSaveFailed = 2630,       // "Emergency: The file %s (ring alerts and actions)"
  kTextSaveFailedFirst = 2401,  // "... could not be written back ..." as for Klingo.dat
  kTextSaveFailedLast = 2403,
};

// Line limits of the reader: the header line keeps 99 characters, an entry line 399. The
// rest of a longer line is dropped (it is not read as a line of its own).
constexpr std::size_t kHeaderLineMax = 99;
constexpr std::size_t kEntryLineMax = 399;
// Field limits of the reader: the pattern keeps 21 characters, the program 298 (both fit
// their fields with room to spare).
constexpr std::size_t kPatternMax = 21;
constexpr std::size_t kProgramMax = 298;

// A decimal number as atoi reads it (leading white space, a sign, digits), but clamped to
// the 32-bit range instead of overflowing. False when no digit follows.
bool ParseSigned(const char* p, std::int32_t* out) {
  while (*p == ' ' || *p == '\t') ++p;
  bool negative = false;
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  if (*p < '0' || *p > '9') return false;
  long long value = 0;
  for (; *p >= '0' && *p <= '9'; ++p) {
    value = value * 10 + (*p - '0');
    if (value > 0x80000000LL) value = 0x80000000LL;
  }
  if (negative) value = -value;
  if (value > std::numeric_limits<std::int32_t>::max()) value = std::numeric_limits<std::int32_t>::max();
  *out = static_cast<std::int32_t>(value);
  return true;
}

// An unsigned number as strtoul reads it into 32 bits: "-1" gives 0xFFFFFFFF, a value too
// large gives 0xFFFFFFFF.
bool ParseUnsigned(const char* p, std::uint32_t* out) {
  while (*p == ' ' || *p == '\t') ++p;
  bool negative = false;
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  if (*p < '0' || *p > '9') return false;
  unsigned long long value = 0;
  bool overflow = false;
  for (; *p >= '0' && *p <= '9'; ++p) {
    value = value * 10 + static_cast<unsigned>(*p - '0');
    if (value > 0xFFFFFFFFULL) overflow = true, value = 0xFFFFFFFFULL;
  }
  std::uint32_t v = static_cast<std::uint32_t>(value);
  if (overflow) v = 0xFFFFFFFFu;
  else if (negative) v = 0u - v;
  *out = v;
  return true;
}

std::int32_t NumberOr0(const char* p) {
  std::int32_t v = 0;
  return ParseSigned(p, &v) ? v : 0;
}

void CopyCut(char* field, std::size_t fieldSize, const char* text, std::size_t length,
             std::size_t limit) {
  std::size_t n = std::min(length, std::min(limit, fieldSize - 1));
  std::memcpy(field, text, n);
  field[n] = '\0';
}

const unsigned kReservedNames[kActionReservedCount] = {kTextOtherCalls, kTextNoNumber,
                                                       kTextWithheld, kTextRejected};

}  // namespace

ActionSettings::ActionSettings(const std::string& programDir, ActionPlatform* platform,
                               std::unique_ptr<ActionDde> dde)
    : path_(programDir + "Klingo.Act"), platform_(platform), dde_(std::move(dde)) {
  LoadActions();
}

ActionSettings::ActionSettings(const ActionSettings& other)
    : IconCallMode(other.IconCallMode), InvisibleMode(other.InvisibleMode),
      ColorAction(other.ColorAction), ListFlash(other.ListFlash),
      AnimationTicks(other.AnimationTicks), ScrollLockLed(other.ScrollLockLed),
      AllWindowsFlash(other.AllWindowsFlash), ExtraDisplay(other.ExtraDisplay),
      AlertFlags(other.AlertFlags), Actions(other.Actions), path_(other.path_),
      platform_(other.platform_) {}

ActionSettings::~ActionSettings() {
  dde_.reset();  // the DDE objects go first, then the arrays
}

void ActionSettings::SetDefaults() {
  IconCallMode = 2;
  InvisibleMode = 0;
  ColorAction = 1;
  ListFlash = 0;
  AnimationTicks = 24;
  ScrollLockLed = 0;
  AllWindowsFlash = 0;
  ExtraDisplay = 0;
  AlertFlags = 0;
}

void ActionSettings::TakeActionsAndSettings(const ActionSettings& other) {
  if (&other == this) return;
  IconCallMode = other.IconCallMode;
  InvisibleMode = other.InvisibleMode;
  ColorAction = other.ColorAction;
  ListFlash = other.ListFlash;
  AnimationTicks = other.AnimationTicks;
  ScrollLockLed = other.ScrollLockLed;
  AllWindowsFlash = other.AllWindowsFlash;
  ExtraDisplay = other.ExtraDisplay;
  AlertFlags = other.AlertFlags;
  Actions = other.Actions;
}

void ActionSettings::SetDde(std::unique_ptr<ActionDde> dde) { dde_ = std::move(dde); }

bool ActionSettings::ReadActionText(const char* data, std::size_t size) {
  bool previousForm = false;
  bool first = true;
  std::size_t pos = 0;
  // Room for every line that may hold an entry, and the reserved entries placed after them:
  // a long list is then filled without copying its slot buffer again and again.
  const std::size_t lines = static_cast<std::size_t>(std::count(data, data + size, '\n')) + 1;
  Actions.Reserve(static_cast<std::uint32_t>(
      std::min<std::size_t>(Actions.GetCount() + lines + kActionReservedCount, 0x7FFFFFFF)));
  char line[kEntryLineMax + 1];
  while (pos < size) {
    // One line: up to LF; a CR before the LF belongs to the line end (CR LF on disk).
    std::size_t end = pos;
    while (end < size && data[end] != '\n') ++end;
    std::size_t length = end - pos;
    if (length > 0 && data[pos + length - 1] == '\r') --length;
    const char* text = data + pos;
    pos = end < size ? end + 1 : end;
    // A zero byte ends the text as it would for the C library's line reader.
    length = strnlen(text, length);
    const std::size_t lineSize = std::min(length, first ? kHeaderLineMax : kEntryLineMax);
    std::memcpy(line, text, lineSize);
    line[lineSize] = '\0';

    if (first) {
      first = false;
      if (lineSize > 2 && line[0] == '#') {
        std::int32_t* const settings[] = {&IconCallMode,  &InvisibleMode,   &ColorAction,
                                          &ListFlash,     &AnimationTicks,  &ScrollLockLed,
                                          &AllWindowsFlash, &ExtraDisplay};
        const char* p = line + 2;
        for (unsigned k = 0; k < 9; ++k) {
          // An unreadable value keeps its default; so does a negative tick count, which the
          // alert would never count down to its end (the call would ring on for ever).
          if (k == 4) {
            std::int32_t ticks = AnimationTicks;
            ParseSigned(p, &ticks);
            if (ticks >= 0) AnimationTicks = ticks;
          } else if (k < 8) ParseSigned(p, settings[k]);
          else ParseUnsigned(p, &AlertFlags);
          // The next value starts after the blank that ends this one.
          while (*p == ' ') ++p;
          while (*p != '\0' && *p != ' ') ++p;
          if (*p != ' ') break;
          ++p;
        }
      }
      continue;  // a first line that is not a '#' line is skipped
    }

    const char* const barAt = static_cast<const char*>(std::memchr(line, '|', lineSize));
    if (barAt == nullptr) continue;
    const std::size_t bar = static_cast<std::size_t>(barAt - line);
    ActionEintrag entry = {};
    entry.ZusatzDienst = -1;
    CopyCut(entry.RufNrMuster, sizeof entry.RufNrMuster, line, bar, kPatternMax);
    const char* const bar2 = std::strchr(barAt + 1, '|');
    if (bar2 != nullptr) {
      CopyCut(entry.Programm, sizeof entry.Programm, barAt + 1,
              static_cast<std::size_t>(bar2 - barAt - 1), kProgramMax);
      entry.Dienst = NumberOr0(bar2 + 1);
      const char* const bar3 = std::strchr(bar2 + 1, '|');
      if (bar3 != nullptr) entry.ZusatzDienst = NumberOr0(bar3 + 1);
    } else {
      // The previous version's form: pattern|program.
      CopyCut(entry.Programm, sizeof entry.Programm, barAt + 1, lineSize - bar - 1,
              kProgramMax);
      previousForm = true;
    }
    Actions.Add(entry);
  }
  return previousForm;
}

void ActionSettings::PlaceReservedEntries() {
  for (unsigned i = 0; i < kActionReservedCount; ++i) {
    const std::string name = LangText(kReservedNames[i]);
    ActionEintrag reserved = {};
    CopyField(reserved.RufNrMuster, name.c_str());
    const std::string wanted = Field(reserved.RufNrMuster);
    if (Actions.GetCount() <= i) {
      Actions.Add(reserved);
      continue;
    }
    if (Field(Actions[i].RufNrMuster) == wanted) continue;
    // A foreign entry holds the position (a hand-edited file). When the reserved entry
    // stands further down, it moves up with its program; otherwise an empty one is
    // inserted. Either way the foreign entry only moves down: nothing is lost.
    unsigned j = i + 1;
    while (j < Actions.GetCount() && Field(Actions[j].RufNrMuster) != wanted) ++j;
    if (j < Actions.GetCount()) {
      reserved = Actions[j];
      Actions.RemoveAt(j);
    }
    Actions.InsertAt(reserved, i);
  }
}

void ActionSettings::LoadActions() {
  SetDefaults();
  Actions.RemoveAll();

  std::string data;
  if (std::FILE* f = std::fopen(path_.c_str(), "rb")) {
    char chunk[4096];
    std::size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) data.append(chunk, n);
    std::fclose(f);
    const bool previousForm = ReadActionText(data.data(), data.size());
    if (previousForm && Actions.GetCount() > 0) {
      ShowMessageBox(MessageOwner::None, LangText(kTextPreviousVersion).c_str(),
                     LangText(kCaptionMessage).c_str(), kMbOk | kMbIconExclamation);
      SaveActions();
    }
  }
  PlaceReservedEntries();
}

std::string ActionSettings::WriteActionText() const {
  char line[700];
  std::snprintf(line, sizeof line, "# %d %d %d %d %d %d %d %d %lu\r\n", IconCallMode,
                InvisibleMode, ColorAction, ListFlash, AnimationTicks, ScrollLockLed,
                AllWindowsFlash, ExtraDisplay, static_cast<unsigned long>(AlertFlags));
  std::string text = line;
  ActionEintragPtrDynaArray& actions = const_cast<ActionEintragPtrDynaArray&>(Actions);
  for (unsigned i = 0; i < actions.GetCount(); ++i) {
    const ActionEintrag& e = actions[i];
    text += Field(e.RufNrMuster) + "|" + Field(e.Programm) + "|" + std::to_string(e.Dienst) +
            "|" + std::to_string(e.ZusatzDienst) + "\r\n";
  }
  return text;
}

bool ActionSettings::SaveActions() {
  // The lines end in CR LF on every platform: the file is written in binary mode with the
  // line ends the Windows text mode would give, so the bytes on disk are the same.
  const std::string text = WriteActionText();
  // Crash-safe: after a crash, a kill or a power cut the file is the old or the new one.
  const bool ok = WriteFileSafely(path_, text);
  if (!ok) ReportSaveError();
  return ok;
}

void ActionSettings::ReportSaveError() const {
  // The settings in memory stay as they are, so a later save can still bring them to disk.
  const char* args[] = {path_.c_str()};
  const std::string text = FormatText(LangText(kTextSaveFailed).c_str(), args, 1) +
                           LangTexts(kTextSaveFailedFirst, kTextSaveFailedLast);
  ShowMessageBox(MessageOwner::MainWindow, text.c_str(), LangText(kCaptionError).c_str(),
                 kMbOk | kMbIconExclamation);
}

void ActionSettings::ExecuteAction(const AnruferEintrag& call) {
  if (dde_ != nullptr) dde_->OnCall(call);

  const int chosen = ChooseAction(Actions, call);
  if (chosen < 0) return;
  const ActionEintrag& entry = Actions[static_cast<unsigned>(chosen)];
  if (entry.Programm[0] == '\0' || entry.Programm[0] == '*') return;

  std::string command =
      ExpandPlaceholders(Field(entry.Programm).c_str(), call, PlaceholderUse::CommandLine);
  UpperCaseAscii(command);
  if (platform_ == nullptr) return;

  bool ok;
  if (command.find(".WAV") != std::string::npos)
    ok = platform_->PlaySoundFile(command.c_str());
  else
    ok = platform_->StartProgram(command.c_str()) > 31;
  if (ok) return;

  platform_->ShowMainWindowNormal();
  const char* args[] = {command.c_str()};
  const std::string text = FormatText(LangText(kTextActionFailed).c_str(), args, 1);
  ShowMessageBox(MessageOwner::MainWindow, text.c_str(), LangText(kCaptionProgram).c_str(),
                 kMbOk);
}

void ActionSettings::MuteAux() {
  if (SavedVolumes.GetCount() != 0) return;  // already muted: keep the first volumes
  for (unsigned device = 0; device < kAuxDevices; ++device) {
    std::uint32_t volume = 0;
    if (platform_ == nullptr || !platform_->GetAuxVolume(device, &volume)) volume = 0;
    SavedVolumes.Add(static_cast<std::int32_t>(volume));
    if (platform_ != nullptr) platform_->SetAuxVolume(device, 0);
  }
}

void ActionSettings::RestoreAux() {
  const unsigned count = SavedVolumes.GetCount();
  if (count == 0) return;
  for (unsigned device = 0; device < count && device < kAuxDevices; ++device) {
    const std::uint32_t volume = static_cast<std::uint32_t>(SavedVolumes[device]);
    if (volume != 0 && platform_ != nullptr) platform_->SetAuxVolume(device, volume);
  }
  SavedVolumes.RemoveAll();
}
