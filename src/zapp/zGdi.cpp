/*
 * Measures a font's line height and loads icons in system sizes.
 */
#include "zapp/zGdi.h"

int zFont::LineHeight() const {
  zClientDC dc(nullptr);
  // Declared after dc, so the old font returns before the DC is released.
  zSelectObject sel(dc.Get(), Get());
  TEXTMETRICA tm{};
  if (!GetTextMetricsA(dc.Get(), &tm)) return 0;
  return tm.tmHeight + tm.tmExternalLeading;
}

zIcon zIcon::Load(HINSTANCE module, int id, bool small) {
  int cx = GetSystemMetrics(small ? SM_CXSMICON : SM_CXICON);
  int cy = GetSystemMetrics(small ? SM_CYSMICON : SM_CYICON);
  return zIcon(static_cast<HICON>(
      LoadImageA(module, MAKEINTRESOURCEA(id), IMAGE_ICON, cx, cy, LR_DEFAULTCOLOR)));
}
