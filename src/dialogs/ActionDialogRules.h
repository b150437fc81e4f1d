// Rules of the ring-alert dialog (502) and the action-list dialog (505) that need no window:
// how the settings show in the controls and come back from them, the action list's lines,
// the service text of an entry and the input check of New and Change.
#pragma once

#include <cstdint>
#include <string>

#include "actions/ActionEintrag.h"
#include "dialogs/ServiceText.h"

class ActionSettings;

// ---- ring-alert dialog ----

// The seconds list shows 1 to 30 seconds (index 0 to 29); the alert counts 150 ms ticks.
constexpr int kSecondsChoices = 30;
// Index of the seconds list for a tick count: 24 ticks show as 4 seconds (index 3). A count
// outside the list's range shows as its nearest end, so the list always has a selection.
int SecondsIndexFromTicks(std::int32_t ticks);
// Ticks for an index of the seconds list: 4 seconds (index 3) give 26 ticks. An index
// outside the list (no selection) counts as the nearest end: an alert never gets 0 ticks.
std::int32_t TicksFromSecondsIndex(int index);

// The PC-speaker list: "- no 'sound' -", "Beep", "Beep Beep", "3 x Beep", "BepBep...".
constexpr int kSpeakerChoices = 5;
constexpr std::uint32_t kSpeakerMask = 0x3C;
// Index for the speaker bits of AlertFlags; an unknown bit pattern shows as no sound.
int SpeakerIndexFromFlags(std::uint32_t alertFlags);
// The speaker bits (within kSpeakerMask) for an index; an index outside the list gives 0.
std::uint32_t SpeakerBitsFromIndex(int index);

// The extra-display list: none, large, medium, small.
constexpr int kExtraDisplayChoices = 4;
// A value outside 0..3 is taken as 0 (no extra display).
std::int32_t ClampExtraDisplay(std::int32_t value);

// AlertFlags bits the dialog edits.
enum : std::uint32_t {
  kAlertContinueRinging = 0x001,
  kAlertOnlyAnimation = 0x002,
  kAlertScreenSaver = 0x040,
  kAlertNoNumber = 0x080,
  kAlertMuteCd = 0x100,
  kAlertRestorePos = 0x200,
};

// What the controls of dialog 502 show: states, selections and which controls take input.
struct RingAlertForm {
  bool flashIcon = false;           // 101 checked (else 102 "Restore the window")
  bool backToIcon = false;          // 788
  bool backToIconEnabled = false;
  bool colorAction = false;         // 825
  bool listFlash = false;           // 827
  bool allWindows = false;          // 335
  int extraDisplay = 0;             // selection of 782
  bool onlyAnimation = false;       // 946
  bool onlyAnimationEnabled = false;
  bool screenSaver = false;         // 286
  bool noNumber = false;            // 727
  bool muteCd = false;              // 732
  bool restorePos = false;          // 915 (always hidden and disabled)
  bool continueRinging = false;     // 260
  bool continueRingingShown = true; // hidden with a CAPI 2.0 connection
  int secondsIndex = 0;             // selection of 830
  int speakerIndex = 0;             // selection of 935
  // The state of radio 102 at opening or at its last click.
  bool restoreRemembered = false;
};

// The form at opening. An ExtraDisplay outside 0..3 is set to 0 in settings (the live ones).
RingAlertForm FormFromSettings(ActionSettings& settings, bool capi20);
// A click on radio 101 or 102 (after the radios changed): 788 is unchecked and disabled when
// "Restore the window" is not chosen, unchecked and enabled when it has just been chosen.
void OnRestoreRadioClicked(RingAlertForm& form);
// A new selection of the extra-display list: "none" disables 946 (its mark stays).
void OnExtraDisplaySelected(RingAlertForm& form, int selection);
// Puts the form into the settings (OK and Test). InvisibleMode and ScrollLockLed stay.
void ApplyForm(const RingAlertForm& form, ActionSettings& settings);

// ---- action-list dialog ----

// What Klingo.Act keeps of a pattern and a program; the edits take no more than this.
constexpr int kPatternChars = 21;
constexpr int kProgramChars = 298;
constexpr int kServiceChars = 5;

// A list line: the pattern left-aligned in 22 columns (29 in large mode), a blank, the program.
std::string ActionListLine(const ActionEintrag& entry, bool largeMode);

// Reads a service text (ServiceText) back: Dienst is the number before the first '/' (0 when
// none can be read); ZusatzDienst the number after it, only when there is a '/' and Dienst is
// not 0, else -1 (also -1 when none can be read).
void ReadServiceText(const std::string& text, std::int32_t* dienst, std::int32_t* zusatzDienst);

// Result of the input check of New and Change, in the order the fields are checked.
enum class ActionInputError {
  None,
  NoNumber,          // the number is empty (text 1004)
  NumberNotStorable, // the number holds '|' or a line break (Klingo.Act cannot keep them)
  NumberTooLong,     // more than kPatternChars
  BadService,        // the service holds anything but digits and '/' (text 1005)
  ProgramNotStorable,
  ProgramTooLong,    // more than kProgramChars
};
ActionInputError CheckActionInput(const std::string& pattern, const std::string& service,
                                  const std::string& program);

// An entry from the three fields (New, and Change of an entry at position 4 or later).
ActionEintrag EntryFromInput(const std::string& pattern, const std::string& service,
                             const std::string& program);
