// The notification-area icon of the main window, with its tip and callback message.
#pragma once

#include <windows.h>

#include <string>

#include "zapp/zGdi.h"

class TrayIcon {
 public:
  static constexpr UINT kCallbackMessage = 2366;
  static constexpr UINT kIconId = 100;

  TrayIcon() = default;
  ~TrayIcon() { Delete(); }
  TrayIcon(const TrayIcon&) = delete;
  TrayIcon& operator=(const TrayIcon&) = delete;

  // Adds the icon (resource iconId of the program file) with the tip.
  bool Create(HWND window, int iconId, const char* tip);
  // At most 63 characters of text are shown (with the note below it).
  void SetTip(const char* text);
  // A note shown below every tip from now on ("" for none).
  void SetNote(const std::string& note);
  // The tip as the shell shows it: the text and the note.
  std::string ShownTip() const;
  // Loads the icon and shows it, only when it differs from the one shown.
  void SetIcon(int iconId);
  void Delete();
  int CurrentIconId() const { return iconId_; }
  const char* Tip() const { return tip_; }

  // The callback filter: true when msg restores the window (left button down, left double
  // click or right button up on our icon).
  static bool IsRestoreClick(UINT msg, WPARAM wParam, LPARAM lParam);

 private:
  HWND window_ = nullptr;  // we don't own it
  bool added_ = false;
  int iconId_ = 0;
  zIcon icon_;
  char tip_[64] = "";
  std::string note_;
};
