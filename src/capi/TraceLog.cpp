/*
 * Appends time-stamped entries to a trace file. Write formats its arguments and WriteText takes
 * finished text; both end in Emit, which adds the header unless a continuation is set, cuts the
 * entry and writes it out. DumpStruct sends its pieces through the same two methods with the
 * continuation switched on.
 */
#include "capi/TraceLog.h"

#include <cstdarg>
#include <cstring>
#include <ctime>

#include "util/Clock.h"

namespace {

// Write and WriteText do not consult this switch; a caller that wants to honour it asks TracingOn
// first.
bool g_tracingOn = true;

// The C library's 24-character time text ("Sat Dec 21 02:30:00 1996"), built by hand so
// that it never depends on the locale.
void TimeText(char out[32]) {
  static const char kDays[7][4] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static const char kMonths[12][4] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                      "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  std::tm t = LocalTime(CurrentTime());
  // An out-of-range weekday or month falls back to the first name, so the tables are never read
  // outside their bounds.
  int wd = (t.tm_wday >= 0 && t.tm_wday < 7) ? t.tm_wday : 0;
  int mo = (t.tm_mon >= 0 && t.tm_mon < 12) ? t.tm_mon : 0;
  std::snprintf(out, 32, "%.3s %.3s%3d %.2d:%.2d:%.2d %d", kDays[wd], kMonths[mo], t.tm_mday,
                t.tm_hour, t.tm_min, t.tm_sec, t.tm_year + 1900);
}

}  // namespace

void SetTracingOn(bool on) { g_tracingOn = on; }
bool TracingOn() { return g_tracingOn; }

TraceLog::TraceLog(const char* fileName) {
  const char* name = fileName ? fileName : "\\isdnlog.txt";
  // Open for reading and writing (other programs may read along); create when missing.
  file_ = std::fopen(name, "r+b");
  if (!file_) {
    std::FILE* created = std::fopen(name, "wb");
    if (created) {
      std::fclose(created);
      file_ = std::fopen(name, "r+b");
    }
  }
  // "r+b" starts at the beginning of the file; without this seek new entries would overwrite old
  // ones.
  if (file_) std::fseek(file_, 0, SEEK_END);
  std::uint32_t now = TickCount();
  // Until four entries exist, the header's differences count from this moment instead of from an
  // earlier entry.
  for (auto& t : ticks_) t = now;
}

TraceLog::~TraceLog() {
  if (file_) std::fclose(file_);
}

void TraceLog::Write(const char* format, ...) {
  char text[kMaxEntry + 1];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  Emit(text, format[0] == '\n');
}

void TraceLog::WriteText(const char* text) { Emit(text, text[0] == '\n'); }

void TraceLog::Emit(const char* text, bool dropLeadingNewline) {
  char entry[kMaxEntry + 1];
  int used = 0;
  if (!continuation_) {
    std::uint32_t now = TickCount();
    // The slot is filled before the header is built. With ringIndex_ 0, slots 4, 3, 2 and 1 hold
    // the previous entries from newest to oldest, so slot 1 is overwritten next.
    ticks_[ringIndex_] = now;
    char when[32];
    TimeText(when);
    used = std::snprintf(
        entry, sizeof entry,
        "\n-------------------------------------------------------------------------------\n"
        ">%s< Ticks: %u :: %u,  %u,  %u,  %u\n",
        when, (unsigned)now, (unsigned)(now - ticks_[(ringIndex_ + 4) % 5]),
        (unsigned)(now - ticks_[(ringIndex_ + 3) % 5]),
        (unsigned)(now - ticks_[(ringIndex_ + 2) % 5]),
        (unsigned)(now - ticks_[(ringIndex_ + 1) % 5]));
    if (used < 0) used = 0;
    // snprintf returns the length it wanted, which can exceed the buffer; unclamped, room below
    // would wrap to a huge size.
    if (used > kMaxEntry) used = kMaxEntry;
    ringIndex_ = (ringIndex_ + 1) % 5;
    if (dropLeadingNewline && text[0] == '\n') ++text;
  }
  // Cut at the entry limit; the text is copied as it is, never formatted again.
  std::size_t room = (std::size_t)(kMaxEntry - used);
  std::size_t len = std::strlen(text);
  if (len > room) len = room;
  std::memcpy(entry + used, text, len);
  used += (int)len;
  if (!file_) return;
  std::fwrite(entry, 1, (std::size_t)used, file_);
  std::fflush(file_);
}

void TraceLog::DumpStruct(const char* label, const std::uint8_t* cStruct) {
  // Restored at the end, so a dump inside a caller's own continuation does not end it.
  bool was = continuation_;
  continuation_ = true;
  Write("\n%s: ", label);
  unsigned n = cStruct ? cStruct[0] : 0;
  // One line per 16 bytes keeps every piece far below the entry limit.
  std::string line;
  for (unsigned i = 0; i < n; ++i) {
    // With 20 bytes, the first 16 go out at i = 16 and the other four after the loop.
    if (i > 0 && i % 16 == 0) {
      WriteText(line.c_str());
      line = "\n";
    }
    char hex[4];
    std::snprintf(hex, sizeof hex, "%02X ", cStruct[1 + i]);
    line += hex;
  }
  line += "\n";
  WriteText(line.c_str());
  continuation_ = was;
}
