/*
 * Picks the list entry that handles a call and turns that entry's program text into the line to
 * run. ChooseAction tries MatchAction on the entries from position 4 on and then falls back to the
 * reserved ones, so list order is priority. The chosen entry's text then goes through
 * ExpandPlaceholders, which filters each value with CommandLineSafe when the result is a command
 * line. The functions keep no state between calls, and fixed-size record fields are copied into
 * strings with a length bound before use.
 */
#include "actions/ActionMatch.h"

#include <cstring>

#include "monitor/AnruferNamen.h"
#include "util/LangText.h"

namespace {

// Needed only for the "->x" form, because the other forms hand the filter to MatchNumber. With
// Dienst 0 the additional service is ignored, whatever its value.
bool ServiceFits(const ActionEintrag& entry, const AnruferEintrag& call) {
  if (entry.Dienst == 0) return true;
  if (entry.Dienst != call.Dienst) return false;
  return entry.ZusatzDienst == -1 || entry.ZusatzDienst == call.ZusatzDienst;
}

// Drops at most one zero, so "0451" and "451" compare equal while "00451" still becomes "0451".
const char* SkipOneZero(const char* text) { return *text == '0' ? text + 1 : text; }

// The stored pattern as a terminated text (the field may be full in a damaged record).
std::string PatternOf(const ActionEintrag& entry) {
  return std::string(entry.RufNrMuster, strnlen(entry.RufNrMuster, sizeof entry.RufNrMuster));
}

std::string FieldText(const char* field, std::size_t size) {
  return std::string(field, strnlen(field, size));
}

}  // namespace

bool MatchAction(const ActionEintrag& entry, const AnruferEintrag& call) {
  const std::string pattern = PatternOf(entry);
  const std::string gerufen = FieldText(call.Gerufen, sizeof call.Gerufen);
  const std::string rufNr = FieldText(call.RufNr, sizeof call.RufNr);

  if (pattern.compare(0, 2, "->") == 0) {
    if (gerufen.empty()) return false;
    const std::string end = pattern.substr(2);
    // Without this test the subtraction below would wrap around and compare would throw. A bare
    // "->" has an empty end and so takes every call with a called number.
    if (end.size() > gerufen.size()) return false;
    if (gerufen.compare(gerufen.size() - end.size(), end.size(), end) != 0) return false;
    return ServiceFits(entry, call);
  }

  const char* number = SkipOneZero(rufNr.c_str());
  const char* pat = SkipOneZero(pattern.c_str());
  const char* arrow = std::strstr(pat, "->");
  if (arrow != nullptr) {
    const std::string before(pat, arrow);
    if (!MatchNumber(number, call.Dienst, call.ZusatzDienst, before.c_str(), entry.Dienst,
                     entry.ZusatzDienst))
      return false;
    // The called number gets no zero rule here: "451*->123" does not take a call to "0123",
    // although "->123" does.
    return gerufen == arrow + 2;
  }
  return MatchNumber(number, call.Dienst, call.ZusatzDienst, pat, entry.Dienst,
                     entry.ZusatzDienst);
}

int ChooseAction(ActionEintragPtrDynaArray& list, const AnruferEintrag& call) {
  const unsigned count = list.GetCount();
  if (count < kActionReservedCount) return -1;
  // The first match wins even if its program is empty, so such an entry keeps its calls away from
  // all the fallbacks, including the one for rejected callers.
  for (unsigned i = kActionReservedCount; i < count; ++i)
    if (MatchAction(list[i], call)) return static_cast<int>(i);

  const std::string rufNr = FieldText(call.RufNr, sizeof call.RufNr);
  if (call.Abgewiesen != 0 && list[kActionRejected].Programm[0] != '\0') return kActionRejected;
  if (rufNr == LangText(kTextWithheld) && list[kActionWithheld].Programm[0] != '\0')
    return kActionWithheld;
  if (rufNr == LangText(kTextNoNumber) && list[kActionNoNumber].Programm[0] != '\0')
    return kActionNoNumber;
  // Returned even when its program is empty; the caller has to check for that.
  return kActionOtherCalls;
}

