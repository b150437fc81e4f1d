// The system's open-file dialog as the dialogs use it to pick a program or a sound file.
#pragma once

#include <windows.h>

// Whether the chooser may leave the current directory where the user picked the file.
enum class ChooserDirectory { MayChange, Keep };

// Lets the user pick an existing file. filter holds the pairs of the system's filter list
// (each part ending in a zero, the list in two); the first pair is shown first. path
// (pathSize bytes) holds the name to start with and receives the chosen one. false when
// the user cancels.
//
// owner is the dialog that asks, not the main window: the chooser enables its owner again
// when it closes, and the main window must stay disabled while that dialog is open.
bool ChooseFileToOpen(HWND owner, const char* filter, const char* title, char* path, DWORD pathSize,
                      ChooserDirectory directory);
