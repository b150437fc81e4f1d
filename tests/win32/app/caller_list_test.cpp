// The caller list's colours: each line takes the colour of its call (rejected before the
// service), on the selection background when selected; a colour with the high bit set keeps
// the system's text colour.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "app/CallerListBox.h"
#include "config/MonitorConfig.h"

namespace {

// Makes DrawItem public, so the test can pass it a prepared DRAWITEMSTRUCT with a memory DC
// instead of waiting for a real paint.
class DrawableList : public CallerListBox {
 public:
  using CallerListBox::CallerListBox;
  using CallerListBox::DrawItem;
};

struct ColourCase {
  const char* name;
  int rejected;
  int service;
  bool selected;
  int colourIndex;  // ListColors entry expected, -1: the system's text colour
};

class CallerListColourTest : public testing::TestWithParam<ColourCase> {};

// Looks for an exact colour match, so it finds text only where glyph pixels have the pure text
// colour, not a blend with the background.
bool HasPixel(HDC dc, int width, int height, COLORREF colour) {
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      if (GetPixel(dc, x, y) == colour) return true;
  return false;
}

TEST_P(CallerListColourTest, LineColourFollowsTheCall) {
  const ColourCase& c = GetParam();
  MonitorConfig config;
  const COLORREF colours[4] = {RGB(0, 160, 0), RGB(0, 0, 200), RGB(220, 0, 0), RGB(150, 100, 0)};
  for (int i = 0; i < 4; ++i) config.ListColors[i] = colours[i];
  // Set after the loop, so no plain colour can overwrite it; the service 2 cases need this entry
  // to get the system's text colour.
  config.ListColors[kColorOther] = kDefaultListColor;  // "other" keeps the default

  AnruferEintragPtrDynaArray calls;
  AnruferEintrag call{};
  CopyField(call.RufNr, "0451123");
  call.Dienst = c.service;
  call.Abgewiesen = c.rejected;
  calls.Add(call);

  HWND parent = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 300, 100, nullptr, nullptr,
                                GetModuleHandleA(nullptr), nullptr);
  ASSERT_NE(parent, nullptr);
  DrawableList list(calls, config);
  ASSERT_TRUE(list.Create(parent, 150, RECT{0, 0, 300, 100}));
  list.Add("WWWWWWWW 0451123");

  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  // Made compatible with the screen, not with dc: a new memory DC holds a monochrome bitmap, and a
  // bitmap matched to that would lose the colours.
  HBITMAP bmp = CreateCompatibleBitmap(screen, 200, 20);
  ReleaseDC(nullptr, screen);
  HGDIOBJ old = SelectObject(dc, bmp);
  // A raster font has no smoothed edges, which HasPixel's exact comparison depends on.
  SelectObject(dc, GetStockObject(SYSTEM_FIXED_FONT));

  DRAWITEMSTRUCT item{};
  item.CtlType = ODT_LISTBOX;
  item.itemID = 0;
  item.itemAction = ODA_DRAWENTIRE;
  item.itemState = c.selected ? ODS_SELECTED : 0;
  item.hwndItem = list.Handle();
  item.hDC = dc;
  item.rcItem = RECT{0, 0, 200, 20};
  list.DrawItem(item);

  COLORREF expected = c.colourIndex >= 0 ? colours[c.colourIndex]
                                         : GetSysColor(c.selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT);
  COLORREF background = GetSysColor(c.selected ? COLOR_HIGHLIGHT : COLOR_WINDOW);
  EXPECT_TRUE(HasPixel(dc, 200, 20, expected)) << "text colour " << std::hex << expected << " not drawn";
  EXPECT_EQ(GetPixel(dc, 190, 10), background) << "background right of the text";
  // With colourIndex -1 all four colours must be absent. For a rejected phone call this catches
  // the phone colour being drawn as well. The second condition skips an entry that happens to
  // equal the expected system colour.
  for (int i = 0; i < 4; ++i)
    if (i != c.colourIndex && colours[i] != expected)
      EXPECT_FALSE(HasPixel(dc, 200, 20, colours[i])) << "colour of entry " << i << " drawn";
  if (c.selected) EXPECT_EQ(GetPixel(dc, 0, 0), RGB(0, 0, 0)) << "no black frame";
  if (!c.selected) EXPECT_NE(GetPixel(dc, 0, 0), RGB(0, 0, 0)) << "frame on an unselected line";

  // A bitmap cannot be deleted properly while it is selected into a DC, so the old one goes back
  // first.
  SelectObject(dc, old);
  DeleteObject(bmp);
  DeleteDC(dc);
  // The list goes before its parent, because destroying the parent would destroy the child window
  // under the object.
  list.Release();
  DestroyWindow(parent);
}

INSTANTIATE_TEST_SUITE_P(
    Calls, CallerListColourTest,
    testing::Values(ColourCase{"Phone", 0, 1, false, kColorPhone},
                    ColourCase{"Data", 0, 7, false, kColorData},
                    ColourCase{"RejectedPhoneTakesTheRejectedColour", 1, 1, false, kColorRejected},
                    ColourCase{"SelectedPhoneKeepsItsColour", 0, 1, true, kColorPhone},
                    ColourCase{"OtherServiceDefault", 0, 2, false, -1},
                    ColourCase{"OtherServiceDefaultSelected", 0, 2, true, -1}),
    [](const testing::TestParamInfo<ColourCase>& i) { return std::string(i.param.name); });

}  // namespace
