// Fills the core's seams with the real system: language texts from the loaded library,
// message boxes and the message dialog over the main window, the clocks, the desktop.
#pragma once

#include <windows.h>

// Before the configuration is read: clocks, screen size, assertions.
void InstallSystemSeams();
// After the language library is loaded.
void InstallLanguageSeams(HINSTANCE language);
// When the main window exists (and again with null when it goes).
void SetMessageOwnerWindow(HWND mainWindow);
