// The caller dialog that is open right now. None is remembered yet in this build.
#include "app/MonitorApp.h"

HWND MonitorApp::OpenCallerDialog() const { return nullptr; }
