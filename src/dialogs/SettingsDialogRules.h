// Rules of the settings dialogs that need no window: what each control shows for a setting,
// what it stores back, and when the configuration counts as changed. The dialogs read their
// controls into a form, these rules turn the form into settings.
#pragma once

#include <cstdint>
#include <string>

class MonitorConfig;
struct ListFontDesc;

// ---- General options (dialog 900) ------------------------------------------------------

// The controls of dialog 900 as the user left them (radio ids as they are checked).
struct OptionsForm {
  bool saveAllCalls;        // 200
  bool showCalledNumber;    // 210
  bool alwaysOnTop;         // 220
  bool serviceInList;       // 230
  bool initAfterEveryCall;  // 240
  bool confirmReject;       // 250
  bool autoColumnAlign;     // 260
  bool rejectWithF12;       // 832
  bool serviceAsText;       // 7832 checked (else 7833)
  bool serviceRadiosEnabled;
  int sizeRadio;            // 300, 301, 302, or 0 when none is checked
  bool german;              // 572 checked (else 573)
};

// What the dialog shows when it opens. With CAPI 2.0 box 240 starts unchecked; without the
// service in the list "as text" is checked and both radios are disabled.
OptionsForm OptionsFormFrom(const MonitorConfig& cfg, bool capi20);
// Stores the form; Changed is set for each setting whose value differs. The service form
// keeps its value while the service is not shown; with no size radio the size stays.
void ApplyOptions(const OptionsForm& form, MonitorConfig& cfg);
// The size radio for MainWindowSize (0 full 302, 1 half 301, 2 small 300); 0 for any other.
int SizeRadioFor(std::uint32_t mainWindowSize);
// Text 268: the CAPI interface in use.
const char* CapiInterfaceText(bool hasAccess, bool capi20);
// After the monitor was made again: CAPI 2.0 is not to be had when no access could be made,
// or when a registered access is not CAPI 2.0 while it is still preferred.
bool Capi20Unavailable(bool hasAccess, bool capi20, bool registered, std::uint32_t preferCapi20);
// Then it is no longer preferred (Changed when it was).
void StopPreferringCapi20(MonitorConfig& cfg);

// ---- Special settings (dialogs 560 and 565) --------------------------------------------

// 565 when the connection runs CAPI 2.0, else 560.
int SpecialTemplateFor(bool capi20);
// The reject-cause list is offered only without CAPI 2.0 and with a library that has its
// first item (text 2218).
bool OffersRejectCauses(bool capi20, const std::string& firstCause);
// Causes 1 to 8 of the list, built into the program (item 0 is text 2218).
constexpr int kBuiltInRejectCauses = 8;
const char* BuiltInRejectCause(int cause);  // 1 ... 8; null otherwise

struct SpecialForm {
  std::uint16_t serviceMask;  // box 400 + i = bit i
  bool hasRejectList;
  int rejectIndex;            // the list's selection, -1 for none
  bool polling;               // 950 checked (else 951)
};
// At least one service must be watched.
bool SpecialFormAcceptable(const SpecialForm& form);
// The steps before the monitor is re-created: mask, reject cause (only with the list, and
// only a selected item), CAPI mode; Changed for each that differs.
void ApplySpecial(const SpecialForm& form, MonitorConfig& cfg);
// The step after it: interrupt mode forces re-initialisation after every call.
void ForceInitForInterrupt(MonitorConfig& cfg);

// ---- Zero padding (dialog 550) ---------------------------------------------------------

constexpr int kZeroPadItems = 8;  // " -1", "  6" ... " 12"
// The text of item i.
std::string ZeroPadItem(int index);
// The item a stored length selects, -1 for none: below 1 is " -1", 6 ... 12 their item.
int ZeroPadIndexFor(std::int32_t length);
// The length an item stores: no selection and " -1" store -1, item i stores i + 5.
std::int32_t ZeroPadFromIndex(int index);
// Stores the selection; Changed when the value differs.
void ApplyZeroPad(int index, MonitorConfig& cfg);

// ---- Data reception (dialog 650) -------------------------------------------------------

constexpr int kDataDirectoryMax = 255;
constexpr int kDataNumberMax = 39;
struct DataReceiveForm {
  std::string directory;
  std::string number;
  bool flag;
};
// A text Klingo.dat can keep as typed: no '|' and no line break (the file's separators).
bool StorableText(const std::string& text);
// The flag a check box stores: unchanged while the box shows it as it was (any non-zero
// value is "on"), else 1 or 0.
std::int32_t DataReceiveFlagFrom(bool checked, std::int32_t old);
// Stores the form (texts cut to their fields); Changed for each setting that differs.
void ApplyDataReceive(const DataReceiveForm& form, MonitorConfig& cfg);

// ---- List font and colours (dialog 200) ------------------------------------------------

bool IsDefaultColor(std::uint32_t color);
// The colour a sample is painted in: its working colour, or the normal text colour when
// that is the default.
std::uint32_t SampleColor(std::uint32_t working, std::uint32_t normalText);
// The colour the system's colour dialog starts with: a plain RGB colour as it is, anything
// else (default, palette forms) as the normal text colour.
std::uint32_t ColorDialogStart(std::uint32_t working, std::uint32_t normalText);
// "Defaults": no font chosen, every colour default.
void ClearListLook(ListFontDesc& font, std::uint32_t colors[4]);
// Stores the working font and colours and marks the configuration changed.
void ApplyListLook(const ListFontDesc& font, const std::uint32_t colors[4], MonitorConfig& cfg);
