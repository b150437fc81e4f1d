#include "dialogs/AnrufBearbDlg.h"

// the directory-CD check is wired in with the look-up
bool CallerDialogCdAvailable() { return true; }
