// The system-wide F11 key: a keyboard hook that sends the de-mute command (971) to the main
// window while any other program is active, so that the CD volume muted by a call comes back
// without switching to the monitor. It finds the main window and the next hook through two
// desktop-window properties, "KLINGO32" and "KLINGOh32".
//
// A hook procedure in a program file cannot be injected into other processes, so this is a
// low-level hook (WH_KEYBOARD_LL): the system calls it on the thread that set it, for the
// keys of every program of the desktop. That is a small thread of its own, which serves
// only the hook: it reads two properties and posts a message, and touches nothing else of
// the program.
#pragma once

#include <windows.h>

// The hook procedure, exported from the program file by this name. Posts command 971 to the
// window named by "KLINGO32" when F11 goes down (or another key while F11 is held), then
// hands every event on to the hook named by "KLINGOh32", unchanged.
extern "C" __declspec(dllexport) LRESULT CALLBACK KeyboardHook(int code, WPARAM wParam,
                                                               LPARAM lParam);

// on != 0: sets the hook when it is not set and points the two properties at it and at
// mainWindow. on == 0: removes the hook when it is set (the properties stay). Anything else
// does nothing, so removing twice is harmless.
void KeyboardHookInstall(int on, HWND mainWindow = nullptr);

// Whether the hook is set (by this process).
bool KeyboardHookInstalled();
