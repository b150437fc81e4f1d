#include "monitor/Klingowatch.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "capi/TraceLog.h"
#include "monitor/MonitorWindow.h"
#include "util/Clock.h"
#include "util/LangText.h"
#include "util/UserMessage.h"

namespace {

// The previous evaluated call, kept across re-creations of the link.
std::string g_lastCaller;
std::time_t g_lastCallTime = 0;

bool StartsWith(const char* text, const char* prefix) {
  return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

}  // namespace

Klingowatch::Klingowatch(CAPIAccess* access, TraceLog* trace) : ISDNLink(access, 0, 0) {
  if (trace) AttachTrace(trace);
  MonitorWindow* window = GetMonitorWindow();
  unsigned digits = window ? window->WatchedDigits() : 0;
  ++controller_;
  ListenRequest(digits, kListenServiceMask, kListenInfoMask, nullptr);
  --controller_;
  ListenRequest(digits, kListenServiceMask, kListenInfoMask, nullptr);
  if (window) window->AnrufBeendet();
}

void Klingowatch::ForgetLastCaller() {
  g_lastCaller.clear();
  g_lastCallTime = 0;
}

std::string Klingowatch::FormatListenError(const std::string& format, unsigned info,
                                           const std::string& infoText) {
  // The text comes from a language library: it is never handed to printf as a format.
  std::string out;
  bool numberDone = false, textDone = false;
  for (std::size_t i = 0; i < format.size(); ++i) {
    if (format[i] != '%') {
      out += format[i];
      continue;
    }
    std::size_t j = i + 1;
    if (j < format.size() && format[j] == '%') {
      out += '%';
      i = j;
      continue;
    }
    std::string conversion = "%";
    while (j < format.size() && (std::isdigit((unsigned char)format[j]) || format[j] == '-' ||
                                 format[j] == '0' || format[j] == 'l'))
      conversion += format[j++];
    if (conversion.size() > 8 || j >= format.size()) {
      out += format[i];
      continue;
    }
    char c = format[j];
    char buf[64];
    if ((c == 'X' || c == 'x' || c == 'd' || c == 'u') && !numberDone) {
      std::string f;
      for (char ch : conversion)
        if (ch != 'l') f += ch;
      f += c;
      std::snprintf(buf, sizeof buf, f.c_str(), info);
      out += buf;
      numberDone = true;
      i = j;
    } else if (c == 's' && !textDone) {
      out += infoText;
      textDone = true;
      i = j;
    } else {
      out += format[i];
    }
  }
  return out;
}

void Klingowatch::ListenFehler(std::uint16_t info) {
  std::string text =
      FormatListenError(LangTexts(2408, 2411), info, TraceLog::InfoText(info));
  if (MonitorWindow* window = GetMonitorWindow()) window->RestoreWindow();
  ShowMessageDialog(text.c_str(), LangText(105).c_str());
}

int Klingowatch::AnkommenderRuf(std::uint8_t si, std::uint8_t addSi, char* calledNumber,
                                char* callingNumber, const char* typeText) {
  std::size_t calledLength = std::strlen(calledNumber);
  char finalDigit = calledLength ? calledNumber[calledLength - 1] : 0;

  if (callingNumber[0] == 0 || StartsWith(callingNumber, "<unbekannt>"))
    std::snprintf(callingNumber, kNumberSize, "%s", LangText(2412).c_str());
  else if (StartsWith(callingNumber, "<unbek.ISDN>"))
    std::snprintf(callingNumber, kNumberSize, "%s", LangText(2413).c_str());

  if (trace_) {
    trace_->Write("\n***  Incoming call: SI: %0X, Add-SI: %0X, Source/EAZ: %s\n", si, addSi,
                  calledNumber);
    trace_->Write("     origin: %s, info: %s\n", callingNumber, typeText);
  }

  MonitorWindow* window = GetMonitorWindow();
  std::time_t now = CurrentTime();
  if (window && window->InitAfterEveryCall() && g_lastCaller == callingNumber &&
      now - g_lastCallTime < 5) {
    // The same call delivered again after a re-initialisation: reported once.
    g_lastCallTime = now;
    return kNoAnswer;
  }
  g_lastCallTime = now;
  g_lastCaller = callingNumber;

  if (!window) return 1;
  window->RestoreCursor();
  bool dialing = window->DialerActivFlag() != 0;
  unsigned digits = window->WatchedDigits();
  bool watched = finalDigit >= '0' && finalDigit <= '9' &&
                 (digits & (1u << (finalDigit - '0'))) != 0 && !dialing;
  int reject = 0;
  if (watched) window->NeuerAnruf(callingNumber, calledNumber, si, addSi, &reject);
  if (!watched || reject == 0) return (watched && window->RejectWithF12()) ? kNoAnswer : 1;

  if (trace_) trace_->Write("\n -->> is not welcome <--\n");
  window->PostCommand(kRejectCommand, kRejectWithoutAsking);
  return kNoAnswer;
}

void Klingowatch::VerbindungWurdeBeendet(std::uint16_t reason) {
  if (trace_)
    trace_->Write("\n\n*%ld* VerbindungWurdeBeendet( %0X ): %s", (long)plci_, reason,
                  TraceLog::InfoText(reason).c_str());
  if (MonitorWindow* window = GetMonitorWindow()) window->AnrufBeendet();
}
