// Commands of the ring-alert settings (F4) and the action list (F5).
#include "app/MonitorApp.h"

// Not built yet: the dialogs come with their own change.
void MonitorApp::CmdCommonActions() {}
void MonitorApp::CmdProgramActions() {}
