// The double-click action of a caller-list line (a double click, or F6): open the caller's
// entry, ask the directory CD, start the user's program with the calling number, or send a
// string with the number to a serial port. The steps and their rules live here, without a
// window; the main window gives the outside world through DoubleClickPlatform.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// What the action reads of the configuration (the "$R" record and the confirm switch).
struct DoubleClickSettings {
  std::uint32_t action = 0;  // 0 entry dialog, 1 program, 2 directory CD, 3 serial port
  const char* program = "";    // command-line template of action 1
  const char* comString = "";  // text template of action 3
  std::uint32_t comPort = 0;   // 0..3 = COM1..COM4
  bool confirm = false;        // ask before the program runs
};

// The serial line's parameters, as a mode text describes them.
struct SerialLineSettings {
  std::uint32_t baud = 0;
  char parity = 'N';          // N, E, O, M or S
  unsigned dataBits = 8;      // 5..8
  unsigned stopBits = 1;      // 1 or 2; 15 for one and a half
};

// The line the action uses: 9600 baud, no parity, 8 data bits, 1 stop bit.
constexpr char kSerialModeText[] = "baud=9600 parity=N data=8 stop=1";

// Reads a mode text of blank-separated key=value pairs (baud, parity, data, stop; keys and
// parity letters in any case). Keys that are not given keep their value in out. False for
// an unknown key, a value out of range, or no baud rate at all.
bool ParseSerialMode(const char* mode, SerialLineSettings* out);

// "COM%u" with the index + 1 (index 0 = COM1).
std::string ComPortName(std::uint32_t index);

// The buffers of the action: the template keeps at most 511 characters, the expanded text
// 1023, a question or error text 299.
constexpr std::size_t kTemplateMax = 511;
constexpr std::size_t kExpandedMax = 1023;
constexpr std::size_t kMessageMax = 299;

// The template (cut at kTemplateMax) with its first "$R" replaced by the calling number;
// later ones stay. For a command line the number goes through CommandLineSafe (it comes from
// the network and must not add an argument, become an option or change the command); text for a serial
// device gets it as it is. The result is cut at kExpandedMax.
std::string ExpandDoubleClickTemplate(const char* templ, const char* rufNr, bool commandLine);

// A language text with one "%s" filled with value, at most kMessageMax characters: when the
// whole would be longer, value is shortened and ends in "..." so that the text still says
// what it is about.
std::string FormatMessageWithin(const char* format, const std::string& value);

// The outside world of the action.
class DoubleClickPlatform {
 public:
  virtual ~DoubleClickPlatform() = default;
  // Posts a command to the main window.
  virtual void PostCommand(int commandId, long lParam) = 0;
  // Starts a command line, shown (WinExec with SW_SHOW); values of 31 or less mean failure.
  virtual unsigned StartProgram(const char* commandLine) = 0;
  // The serial port: at most one is open.
  virtual bool SerialIsOpen() const = 0;
  // Closes the open port (when one is) and clears its close countdown.
  virtual void SerialClose() = 0;
  // Opens an existing port for reading and writing, exclusively; false when it cannot.
  virtual bool SerialOpen(const char* portName) = 0;
  // Applies the line parameters to the open port; false when it cannot.
  virtual bool SerialConfigure(const SerialLineSettings& line) = 0;
  // One write of these bytes; how many were written is not looked at.
  virtual void SerialWrite(const char* data, std::size_t size) = 0;
  // The open port is closed after this many timer ticks.
  virtual void SetSerialCloseTicks(std::int32_t ticks) = 0;
};

// The timer ticks a port stays open after its string went out (about 30 seconds).
constexpr std::int32_t kSerialCloseTicks = 200;

// Runs the action for the selected line. selectedRufNr is the calling number of the
// selected line, null when no line is selected (then nothing happens); newestRufNr that of
// the newest call (the directory-CD choice asks for that one). Message boxes are shown over
// the main window (ShowMessageBox), with modalDepth raised while they are open.
void RunDoubleClickAction(const DoubleClickSettings& settings, const char* selectedRufNr,
                          const char* newestRufNr, DoubleClickPlatform& platform,
                          long& modalDepth);
