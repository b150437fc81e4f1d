// The caller list's font between Klingo.dat (pixels at 96 DPI) and the display (pixels at its
// DPI): files written so far read as they always did at 96 DPI, a stored height survives the
// way to a finer display and back, and no font shrinks to "none chosen".
#include <gtest/gtest.h>

#include <cstring>

#include "config/ListFontLogFont.h"

namespace {

ListFontDesc Stored(int height, int width) {
  ListFontDesc f{};
  f.Height = height;
  f.Width = width;
  f.Weight = 700;
  std::strcpy(f.FaceName, "Courier New");
  return f;
}

struct DpiCase {
  int dpi, stored, shown;
};

TEST(ListFontDpi, StoredHeightsScaleWithTheDisplay) {
  const DpiCase cases[] = {{96, -13, -13}, {96, 17, 17}, {120, -13, -16}, {144, -13, -20},
                           {144, 16, 24},  {192, -13, -26}, {144, 0, 0}};
  for (const DpiCase& c : cases) {
    LOGFONTA lf = LogFontFrom(Stored(c.stored, c.stored / 2), c.dpi);
    EXPECT_EQ(lf.lfHeight, c.shown) << c.stored << " at " << c.dpi << " DPI";
    EXPECT_EQ(lf.lfWidth, LogFontFrom(Stored(c.stored / 2, 0), c.dpi).lfHeight) << "the width scales alike";
    EXPECT_EQ(lf.lfWeight, 700);
    EXPECT_STREQ(lf.lfFaceName, "Courier New");
  }
}

TEST(ListFontDpi, StoredValuesComeBackUnchanged) {
  for (int dpi : {96, 120, 144, 168, 192})
    for (int h = -40; h <= 40; ++h) {
      ListFontDesc back = ListFontFrom(LogFontFrom(Stored(h, 0), dpi), dpi);
      EXPECT_EQ(back.Height, h) << h << " at " << dpi << " DPI";
      EXPECT_STREQ(back.FaceName, "Courier New");
    }
}

TEST(ListFontDpi, ATinyChosenFontIsNeverStoredAsNoFont) {
  LOGFONTA lf{};
  lf.lfHeight = -1;
  EXPECT_EQ(ListFontFrom(lf, 288).Height, -1);
  lf.lfHeight = 1;
  EXPECT_EQ(ListFontFrom(lf, 288).Height, 1);
  lf.lfHeight = 0;
  EXPECT_EQ(ListFontFrom(lf, 288).Height, 0);
}

}  // namespace
