// The caller dialog's look-up on the directory CD needs the CD in its drive: the D-Info
// settings name the program, whose dinfo.ini names the CD.
#include "config/MonitorConfig.h"
#include "dialogs/AnrufBearbDlg.h"
#include "dinfo/DInfoCd.h"

bool CallerDialogCdAvailable(HWND owner) {
  if (TheConfig != nullptr && DInfoCdVorhanden(TheConfig->DInfoPath)) return true;
  ShowDInfoCdMissing(owner);
  return false;
}
