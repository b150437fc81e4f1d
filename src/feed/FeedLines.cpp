#include "feed/FeedLines.h"

#include <cstdio>

namespace {

std::string Stamp(const FeedTime& t) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%02d.%02d.%02d %02d:%02d:%02d", t.day % 100, t.month % 100,
                ((t.year % 100) + 100) % 100, t.hour % 100, t.minute % 100, t.second % 100);
  return buf;
}

}  // namespace

FeedTime LocalFeedTime(std::time_t t) {
  FeedTime out;
  // The program has one thread: the static buffer of localtime is ours.
  const std::tm* tm = std::localtime(&t);
  if (tm == nullptr) return out;
  out.year = tm->tm_year + 1900;
  out.month = tm->tm_mon + 1;
  out.day = tm->tm_mday;
  out.hour = tm->tm_hour;
  out.minute = tm->tm_min;
  out.second = tm->tm_sec;
  return out;
}

std::string FeedField(const char* text, std::size_t maxLength) {
  std::string out;
  if (text == nullptr || text[0] == '<') return out;
  for (const char* p = text; *p != '\0' && out.size() < maxLength; ++p) {
    const unsigned char c = static_cast<unsigned char>(*p);
    if (c > 0x20 && c < 0x7F && c != ';') out.push_back(static_cast<char>(c));
  }
  return out;
}

std::string FeedLineName(unsigned controller) { return "ISDN" + std::to_string(controller); }

std::string FeedRingLine(const FeedTime& at, unsigned id, const char* calling, const char* called,
                         unsigned controller) {
  return Stamp(at) + ";RING;" + std::to_string(id) + ";" + FeedField(calling) + ";" +
         FeedField(called) + ";" + FeedLineName(controller) + ";\r\n";
}

std::string FeedDisconnectLine(const FeedTime& at, unsigned id, std::uint32_t seconds) {
  return Stamp(at) + ";DISCONNECT;" + std::to_string(id) + ";" + std::to_string(seconds) + ";\r\n";
}
