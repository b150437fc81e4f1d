// Reset CAPI with the B-channel check (F7).
#include "app/MonitorApp.h"

// Not built yet: it comes with its own change.
void MonitorApp::CmdResetCapi() {}
