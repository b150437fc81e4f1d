// Process-wide state of the running program, set by the entry routine.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

extern int DebugMode;                    // "DEBUG" on the command line
extern int LargeMode;                    // large window fonts and no "NOLARGE"
extern std::string ProgramDir;           // the program file's directory, with backslash
extern std::string LanguageLibraryPath;  // ProgramDir + klingo32d.dll / klingo32e.dll
extern int StartShowState;               // show command the program was started with
extern HINSTANCE LanguageLibrary;        // the loaded language library
extern HACCEL Accelerators;              // table 199 of the program file

// Remaining ticks of the ring animation; 0 = no animation.
extern std::int32_t AlertCountdown;

// Full path of the program file, determined once: never cut; empty when it cannot be read
// or has no ANSI form (the entry routine then refuses to start, see ProgramDirUsable).
const char* ProgramFilePath();

// While the program waits: dispatches at most 10 waiting messages (a dialog named here gets
// its keyboard messages first), then sleeps 200 ms.
void PumpMessages(HWND dialog = nullptr);

// Hourglass cursor on; off restores the cursor shown before.
void WaitCursorOn();
void WaitCursorOff();
