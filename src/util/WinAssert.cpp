/*
 * Registers an assertion handler that reports the failure and ends the process with exit code 3,
 * so control does not return to the failed check.
 */
#include "util/WinAssert.h"

#include <windows.h>

#include "util/Assert.h"

namespace {

void ShowAndExit(const char* expr, const char* module, int line) {
  char text[512];
  FormatAssertText(text, sizeof text, expr, module, line);
  char path[MAX_PATH] = "";
  GetModuleFileNameA(nullptr, path, sizeof path);
  // Moves behind each separator found; a path without one is shown whole.
  const char* name = path;
  for (const char* p = path; *p; ++p)
    if (*p == '\\' || *p == '/') name = p + 1;
  MessageBoxA(nullptr, text, name, MB_OK | MB_ICONSTOP | MB_TASKMODAL);
  ExitProcess(3);
}

}  // namespace

void InstallWinAssertHandler() { SetAssertHandler(ShowAndExit); }
