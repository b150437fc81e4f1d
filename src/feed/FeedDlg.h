// The call feed's settings dialog (template 1100): the switch, the port, "allow from the
// network" and the allow-list. It stores into MonitorConfig only on an accepted OK.
#pragma once

#include <windows.h>

#include "dialogs/StdDlg.h"

class MonitorConfig;

class FeedDlg : public StdDlg {
 public:
  FeedDlg(HWND parent, HINSTANCE language, MonitorConfig& config);

  // Refuses a port outside 1..65535 and a malformed or (with the network allowed) empty
  // allow-list, with the input-error message and the field's text in question selected.
  int OkCheck() override;
  void OtherCommand(int id) override;

 protected:
  bool OnInitDialog() override;

 private:
  // The port and the allow-list are there only for what is switched on.
  void EnableFields() const;
  void InputErrorText(const std::string& text, int field, int from, int to) const;

  MonitorConfig& config_;  // we don't own it
};
