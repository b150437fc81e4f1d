/*
 * Translates alert settings into form values and back, and checks and parses the input for action
 * entries, without touching a window. FormFromSettings and ApplyForm are the two directions and
 * share the conversions for seconds, speaker and extra display, which bring values outside a list
 * back into it. Between them, the two click handlers keep dependent controls in step. For an
 * entry, CheckActionInput has to come first, because EntryFromInput reports no errors itself.
 */
#include "dialogs/ActionDialogRules.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "actions/ActionSettings.h"
#include "monitor/AnruferEintrag.h"
#include "util/FieldText.h"

namespace {

// The decimal number at the start of text (after blanks, as atoi reads it); false when
// there is none. Values beyond the 32-bit range are clamped.
bool LeadingNumber(const char* text, std::int32_t* out) {
  const char* p = text;
  while (*p == ' ') ++p;
  // A sign is not accepted, so "-5" counts as no number. *out is then left untouched.
  if (*p < '0' || *p > '9') return false;
  long long value = 0;
  for (; *p >= '0' && *p <= '9'; ++p) {
    value = value * 10 + (*p - '0');
    // Clamping after each digit keeps value small enough that the next multiplication by 10 cannot
    // overflow, however long the digit string is.
    if (value > 0x7FFFFFFF) value = 0x7FFFFFFF;
  }
  *out = static_cast<std::int32_t>(value);
  return true;
}

bool HasUnstorableChar(const std::string& text) {
  return text.find_first_of("|\r\n") != std::string::npos;
}

}  // namespace

// The 3 added ticks make up for the rounding down in TicksFromSecondsIndex, so that an index
// survives the round trip: 2 seconds are stored as 13 ticks, and (13 + 3) * 150 / 1000 - 1 gives
// index 1 again. Without them, 1950 ms would show as 1 second.
int SecondsIndexFromTicks(std::int32_t ticks) {
  // in 64 bits: a hand-edited tick count near the 32-bit end must not wrap
  long long index = ((static_cast<long long>(ticks) + 3) * 150) / 1000 - 1;
  if (index < 0) return 0;
  if (index >= kSecondsChoices) return kSecondsChoices - 1;
  return static_cast<int>(index);
}

std::int32_t TicksFromSecondsIndex(int index) {
  if (index < 0) index = 0;
  if (index >= kSecondsChoices) index = kSecondsChoices - 1;
  // Multiplying first keeps the precision: index 3 gives 4000 / 150 = 26, whereas 4 * (1000 / 150)
  // would give only 24. Index 0 gives 6 ticks, index 29 gives 200.
  return ((index + 1) * 1000) / 150;
}

int SpeakerIndexFromFlags(std::uint32_t alertFlags) {
  // The bits are compared as one pattern, because 0x0C is a choice of its own and not 0x04 plus
  // 0x08. A mixture such as 0x14 falls to the default.
  switch (alertFlags & kSpeakerMask) {
    case 0x04: return 1;
    case 0x08: return 2;
    case 0x0C: return 3;
    case 0x10: return 4;
    default: return 0;
  }
}

std::uint32_t SpeakerBitsFromIndex(int index) {
  // The inverse of the switch in SpeakerIndexFromFlags; both must change together.
  static const std::uint32_t kBits[kSpeakerChoices] = {0x00, 0x04, 0x08, 0x0C, 0x10};
  return index >= 0 && index < kSpeakerChoices ? kBits[index] : 0;
}

std::int32_t ClampExtraDisplay(std::int32_t value) {
  return value >= 0 && value < kExtraDisplayChoices ? value : 0;
}

RingAlertForm FormFromSettings(ActionSettings& s, bool capi20) {
  RingAlertForm f;
  f.colorAction = s.ColorAction != 0;
  f.listFlash = s.ListFlash != 0;
  f.allWindows = s.AllWindowsFlash != 0;
  // With CAPI 2.0 the monitor cannot follow the ringing, so the choice is not offered.
  f.continueRingingShown = !capi20;
  f.continueRinging = !capi20 && (s.AlertFlags & kAlertContinueRinging) != 0;
  f.screenSaver = (s.AlertFlags & kAlertScreenSaver) != 0;
  f.noNumber = (s.AlertFlags & kAlertNoNumber) != 0;
  f.muteCd = (s.AlertFlags & kAlertMuteCd) != 0;
  f.restorePos = f.muteCd && (s.AlertFlags & kAlertRestorePos) != 0;
  f.secondsIndex = SecondsIndexFromTicks(s.AnimationTicks);
  // Mode 0 flashes the icon, 2 restores the window and goes back to the icon, and any other value
  // shows as a plain restore, which ApplyForm stores as 1.
  if (s.IconCallMode == 0) {
    f.flashIcon = true;
    f.backToIcon = false;
    f.backToIconEnabled = false;
    f.restoreRemembered = false;
  } else {
    f.flashIcon = false;
    f.backToIcon = s.IconCallMode == 2;
    f.backToIconEnabled = true;
    // Must match the radio shown, or the first click on an already chosen restore radio would
    // clear backToIcon.
    f.restoreRemembered = true;
  }
  f.speakerIndex = SpeakerIndexFromFlags(s.AlertFlags);
  s.ExtraDisplay = ClampExtraDisplay(s.ExtraDisplay);
  f.extraDisplay = s.ExtraDisplay;
  f.onlyAnimationEnabled = f.extraDisplay != 0;
  // With no extra display the mark shows as off even if its bit is set; ApplyForm leaves the bit
  // alone in that case.
  f.onlyAnimation = f.extraDisplay != 0 && (s.AlertFlags & kAlertOnlyAnimation) != 0;
  return f;
}

