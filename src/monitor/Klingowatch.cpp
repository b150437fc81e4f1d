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
  // ListenRequest is given no controller, so controller_ is raised for the first request and put
  // back before the second.
  ++controller_;
  ListenRequest(digits, kListenServiceMask, kListenInfoMask, nullptr);
  --controller_;
  ListenRequest(digits, kListenServiceMask, kListenInfoMask, nullptr);
  if (window) window->AnrufBeendet();
}

Klingowatch::Klingowatch(Klingowatch* owner) : ISDNLink(owner->access_, 0, 0), owner_(owner) {
  if (owner->trace_) AttachTrace(owner->trace_);
}

Klingowatch::~Klingowatch() {
  // The monitor is taken down under calls still in progress: they end for those who heard of them.
  for (Klingowatch* call : calls_) {
    call->ReportEnd();
    delete call;
  }
  ReportEnd();
}

void Klingowatch::ReportEnd() {
  if (!listed_) return;
  listed_ = false;
  if (MonitorWindow* window = GetMonitorWindow()) window->CallEnded(Ref(), 0);
}

CallRef Klingowatch::Ref() const {
  CallRef ref;
  ref.id = serial_;
  ref.controller = plci_ & 0x7F;
  return ref;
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
  // A conversion that is not accepted adds just its '%' and leaves i there, so the rest follows as
  // plain characters. With info 0x1105, "%04lX %s %s" gives "1105", then infoText, then a literal
  // "%s".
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
      // The 'l' is dropped because info is an unsigned int, not a long: "%04l" and 'X' become
      // "%04X".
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
  // Both numbers come cleaned from the link, which decoded them (no byte below 0x20).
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

  ReportEnd();  // a call whose end was never reported before this one took its link
  serial_ = ++Listener()->nextSerial_;
  if (serial_ == 0) serial_ = ++Listener()->nextSerial_;
  lastActionAt_ = TickCount();
  rejectPending_ = accepted_ = hangUpSent_ = false;
  pending_.due = false;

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
  bool afterAnswer = false;
  if (watched) {
    listed_ = true;
    int decision = window->CallDecision(callingNumber, calledNumber, si, addSi);
    if (decision >= 0) {
      // The answer goes out first; the pipeline follows it (NachVerarbeitung).
      afterAnswer = true;
      reject = decision;
      pending_.due = true;
      pending_.postReject = false;
      pending_.calling = callingNumber;
      pending_.called = calledNumber;
      pending_.si = si;
      pending_.addSi = addSi;
    } else {
      window->NeuerAnruf(callingNumber, calledNumber, si, addSi, &reject, Ref());
    }
  }
  // A call on a link of the moment is ignored at once, welcome or not: nothing can be done
  // with it later.
  if (spare_) return 1;
  if (!watched || reject == 0) return (watched && window->RejectWithF12()) ? kNoAnswer : 1;

  if (trace_) trace_->Write("\n -->> is not welcome <--\n");
  rejectPending_ = true;
  if (afterAnswer)
    pending_.postReject = true;
  else
    window->PostCommand(kRejectCommand, kRejectWithoutAsking);
  return kNoAnswer;
}

void Klingowatch::NachVerarbeitung() {
  if (!pending_.due) return;
  pending_.due = false;
  MonitorWindow* window = GetMonitorWindow();
  if (!window) return;
  // Its reject decision was taken already; the pipeline's own result is the same.
  int reject = 0;
  std::string calling = pending_.calling, called = pending_.called;
  window->NeuerAnruf(calling.c_str(), called.c_str(), pending_.si, pending_.addSi, &reject, Ref());
  if (pending_.postReject) window->PostCommand(kRejectCommand, kRejectWithoutAsking);
}

void Klingowatch::VerbindungWurdeBeendet(std::uint16_t reason) {
  if (trace_)
    trace_->Write("\n\n*%ld* VerbindungWurdeBeendet( %0X ): %s", (long)plci_, reason,
                  TraceLog::InfoText(reason).c_str());
  rejectPending_ = false;
  ReportEnd();
  // While another call still rings unanswered, its ringing phase goes on.
  if (Listener()->AnyCallUnanswered()) return;
  if (MonitorWindow* window = GetMonitorWindow()) window->AnrufBeendet();
}

bool Klingowatch::TakeUnclaimedMessage(std::uint8_t* message, std::uint8_t* params) {
  // Every link of the access holds a call: a further call gets a link of its own.
  if (owner_ || message[4] != capi::kCmdConnect || (message[5] & 0x0F) != capi::kInd)
    return false;
  if (calls_.size() >= kMaxCalls) {
    if (trace_)
      trace_->Write("\n-->> Klingowatch: no link left for another call (%u in progress)",
                    CallsInProgress());
    // Listed and logged all the same, ignored at once; its end is told when the link of the
    // moment goes (its DISCONNECT_IND is answered by the dispatch).
    Klingowatch spare(this);
    spare.spare_ = true;
    bool taken = spare.ProcessMessage(message, params);
    if (taken) spare.NachVerarbeitung();
    return taken;
  }
  Klingowatch* call = new Klingowatch(this);
  calls_.push_back(call);
  bool taken = call->ProcessMessage(message, params);
  if (taken) call->NachVerarbeitung();
  return taken;
}

