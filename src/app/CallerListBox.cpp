#include "app/CallerListBox.h"

#include "app/DpiScale.h"
#include "config/MonitorConfig.h"

CallerListBox::CallerListBox(const AnruferEintragPtrDynaArray& calls, const MonitorConfig& config)
    : calls_(calls), config_(config) {}

void CallerListBox::TakeFont(zFont font) {
  font_ = std::move(font);
  SetFont(font_.Get(), true);
  int h = LineHeight();
  if (h > 0) SetItemHeight(h);
}

int CallerListBox::LineHeight() const {
  // Until TakeFont has supplied a font, the control's own font is measured.
  HFONT f = font_ ? font_.Get() : reinterpret_cast<HFONT>(SendMessageA(Handle(), WM_GETFONT, 0, 0));
  zClientDC dc(Handle());
  zSelectObject sel(dc.Get(), f);
  TEXTMETRICA tm{};
  GetTextMetricsA(dc.Get(), &tm);
  return tm.tmHeight;
}

zFont CallerListBox::SystemFixedFont() {
  HFONT stock = static_cast<HFONT>(GetStockObject(SYSTEM_FIXED_FONT));
  const int dpi = ScreenDpi();
  // A stock object: the list keeps it but deleting a stock font does nothing.
  if (dpi == kBaseDpi) return zFont(stock);
  TEXTMETRICA tm{};
  {
    zClientDC screen(nullptr);
    zSelectObject sel(screen.Get(), stock);
    GetTextMetricsA(screen.Get(), &tm);
  }
  const int width = ScaleForDpi(8, dpi);
  LOGFONTA lf{};
  if (tm.tmAveCharWidth <= width || GetObjectA(stock, sizeof lf, &lf) == 0) return zFont(stock);
  lf.lfHeight = MulDiv(tm.tmHeight, width, tm.tmAveCharWidth);
  lf.lfWidth = width;
  lf.lfOutPrecision = OUT_TT_PRECIS;
  return zFont(lf);
}

void CallerListBox::MeasureItem(MEASUREITEMSTRUCT& item) { item.itemHeight = static_cast<UINT>(LineHeight()); }

void CallerListBox::DrawItem(const DRAWITEMSTRUCT& item) {
  // Item -1 is how an empty list box asks for its focus to be drawn; there is no line to show.
  if (item.itemID == static_cast<UINT>(-1)) return;
  // Lines are shorter than 256 characters; a longer text is not fetched (the list box copies
  // a whole line or nothing), so the buffer is never overrun.
  char text[256] = "";
  // A text of 255 characters still fits with its terminator; a longer one, or an error (-1),
  // leaves the line blank.
  LRESULT len = SendMessageA(Handle(), LB_GETTEXTLEN, item.itemID, 0);
  if (len >= 0 && len < static_cast<LRESULT>(sizeof text))
    SendMessageA(Handle(), LB_GETTEXT, item.itemID, reinterpret_cast<LPARAM>(text));

  HDC dc = item.hDC;
  COLORREF oldText = GetTextColor(dc);
  COLORREF oldBack = GetBkColor(dc);
  bool selected = (item.itemState & ODS_SELECTED) != 0;
  if (selected) {
    SetBkColor(dc, GetSysColor(COLOR_HIGHLIGHT));
    SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
  } else {
    SetBkColor(dc, GetSysColor(COLOR_WINDOW));
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  }
  if (item.itemID < calls_.GetCount()) {
    const AnruferEintrag& call = const_cast<AnruferEintragPtrDynaArray&>(calls_).Item(item.itemID);
    // Rejection is tested first, so a rejected call with Dienst 1 takes kColorRejected, not
    // kColorPhone.
    int index = call.Abgewiesen ? kColorRejected
                : call.Dienst == 1 ? kColorPhone
                : call.Dienst == 7 ? kColorData
                                   : kColorOther;
    std::uint32_t colour = config_.ListColors[index];
    // The high bit means "the default colour": keep what is set.
    if ((colour & 0x80000000u) == 0) SetTextColor(dc, static_cast<COLORREF>(colour));
  }
  RECT r = item.rcItem;
  // ETO_OPAQUE fills the whole rectangle with the background colour, which also wipes what was
  // drawn there before.
  ExtTextOutA(dc, r.left + 1, r.top, ETO_OPAQUE | ETO_CLIPPED, &r, text,
              static_cast<UINT>(strlen(text)), nullptr);
  if (selected) {
    int oldMode = SetBkMode(dc, TRANSPARENT);
    FrameRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    SetBkMode(dc, oldMode);
  }
  SetTextColor(dc, oldText);
  SetBkColor(dc, oldBack);
}
