// The CAPI side as the main window drives it: the process-wide access object and the
// monitor link, created, used and destroyed through these calls only.
//
// Several calls may be in progress at once (the monitor link opens a link per call, see
// Klingowatch.h): ConnectResp and DisconnectRequest act on the newest ringing call (an
// unwanted call whose automatic reject is on its way first; the hang-up on the call that
// answer accepted; neither sends anything when no call rings), CallUnanswered asks about
// every call. A poll drains the driver's queue
// (at most kRoundsPerPoll rounds of one message per access).
//
// The access, the link and the driver watch that registers again when the driver stops
// working under the program live in MonitorRegistration (monitor/MonitorRegistration.h);
// Supervise runs its watch.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

class TraceLog;

namespace CapiMonitor {

// Version of the installed CAPI interface (2 for CAPI 2.0), 0 when none is installed.
int InstalledVersion();

bool HasAccess();
// Creates the access object (1 connection, 3 data blocks of 2048 bytes) when none exists.
// An access that is not valid is destroyed again; returns whether one exists afterwards.
bool CreateAccess(TraceLog* trace);
void DestroyAccess();
bool AccessRegistered();
// True when the connection is CAPI 2.0 (the only kind this program binds).
bool IsCapi20();
std::string ManufacturerText();
std::string VersionText();
std::string SerialNumberText();

bool HasLink();
// Destroys the link (when any) and creates a new monitor link on the access.
void CreateLink(TraceLog* trace);
void DestroyLink();
// Some call in progress has not been answered yet.
bool CallUnanswered();
// The answer to the ringing call the reject is for; gives that call (a call id of 0 when
// it was never listed), or false when none rang and nothing was sent.
bool ConnectResp(int reject, std::uint32_t* callId = nullptr, bool* unwanted = nullptr);
void DisconnectRequest(int how);
// The end of the ringing phase: every call still deferred is answered with ignore. Gives
// how many were answered.
int IgnoreRingingCalls();

// Fetches and dispatches waiting CAPI messages until the queues are empty (bounded).
constexpr int kRoundsPerPoll = 32;
void GetAndDisp();

// The driver watch (see above); also gives up calls the line has forgotten. Call it from the
// timer. True when DriverDown changed.
bool Supervise(TraceLog* trace);
// The driver is not reachable and the monitor is waiting to register again.
bool DriverDown();

// True while a message handler runs; it may be waiting in a message box, whose loop also
// carries out posted commands.
bool Dispatching();
// Posts the command to the window once the running dispatch has ended (the link and the
// access are then free to go).
void PostAfterDispatch(HWND window, int command);

// The reset command's pieces: release every application id; a temporary access with the
// line check.
void ReleaseAll();

// Asks the windows of a running screen saver to close.
void CloseScreenSaver();

}  // namespace CapiMonitor
