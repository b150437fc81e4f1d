// A window timer: WM_TIMER with this id reaches the window's OnTimer until the object dies.
#pragma once

#include <windows.h>

class zTimer {
 public:
  zTimer() = default;
  zTimer(HWND owner, UINT_PTR id, UINT periodMs) { Start(owner, id, periodMs); }
  ~zTimer() { Stop(); }
  zTimer(const zTimer&) = delete;
  zTimer& operator=(const zTimer&) = delete;

  bool Start(HWND owner, UINT_PTR id, UINT periodMs);
  void Stop();
  bool IsRunning() const { return owner_ != nullptr; }
  UINT_PTR Id() const { return id_; }

 private:
  HWND owner_ = nullptr;  // we don't own it
  UINT_PTR id_ = 0;
};
