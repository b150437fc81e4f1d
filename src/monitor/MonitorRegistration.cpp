#include "monitor/MonitorRegistration.h"

#include "capi/CAPIAccess.h"
#include "capi/TraceLog.h"
#include "link/ISDNLinkBase.h"
#include "monitor/Klingowatch.h"
#include "util/Clock.h"

MonitorRegistration::MonitorRegistration() = default;

// Defined here because the unique_ptr members need the complete types, which the header only
// declares.
MonitorRegistration::~MonitorRegistration() { Release(); }

bool MonitorRegistration::CreateAccess(TraceLog* trace) {
  if (access_ != nullptr) return true;
  access_ = std::make_unique<CAPIAccess>(1, 3, 2048, trace, true, kMessageBufferSize);
  if (!access_->IsValid()) access_.reset();
  // A refused registration is tried again, quietly, like a lost one.
  if (access_ != nullptr && access_->IsRegistered())
    watch_.Started();
  else
    watch_.Failed(TickCount());
  return access_ != nullptr;
}

void MonitorRegistration::DestroyAccess() {
  watch_.Stopped();
  Release();
}

void MonitorRegistration::CreateLink(TraceLog* trace) {
  // Reset first: a plain assignment would build the new link while the old one still exists on the
  // same access.
  link_.reset();
  if (access_ == nullptr) return;
  link_ = std::make_unique<Klingowatch>(access_.get(), trace);
  // DestroyLink stops the watch but keeps the access, so a new link has to start the watch again.
  if (access_->IsRegistered()) watch_.Started();
}

void MonitorRegistration::DestroyLink() {
  watch_.Stopped();
  link_.reset();
}

void MonitorRegistration::Release() {
  link_.reset();
  access_.reset();
}

bool MonitorRegistration::Attempt(TraceLog* trace) {
  if (trace) trace->Write("CAPI: registration attempt %u", watch_.Attempts() + 1);
  Release();
  access_ = std::make_unique<CAPIAccess>(1, 3, 2048, trace, false, kMessageBufferSize);
  if (!access_->IsRegistered()) {
    access_.reset();
    return false;
  }
  link_ = std::make_unique<Klingowatch>(access_.get(), trace);
  return true;
}

bool MonitorRegistration::Supervise(std::uint32_t now, TraceLog* trace) {
  // Never under a running handler: the link and the access may be in use there.
  if (ISDNLinkBase::Dispatching()) return false;
  bool wasDown = watch_.IsDown();
  if (watch_.GetState() == DriverWatch::State::Up && access_ != nullptr) {
    if (std::uint32_t failure = access_->DriverFailure()) {
      if (trace)
        trace->Write("CAPI: the driver lost the registration (%s)",
                     TraceLog::InfoText(failure).c_str());
      Release();
      watch_.Failed(now);
    } else if (!access_->IsRegistered()) {
      Release();
      watch_.Failed(now);
    } else if (access_->QueueOverflowed()) {
      // Messages were lost: what the link knows of its calls cannot be trusted any more. The
      // intact ones still queued are taken first, and no call fetched is left unanswered.
      if (trace) trace->Write("CAPI: messages lost (queue overflow), fetching what is still queued");
      int fetched = 0;
      for (int round = 0; round < kDrainRounds; ++round) {
        int n = ISDNLinkBase::DispatchRound();
        if (n == 0) break;
        fetched += n;
      }
      if (link_ != nullptr && access_ != nullptr) link_->SettleCalls();
      if (trace) trace->Write("CAPI: %d messages fetched after the overflow, the monitor starts again", fetched);
      if (!Attempt(trace)) watch_.Failed(now);
    }
  }
  if (watch_.Due(now)) {
    if (Attempt(trace)) {
      if (trace) trace->Write("CAPI: registered again, monitoring goes on");
      watch_.Recovered();
    } else {
      watch_.AttemptFailed(now);
      if (trace)
        trace->Write("CAPI: not reachable, next attempt in %u s", (unsigned)(watch_.Pause() / 1000));
    }
  }
  if (link_ != nullptr) link_->CheckCalls();
  return wasDown != watch_.IsDown();
}
