// Commands of the ring-alert settings (F4) and the action list (F5).
#include "app/CapiMonitor.h"
#include "app/MonitorApp.h"
#include "dialogs/ActionDialog.h"
#include "dialogs/ProgActionDialog.h"

void MonitorApp::CmdCommonActions() {
  if (actions_ == nullptr) return;
  const bool capi20 = CapiMonitor::HasAccess() && CapiMonitor::IsCapi20();
  // OK applies and saves inside the dialog; Cancel after a Test restores inside it too.
  ActionDialog dialog(Handle(), LanguageLibrary, *actions_, capi20, [this] { TestCall(); });
  RunDialog(dialog);
}

void MonitorApp::CmdProgramActions() {
  if (actions_ == nullptr) return;
  ProgActionDialog dialog(Handle(), LanguageLibrary, *actions_, LargeMode != 0);
  RunDialog(dialog);
}
