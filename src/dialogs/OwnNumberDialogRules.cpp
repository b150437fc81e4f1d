/*
 * Turns typed texts into values and edits the own-number list without a window. Clock times are
 * read leniently first and judged by range afterwards. The EAZ functions use a digit as a
 * one-character MSN and look for it with service 0.
 */
#include "dialogs/OwnNumberDialogRules.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "monitor/AnruferEintrag.h"
#include "monitor/OwnNumbers.h"
#include "util/FieldText.h"

namespace {

// The decimal number at the start of text, as sscanf("%d") reads it, or fallback.
int DecimalOr(const char* text, int fallback) {
  // sscanf skips leading blanks and stops at the first character that does not fit: "12x" gives
  // 12, "x" gives the fallback.
  int v = 0;
  return std::sscanf(text, "%d", &v) == 1 ? v : fallback;
}

}  // namespace

std::string OwnNumberLine(const MSNzuKurzBez& entry) {
  return PadRight(Field(entry.MSN), 12) + " " + (entry.Abweisen == 1 ? "X" : " ") + " " + Field(entry.KurzBez);
}

void ReadClock(const std::string& text, int* hour, int* minute) {
  *hour = DecimalOr(text.c_str(), 99);
  // "7:30" has its colon at 1, so the minutes come from "30"; "7" has none and gets 99.
  const std::size_t colon = text.find(':');
  *minute = colon == std::string::npos ? 99 : DecimalOr(text.c_str() + colon + 1, 99);
}

bool ClockValid(const std::string& text) {
  int hour, minute;
  ReadClock(text, &hour, &minute);
  // 99 lies outside both ranges, so an unreadable part is refused here without an error flag of
  // its own.
  return hour >= 0 && hour <= 23 && minute >= 0 && minute <= 59;
}

bool OwnServiceValid(const std::string& text) {
  // The cast is needed because isdigit is undefined for the negative values a char above 127 can
  // have.
  for (char c : text)
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

std::int32_t OwnServiceValue(const std::string& text) { return DecimalOr(text.c_str(), 0); }

// Meant for 0 to 9 only; 10 would give ':'.
std::string EazDigit(int digit) { return std::string(1, static_cast<char>('0' + digit)); }

std::string EazName(const MSNzuKurzBezPtrDynaArray& list, int digit) {
  const MSNzuKurzBez* own = FindOwnNumber(list, EazDigit(digit).c_str(), 0);
  return own != nullptr ? Field(own->KurzBez) : std::string();
}

void ApplyEazNames(MSNzuKurzBezPtrDynaArray& list, const std::string (&names)[10]) {
  for (int digit = 0; digit < 10; ++digit) {
    const std::string number = EazDigit(digit);
    MSNzuKurzBez* shown = nullptr;
    // The search stops at the first match, so a later duplicate keeps its name.
    for (std::uint32_t i = 0; i < list.GetCount() && shown == nullptr; ++i) {
      MSNzuKurzBez& e = list.Item(i);
      if (Field(e.MSN) == number && e.Dienst == 0) shown = &e;
    }
    if (shown != nullptr) {
      CopyField(shown->KurzBez, names[digit].c_str());
      continue;
    }
    // The braces zero the members not set below, which gives service 0 and no reject. A digit with
    // an empty name gets an entry too.
    MSNzuKurzBez entry{};
    CopyField(entry.MSN, number.c_str());
    CopyField(entry.KurzBez, names[digit].c_str());
    CopyField(entry.Von, "0:00");
    CopyField(entry.Bis, "0:00");
    list.Add(entry);
  }
}
