// The data-reception settings (dialog 650, command 115): the receive directory with its
// folder chooser, the own number and the flag. Stored on OK; a text the file could not keep
// as typed is refused with its field selected.
#pragma once

#include <windows.h>

#include "dialogs/StdDlg.h"

class MonitorConfig;

class ISDNEmpfDlg : public StdDlg {
 public:
  ISDNEmpfDlg(HWND parent, HINSTANCE language, MonitorConfig& cfg);

  static constexpr const char* kChooserCaption = "Empfangspfad festlegen";

 protected:
  bool OnInitDialog() override;
  int OkCheck() override;
  void OtherCommand(int id) override;

 private:
  void ChooseDirectory();
  // Shows the input error for a field and selects what it holds.
  void RefuseField(int id);

  MonitorConfig& cfg_;
};
