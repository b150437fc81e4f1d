/*
 * Translates between the configuration and the plain forms that the settings dialogs fill from
 * their controls. The functions that build a form or a selection only read the configuration, and
 * the Apply functions write it back. Nearly all writes go through Store or StoreText, which set
 * Changed only for a real difference; the list look is the exception and sets it each time.
 * Changed is never cleared here, so several steps can add to it.
 */
#include "dialogs/SettingsDialogRules.h"

#include <cstdio>
#include <cstring>

#include "config/MonitorConfig.h"

namespace {

// Stores value and marks the configuration changed when it differs.
template <typename T, typename V>
void Store(T& setting, V value, MonitorConfig& cfg) {
  // Converted to the setting's own type first, so that the comparison sees exactly the value that
  // would be stored.
  T v = static_cast<T>(value);
  if (setting != v) {
    setting = v;
    cfg.Changed = 1;
  }
}

// size is the whole field with its terminator: a field of 40 bytes takes 39 characters. The
// comparison uses the cut text, so a difference beyond the limit does not count as a change. The
// field must already hold a terminated string.
void StoreText(char* field, std::size_t size, const std::string& text, MonitorConfig& cfg) {
  std::string cut = text.substr(0, size - 1);
  if (cut != field) {
    std::memcpy(field, cut.c_str(), cut.size() + 1);
    cfg.Changed = 1;
  }
}

}  // namespace

// ---- General options --------------------------------------------------------------------

OptionsForm OptionsFormFrom(const MonitorConfig& cfg, bool capi20) {
  OptionsForm f{};
  f.saveAllCalls = cfg.SaveAllCalls != 0;
  f.showCalledNumber = cfg.ShowCalledNumber != 0;
  f.alwaysOnTop = cfg.AlwaysOnTop != 0;
  f.serviceInList = cfg.ServiceInList != 0;
  // Since the box starts unchecked under CAPI 2.0, applying the form stores 0 unless the user
  // checks it, even if the setting was on before.
  f.initAfterEveryCall = !capi20 && cfg.InitAfterEveryCall != 0;
  f.confirmReject = cfg.ConfirmReject != 0;
  f.autoColumnAlign = cfg.AutoColumnAlign != 0;
  f.rejectWithF12 = cfg.RejectWithF12 != 0;
  f.serviceRadiosEnabled = f.serviceInList;
  // While the service is not listed this shows "as text" whatever is stored, so the form value is
  // not the setting then; ApplyOptions allows for that.
  f.serviceAsText = !f.serviceInList || cfg.ServiceAsText != 0;
  f.sizeRadio = SizeRadioFor(cfg.MainWindowSize);
  f.german = cfg.Language == 0;
  return f;
}

void ApplyOptions(const OptionsForm& f, MonitorConfig& cfg) {
  Store(cfg.SaveAllCalls, f.saveAllCalls ? 1 : 0, cfg);
  Store(cfg.ShowCalledNumber, f.showCalledNumber ? 1 : 0, cfg);
  Store(cfg.AlwaysOnTop, f.alwaysOnTop ? 1 : 0, cfg);
  Store(cfg.ServiceInList, f.serviceInList ? 1 : 0, cfg);
  Store(cfg.InitAfterEveryCall, f.initAfterEveryCall ? 1 : 0, cfg);
  Store(cfg.ConfirmReject, f.confirmReject ? 1 : 0, cfg);
  Store(cfg.AutoColumnAlign, f.autoColumnAlign ? 1 : 0, cfg);
  Store(cfg.RejectWithF12, f.rejectWithF12 ? 1 : 0, cfg);
  // Skipped while the service is not listed, because the form then carries the forced "as text"
  // and would overwrite the user's earlier choice.
  if (f.serviceInList) Store(cfg.ServiceAsText, f.serviceAsText ? 1 : 0, cfg);
  switch (f.sizeRadio) {
    case 302: Store(cfg.MainWindowSize, 0u, cfg); break;
    case 301: Store(cfg.MainWindowSize, 1u, cfg); break;
    case 300: Store(cfg.MainWindowSize, 2u, cfg); break;
    default: break;  // none checked: the size stays
  }
  // Any stored language but 0 shows as not German and is stored back as 1.
  Store(cfg.Language, f.german ? 0u : 1u, cfg);
}

// The inverse of the switch in ApplyOptions; both must change together. An unknown size such as 5
// checks no radio and so survives an OK.
int SizeRadioFor(std::uint32_t mainWindowSize) {
  switch (mainWindowSize) {
    case 0: return 302;
    case 1: return 301;
    case 2: return 300;
    default: return 0;
  }
}

const char* CapiInterfaceText(bool hasAccess, bool capi20) {
  if (!hasAccess) return "------";
  return capi20 ? " CAPI 2.0" : " CAPI 1.1";
}

bool Capi20Unavailable(bool hasAccess, bool capi20, bool registered, std::uint32_t preferCapi20) {
  // Without access the preference does not matter. An access that is not CAPI 2.0 counts only once
  // it is registered, so a failed registration alone does not end the preference.
  return !hasAccess || (!capi20 && preferCapi20 != 0 && registered);
}

void StopPreferringCapi20(MonitorConfig& cfg) { Store(cfg.PreferCapi20, 0u, cfg); }

// ---- Special settings ---------------------------------------------------------------------

int SpecialTemplateFor(bool capi20) { return capi20 ? 565 : 560; }

