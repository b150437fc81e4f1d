/*
 * Serves ticks and calendar time through two replaceable function pointers; a null passed to
 * SetClock brings that default back.
 */
#include "util/Clock.h"

#include <chrono>

namespace {

std::uint32_t SteadyTicks() {
  using namespace std::chrono;
  // The cast keeps the low 32 bits, so the count wraps after about 49.7 days.
  return static_cast<std::uint32_t>(
      duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

std::time_t SystemNow() { return std::time(nullptr); }

TickCountFn g_ticks = SteadyTicks;
CurrentTimeFn g_now = SystemNow;

}  // namespace

void SetClock(TickCountFn ticks, CurrentTimeFn now) {
  g_ticks = ticks ? ticks : SteadyTicks;
  g_now = now ? now : SystemNow;
}

std::uint32_t TickCount() { return g_ticks(); }
std::time_t CurrentTime() { return g_now(); }

std::tm LocalTime(std::time_t t) {
  std::tm out{};
#ifdef _WIN32
  localtime_s(&out, &t);
#else
  localtime_r(&t, &out);
#endif
  return out;
}
