// The meeting point of the main window and the extra caller display: what the main window
// needs of an open display, what the display needs of the main window, and how a display is
// opened (the dialogs install the opener; without one no display is shown).
#pragma once

#include <windows.h>

class ExtraDisplay {
 public:
  virtual ~ExtraDisplay() = default;
  // Replaces both lines (a later call while the display is open).
  virtual void SetLines(const char* line1, const char* line2) = 0;
  // Draws the background pane (the animation frames) at once.
  virtual void RedrawPane() = 0;
  virtual HWND Handle() const = 0;
  // Ends the display; the object goes away with its window and tells the host
  // (ExtraDisplayClosed) from its destructor.
  virtual void Close() = 0;
};

class ExtraDisplayHost {
 public:
  virtual ~ExtraDisplayHost() = default;
  virtual HWND MainWindowHandle() const = 0;
  // Clears the keyboard-LED flasher (active flag and step).
  virtual void StopLedFlasher() = 0;
  // The ring-alert settings the display reads.
  virtual int IconCallMode() const = 0;
  virtual int ColorAction() const = 0;
  // The display is going away: forget it (and leave the main window enabled, unless a modal
  // dialog runs over it).
  virtual void ExtraDisplayClosed(ExtraDisplay* display) = 0;
};

// Opens a display of size 1 (large), 2 (medium) or 3 (small) with the two lines over the
// host's window, registered with the host; null when it could not be made.
using ExtraDisplayOpener = ExtraDisplay* (*)(ExtraDisplayHost& host, HINSTANCE language,
                                             const char* line1, const char* line2, int size);
void SetExtraDisplayOpener(ExtraDisplayOpener opener);
ExtraDisplayOpener GetExtraDisplayOpener();
