/*
 * Caches the screen's DPI on first use and scales lengths through MulDiv, whose 64-bit
 * intermediate product cannot overflow.
 */
#include "app/DpiScale.h"

#include <windows.h>

int ScreenDpi() {
  static const int dpi = [] {
    HDC screen = GetDC(nullptr);
    int d = screen != nullptr ? GetDeviceCaps(screen, LOGPIXELSY) : 0;
    if (screen != nullptr) ReleaseDC(nullptr, screen);
    return d > 0 ? d : kBaseDpi;
  }();
  return dpi;
}

int ScaleForDpi(int v, int dpi) { return dpi == kBaseDpi || dpi <= 0 ? v : MulDiv(v, dpi, kBaseDpi); }

// At 144 DPI, 15 becomes 10; a zero or negative dpi returns v unchanged.
int UnscaleForDpi(int v, int dpi) { return dpi == kBaseDpi || dpi <= 0 ? v : MulDiv(v, kBaseDpi, dpi); }
