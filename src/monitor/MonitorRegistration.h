// The monitor's hold on the CAPI driver: the access object, the monitor link on it, and the
// driver watch that brings both back when the driver stops working under the running
// program. Portable; the Win32 shell (app/CapiMonitor) keeps the one process-wide object.
//
// Deliberate steps (the monitor start, a reset, a re-initialisation, the end) go through
// CreateAccess/CreateLink and DestroyLink/DestroyAccess; the latter stop every attempt, so
// that nothing registers behind their back. Supervise, run by the timer outside the dispatch:
// - GET/PUT said the registration is gone or the driver broke (CAPIAccess::DriverFailure), or
//   a registration was refused: release access and link, then register again quietly (no
//   message box) after 1 s, 2 s, 4 s ... 60 s, with LISTEN again (DriverWatch);
// - GET reported a queue overflow: messages were lost. What is still queued is fetched and
//   dispatched first (those calls are listed, logged and answered), every call still ringing
//   gets its answer, and then the monitor starts again at once (a fresh registration: the
//   driver forgets what we may have missed);
// - calls the line has forgotten are given up (Klingowatch::CheckCalls).
// A trace line records every attempt.
#pragma once

#include <cstdint>
#include <memory>

#include "capi/DriverWatch.h"

class CAPIAccess;
class Klingowatch;
class TraceLog;

class MonitorRegistration {
 public:
  // The driver's message buffer for the monitor: room for the messages of every call the
  // monitor can hold and more (a CONNECT_IND takes some 40 to 80 bytes), so that a burst of
  // calls offered at once does not overflow it.
  static constexpr std::uint32_t kMessageBufferSize = 1024 + 1024 * 32;
  // Rounds of fetching at most while what is still queued after an overflow is taken.
  static constexpr int kDrainRounds = 4096;

  MonitorRegistration();
  ~MonitorRegistration();
  MonitorRegistration(const MonitorRegistration&) = delete;
  MonitorRegistration& operator=(const MonitorRegistration&) = delete;

  CAPIAccess* Access() const { return access_.get(); }
  Klingowatch* Link() const { return link_.get(); }

  // Creates the access object (1 connection, 3 blocks of 2048 bytes, the message buffer
  // above) when none exists; one
  // that is not valid is destroyed again. Returns whether one exists afterwards. A refused
  // registration is tried again by Supervise.
  bool CreateAccess(TraceLog* trace);
  void DestroyAccess();
  // Destroys the link (when any) and creates a new monitor link on the access.
  void CreateLink(TraceLog* trace);
  void DestroyLink();

  // See above. now: the tick count. True when IsDown changed.
  bool Supervise(std::uint32_t now, TraceLog* trace);
  bool IsDown() const { return watch_.IsDown(); }
  const DriverWatch& Watch() const { return watch_; }

 private:
  void Release();
  bool Attempt(TraceLog* trace);

  // The link sends through the access: it is declared after it, so it goes first.
  std::unique_ptr<CAPIAccess> access_;
  std::unique_ptr<Klingowatch> link_;
  DriverWatch watch_;
};
