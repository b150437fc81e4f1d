/*
 * Converts the list font record to a LOGFONTA and back, field by field, so a field added to one
 * direction must be added to the other.
 */
#include "config/ListFontLogFont.h"

#include <cstring>

LOGFONTA LogFontFrom(const ListFontDesc& f) {
  LOGFONTA lf{};
  lf.lfHeight = f.Height;
  lf.lfWidth = f.Width;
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
  // The last byte is left out and stays zero from the initialisation, which keeps the name
  // terminated.
  std::memcpy(lf.lfFaceName, f.FaceName, sizeof lf.lfFaceName - 1);
  return lf;
}

ListFontDesc ListFontFrom(const LOGFONTA& lf) {
  ListFontDesc f{};
  f.Height = lf.lfHeight;
  f.Width = lf.lfWidth;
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
  // The destination sets the length here, so the source name field must be at least that long.
  std::memcpy(f.FaceName, lf.lfFaceName, sizeof f.FaceName - 1);
  return f;
}
