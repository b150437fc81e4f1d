// The DDE parameter dialog (template 700): the names under which the program offers callers
// to other programs, and the server, topic, item and format of the line it pokes on every
// call. It edits MonitorConfig and stores into it only on an accepted OK.
#pragma once

#include <windows.h>

#include "dialogs/StdDlg.h"

class MonitorConfig;

class DDEParaDialog : public StdDlg {
 public:
  DDEParaDialog(HWND parent, HINSTANCE language, MonitorConfig& config);

  // Refuses an empty service or topic name (text 2226, caption 103); else stores.
  int OkCheck() override;

 protected:
  bool OnInitDialog() override;

 private:
  MonitorConfig& config_;  // we don't own it
};
