// The double-click settings dialog (1050): what a double click on a caller-list line or the
// F6 key does: show the caller's entry, run a program, or send a string to a serial port.
// It only edits the settings; the main window carries the action out.
#pragma once

#include <windows.h>

#include "dialogs/StdDlg.h"

class MonitorConfig;

class ListBoxOptDlg : public StdDlg {
 public:
  // Built over parent with the current settings of config; Run shows it. OK stores the
  // settings into config before the dialog ends (the caller marks them changed and saves).
  ListBoxOptDlg(HWND parent, HINSTANCE language, MonitorConfig& config);

 protected:
  bool OnInitDialog() override;
  int OkCheck() override;
  void OtherCommand(int id) override;

 private:
  // Enables the controls that belong to the checked radio.
  void ApplyEnabling() const;
  // The file-open dialog for the program; its choice replaces the command line.
  void ChooseProgram() const;

  MonitorConfig& config_;  // we don't own it
};