bool OffersRejectCauses(bool capi20, const std::string& firstCause) {
  return !capi20 && !firstCause.empty();
}

const char* BuiltInRejectCause(int cause) {
  static const char* const causes[kBuiltInRejectCauses] = {
      "1: Anruf auslösen (Besetztzeichen)",
      "2: Anschluß vorübergehend nicht erreichbar",
      "3: ISDN-Dienst oder Dienstmerkmal nicht möglich",
      "4: Kanal nicht verfügbar (Ansage wie bei 2)",
      "5: Zurückweisung durch Anlage (Ansage wie bei 2)",
      "6: Kanal ist nicht akzeptabel (Ansage wie bei 2)",
      "7: Inkompatibles Ziel (Ansage wie bei 3)",
      "8: Ziel ist außer Betrieb (wie bei 1)",
  };
  // Causes count from 1 and the table from 0: cause 8 reads causes[7], while 0 and 9 give null.
  if (cause < 1 || cause > kBuiltInRejectCauses) return nullptr;
  return causes[cause - 1];
}

bool SpecialFormAcceptable(const SpecialForm& form) { return form.serviceMask != 0; }

// The list index is stored directly as the cause, which works because item 0 is the library's text
// and item n is cause n.
void ApplySpecial(const SpecialForm& f, MonitorConfig& cfg) {
  Store(cfg.ServiceMask, f.serviceMask, cfg);
  // a stored cause the list could not show stays as it is
  if (f.hasRejectList && f.rejectIndex >= 0) Store(cfg.RejectCause, f.rejectIndex, cfg);
  Store(cfg.CapiPolling, f.polling ? 1 : 0, cfg);
}

// Reads the mode that ApplySpecial stored, so it must run after it. Polling leaves the setting
// alone and does not switch it off again.
void ForceInitForInterrupt(MonitorConfig& cfg) {
  if (cfg.CapiPolling == 0) Store(cfg.InitAfterEveryCall, 1, cfg);
}

// ---- Zero padding ---------------------------------------------------------------------------

std::string ZeroPadItem(int index) {
  if (index < 0 || index >= kZeroPadItems) return std::string();
  char buf[8];
  std::snprintf(buf, sizeof buf, " %2d", index == 0 ? -1 : index + 5);
  return buf;
}

int ZeroPadIndexFor(std::int32_t length) {
  // Lengths 1 to 5 and those above 12 have no item. A stored 4 therefore selects nothing, and
  // applying that empty selection stores -1.
  if (length < 1) return 0;
  if (length >= 6 && length <= 12) return length - 5;
  return -1;
}

// Undoes ZeroPadIndexFor for the offered lengths: 9 selects item 4, and item 4 stores 9 again.
std::int32_t ZeroPadFromIndex(int index) { return index < 1 ? -1 : index + 5; }

void ApplyZeroPad(int index, MonitorConfig& cfg) { Store(cfg.ZeroPadFrom, ZeroPadFromIndex(index), cfg); }

// ---- Data reception ---------------------------------------------------------------------------

bool StorableText(const std::string& text) { return text.find_first_of("|\r\n") == std::string::npos; }

std::int32_t DataReceiveFlagFrom(bool checked, std::int32_t old) {
  // An old value of 5 stays 5 while the box is checked, so an untouched box does not mark the
  // configuration changed; unchecking it gives 0.
  if (checked == (old != 0)) return old;
  return checked ? 1 : 0;
}

// Does not test the texts with StorableText; that has to happen before the call.
void ApplyDataReceive(const DataReceiveForm& f, MonitorConfig& cfg) {
  StoreText(cfg.DataReceiveDirectory, sizeof cfg.DataReceiveDirectory, f.directory, cfg);
  StoreText(cfg.DataReceiveNumber, sizeof cfg.DataReceiveNumber, f.number, cfg);
  Store(cfg.DataReceiveFlag, DataReceiveFlagFrom(f.flag, cfg.DataReceiveFlag), cfg);
}

// ---- List font and colours ------------------------------------------------------------------

bool IsDefaultColor(std::uint32_t color) { return (color & kDefaultListColor) != 0; }

std::uint32_t SampleColor(std::uint32_t working, std::uint32_t normalText) {
  return IsDefaultColor(working) ? normalText : working;
}

std::uint32_t ColorDialogStart(std::uint32_t working, std::uint32_t normalText) {
  // A plain RGB colour has a zero top byte: 0x000000FF (red) is kept, while a palette form such as
  // 0x020000FF starts with the normal text colour.
  return (working >> 24) == 0 ? working : normalText;
}

// Resets only the caller's working copies; the configuration changes with ApplyListLook. Both
// functions need arrays of four colours.
void ClearListLook(ListFontDesc& font, std::uint32_t colors[4]) {
  font = ListFontDesc{};
  for (int i = 0; i < 4; ++i) colors[i] = kDefaultListColor;
}

void ApplyListLook(const ListFontDesc& font, const std::uint32_t colors[4], MonitorConfig& cfg) {
  cfg.ListFont = font;
  // The description is copied whole, so the last byte is forced to zero to keep the face name a
  // terminated string.
  cfg.ListFont.FaceName[sizeof cfg.ListFont.FaceName - 1] = '\0';
  for (int i = 0; i < 4; ++i) cfg.ListColors[i] = colors[i];
  cfg.Changed = 1;
}
