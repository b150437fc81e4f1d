/*
 * Paints the backdrop of the caller list. Create loads the bitmaps before it makes the window;
 * OnPaint then draws the list's frame, the headings and the phones, in that order. The animation
 * step comes from the global AlertCountdown, so a new value shows only with the next repaint,
 * which RedrawNow forces.
 */
#include "app/KlingoPane.h"

#include <string>

#include "app/AppGlobals.h"
#include "app/DpiScale.h"
#include "app/ShellRules.h"
#include "util/LangText.h"

namespace {
const int kBitmapIds[4] = {100, 200, 300, 400};
}

zKlingoPane::zKlingoPane() = default;

bool zKlingoPane::Create(HWND parent, const RECT& rect) {
  // A bitmap that fails to load doesn't fail Create; DrawBitmap skips its empty slot.
  for (int i = 0; i < 4; ++i)
    frames_[i].Reset(static_cast<HBITMAP>(LoadImageA(GetModuleHandleA(nullptr),
                                                     MAKEINTRESOURCEA(kBitmapIds[i]),
                                                     IMAGE_BITMAP, 0, 0, LR_DEFAULTCOLOR)));
  return zPane::Create(parent, 0, rect, RGB(192, 192, 192));
}

void zKlingoPane::RedrawNow() {
  // Given a null handle, RedrawWindow would repaint the desktop.
  if (!IsCreated()) return;
  RedrawWindow(Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

void zKlingoPane::DrawBitmap(HDC dc, int id, POINT at) {
  for (int i = 0; i < 4; ++i) {
    if (kBitmapIds[i] != id || !frames_[i]) continue;
    BITMAP bm{};
    GetObjectA(frames_[i].Get(), sizeof bm, &bm);
    zMemoryDC mem(dc);
    zSelectObject sel(mem.Get(), frames_[i].Get());
    // positions and the pictures' size are pixels at 96 DPI: on a finer display both grow
    const int dpi = ScreenDpi();
    const int x = ScaleForDpi(at.x, dpi), y = ScaleForDpi(at.y, dpi);
    const int w = ScaleForDpi(bm.bmWidth, dpi), h = ScaleForDpi(bm.bmHeight, dpi);
    if (w == bm.bmWidth && h == bm.bmHeight) {
      BitBlt(dc, x, y, w, h, mem.Get(), 0, 0, SRCCOPY);
    } else {
      // Drops or repeats whole pixels instead of blending them, so no new colours appear.
      int oldMode = SetStretchBltMode(dc, COLORONCOLOR);
      StretchBlt(dc, x, y, w, h, mem.Get(), 0, 0, bm.bmWidth, bm.bmHeight, SRCCOPY);
      SetStretchBltMode(dc, oldMode);
    }
  }
}

bool zKlingoPane::OnPaint() {
  zPaintDC paint(Handle());
  HDC dc = paint.Get();
  // MonitorApp destroys the old list before it sets the new one, so list_ can briefly name a dead
  // window.
  if (PlainBackground == 0 && list_ != nullptr && IsWindow(list_)) {
    RECT r;
    GetWindowRect(list_, &r);
    MapWindowPoints(nullptr, Handle(), reinterpret_cast<POINT*>(&r), 2);
    // The frame lies one pixel outside the list: a list from x 10 to 110 gives 9 to 111, with
    // lines at 9 and 110.
    InflateRect(&r, 1, 1);
    // Sunken look: grey on the left and top, white on the right and bottom.
    zPen grey(CreatePen(PS_SOLID, 1, RGB(128, 128, 128)));
    zPen white(CreatePen(PS_SOLID, 1, RGB(255, 255, 255)));
    {
      zSelectObject sel(dc, grey.Get());
      MoveToEx(dc, r.left, r.bottom - 1, nullptr);
      LineTo(dc, r.left, r.top);
      LineTo(dc, r.right, r.top);
    }
    {
      zSelectObject sel(dc, white.Get());
      // Starts one pixel down, so the top right corner stays grey.
      MoveToEx(dc, r.right - 1, r.top + 1, nullptr);
      LineTo(dc, r.right - 1, r.bottom - 1);
      LineTo(dc, r.left, r.bottom - 1);
    }
  }
  if (HeadingsOn == 1 && PlainBackground == 0) {
    int oldMode = SetBkMode(dc, TRANSPARENT);
    const struct {
      unsigned id;
      int x;
    } headings[] = {{2000, 16}, {2001, 214}, {2002, 413}};
    for (const auto& h : headings) {
      std::string text = LangText(h.id);
      TextOutA(dc, ScaleForDpi(h.x), ScaleForDpi(5), text.c_str(), static_cast<int>(text.size()));
    }
    SetBkMode(dc, oldMode);
  }
  std::int32_t c = AlertCountdown;
  if (c != 0 && ColorActionOn) {
    DrawBitmap(dc, AnimationBitmapFor(c), AnimPos1);
    // The second phone runs one step behind: at 5 the pictures for 5 and 4 show, at 1 only the
    // first.
    if (c > 1) DrawBitmap(dc, AnimationBitmapFor(c - 1), AnimPos2);
  }
  return true;
}
