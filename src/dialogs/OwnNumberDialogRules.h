// Rules of the own-number dialogs that need no window: the line of an own number, the time
// check of a reject period, the service check, and what the EAZ names dialog changes.
#pragma once

#include <cstdint>
#include <string>

#include "monitor/MSNzuKurzBez.h"

// A line of the own-number list: MSN in 12 columns, a blank, 'X' when Abweisen is 1 (else a
// blank), a blank, the short name.
std::string OwnNumberLine(const MSNzuKurzBez& entry);

// The hour is the decimal number at the start of the text, the minutes the one after the
// first ':'; each is 99 when it cannot be read.
void ReadClock(const std::string& text, int* hour, int* minute);
// Hours 0 to 23 and minutes 0 to 59 (so "7", "24:00" and "12:60" are refused).
bool ClockValid(const std::string& text);

// Only digits (an empty text passes).
bool OwnServiceValid(const std::string& text);
// The decimal value at the start of the text; 0 when it cannot be read.
std::int32_t OwnServiceValue(const std::string& text);

// The number of the EAZ digit's entry ("0" ... "9").
std::string EazDigit(int digit);
// What the EAZ names dialog shows for digit 0 ... 9: the short name that the own-number
// look-up finds for the digit alone with service 0 ("" when none).
std::string EazName(const MSNzuKurzBezPtrDynaArray& list, int digit);
// The dialog's OK on the list: the entry each field showed (the first entry whose MSN is the
// digit alone with service 0) takes the field's text as its short name, the rest of it kept;
// a digit without such an entry gets a new one (the digit, the text, service 0, no reject,
// period "0:00" to "0:00") at the end. Every other entry - MSNs, their reject periods - is
// kept as it is.
void ApplyEazNames(MSNzuKurzBezPtrDynaArray& list, const std::string (&names)[10]);