// The result is a copy, listening link first, then call links in order of creation, so a loop over
// it is not disturbed when calls_ grows.
std::vector<Klingowatch*> Klingowatch::AllLinks() const {
  const Klingowatch* l = Listener();
  std::vector<Klingowatch*> all{const_cast<Klingowatch*>(l)};
  all.insert(all.end(), l->calls_.begin(), l->calls_.end());
  return all;
}

bool Klingowatch::AnyCallUnanswered() const {
  for (Klingowatch* k : AllLinks())
    if (k->Ringing()) return true;
  return false;
}

unsigned Klingowatch::CallsInProgress() const {
  unsigned n = 0;
  for (Klingowatch* k : AllLinks()) n += k->connected_ ? 1 : 0;
  return n;
}

// With pending serials 3 and 5 and a plain ringing call 7, true gives 3 and false gives 7; with
// none pending both give the newest.
Klingowatch* Klingowatch::NewestRinging(bool rejectPendingFirst) const {
  Klingowatch* oldestUnwanted = nullptr;
  Klingowatch* newest = nullptr;
  for (Klingowatch* k : AllLinks()) {
    if (!k->Ringing()) continue;
    if (k->rejectPending_ && (!oldestUnwanted || k->serial_ < oldestUnwanted->serial_))
      oldestUnwanted = k;
    if (!newest || k->serial_ > newest->serial_) newest = k;
  }
  return rejectPendingFirst && oldestUnwanted ? oldestUnwanted : newest;
}

void Klingowatch::Answer(int answer) {
  rejectPending_ = false;
  accepted_ = answer == 0;
  lastActionAt_ = TickCount();
  ConnectResp(answer);
}

Klingowatch::AnsweredCall Klingowatch::AnswerRingingCall(int answer) {
  AnsweredCall result;
  Klingowatch* call = NewestRinging(true);
  if (!call) {
    if (trace_) trace_->Write("\n===> ConnectResp( %d ): no call rings", answer);
    return result;
  }
  result.any = true;
  result.unwanted = call->rejectPending_;
  if (call->listed_) result.ref = call->Ref();
  call->Answer(answer);
  if (answer == 0) Listener()->toClear_.push_back({call, call->serial_});
  return result;
}

void Klingowatch::HangUpCall(int reason) {
  Klingowatch* l = Listener();
  while (!l->toClear_.empty()) {
    std::pair<Klingowatch*, std::uint32_t> next = l->toClear_.front();
    l->toClear_.erase(l->toClear_.begin());
    Klingowatch* call = next.first;
    if (!call->connected_ || call->serial_ != next.second) continue;  // ended meanwhile
    call->hangUpSent_ = true;
    call->lastActionAt_ = TickCount();
    call->DisconnectRequest(reason);
    return;
  }
  // No reject answer waits: the newest call accepted and not cleared yet. Without one there
  // is nothing to hang up (a DISCONNECT_REQ for an ended or no PLCI would only be refused).
  Klingowatch* newest = nullptr;
  for (Klingowatch* k : AllLinks())
    if (k->connected_ && k->accepted_ && !k->hangUpSent_ && (!newest || k->serial_ > newest->serial_))
      newest = k;
  if (!newest) {
    if (trace_) trace_->Write("\n===> DisconnectRequest( %d ): no call to hang up", reason & 0xFF);
    return;
  }
  newest->hangUpSent_ = true;
  newest->lastActionAt_ = TickCount();
  newest->DisconnectRequest(reason);
}

void Klingowatch::SettleCalls() {
  for (Klingowatch* k : AllLinks()) {
    if (!k->Ringing()) continue;
    if (k->rejectPending_) {
      k->Answer(0);
      k->hangUpSent_ = true;
      k->DisconnectRequest(1);
    } else {
      k->Answer(1);
    }
  }
  Listener()->toClear_.clear();
}

int Klingowatch::IgnoreRingingCalls() {
  int n = 0;
  for (Klingowatch* k : AllLinks()) {
    if (!k->Ringing() || k->rejectPending_) continue;
    k->Answer(1);
    ++n;
  }
  return n;
}

void Klingowatch::CheckCalls() {
  std::uint32_t now = TickCount();
  for (Klingowatch* k : AllLinks()) {
    if (!k->connected_) continue;
    std::uint32_t elapsed = now - k->lastActionAt_;
    if (k->Ringing()) {
      if (elapsed < kMaxRingMs) continue;
      if (trace_) trace_->Write("\n\n*%ld* Klingowatch: rings too long, ignored", (long)k->plci_);
      k->Answer(1);
    } else if (elapsed >= kGiveUpMs) {
      if (k->accepted_ && !k->hangUpSent_) {
        k->hangUpSent_ = true;
        k->lastActionAt_ = now;
        k->DisconnectRequest(1);
        continue;
      }
      // The line never ended it (its DISCONNECT_IND was lost): the link is free again.
      if (trace_)
        trace_->Write("\n\n*%ld* Klingowatch: call given up, the line never ended it",
                      (long)k->plci_);
      k->connected_ = 0;
      k->answered_ = 1;
      k->rejectPending_ = false;
      k->ReportEnd();
    }
  }
}
