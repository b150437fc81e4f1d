// Commands that reach devices: the double-click action's settings and the action itself (F6
// and a double click on a line), and the de-mute key F11. (The DDE settings: CmdDde.cpp.)
#include "app/MonitorApp.h"
#include "capi/TraceLog.h"
#include "config/MonitorConfig.h"
#include "dialogs/ListBoxOptDlg.h"

void MonitorApp::CmdDoubleClickSettings() {
  ListBoxOptDlg dialog(Handle(), LanguageLibrary, *TheConfig);
  if (RunDialog(dialog) != 0) SaveChangedConfig();
}

void MonitorApp::CmdDoubleClick() {
  StopLedFlasher();
  StopAnimation();
  RunDoubleClickAction();
}

void MonitorApp::CmdDeMute() {
  if (actions_ == nullptr) return;
  const unsigned saved = actions_->SavedVolumes.GetCount();
  actions_->RestoreAux();
  // In debug mode every de-mute is traced, with the number of volumes it found saved (0 when
  // nothing was muted), so that the way F11 took can be followed.
  if (trace_ != nullptr) trace_->Write("$ RestoreAux() %u $", saved);
}
