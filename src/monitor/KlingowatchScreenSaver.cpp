// Closing a running screen saver: its windows live on a desktop of their own.
#include <windows.h>

#include "monitor/Klingowatch.h"
#include "monitor/MonitorWindow.h"

namespace {

BOOL CALLBACK CloseWindowOnDesktop(HWND window, LPARAM mainWindow) {
  if (window != (HWND)mainWindow) PostMessageA(window, WM_CLOSE, 0, 0);
  return TRUE;
}

}  // namespace

void Klingowatch::CloseScreenSaver() {
  HDESK desktop = OpenDesktopA("Screen-saver", 0, FALSE, DESKTOP_READOBJECTS | DESKTOP_WRITEOBJECTS);
  if (!desktop) return;  // no screen saver running, or not permitted
  MonitorWindow* window = GetMonitorWindow();
  HWND main = window ? (HWND)window->MainWindowHandle() : nullptr;
  EnumDesktopWindows(desktop, CloseWindowOnDesktop, (LPARAM)main);
  CloseDesktop(desktop);
}
