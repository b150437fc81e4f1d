// Connects the dialogs to the rest of the program: the core's message dialog and the main
// window's extra caller display. The program calls it once the language library is loaded
// (and again with the main window once that exists).
#pragma once

#include <windows.h>

void InstallProgramDialogs(HINSTANCE language, HWND mainWindow);
