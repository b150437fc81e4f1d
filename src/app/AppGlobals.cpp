/*
 * Holds the program's global state and small helpers for waiting. The wait-cursor pair shares a
 * saved cursor and a flag, so repeated WaitCursorOn calls are ended by a single WaitCursorOff.
 */
#include "app/AppGlobals.h"

#include "zapp/zApp.h"

int DebugMode = 0;
int LargeMode = 0;
std::string ProgramDir;
std::string LanguageLibraryPath;
int StartShowState = SW_SHOWNORMAL;
HINSTANCE LanguageLibrary = nullptr;
HACCEL Accelerators = nullptr;
std::int32_t AlertCountdown = 0;

const char* ProgramFilePath() {
  static char path[201] = "";
  if (path[0] == '\0') {
    DWORD n = GetModuleFileNameA(nullptr, path, sizeof path);
    // A path of 201 or more characters is cut to 200 and the terminator.
    if (n == 0 || n >= sizeof path) path[sizeof path - 1] = '\0';
  }
  return path;
}

void PumpMessages(HWND dialog) {
  zApp::DispatchWaiting(10, dialog);
  Sleep(200);
}

namespace {
HCURSOR g_cursorBeforeWait = nullptr;
bool g_waitShown = false;
}  // namespace

void WaitCursorOn() {
  HCURSOR old = SetCursor(LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_WAIT)));
  // A second call must not save the hourglass itself as the cursor to restore.
  if (!g_waitShown) g_cursorBeforeWait = old;
  g_waitShown = true;
}

void WaitCursorOff() {
  if (!g_waitShown) return;
  SetCursor(g_cursorBeforeWait != nullptr ? g_cursorBeforeWait
                                          : LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW)));
  g_waitShown = false;
}
