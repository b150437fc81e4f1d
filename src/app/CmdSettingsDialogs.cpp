// Commands of the settings dialogs: general options, special settings, data reception, the
// list font and colours, zero padding.
#include "app/MonitorApp.h"

// Not built yet: the dialogs come with their own change.
void MonitorApp::CmdGeneral() {}
void MonitorApp::CmdSpecial() {}
void MonitorApp::CmdDataReceive() {}
void MonitorApp::CmdListFont() {}
void MonitorApp::CmdZeroPadding() {}
