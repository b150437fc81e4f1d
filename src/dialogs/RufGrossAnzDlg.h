// The extra caller display: the caller in large letters in a window of its own, above all
// others, with the ring animation on its background. It is modeless and lives until the user
// closes it or the ring alert closes it; the main window takes no input meanwhile.
#pragma once

#include <windows.h>

#include "app/ExtraDisplayHost.h"
#include "app/KlingoPane.h"
#include "dialogs/StdDlg.h"
#include "zapp/zGdi.h"

class RufGrossAnzDlg : public StdDlg, public ExtraDisplay {
 public:
  // Builds and shows the display of size 1 (large), 2 (medium) or 3 (small) over the host's
  // window and returns at once. The object deletes itself when the display ends; check
  // IsOpen() before handing it to the host.
  RufGrossAnzDlg(ExtraDisplayHost& host, HINSTANCE language, const char* line1, const char* line2,
                 int size);
  ~RufGrossAnzDlg() override;

  // The opener the main window calls for a new call (see ExtraDisplayOpener).
  static ExtraDisplay* Open(ExtraDisplayHost& host, HINSTANCE language, const char* line1,
                            const char* line2, int size);

  bool IsOpen() const { return Handle() != nullptr; }
  int Size() const { return size_; }
  const zKlingoPane& Pane() const { return pane_; }

  // ExtraDisplay
  void SetLines(const char* line1, const char* line2) override;
  void RedrawPane() override;
  HWND Handle() const override { return StdDlg::Handle(); }
  void Close() override;

  int CancelCheck() override;

 protected:
  INT_PTR HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
  // The display has no OK: an OK (Enter, through the dialog manager) closes it like its buttons.
  bool OnCommand(int id, int notifyCode, HWND control, LPARAM lParam) override;
  void EndDlg(int code) override;
  void OnFinalMessage() override;

 private:
  void FitPane();

  ExtraDisplayHost& host_;
  int size_;
  zKlingoPane pane_;
  zFont font_;  // both lines of sizes 1 and 2
  zBrush background_;
  bool closing_ = false;  // we are destroying the window ourselves
  bool opened_ = false;   // shown and handed to the host
};
