// The clocks the core reads: the millisecond tick count (it wraps after 49 days, like the
// system's) and the calendar time. The shell installs the system's; tests install their own.
#pragma once

#include <cstdint>
#include <ctime>

using TickCountFn = std::uint32_t (*)();
using CurrentTimeFn = std::time_t (*)();

// Null restores the default clock.
void SetClock(TickCountFn ticks, CurrentTimeFn now);

std::uint32_t TickCount();
std::time_t CurrentTime();

// Local broken-down time of t (thread-safe form of localtime).
std::tm LocalTime(std::time_t t);
