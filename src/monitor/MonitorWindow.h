// What the monitor link needs of the main window: the new-call pipeline, the end of the
// ringing phase, posted commands, a few window chores and the settings it reads. The main
// window implements it and installs itself while it exists; tests install a recorder.
#pragma once

#include <cstdint>

#include "monitor/CallObserver.h"

class MonitorWindow {
 public:
  virtual ~MonitorWindow() = default;

  // The new-call pipeline for a watched call. *reject is 0 on entry; a non-zero value on
  // return means the caller is unwanted. ref names the call of the line.
  virtual void NeuerAnruf(const char* callerNumber, const char* calledNumber,
                          unsigned char service, unsigned char addService, int* reject,
                          const CallRef& ref) = 0;
  // The part of a watched call's evaluation that its answer needs, taken before the driver
  // is answered: non-zero when the caller is unwanted (the directory's reject mark, the own
  // number's reject period), as NeuerAnruf will decide it. Changes nothing. -1: no such
  // decision here; NeuerAnruf is then run before the answer and decides.
  virtual int CallDecision(const char* callerNumber, const char* calledNumber,
                           unsigned char service, unsigned char addService) {
    return -1;
  }
  // A call NeuerAnruf listed has ended (see CallObserver::CallEnded).
  virtual void CallEnded(const CallRef& ref, std::uint32_t secondsConnected) {}
  // End of the ringing phase (answers a deferred call with ignore, re-initialises ...).
  virtual void AnrufBeendet() = 0;
  // Posts WM_COMMAND with this id and lParam to the main window (runs after the current
  // message has been handled).
  virtual void PostCommand(int commandId, long lParam) = 0;
  // Brings the main window back to its normal size (before a message is shown).
  virtual void RestoreWindow() = 0;
  // Puts the normal mouse cursor back when a wait cursor is shown.
  virtual void RestoreCursor() = 0;
  // The value of the desktop-window property "DialerActivFlag" (0 when absent): non-zero
  // while another program dials.
  virtual long DialerActivFlag() = 0;
  // The main window's handle (HWND), for the screen-saver closing; may be null.
  virtual void* MainWindowHandle() = 0;

  // Settings of the configuration the monitor link reads on every call.
  virtual unsigned WatchedDigits() = 0;       // bit d: final digit d is watched
  virtual bool InitAfterEveryCall() = 0;
  virtual bool RejectWithF12() = 0;
};

// The main window installs itself at creation and removes itself (null) at destruction.
void SetMonitorWindow(MonitorWindow* window);
// The installed main window, or null when none exists.
MonitorWindow* GetMonitorWindow();
