// Commands of the settings dialogs: general options, special settings, data reception, the
// list font and colours, zero padding.
#include "app/CapiMonitor.h"
#include "app/MonitorApp.h"
#include "config/MonitorConfig.h"
#include "dialogs/ISDNEmpfDlg.h"
#include "dialogs/ListBoxFarbDlg.h"
#include "dialogs/NullPadDialog.h"
#include "dialogs/OptionenDlg.h"
#include "dialogs/SettingsDialogRules.h"
#include "dialogs/SpezialDialog.h"
#include "util/LangText.h"
#include "util/UserMessage.h"
#include "zapp/zApp.h"

namespace {

// Closes the monitor link and the CAPI connection and opens them again with the settings as
// they are now. While a handler of the link runs (it may wait in a message box whose loop
// brought us here) the link must not go: then it happens once that handler has returned, and
// the answer is false.
bool RecreateMonitor(MonitorApp& app) {
  if (CapiMonitor::Dispatching()) {
    CapiMonitor::PostAfterDispatch(app.Handle(), kCmdRecreateMonitor);
    return false;
  }
  zModalScope modal(app.ModalDepthCounter());
  CapiMonitor::DestroyLink();
  CapiMonitor::DestroyAccess();
  app.CreateMonitor();
  return true;
}

bool RunsCapi20() { return CapiMonitor::HasAccess() && CapiMonitor::IsCapi20(); }

}  // namespace

void MonitorApp::CmdGeneral() {
  MonitorConfig& cfg = *TheConfig;
  {
    OptionenDlg dialog(Handle(), LanguageLibrary, cfg, CapiMonitor::HasAccess(), RunsCapi20());
    if (RunDialog(dialog) != 1) return;
  }
  // The size and the switches of the lines take effect at once.
  LayoutWindow();
  RebuildListKeepingSelection();
  SaveChangedConfig();
  if (!RecreateMonitor(*this)) return;
  RedrawMenuBar();

  // No CAPI 2.0 to be had: say so, and stop preferring it.
  if (!Capi20Unavailable(CapiMonitor::HasAccess(), CapiMonitor::IsCapi20(), CapiMonitor::AccessRegistered(),
                         cfg.PreferCapi20))
    return;
  {
    zModalScope modal(modalDepth_);
    ShowMessageDialog(LangTexts(2046, 2048).c_str(), LangText(102).c_str());
  }
  StopPreferringCapi20(cfg);
  RecreateMonitor(*this);
  RedrawMenuBar();
}

void MonitorApp::CmdSpecial() {
  MonitorConfig& cfg = *TheConfig;
  {
    // The dialog's OK stores the services, the reject cause and the CAPI mode.
    SpezialDialog dialog(Handle(), LanguageLibrary, cfg, RunsCapi20());
    if (RunDialog(dialog) != 1) return;
  }
  RecreateMonitor(*this);
  ForceInitForInterrupt(cfg);
  cfg.SaveConfig();
}

void MonitorApp::CmdDataReceive() {
  ISDNEmpfDlg dialog(Handle(), LanguageLibrary, *TheConfig);
  if (RunDialog(dialog) == 1) TheConfig->SaveConfig();
}

void MonitorApp::CmdListFont() {
  {
    ListBoxFarbDlg dialog(Handle(), LanguageLibrary, *TheConfig);
    if (RunDialog(dialog, true) != 1) return;
  }
  // Saved once: the dialog's OK marked the configuration changed.
  SaveChangedConfig();
  // The list is made again with the new font; its colours are read at every drawing.
  LayoutWindow();
  if (ListBoxHandle() != nullptr) listBox_->Focus();
}

void MonitorApp::CmdZeroPadding() {
  // The dialog marks the configuration changed itself; the next save writes it.
  NullPadDialog dialog(Handle(), LanguageLibrary, *TheConfig);
  RunDialog(dialog);
}
