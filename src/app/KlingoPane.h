// The pane of the main window (and the background of the extra caller display): light grey,
// with the sunken frame around the caller list, the column headings and the two phones of
// the ring animation.
#pragma once

#include <windows.h>

#include <cstdint>

#include "zapp/zGdi.h"
#include "zapp/zPane.h"

class zKlingoPane : public zPane {
 public:
  zKlingoPane();
  ~zKlingoPane() override = default;

  // Creates the pane as child of parent, loading the animation bitmaps of the program file.
  bool Create(HWND parent, const RECT& rect);
  // The list whose frame is drawn (not owned; null: no frame).
  void SetList(HWND list) { list_ = list; }
  // Redraws the pane at once (the timer's animation step).
  void RedrawNow();

  std::int32_t ColorActionOn = 1;
  // Where the two phones are drawn: pixels at 96 DPI (scaled when drawn, as the pictures are).
  POINT AnimPos1{137, 2};
  POINT AnimPos2{317, 2};
  std::int32_t HeadingsOn = 1;
  std::int32_t PlainBackground = 0;

 protected:
  bool OnPaint() override;

 private:
  void DrawBitmap(HDC dc, int id, POINT at);
  HWND list_ = nullptr;  // we don't own it
  zBitmap frames_[4];    // bitmaps 100, 200, 300, 400
};
