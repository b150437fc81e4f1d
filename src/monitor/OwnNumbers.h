// Own-number look-up and the reject decision of the reject periods.
#pragma once

#include <cstdint>
#include <ctime>

#include "monitor/MSNzuKurzBez.h"

// The first entry (in list order) whose MSN equals the end of the called number and whose
// Dienst is 0 or the call's service; null for an empty or missing number.
const MSNzuKurzBez* FindOwnNumber(const MSNzuKurzBezPtrDynaArray& list, const char* number,
                                  std::int32_t service);

// Minutes after midnight of a "H:MM" / "HH:MM" text: hours are the decimal number at the
// start, minutes the one after the first ':'; a missing or unreadable part counts as 0.
int ClockMinutes(const char* text);

// Is a call to the entry rejected at this local time? weekday 0 = Sunday ... 6 = Saturday,
// minuteOfDay = hour * 60 + minute. Null entry or Abweisen 0: never.
bool IsRejectedAt(const MSNzuKurzBez* entry, int weekday, int minuteOfDay);

// The same at a broken-down local time.
bool IsRejectedAt(const MSNzuKurzBez* entry, const std::tm& local);

// The reject decision at the current local time (util/Clock.h: CurrentTime, LocalTime), so
// tests can set the time through the clock seam.
bool IsRejectedNow(const MSNzuKurzBez* entry);
