/*
 * Decides on plain text and fixed-size fields and keeps no state of its own: the caller passes in
 * the current call. Fields are read into strings up to their size, put together there and copied
 * back cut to the field. Requests and the hot link share DdeServerValue, so they show the call in
 * the same form. Data from a client pass through DataText first, so pokes and commands follow the
 * same rule for the terminating zero and the line end.
 */
#include "integration/DdeServerRules.h"

#include <cstring>

#include "actions/ActionMatch.h"
#include "config/MonitorConfig.h"
#include "util/FieldText.h"

namespace {

// Bounded by the field's size, so a field filled to its last byte without a zero is not read past
// its end.
std::string FieldText(const char* field, std::size_t size) {
  return std::string(field, strnlen(field, size));
}

// Only the letters a to z are folded, whatever the locale; other bytes must be equal. The lengths
// are compared first, so "F1" does not match "F12".
bool EqualsIgnoringCase(const std::string& a, const char* b) {
  const std::size_t n = std::strlen(b);
  if (a.size() != n) return false;
  for (std::size_t i = 0; i < n; ++i) {
    char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 'a' + 'A');
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 'a' + 'A');
    if (x != y) return false;
  }
  return true;
}

// The text of DDE data: up to the first zero, without a line end at its end.
std::string DataText(const char* data, std::size_t size) {
  // Cut at the zero before line ends are dropped: "F12", CR, LF, zero gives "F12". Null data count
  // as empty text.
  std::string text = data != nullptr ? std::string(data, strnlen(data, size)) : std::string();
  while (!text.empty() && (text.back() == '\r' || text.back() == '\n')) text.pop_back();
  return text;
}

// Every byte below 0x20 becomes a blank, the cleaning of numbers from the line (and, where
// given, '|', as the Klingo.dat writer stores it).
void Blank(std::string& text, bool bars) {
  BlankControlBytes(text);
  if (bars)
    for (char& c : text)
      if (c == '|') c = ' ';
}

}  // namespace

void SetCurrentCall(DdeCurrentCall& current, const AnruferEintrag& call, bool allCalled) {
  std::string number = FieldText(call.RufNr, sizeof call.RufNr);
  const std::string called = FieldText(call.Gerufen, sizeof call.Gerufen);
  if (allCalled && !called.empty()) number += "->" + called;
  CopyField(current.Number, number.c_str());
  const std::string name = FieldText(call.Name, sizeof call.Name);
  // An empty name is fine here: index 0 of an empty string reads as zero, not '<'.
  CopyField(current.Name, name[0] == '<' ? "" : name.c_str());
}

void ClearCurrentCall(DdeCurrentCall& current) {
  // The rest of the old text stays in the field; readers stop at the first zero.
  current.Number[0] = '\0';
  current.Name[0] = '\0';
}

std::string DdeServerValue(const DdeCurrentCall& current, bool withName) {
  std::string value = FieldText(current.Number, sizeof current.Number);
  const std::string name = FieldText(current.Name, sizeof current.Name);
  if (withName && !name.empty()) value += "|" + name;
  return value;
}

std::string DdeRequestAnswer(const DdeCurrentCall& current, const char* item, bool withName) {
  const bool numberName = item != nullptr && EqualsIgnoringCase(item, kDdeItemNumberName);
  return DdeServerValue(current, withName || numberName);
}

DdePokeOutcome EvaluatePoke(const char* item, unsigned format, const char* data,
                            std::size_t size) {
  // Zeroes the whole caller entry, so that fields a poke does not name are empty.
  DdePokeOutcome out{};
  if (!IsDdeTextFormat(format)) {
    out.kind = DdePokeKind::Refused;
    return out;
  }
  const std::string text = DataText(data, size);
  if (item == nullptr || !EqualsIgnoringCase(item, kDdeItemNewName)) {
    // The line end is gone by now, so data of just CR LF clear the value as well.
    out.kind = text.empty() ? DdePokeKind::Clear : DdePokeKind::Refused;
    return out;
  }
  const std::size_t bar = text.find('|');
  // The answer for each return below until all checks have passed. In "12|" the bar is at 2 and
  // the size is 3, so the name is empty.
  out.kind = DdePokeKind::NotProcessed;
  if (bar == std::string::npos || bar == 0 || bar + 1 == text.size()) return out;
  // Cut first, then blank: the stored name is exactly what the field can hold.
  std::string number = text.substr(0, bar).substr(0, sizeof out.caller.RufNr - 1);
  std::string name = text.substr(bar + 1).substr(0, kDdePokedNameMax);
  // The poke names exactly this number: a '*' would store a pattern for other callers, or
  // pick (and clear the reject mark of) the user's own pattern of that text.
  if (number.find('*') != std::string::npos) return out;
  // The number cannot hold a '|', since it ends before the first one. Blanking replaces bytes one
  // for one, so the lengths cut above still hold.
  Blank(number, false);
  Blank(name, true);
  CopyField(out.caller.RufNr, number.c_str());
  CopyField(out.caller.Name, name.c_str());
  out.kind = DdePokeKind::NewCaller;
  return out;
}

bool IsRejectCommand(const char* data, std::size_t size) {
  // The whole text must be the command: "f12" is accepted, "F12" with a blank after it is not.
  return EqualsIgnoringCase(DataText(data, size), kDdeCommandReject);
}

bool DdeClientConfigured(const MonitorConfig& cfg) {
  return cfg.DdeClientServer[0] != '\0' && cfg.DdeClientTopic[0] != '\0' &&
         cfg.DdeClientFormat[0] != '\0';
}

std::string DdeClientItemName(const MonitorConfig& cfg) {
  const char* item = cfg.DdeClientItem[0] != '\0' ? cfg.DdeClientItem : cfg.DdeClientTopic;
  return std::string(item, strnlen(item, sizeof cfg.DdeClientItem - 1));
}

std::string DdeClientData(const char* format, const AnruferEintrag& call) {
  std::string data = ExpandPlaceholders(format, call, PlaceholderUse::Data);
  // One byte of the buffer is left for the terminating zero: 300 characters are cut to 255.
  if (data.size() > kDdePokeBufferSize - 1) data.resize(kDdePokeBufferSize - 1);
  return data;
}

// Knows no placeholder but "%s". Values are appended without being searched, so a "%s" inside a
// value stays as text, and a third one in the format gives nothing.
std::string DdeMessageText(const char* format, const char* first, const char* second) {
  const char* values[2] = {first != nullptr ? first : "", second != nullptr ? second : ""};
  std::string out;
  int next = 0;
  for (const char* p = format; *p != '\0' && out.size() < kDdeMessageMax; ++p) {
    if (p[0] == '%' && p[1] == 's') {
      if (next < 2) out += values[next++];
      ++p;
    } else {
      out += *p;
    }
  }
  // The loop tests the length before it appends, so a value can go past the limit: 290 characters
  // and a value of 50 make 340, cut here to 299.
  if (out.size() > kDdeMessageMax) out.resize(kDdeMessageMax);
  return out;
}
