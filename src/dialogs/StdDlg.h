// Base of every dialog of the program: its template comes from the language library, it opens
// centred over its parent, and it reports whether it ended through OK. OK and Cancel (also
// Escape and the window's close command) ask the derived dialog first.
#pragma once

#include <windows.h>

#include <cstdint>

#include "zapp/zDialogFrame.h"

class StdDlg : public zDialogFrame {
 public:
  // Nothing is shown yet; the derived dialog builds, places and runs itself.
  StdDlg(HWND parent, HINSTANCE language, int templateId);
  ~StdDlg() override = default;

  // Nonzero to accept OK (default: accept).
  virtual int OkCheck() { return 1; }
  // Nonzero to accept Cancel (default: accept).
  virtual int CancelCheck() { return 1; }
  // Every command but OK and Cancel (default: nothing).
  virtual void OtherCommand(int id) {}
  // 1 when the dialog ended through OK, else 0.
  virtual std::int32_t Result() const { return result_; }

  // Message parameter of the last command that reached the dialog. It may point to a record
  // (a look-up result), so it is kept whole: pointer-wide, not cut to 32 bits.
  LPARAM LastParam() const { return lastParam_; }

  // Moves the dialog to its place over the parent (see PlaceDialog).
  void Place() const;
  // Places the dialog, shows it and runs it modally until it ends; returns Result(). Without
  // its template it says so in a message box and returns 0.
  std::int32_t Run();

 protected:
  bool OnCommand(int id, int notifyCode, HWND control, LPARAM lParam) override;
  // Ends the dialog after an accepted OK or Cancel: the modal loop ends with code, a modeless
  // dialog is destroyed. An override may delete the object: nothing touches it afterwards.
  virtual void EndDlg(int code);
  // An input error: the message textId under the caption of input errors (103), then the
  // field focused with its whole text selected.
  void InputError(unsigned textId, int field) const;

 private:
  LPARAM lastParam_ = 0;
  std::int32_t result_ = 0;
};
