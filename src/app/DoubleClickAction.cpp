/*
 * Takes a caller line's number through one of four paths: a posted command, a directory query, a
 * started program or a string written to a serial port. Both template paths expand the text first
 * and differ in how the number is inserted. An open port is closed before a new action begins, and
 * otherwise outlives the call until its tick countdown ends. Failures are shown in message boxes
 * and not returned, so the caller learns nothing of them.
 */
#include "app/DoubleClickAction.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "actions/ActionMatch.h"
#include "util/LangText.h"
#include "util/UserMessage.h"

namespace {

enum : unsigned {
  kTextReallyExecute = 2092,   // "Really execute command \"%s\" ?"
  kTextComPortMissing = 2093,  // "This COM-port is not available."
  kTextProgramFailed = 1002,   // "Action \"%s\" could not be completed. ..."
  kTextDInfoNeedsNumber = 2650,
  kCaptionKlingo = 101,
  kCaptionRequest = 104,
};
constexpr int kCommandEntryDialog = 120;
constexpr int kCommandDInfoQuery = 5373;

// A message box over the main window; the timer must not end the program while it is open.
int AskOrTell(long& modalDepth, const std::string& text, unsigned caption, unsigned style) {
  // A count and not a flag: when boxes nest, closing the inner one still leaves the outer one
  // counted.
  ++modalDepth;
  int answer = ShowMessageBox(MessageOwner::MainWindow, text.c_str(), LangText(caption).c_str(), style);
  --modalDepth;
  return answer;
}

// Nine digits at most, so the largest value, 999999999, fits 32 bits and the loop needs no
// overflow test. Signs and blanks are refused, and out is written only on success.
bool ParseUnsigned(const std::string& text, std::uint32_t* out) {
  if (text.empty() || text.size() > 9) return false;
  std::uint32_t v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + static_cast<std::uint32_t>(c - '0');
  }
  *out = v;
  return true;
}

std::string Lower(std::string s) {
  // The cast matters: tolower is undefined for negative values, which a signed char gives above
  // 127.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

void SendToSerialPort(const DoubleClickSettings& settings, const std::string& text,
                      DoubleClickPlatform& platform, long& modalDepth) {
  const std::string name = ComPortName(settings.comPort);
  if (!platform.SerialOpen(name.c_str())) {
    AskOrTell(modalDepth, LangText(kTextComPortMissing), kCaptionKlingo, kMbOk);
    return;
  }
  SerialLineSettings line;
  if (!ParseSerialMode(kSerialModeText, &line) || !platform.SerialConfigure(line)) {
    // The port is already open here; returning without closing it would leave it open with no
    // countdown set.
    platform.SerialClose();
    AskOrTell(modalDepth, LangText(kTextComPortMissing), kCaptionKlingo, kMbOk);
    return;
  }
  const std::string data = text + "\r\n";
  platform.SerialWrite(data.data(), data.size());
  // The port is still open on return. Opening it does not start a countdown, so this must be set
  // after each successful open.
  platform.SetSerialCloseTicks(kSerialCloseTicks);
}

}  // namespace

bool ParseSerialMode(const char* mode, SerialLineSettings* out) {
  // Pairs are collected in a copy, so a text that fails halfway leaves out unchanged.
  SerialLineSettings s = *out;
  bool baud = false;
  const char* p = mode != nullptr ? mode : "";
  while (*p != '\0') {
    while (*p == ' ' || *p == '\t') ++p;
    if (*p == '\0') break;
    const char* end = p;
    while (*end != '\0' && *end != ' ' && *end != '\t') ++end;
    const std::string pair(p, end);
    p = end;
    const std::size_t eq = pair.find('=');
    if (eq == std::string::npos) return false;
    const std::string key = Lower(pair.substr(0, eq));
    const std::string value = Lower(pair.substr(eq + 1));
    std::uint32_t n = 0;
    if (key == "baud") {
      if (!ParseUnsigned(value, &n) || n == 0) return false;
      s.baud = n;
      baud = true;
    } else if (key == "parity") {
      // The length test must come first: for an empty value strchr would be given the terminator,
      // find it, and accept it.
      if (value.size() != 1 || std::strchr("neoms", value[0]) == nullptr) return false;
      s.parity = static_cast<char>(std::toupper(static_cast<unsigned char>(value[0])));
    } else if (key == "data") {
      if (!ParseUnsigned(value, &n) || n < 5 || n > 8) return false;
      s.dataBits = n;
    } else if (key == "stop") {
      if (value == "1.5") {
        // Tenths are used for this one value only; a text of "stop=15" fails below, since 15 is
        // neither 1 nor 2.
        s.stopBits = 15;
      } else if (ParseUnsigned(value, &n) && (n == 1 || n == 2)) {
        s.stopBits = n;
      } else {
        return false;
      }
    } else {
      return false;
    }
  }
  // A null, empty or blank text also ends here, as it names no baud rate.
  if (!baud) return false;
  *out = s;
  return true;
}

