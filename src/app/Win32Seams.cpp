/*
 * Connects the core's replaceable functions to Windows. The language library and the main window
 * may arrive in either order: each is kept in a global, and the message dialog is installed again
 * when one of them changes.
 */
#include "app/Win32Seams.h"

#include <ctime>

#include "config/ConfigDesktop.h"
#include "dialogs/MeldungCls.h"
#include "util/Clock.h"
#include "util/LangText.h"
#include "util/UserMessage.h"
#include "util/WinAssert.h"

namespace {
HINSTANCE g_language = nullptr;  // we don't own it
HWND g_owner = nullptr;          // the main window, not owned

std::string LibraryText(unsigned id) {
  // LoadString of the ANSI form copies at most the buffer; the longest texts are far shorter.
  char buffer[2048];
  // A missing text gives 0 and so an empty string.
  int n = LoadStringA(g_language, id, buffer, sizeof buffer);
  return n > 0 ? std::string(buffer, static_cast<size_t>(n)) : std::string();
}

int SystemMessageBox(MessageOwner owner, const char* text, const char* caption, unsigned style) {
  // The owner may have been destroyed since it was set; MessageBoxA would fail with a dead handle,
  // so the box then opens without an owner.
  HWND parent = owner == MessageOwner::MainWindow && g_owner != nullptr && IsWindow(g_owner) ? g_owner : nullptr;
  return MessageBoxA(parent, text, caption, style);
}

std::uint32_t SystemTicks() { return GetTickCount(); }
std::time_t SystemTime() { return std::time(nullptr); }

bool ScreenSize(std::int32_t* width, std::int32_t* height) {
  *width = GetSystemMetrics(SM_CXSCREEN);
  *height = GetSystemMetrics(SM_CYSCREEN);
  return *width > 0 && *height > 0;
}
}  // namespace

void InstallSystemSeams() {
  InstallWinAssertHandler();
  SetClock(&SystemTicks, &SystemTime);
  SetMessageBoxHandler(&SystemMessageBox);
  // Fetched, changed and put back, so the other members of the desktop keep their values.
  ConfigDesktop desktop = GetConfigDesktop();
  desktop.ScreenSize = &ScreenSize;
  SetConfigDesktop(desktop);
}

void InstallLanguageSeams(HINSTANCE language) {
  g_language = language;
  SetLangTextProvider(&LibraryText);
  InstallMessageDialog(language, g_owner);
}

void SetMessageOwnerWindow(HWND mainWindow) {
  g_owner = mainWindow;
  // Before the language is known the owner is just stored; InstallLanguageSeams passes it on
  // later.
  if (g_language != nullptr) InstallMessageDialog(g_language, mainWindow);
}
