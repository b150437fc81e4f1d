// Commands that reach other programs and devices: the DDE settings, the double-click
// action's settings and the action itself (F6 and a double click on a line).
#include "app/MonitorApp.h"

// Not built yet: the dialogs come with their own change.
void MonitorApp::CmdDoubleClickSettings() {}
void MonitorApp::CmdDoubleClick() {}
