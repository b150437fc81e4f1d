#include "app/CapiMonitor.h"

#include <memory>

#include "capi/CAPIAccess.h"
#include "capi/DriverWatch.h"
#include "capi/TraceLog.h"
#include "link/ISDNLinkBase.h"
#include "monitor/Klingowatch.h"

namespace {
// The process-wide access object and monitor link; at most one of each.
std::unique_ptr<CAPIAccess> g_access;
std::unique_ptr<Klingowatch> g_link;
// A command that had to wait for the end of a dispatch.
HWND g_deferredWindow = nullptr;
int g_deferredCommand = 0;
DriverWatch g_watch;

// Lets go of the registration without stopping the watch.
void Release() {
  g_link.reset();
  g_access.reset();
}

// One quiet registration with LISTEN; false (and nothing held) when it fails.
bool Attempt(TraceLog* trace) {
  if (trace) trace->Write("CAPI: registration attempt %u", g_watch.Attempts() + 1);
  Release();
  g_access = std::make_unique<CAPIAccess>(1, 3, 2048, trace, false);
  if (!g_access->IsRegistered()) {
    g_access.reset();
    return false;
  }
  g_link = std::make_unique<Klingowatch>(g_access.get(), trace);
  return true;
}
}  // namespace

namespace CapiMonitor {

int InstalledVersion() { return CAPIAccess::InstalledVersion(); }

bool HasAccess() { return g_access != nullptr; }

bool CreateAccess(TraceLog* trace) {
  if (g_access != nullptr) return true;
  g_access = std::make_unique<CAPIAccess>(1, 3, 2048, trace);
  if (!g_access->IsValid()) g_access.reset();
  // A refused registration is tried again, quietly, like a lost one.
  if (g_access != nullptr && g_access->IsRegistered())
    g_watch.Started();
  else
    g_watch.Failed(GetTickCount());
  return g_access != nullptr;
}

void DestroyAccess() {
  // The link sends through the access: it never outlives it.
  g_watch.Stopped();
  Release();
}

bool AccessRegistered() { return g_access != nullptr && g_access->IsRegistered(); }
// This program binds only the CAPI 2.0 library.
bool IsCapi20() { return g_access != nullptr; }

std::string ManufacturerText() { return g_access != nullptr ? g_access->GetManufacturer() : ""; }
std::string VersionText() { return g_access != nullptr ? g_access->GetVersion() : ""; }
std::string SerialNumberText() { return g_access != nullptr ? g_access->GetSerialNo() : ""; }

bool HasLink() { return g_link != nullptr; }

void CreateLink(TraceLog* trace) {
  g_link.reset();
  if (g_access == nullptr) return;
  g_link = std::make_unique<Klingowatch>(g_access.get(), trace);
  if (g_access->IsRegistered()) g_watch.Started();
}

void DestroyLink() {
  g_watch.Stopped();
  g_link.reset();
}

bool CallUnanswered() { return g_link != nullptr && g_link->AnyCallUnanswered(); }
void ConnectResp(int reject) {
  if (g_link != nullptr) g_link->AnswerRingingCall(reject);
}
void DisconnectRequest(int how) {
  if (g_link != nullptr) g_link->HangUpCall(how);
}
int IgnoreRingingCalls() { return g_link != nullptr ? g_link->IgnoreRingingCalls() : 0; }

bool DriverDown() { return g_watch.IsDown(); }

bool Supervise(TraceLog* trace) {
  // Never under a running handler: the link and the access may be in use there.
  if (ISDNLinkBase::Dispatching()) return false;
  DWORD now = GetTickCount();
  bool wasDown = g_watch.IsDown();
  if (g_watch.GetState() == DriverWatch::State::Up && g_access != nullptr) {
    if (std::uint32_t failure = g_access->DriverFailure()) {
      if (trace) trace->Write("CAPI: the driver lost the registration (%s)", TraceLog::InfoText(failure).c_str());
      Release();
      g_watch.Failed(now);
    } else if (!g_access->IsRegistered()) {
      Release();
      g_watch.Failed(now);
    } else if (g_access->QueueOverflowed()) {
      // Messages were lost: what the link knows of its calls cannot be trusted any more.
      if (trace) trace->Write("CAPI: messages lost (queue overflow), the monitor starts again");
      Release();
      if (!Attempt(trace)) g_watch.Failed(now);
    }
  }
  if (g_watch.Due(now)) {
    if (Attempt(trace)) {
      if (trace) trace->Write("CAPI: registered again, monitoring goes on");
      g_watch.Recovered();
    } else {
      g_watch.AttemptFailed(now);
      if (trace) trace->Write("CAPI: not reachable, next attempt in %u s", (unsigned)(g_watch.Pause() / 1000));
    }
  }
  if (g_link != nullptr) g_link->CheckCalls();
  return wasDown != g_watch.IsDown();
}

void GetAndDisp() {
  for (int round = 0; round < kRoundsPerPoll; ++round)
    if (ISDNLinkBase::DispatchRound() == 0) break;
  if (g_deferredWindow != nullptr && !ISDNLinkBase::Dispatching()) {
    HWND window = g_deferredWindow;
    g_deferredWindow = nullptr;
    PostMessageA(window, WM_COMMAND, static_cast<WPARAM>(g_deferredCommand), 0);
  }
}

bool Dispatching() { return ISDNLinkBase::Dispatching(); }

void PostAfterDispatch(HWND window, int command) {
  g_deferredWindow = window;
  g_deferredCommand = command;
}
void ReleaseAll() { CAPIAccess::ReleaseAll(); }
void CloseScreenSaver() { Klingowatch::CloseScreenSaver(); }

}  // namespace CapiMonitor
