// The settings of the directory-CD look-up (dialog 580): the path to the D-Info program,
// when it is started, whether unknown callers are asked for automatically, the missing-CD
// message, the silence on a miss and the display time of the result. It can start D-Info
// at once and shows whether D-Info runs and its CD is there. The settings change on OK only.
#pragma once

#include <windows.h>

#include <functional>

#include "dialogs/StdDlg.h"

class MonitorConfig;

class DInfoDlg : public StdDlg {
 public:
  // Starts D-Info with messages over the dialog: DInfoStart(owner, path).
  using Starter = std::function<bool(HWND owner, const char* path)>;

  DInfoDlg(HWND owner, HINSTANCE language, MonitorConfig& config, Starter start);

 protected:
  bool OnInitDialog() override;
  int OkCheck() override;
  void OtherCommand(int id) override;

 private:
  void ShowStatus();
  void ChooseFile();

  MonitorConfig& config_;  // the program's; we don't own it
  Starter start_;
};
