// A dialog frame built from a template of a resource module (the language library; the
// module handle is passed in). It runs modally in its own message loop, which keeps
// dispatching every message of the program (timers and posted commands of the main window
// go on), or modeless, served by the application's loop (zApp).
#pragma once

#include <windows.h>

#include <string>

class zDialogFrame {
 public:
  // Nothing is created yet: Create, RunModal or ShowModeless do that.
  zDialogFrame(HWND parent, HINSTANCE module, int templateId);
  virtual ~zDialogFrame();
  zDialogFrame(const zDialogFrame&) = delete;
  zDialogFrame& operator=(const zDialogFrame&) = delete;

  // Creates the dialog window from its template (hidden unless the template says visible).
  // OnInitDialog runs inside. Returns false when the template is missing.
  bool Create();
  // Creates (when needed), disables the parent, shows the dialog and runs its modal loop until
  // EndModal. Returns the code given to EndModal, or -1 when the dialog could not be created.
  // The dialog is hidden afterwards and destroyed by Destroy or the destructor, so that the
  // creator can still read its controls.
  int RunModal();
  // Ends the modal loop with this code (from a handler of the dialog).
  void EndModal(int code);
  bool IsModalRunning() const { return modalRunning_; }
  // Creates (when needed) and shows the dialog without a loop of its own; keyboard
  // navigation comes from the application's loop.
  bool ShowModeless(int showCommand = SW_SHOW);
  void Destroy();

  HWND Handle() const { return hwnd_; }
  HWND Parent() const { return parent_; }
  HINSTANCE Module() const { return module_; }
  int TemplateId() const { return templateId_; }

  // Controls by id.
  HWND Item(int id) const;
  void SetItemText(int id, const char* text) const;
  void SetItemText(int id, const std::string& text) const { SetItemText(id, text.c_str()); }
  std::string ItemText(int id) const;
  void SetItemInt(int id, int value) const;
  int ItemInt(int id, bool* ok = nullptr) const;
  void CheckItem(int id, bool checked) const;
  bool IsItemChecked(int id) const;
  void EnableItem(int id, bool enable) const;
  void FocusItem(int id) const;
  void SetCaption(const char* text) const;
  RECT ScreenRect() const;
  // Moves the dialog without changing its size or its place in the window order.
  void MoveTo(int x, int y) const;

  // The dialog object attached to this window; null for any other window.
  static zDialogFrame* FromHandle(HWND hwnd);

 protected:
  // Every message of the dialog, as a dialog procedure: return nonzero when handled (set
  // DWLP_MSGRESULT for messages that need a result). The default cracks WM_INITDIALOG,
  // WM_COMMAND, WM_CLOSE (as the Cancel command), WM_TIMER, WM_PAINT and owner-draw requests.
  virtual INT_PTR HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam);

  // After the controls exist. Return true to let the system focus the first control.
  virtual bool OnInitDialog() { return true; }
  // Commands of the dialog. The default ends a modal loop with IDOK or IDCANCEL (or destroys
  // a modeless dialog) and ignores the rest. Returns true when handled.
  virtual bool OnCommand(int id, int notifyCode, HWND control, LPARAM lParam);
  virtual void OnTimer(UINT_PTR timerId) {}
  // WM_PAINT: an override paints with a zPaintDC and returns true; false leaves it to the
  // dialog manager.
  virtual bool OnPaint() { return false; }
  // WM_NCDESTROY of the dialog window; the object is detached afterwards.
  virtual void OnFinalMessage() {}

 private:
  static INT_PTR CALLBACK DialogProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

  HWND parent_;          // we don't own it
  HINSTANCE module_;     // we don't own it
  int templateId_;
  HWND hwnd_ = nullptr;  // owned
  bool modeless_ = false;
  bool modalRunning_ = false;
  bool modalEnded_ = false;
  int modalCode_ = 0;
};
