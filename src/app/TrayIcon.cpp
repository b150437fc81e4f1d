#include "app/TrayIcon.h"

#include <shellapi.h>

#include <cstring>

#include "app/ShellRules.h"

namespace {
NOTIFYICONDATAA BaseData(HWND window) {
  // Zeroed, so fields whose flag is not set stay empty and szTip keeps its terminator after the
  // bounded copies.
  NOTIFYICONDATAA d{};
  d.cbSize = sizeof d;
  d.hWnd = window;
  d.uID = TrayIcon::kIconId;
  return d;
}
}  // namespace

bool TrayIcon::Create(HWND window, int iconId, const char* tip) {
  Delete();
  window_ = window;
  iconId_ = iconId;
  icon_ = zIcon::Load(GetModuleHandleA(nullptr), iconId, true);
  std::strncpy(tip_, tip != nullptr ? tip : "", sizeof tip_ - 1);
  tip_[sizeof tip_ - 1] = '\0';
  NOTIFYICONDATAA d = BaseData(window_);
  d.uFlags = NIF_ICON | NIF_MESSAGE | NIF_TIP;
  d.uCallbackMessage = kCallbackMessage;
  d.hIcon = icon_.Get();
  std::strncpy(d.szTip, ShownTip().c_str(), sizeof d.szTip - 1);
  added_ = Shell_NotifyIconA(NIM_ADD, &d) != 0;
  return added_;
}

void TrayIcon::SetTip(const char* text) {
  std::strncpy(tip_, text != nullptr ? text : "", sizeof tip_ - 1);
  tip_[sizeof tip_ - 1] = '\0';
  if (!added_) return;
  NOTIFYICONDATAA d = BaseData(window_);
  d.uFlags = NIF_TIP;
  std::strncpy(d.szTip, ShownTip().c_str(), sizeof d.szTip - 1);
  Shell_NotifyIconA(NIM_MODIFY, &d);
}

void TrayIcon::SetNote(const std::string& note) {
  if (note == note_) return;
  note_ = note;
  const std::string tip = tip_;
  SetTip(tip.c_str());
}

std::string TrayIcon::ShownTip() const { return TipWithNote(tip_, note_); }

void TrayIcon::SetIcon(int iconId) {
  if (iconId == iconId_) return;
  zIcon next = zIcon::Load(GetModuleHandleA(nullptr), iconId, true);
  iconId_ = iconId;
  if (!added_) {
    icon_ = std::move(next);
    return;
  }
  NOTIFYICONDATAA d = BaseData(window_);
  d.uFlags = NIF_ICON;
  d.hIcon = next.Get();
  Shell_NotifyIconA(NIM_MODIFY, &d);
  icon_ = std::move(next);  // the old icon is freed only after the shell has the new one
}

void TrayIcon::Delete() {
  if (!added_) return;
  NOTIFYICONDATAA d = BaseData(window_);
  Shell_NotifyIconA(NIM_DELETE, &d);
  added_ = false;
}

bool TrayIcon::IsRestoreClick(UINT msg, WPARAM wParam, LPARAM lParam) {
  // The shell puts the icon's id in wParam and the mouse message in lParam.
  if (msg != kCallbackMessage || wParam != kIconId) return false;
  UINT mouse = static_cast<UINT>(lParam);
  return mouse == WM_LBUTTONDOWN || mouse == WM_LBUTTONDBLCLK || mouse == WM_RBUTTONUP;
}
