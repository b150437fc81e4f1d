// A pane: a plain child window that fills part of a frame (or of a dialog) and paints its own
// content on a solid background.
#pragma once

#include "zapp/zGdi.h"
#include "zapp/zWindow.h"

class zPane : public zWindow {
 public:
  zPane() = default;
  ~zPane() override = default;

  // Creates the pane as a visible child of parent with this background colour.
  bool Create(HWND parent, int id, const RECT& rect, COLORREF background);

  void SetBackground(COLORREF colour);
  COLORREF Background() const { return background_; }

 protected:
  LRESULT HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

 private:
  COLORREF background_ = RGB(192, 192, 192);
  zBrush brush_;
};