void OnRestoreRadioClicked(RingAlertForm& f) {
  const bool restore = !f.flashIcon;
  if (!restore) {
    f.backToIcon = false;
    f.backToIconEnabled = false;
  } else if (!f.restoreRemembered) {
    f.backToIcon = false;
    f.backToIconEnabled = true;
  }
  // Updated last, since the test above needs the previous state to tell a fresh choice of restore
  // from a repeated click, which changes nothing.
  f.restoreRemembered = restore;
}

void OnExtraDisplaySelected(RingAlertForm& f, int selection) {
  // CB_ERR (-1), no selection: the form stays as it was.
  if (selection < 0) return;
  f.extraDisplay = selection;
  f.onlyAnimationEnabled = selection != 0;
}

void ApplyForm(const RingAlertForm& f, ActionSettings& s) {
  s.IconCallMode = f.flashIcon ? 0 : f.backToIcon ? 2 : 1;
  s.ColorAction = f.colorAction ? 1 : 0;
  s.ListFlash = f.listFlash ? 1 : 0;
  s.AllWindowsFlash = f.allWindows ? 1 : 0;
  // Working on a copy of the stored flags preserves the bits this form does not edit.
  std::uint32_t flags = s.AlertFlags;
  auto put = [&flags](std::uint32_t bit, bool on) { flags = on ? (flags | bit) : (flags & ~bit); };
  s.ExtraDisplay = ClampExtraDisplay(f.extraDisplay);
  if (s.ExtraDisplay != 0) put(kAlertOnlyAnimation, f.onlyAnimation);
  put(kAlertContinueRinging, f.continueRinging);
  put(kAlertScreenSaver, f.screenSaver);
  put(kAlertNoNumber, f.noNumber);
  if (f.muteCd) {
    put(kAlertMuteCd, true);
    put(kAlertRestorePos, f.restorePos);
  } else {
    // kAlertRestorePos is not touched here, so its stored bit outlasts switching kAlertMuteCd off.
    put(kAlertMuteCd, false);
  }
  s.AnimationTicks = TicksFromSecondsIndex(f.secondsIndex);
  // The old pattern is cleared first; otherwise going from 0x0C to index 2 (0x08) would leave
  // 0x0C.
  flags = (flags & ~kSpeakerMask) | SpeakerBitsFromIndex(f.speakerIndex);
  s.AlertFlags = flags;
}

std::string ActionListLine(const ActionEintrag& e, bool largeMode) {
  return PadRight(Field(e.RufNrMuster), largeMode ? 29 : 22) + " " + Field(e.Programm);
}

void ReadServiceText(const std::string& text, std::int32_t* dienst, std::int32_t* zusatzDienst) {
  std::int32_t d = 0;
  if (!LeadingNumber(text.c_str(), &d)) d = 0;
  std::int32_t z = -1;
  const std::size_t slash = text.find('/');
  // "7/2" gives 7 and 2, "7/" gives 7 and -1, and "/2" or "0/2" gives 0 and -1.
  if (slash != std::string::npos && d != 0) {
    if (!LeadingNumber(text.c_str() + slash + 1, &z)) z = -1;
  }
  *dienst = d;
  *zusatzDienst = z;
}

ActionInputError CheckActionInput(const std::string& pattern, const std::string& service,
                                  const std::string& program) {
  if (pattern.empty()) return ActionInputError::NoNumber;
  if (HasUnstorableChar(pattern)) return ActionInputError::NumberNotStorable;
  if (pattern.size() > static_cast<std::size_t>(kPatternChars)) return ActionInputError::NumberTooLong;
  // An empty service passes, and so does a lone "/"; ReadServiceText turns both into 0 and -1.
  if (service.find_first_not_of("0123456789/") != std::string::npos) return ActionInputError::BadService;
  if (HasUnstorableChar(program)) return ActionInputError::ProgramNotStorable;
  if (program.size() > static_cast<std::size_t>(kProgramChars)) return ActionInputError::ProgramTooLong;
  return ActionInputError::None;
}

ActionEintrag EntryFromInput(const std::string& pattern, const std::string& service,
                             const std::string& program) {
  // The empty initialiser gives fields that are not filled below a defined value.
  ActionEintrag e = {};
  CopyField(e.RufNrMuster, pattern.c_str());
  CopyField(e.Programm, program.c_str());
  ReadServiceText(service, &e.Dienst, &e.ZusatzDienst);
  return e;
}
