// The window the exported CAPISignalFunc tells that CAPI messages wait: the program's own
// main window, set while it exists.
#pragma once

#include <windows.h>

// window: the main window, or null when it goes (the signal then reaches nobody).
void SetCapiSignalWindow(HWND window);
