// The application: its message loop with the main window's accelerators and the keyboard
// navigation of modeless dialogs, and the counting of nested modal loops.
#pragma once

#include <windows.h>

class zApp {
 public:
  // Runs the message loop until Quit (WM_QUIT); returns the exit code given to Quit.
  // Keyboard messages go to an open modeless dialog first, then through accelerators
  // (translated for mainWindow) when given.
  static int Run(HWND mainWindow, HACCEL accelerators);
  static void Quit(int exitCode = 0);

  // Offers a message to the loops' shared pre-processing (modeless dialogs, accelerators).
  // Returns true when it was consumed.
  static bool PreTranslate(MSG& msg);

  // Modeless dialogs whose keyboard navigation the loops serve (zDialogFrame registers them).
  static void AddModeless(HWND dialog);
  static void RemoveModeless(HWND dialog);

  // Dispatches at most maxMessages waiting messages without waiting for more (a dialog named
  // here gets its keyboard messages first). Returns false when WM_QUIT was seen (it is posted
  // again for the outer loop).
  static bool DispatchWaiting(int maxMessages, HWND dialog = nullptr);

  // Number of modal dialog loops running right now (zDialogFrame::RunModal counts itself;
  // another modal loop, or a test standing in for one, counts itself with Enter and Leave).
  static int ModalLoopDepth();
  static void EnterModalLoop();
  static void LeaveModalLoop();
};

// Raises a modal-depth counter for its lifetime: a command that opens a modal dialog or a
// message box holds one, so that the timer knows not to end the program underneath it.
class zModalScope {
 public:
  explicit zModalScope(long& depth) : depth_(depth) { ++depth_; }
  ~zModalScope() { --depth_; }
  zModalScope(const zModalScope&) = delete;
  zModalScope& operator=(const zModalScope&) = delete;

 private:
  long& depth_;
};
