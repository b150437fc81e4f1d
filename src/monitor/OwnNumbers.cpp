#include "monitor/OwnNumbers.h"

#include <cstring>

#include "util/Clock.h"

const MSNzuKurzBez* FindOwnNumber(const MSNzuKurzBezPtrDynaArray& list, const char* number,
                                  std::int32_t service) {
  if (number == nullptr || *number == '\0') return nullptr;
  const std::size_t n = std::strlen(number);
  auto& entries = const_cast<MSNzuKurzBezPtrDynaArray&>(list);
  for (std::uint32_t i = 0; i < entries.GetCount(); ++i) {
    const MSNzuKurzBez& e = entries.Item(i);
    const std::size_t m = strnlen(e.MSN, sizeof e.MSN);
    if (m > n || std::memcmp(e.MSN, number + (n - m), m) != 0) continue;
    if (e.Dienst == 0 || e.Dienst == service) return &e;
  }
  return nullptr;
}

namespace {

// A decimal number at p (after optional blanks); 0 when there is none. Large values are
// capped: they can only come from a damaged file and must not overflow.
int ReadDecimal(const char* p) {
  while (*p == ' ') ++p;
  int value = 0;
  for (; *p >= '0' && *p <= '9'; ++p) {
    if (value < 100000) value = value * 10 + (*p - '0');
  }
  return value;
}

bool TimeRule(const MSNzuKurzBez& e, int t) {
  const int from = ClockMinutes(e.Von);
  const int to = ClockMinutes(e.Bis);
  if (from == 0 && to == 0) return true;  // 0:00 to 0:00: the whole day
  if (from <= t && t <= to) return true;
  // A period over midnight, such as 22:00 to 6:00.
  if (to <= from) return t <= to || t >= from;
  return false;
}

}  // namespace

int ClockMinutes(const char* text) {
  if (text == nullptr) return 0;
  char buf[sizeof(MSNzuKurzBez::Von)];
  std::strncpy(buf, text, sizeof buf - 1);
  buf[sizeof buf - 1] = '\0';
  const int hours = ReadDecimal(buf);
  const char* colon = std::strchr(buf, ':');
  const int minutes = colon ? ReadDecimal(colon + 1) : 0;
  return hours * 60 + minutes;
}

bool IsRejectedAt(const MSNzuKurzBez* entry, int weekday, int minuteOfDay) {
  if (entry == nullptr || entry->Abweisen == 0) return false;
  const bool weekend = weekday == 0 || weekday == 6;
  switch (entry->Zeitraum) {
    case 1:  // Monday to Friday
      return !weekend && TimeRule(*entry, minuteOfDay);
    case 2:  // Monday to Friday by the time, the weekend all day
      return weekend || TimeRule(*entry, minuteOfDay);
    case 3:  // Saturday and Sunday only
      return weekend && TimeRule(*entry, minuteOfDay);
    default:  // every day
      return TimeRule(*entry, minuteOfDay);
  }
}

bool IsRejectedAt(const MSNzuKurzBez* entry, const std::tm& local) {
  return IsRejectedAt(entry, local.tm_wday, local.tm_hour * 60 + local.tm_min);
}

bool IsRejectedNow(const MSNzuKurzBez* entry) {
  if (entry == nullptr || entry->Abweisen == 0) return false;
  return IsRejectedAt(entry, LocalTime(CurrentTime()));
}