std::string ComPortName(std::uint32_t index) {
  char name[16];
  std::snprintf(name, sizeof name, "COM%u", static_cast<unsigned>(index + 1u));
  return name;
}

std::string ExpandDoubleClickTemplate(const char* templ, const char* rufNr, bool commandLine) {
  std::string t = templ != nullptr ? templ : "";
  // The cut comes before the search, so a mark beyond it is not replaced. With "$" as character
  // 511 and "R" as 512, a lone "$" remains.
  if (t.size() > kTemplateMax) t.resize(kTemplateMax);
  std::string out = t;
  const std::size_t at = t.find("$R");
  if (at != std::string::npos) {
    const char* number = rufNr != nullptr ? rufNr : "";
    // The search ran on the template alone, so a "$R" inside the inserted number is not expanded.
    out = t.substr(0, at) + (commandLine ? CommandLineSafe(number) : std::string(number)) + t.substr(at + 2);
  }
  if (out.size() > kExpandedMax) out.resize(kExpandedMax);
  return out;
}

std::string FormatMessageWithin(const char* format, const std::string& value) {
  const char* args[] = {value.c_str()};
  std::string text = FormatText(format, args, 1);
  if (text.size() <= kMessageMax) return text;
  // Too long: the value gives up what is too much, plus room for the mark.
  const std::string mark = "...";
  const std::size_t over = text.size() - kMessageMax;
  // Shortening happens only if at least one character of the value survives. Example: 20 fixed
  // characters and a value of 400 give 420, which is 121 too many; 400 - 121 - 3 = 276 are kept,
  // and with the mark and the fixed text that makes 299.
  if (over + mark.size() < value.size()) {
    const std::string cut = value.substr(0, value.size() - over - mark.size()) + mark;
    const char* cutArgs[] = {cut.c_str()};
    text = FormatText(format, cutArgs, 1);
  }
  if (text.size() > kMessageMax) text.resize(kMessageMax);  // a format that is long itself
  return text;
}

void RunDoubleClickAction(const DoubleClickSettings& settings, const char* selectedRufNr,
                          const char* newestRufNr, DoubleClickPlatform& platform,
                          long& modalDepth) {
  // Without a selection even a port left open by an earlier action stays as it is.
  if (selectedRufNr == nullptr) return;
  // The next action always ends the output of the previous one.
  if (platform.SerialIsOpen()) platform.SerialClose();

  const char* templ;
  switch (settings.action) {
    case 0:
      platform.PostCommand(kCommandEntryDialog, 0);
      return;
    case 2: {
      // Only the first character of the newest number is tested; null or an empty number leads to
      // the message box.
      const char first = newestRufNr != nullptr ? newestRufNr[0] : '\0';
      if (first >= '0' && first <= '9')
        platform.PostCommand(kCommandDInfoQuery, 0);
      else
        AskOrTell(modalDepth, LangText(kTextDInfoNeedsNumber), kCaptionKlingo, kMbOk | kMbIconExclamation);
      return;
    }
    case 1:
      templ = settings.program;
      break;
    case 3:
      templ = settings.comString;
      break;
    // An unknown action value does nothing more, though an open port has been closed by now.
    default:
      return;
  }

  if (settings.action == 3) {
    SendToSerialPort(settings, ExpandDoubleClickTemplate(templ, selectedRufNr, false), platform, modalDepth);
    return;
  }

  const std::string commandLine = ExpandDoubleClickTemplate(templ, selectedRufNr, true);
  if (settings.confirm) {
    const std::string question = FormatMessageWithin(LangText(kTextReallyExecute).c_str(), commandLine);
    // Any answer but Yes ends the action. The question may show a shortened command, while the
    // full one is started.
    if (AskOrTell(modalDepth, question, kCaptionRequest, kMbYesNo | kMbIconQuestion) != kIdYes) return;
  }
  if (platform.StartProgram(commandLine.c_str()) <= 31) {
    AskOrTell(modalDepth, FormatMessageWithin(LangText(kTextProgramFailed).c_str(), commandLine),
              kCaptionKlingo, kMbOk);
  }
}
