// The lines of the call feed: one line per call event, in the format that the call-monitor
// clients of home routers read ("DD.MM.YY HH:MM:SS;RING;<id>;<calling>;<called>;<line>;"
// and "...;DISCONNECT;<id>;<seconds>;", each ending in CR LF). Numbers come from the line
// and are cleaned here, so that nothing a caller sends can add a field or a line.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>

// A moment in local time, as the line shows it.
struct FeedTime {
  int year = 1970;  // four digits; the line shows the last two
  int month = 1;
  int day = 1;
  int hour = 0;
  int minute = 0;
  int second = 0;
};

// The local time of a time stamp (seconds since 1970).
FeedTime LocalFeedTime(std::time_t t);

// A number for a field: only the printable ASCII characters other than ';' and the blank are
// kept (no control character, no byte above 0x7E), at most maxLength of them. A placeholder
// of the list ("<unknown>", "<?? ISDN>": a text in angle brackets) gives an empty field, as
// the routers send a withheld number.
std::string FeedField(const char* text, std::size_t maxLength = 32);

// The fixed word that names the ISDN line and its CAPI controller: "ISDN1" for controller 1.
std::string FeedLineName(unsigned controller);

// "DD.MM.YY HH:MM:SS;RING;<id>;<calling>;<called>;<line>;\r\n"
std::string FeedRingLine(const FeedTime& at, unsigned id, const char* calling, const char* called,
                         unsigned controller);
// "DD.MM.YY HH:MM:SS;DISCONNECT;<id>;<seconds>;\r\n"
std::string FeedDisconnectLine(const FeedTime& at, unsigned id, std::uint32_t seconds);