std::string CommandLineSafe(const char* value) {
  std::string out;
  for (const char* p = value; *p != '\0'; ++p) {
    const unsigned char c = static_cast<unsigned char>(*p);
    if (c < 0x20 || c == 0x7F || std::strchr(" \"'\\&|<>^%,;=", c) != nullptr) continue;
    out += static_cast<char>(c);
  }
  // Must follow the filtering: in " -5" the blank goes first, and only then is the '-' leading.
  out.erase(0, out.find_first_not_of("-/"));  // npos: nothing but option marks
  return out;
}

std::string ExpandPlaceholders(const char* text, const AnruferEintrag& call,
                               PlaceholderUse use) {
  const std::string templ = text != nullptr ? text : "";
  const std::string rufNr = FieldText(call.RufNr, sizeof call.RufNr);
  const std::string gerufen = FieldText(call.Gerufen, sizeof call.Gerufen);
  const std::string name = FieldText(call.Name, sizeof call.Name);
  const bool safe = use == PlaceholderUse::CommandLine;
  struct Placeholder {
    const char* name;
    std::string value;
    std::size_t at;
  } marks[] = {
      {"$R", safe ? CommandLineSafe(rufNr.c_str()) : rufNr, std::string::npos},
      {"$M", safe ? CommandLineSafe(gerufen.c_str()) : gerufen, std::string::npos},
      {"$D", safe ? CommandLineSafe(std::to_string(call.Dienst).c_str()) : std::to_string(call.Dienst),
       std::string::npos},
      {"$N", safe ? CommandLineSafe(name.c_str()) : name, std::string::npos},
  };
  for (Placeholder& m : marks) m.at = templ.find(m.name);

  // One pass over the template: every first occurrence is found in the template itself,
  // never in a value inserted before it. Two occurrences cannot overlap ("$R" cannot start
  // inside "$M").
  std::string out;
  // With RufNr 123, "$R $R" gives "123 $R", since a mark has one position and npos never equals i.
  for (std::size_t i = 0; i < templ.size();) {
    const Placeholder* hit = nullptr;
    for (const Placeholder& m : marks)
      if (m.at == i) hit = &m;
    if (hit != nullptr) {
      out += hit->value;
      i += 2;
    } else {
      out += templ[i++];
    }
    if (out.size() >= kPlaceholderTextMax) break;
  }
  if (out.size() > kPlaceholderTextMax) out.resize(kPlaceholderTextMax);
  return out;
}

void UpperCaseAscii(std::string& text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
}

std::string FormatText(const char* format, const char* const* args, std::size_t argCount) {
  std::string out;
  std::size_t next = 0;
  for (const char* p = format; *p != '\0';) {
    // Tested before the conversions, so "%%s" gives the text "%s" and takes no argument.
    if (p[0] == '%' && p[1] == '%') {
      out += '%';
      p += 2;
      continue;
    }
    if (p[0] == '%') {
      const char* q = p + 1;
      const bool left = *q == '-';
      if (left) ++q;
      // The bound is checked before each digit, so width stays at or below 9999 and cannot
      // overflow.
      std::size_t width = 0;
      while (*q >= '0' && *q <= '9' && width < 1000) width = width * 10 + (*q++ - '0');
      if (*q == 's') {
        // A missing or null argument counts as empty but is still padded to the width.
        const char* arg = next < argCount && args[next] != nullptr ? args[next] : "";
        ++next;
        const std::size_t len = std::strlen(arg);
        // Width only pads and never cuts: "%-4s" with "ab" gives "ab" and two blanks, while
        // "abcdef" stays whole.
        const std::size_t pad = width > len ? width - len : 0;
        if (!left) out.append(pad, ' ');
        out += arg;
        if (left) out.append(pad, ' ');
        p = q + 1;
        continue;
      }
    }
    out += *p++;
  }
  return out;
}
