// The directory-CD look-up of callers: its settings dialog, the query and the answer.
#include "app/MonitorApp.h"

// Not built yet: they come with their own change.
void MonitorApp::CmdDInfoSettings() {}
void MonitorApp::CmdDInfoQuery(LPARAM) {}
void MonitorApp::CmdDInfoAnswer(LPARAM) {}
