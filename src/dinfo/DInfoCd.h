// Is D-Info there, and its CD? The checks the look-up and the caller dialog share.
#pragma once

#include <windows.h>

// A top-level window with D-Info's caption exists.
bool DInfoLaeuft();

// The D-Info CD is in its drive: dinfo.ini beside the program names the CD, whose dinfo.inf
// carries the version mark "DInfo/3.". The system's error boxes for a drive that is not ready
// stay off meanwhile.
bool DInfoCdVorhanden(const char* programPath);

// The missing-CD message: a message box over owner (caption text 107, exclamation icon).
void ShowDInfoCdMissing(HWND owner);
