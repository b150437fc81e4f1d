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

namespace {
// The whole path, however long (the wide form holds up to 32767 characters), in the ANSI
// code page the program's file functions take. Empty when it cannot be read, or when a
// character of it has no ANSI form (a replacement would name another folder).
std::string ReadProgramFilePath() {
  std::wstring wide(MAX_PATH, L'\0');
  for (;;) {
    DWORD n = GetModuleFileNameW(nullptr, &wide[0], static_cast<DWORD>(wide.size()));
    if (n == 0) return std::string();
    if (n < wide.size()) {
      wide.resize(n);
      break;
    }
    if (wide.size() >= 32768) return std::string();  // cut: the buffer was too small
    wide.resize(wide.size() * 2);
  }
  BOOL lossy = FALSE;
  int size = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), static_cast<int>(wide.size()),
                                 nullptr, 0, nullptr, &lossy);
  if (size <= 0 || lossy) return std::string();
  std::string path(static_cast<size_t>(size), '\0');
  WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), static_cast<int>(wide.size()), &path[0],
                      size, nullptr, &lossy);
  return lossy ? std::string() : path;
}
}  // namespace

const char* ProgramFilePath() {
  static const std::string path = ReadProgramFilePath();
  return path.c_str();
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
