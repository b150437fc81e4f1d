// The caller list's font and the text colours of its four kinds of lines (dialog 200). It
// works on copies: the system's font and colour dialogs change the copies, the samples show
// them, and only OK writes them into the configuration.
#pragma once

#include <windows.h>

#include <cstdint>

#include "config/ListFontLogFont.h"
#include "config/MonitorConfig.h"
#include "dialogs/StdDlg.h"
#include "zapp/zGdi.h"

class ListBoxFarbDlg : public StdDlg {
 public:
  ListBoxFarbDlg(HWND parent, HINSTANCE language, MonitorConfig& cfg);
  // The window goes before the sample's font does.
  ~ListBoxFarbDlg() override;

  // The text of the colour samples, the same in every language.
  static constexpr const char* kSampleText = "Beispiel 0123";

 protected:
  bool OnInitDialog() override;
  bool OnPaint() override;
  int OkCheck() override;
  void OtherCommand(int id) override;

 private:
  void ChooseListFont();
  void ChooseColour(int kind);
  void ShowSampleFont();

  MonitorConfig& cfg_;
  ListFontDesc font_;
  std::uint32_t colors_[4];
  zFont sampleFont_;
};
