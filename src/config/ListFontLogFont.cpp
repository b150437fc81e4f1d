/*
 * Converts the font record field by field in both directions, scaling only height and width by the
 * DPI. Each result starts zeroed, which also supplies the end of the face name.
 */
#include "config/ListFontLogFont.h"

#include <cstring>

LOGFONTA LogFontFrom(const ListFontDesc& f, int dpi) {
  LOGFONTA lf{};
  lf.lfHeight = ScaleForDpi(f.Height, dpi);
  lf.lfWidth = ScaleForDpi(f.Width, dpi);
  lf.lfEscapement = f.Escapement;
  lf.lfOrientation = f.Orientation;
  lf.lfWeight = f.Weight;
  lf.lfItalic = f.Italic;
  lf.lfUnderline = f.Underline;
  lf.lfStrikeOut = f.StrikeOut;
  lf.lfCharSet = f.CharSet;
  lf.lfOutPrecision = f.OutPrecision;
  lf.lfClipPrecision = f.ClipPrecision;
  lf.lfQuality = f.Quality;
  lf.lfPitchAndFamily = f.PitchAndFamily;
  // Copies one byte less than the target holds, so the zeroed last byte ends the name.
  std::memcpy(lf.lfFaceName, f.FaceName, sizeof lf.lfFaceName - 1);
  return lf;
}

ListFontDesc ListFontFrom(const LOGFONTA& lf, int dpi) {
  ListFontDesc f{};
  f.Height = UnscaleForDpi(lf.lfHeight, dpi);
  // A width may become 0: GDI then chooses it by aspect ratio. The height keeps its sign, which
  // tells character height from cell height.
  f.Width = UnscaleForDpi(lf.lfWidth, dpi);
  // a font too small to survive the way down keeps one pixel (0 means "no font chosen")
  if (f.Height == 0 && lf.lfHeight != 0) f.Height = lf.lfHeight < 0 ? -1 : 1;
  f.Escapement = lf.lfEscapement;
  f.Orientation = lf.lfOrientation;
  f.Weight = lf.lfWeight;
  f.Italic = lf.lfItalic;
  f.Underline = lf.lfUnderline;
  f.StrikeOut = lf.lfStrikeOut;
  f.CharSet = lf.lfCharSet;
  f.OutPrecision = lf.lfOutPrecision;
  f.ClipPrecision = lf.lfClipPrecision;
  f.Quality = lf.lfQuality;
  f.PitchAndFamily = lf.lfPitchAndFamily;
  std::memcpy(f.FaceName, lf.lfFaceName, sizeof f.FaceName - 1);
  return f;
}
