/*
 * Passes the language library and main window to the message dialog and registers
 * RufGrossAnzDlg::Open as opener.
 */
#include "dialogs/DialogSetup.h"

#include "app/ExtraDisplayHost.h"
#include "dialogs/MeldungCls.h"
#include "dialogs/RufGrossAnzDlg.h"

void InstallProgramDialogs(HINSTANCE language, HWND mainWindow) {
  InstallMessageDialog(language, mainWindow);
  SetExtraDisplayOpener(&RufGrossAnzDlg::Open);
}
