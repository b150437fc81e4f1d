#include "app/CapiMonitor.h"

#include "capi/CAPIAccess.h"
#include "link/ISDNLinkBase.h"
#include "monitor/Klingowatch.h"
#include "monitor/MonitorRegistration.h"

namespace {
// The process-wide access object and monitor link (at most one of each) with their watch.
MonitorRegistration g_monitor;
// A command that had to wait for the end of a dispatch.
HWND g_deferredWindow = nullptr;
// Has a meaning only while g_deferredWindow is set.
int g_deferredCommand = 0;

CAPIAccess* Access() { return g_monitor.Access(); }
Klingowatch* Link() { return g_monitor.Link(); }
}  // namespace

namespace CapiMonitor {

int InstalledVersion() { return CAPIAccess::InstalledVersion(); }

bool HasAccess() { return Access() != nullptr; }
bool CreateAccess(TraceLog* trace) { return g_monitor.CreateAccess(trace); }
void DestroyAccess() { g_monitor.DestroyAccess(); }

bool AccessRegistered() { return Access() != nullptr && Access()->IsRegistered(); }
// This program binds only the CAPI 2.0 library.
bool IsCapi20() { return Access() != nullptr; }

std::string ManufacturerText() { return Access() != nullptr ? Access()->GetManufacturer() : ""; }
std::string VersionText() { return Access() != nullptr ? Access()->GetVersion() : ""; }
std::string SerialNumberText() { return Access() != nullptr ? Access()->GetSerialNo() : ""; }

bool HasLink() { return Link() != nullptr; }
void CreateLink(TraceLog* trace) { g_monitor.CreateLink(trace); }
void DestroyLink() { g_monitor.DestroyLink(); }

bool CallUnanswered() { return Link() != nullptr && Link()->AnyCallUnanswered(); }
bool ConnectResp(int reject, std::uint32_t* callId, bool* unwanted) {
  if (Link() == nullptr) return false;
  Klingowatch::AnsweredCall call = Link()->AnswerRingingCall(reject);
  if (callId != nullptr) *callId = call.ref.id;
  if (unwanted != nullptr) *unwanted = call.unwanted;
  return call.any;
}
void DisconnectRequest(int how) {
  if (Link() != nullptr) Link()->HangUpCall(how);
}
int IgnoreRingingCalls() { return Link() != nullptr ? Link()->IgnoreRingingCalls() : 0; }

bool DriverDown() { return g_monitor.IsDown(); }
bool Supervise(TraceLog* trace) { return g_monitor.Supervise(GetTickCount(), trace); }

void GetAndDisp() {
  // A round that dispatches nothing ends the poll early; after 32 rounds the remaining messages
  // wait for the next poll, so a steady stream cannot hold up the window.
  for (int round = 0; round < kRoundsPerPoll; ++round)
    if (ISDNLinkBase::DispatchRound() == 0) break;
  // A handler's message box can let this function run again inside the handler; Dispatching is
  // then still true, and the command stays stored until a call that finds no handler running.
  if (g_deferredWindow != nullptr && !ISDNLinkBase::Dispatching()) {
    HWND window = g_deferredWindow;
    // Cleared so that the command is posted once; posting, unlike sending, lets this function
    // return before the command runs.
    g_deferredWindow = nullptr;
    PostMessageA(window, WM_COMMAND, static_cast<WPARAM>(g_deferredCommand), 0);
  }
}

bool Dispatching() { return ISDNLinkBase::Dispatching(); }

// There is one slot: a second request made before the post replaces the first.
void PostAfterDispatch(HWND window, int command) {
  g_deferredWindow = window;
  g_deferredCommand = command;
}
void ReleaseAll() { CAPIAccess::ReleaseAll(); }
void CloseScreenSaver() { Klingowatch::CloseScreenSaver(); }

}  // namespace CapiMonitor
