// Commands of the caller directory and the own numbers: the caller dialog of a list line
// (F2), the whole directory (F3), the watched digits and the own-number names.
#include "app/MonitorApp.h"

// Not built yet: the dialogs come with their own change.
void MonitorApp::CmdActualEntry() {}
void MonitorApp::CmdWholeList() {}
void MonitorApp::CmdWatchedDigits() {}
void MonitorApp::CmdOwnNumberNames() {}
