// The DDE settings command: the DDE parameter dialog, and the configuration saved after OK.
#include "app/MonitorApp.h"
#include "config/MonitorConfig.h"
#include "dialogs/DDEParaDialog.h"

void MonitorApp::CmdDdeSettings() {
  if (TheConfig == nullptr) return;
  DDEParaDialog dialog(Handle(), LanguageLibrary, *TheConfig);
  if (RunDialog(dialog) != 0) SaveChangedConfig();
}
