// The Win32 form of the active assertion: a message box captioned with the program's file
// name, then the process ends.
#pragma once

void InstallWinAssertHandler();
