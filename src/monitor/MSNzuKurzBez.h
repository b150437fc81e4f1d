// One own number (an MSN or an EAZ digit) with its short name and its reject period.
#pragma once

#include <cstdint>

#include "util/DARRAY.h"

struct MSNzuKurzBez {
  char MSN[22];      // own number or last digit(s), matched against the end of the called
                     // number; at most 21 characters (longer values are cut)
  char KurzBez[24];  // short name shown instead of the number; at most 23 characters
  std::int32_t Dienst;    // service the entry applies to; 0 = all services
  std::int32_t Abweisen;  // 1 = calls are rejected during the period
  std::int32_t Zeitraum;  // 0 every day, 1 Mon-Fri, 2 Mon-Fri plus the whole weekend,
                          // 3 Saturday and Sunday only; other values count as 0
  char Von[10];  // start of the daily period, "H:MM" or "HH:MM"; at most 9 characters
  char Bis[10];  // end of the daily period, same form; at most 9 characters
};

using MSNzuKurzBezPtrDynaArray = TypedPtrDynaArray<MSNzuKurzBez>;
