// The all-windows flashing of the ring alert: the other visible top-level windows of the
// desktop are hidden and shown in turn. Every window hidden here is shown again: before a
// new alert collects afresh, when the alert has ended or was stopped half-way, and when the
// object goes (the program ends during an alert).
#pragma once

#include <windows.h>

#include <vector>

class WindowFlash {
 public:
  WindowFlash() = default;
  ~WindowFlash() { Release(); }
  WindowFlash(const WindowFlash&) = delete;
  WindowFlash& operator=(const WindowFlash&) = delete;

  // Shows the windows of the last collection again (a call during an alert may come while
  // they are hidden), then collects every visible top-level window from the first in Z order
  // to the last, except the two given (null: none).
  void Collect(HWND except1, HWND except2) {
    Show(true);
    windows_.clear();
    for (HWND w = GetTopWindow(nullptr); w != nullptr; w = GetWindow(w, GW_HWNDNEXT))
      if (w != except1 && w != except2 && IsWindowVisible(w)) windows_.push_back(w);
  }

  // Shows or hides the collected windows. Showing keeps each window's place, its minimized
  // or maximized state and the active window: a normal show command would restore every
  // minimized window of the desktop and activate each window in turn.
  void Show(bool show) const {
    for (HWND w : windows_) ShowWindow(w, show ? SW_SHOWNA : SW_HIDE);
  }

  // Shows the collected windows again and forgets them.
  void Release() {
    Show(true);
    windows_.clear();
  }

  const std::vector<HWND>& Windows() const { return windows_; }

 private:
  std::vector<HWND> windows_;  // we don't own them
};
