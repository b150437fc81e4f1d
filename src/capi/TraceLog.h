// The CAPI trace file: one entry per Write, each with a time-stamp header that shows the
// milliseconds since the four previous entries; plus the texts for Info values, network
// causes and command codes. Tracing never blocks or stops the program: a file that cannot
// be opened simply drops every entry.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

class TraceLog {
 public:
  // One entry (header and text) holds at most this many characters; a longer one is cut.
  static constexpr int kMaxEntry = 599;

  // Opens (or creates) the file and appends to it; null uses "\isdnlog.txt".
  explicit TraceLog(const char* fileName = nullptr);
  ~TraceLog();
  TraceLog(const TraceLog&) = delete;
  TraceLog& operator=(const TraceLog&) = delete;

  // One entry, printf-style. Outside a continuation the entry gets a header, and a leading
  // "\n" of the format is dropped (the header ends with one).
  void Write(const char* format, ...)
#if defined(__GNUC__)
      __attribute__((format(printf, 2, 3)))
#endif
      ;
  // The same for a finished text, which is never used as a format.
  void WriteText(const char* text);

  // "\n<label>: " and the struct's content bytes in hex, 16 a line, as one continuation.
  // The struct is its length byte followed by that many bytes.
  void DumpStruct(const char* label, const std::uint8_t* cStruct);

  // While set, entries get no header (a dump of several pieces is one entry).
  void SetContinuation(bool on) { continuation_ = on; }
  bool Continuation() const { return continuation_; }

  bool IsOpen() const { return file_ != nullptr; }

  static std::string InfoText(unsigned info);
  static std::string CauseText(unsigned cause);
  // Command and subcommand codes in the link's internal numbering.
  static std::string CommandName(unsigned code);
  static std::string SubcommandName(unsigned code);

 private:
  void Emit(const char* text, bool dropLeadingNewline);

  std::FILE* file_ = nullptr;
  std::uint32_t ticks_[5];
  int ringIndex_ = 0;
  bool continuation_ = false;
};

// The program-wide trace switch (the "DEBUG" start option). On at start: the program
// attaches a trace log only in debug mode, so the log itself is the usual switch.
void SetTracingOn(bool on);
bool TracingOn();
