/*
 * Lets the user try out a font and four colours before they are stored. The buttons arrive in
 * OtherCommand, which opens a system dialog or clears the choices. A new font is sent to the
 * sample control, while a new colour invalidates the window, because OnPaint draws the colour
 * samples itself. OkCheck passes the result to ApplyListLook.
 */
#include "dialogs/ListBoxFarbDlg.h"

#include <commdlg.h>

#include <cstring>

#include "dialogs/SettingsDialogRules.h"

namespace {
const int kTemplate = 200;
const int kFontButton = 220;
const int kColourButton0 = 529;   // 529 ... 532: phone, data, rejected, other
const int kDefaults = 140;
const int kFontSample = 483;
const int kPlaceHolder0 = 429;    // 429 ... 432: where the colour samples are painted

// The user's own colours of the colour dialog, kept for the program's run as the system's
// dialog expects.
COLORREF g_customColours[16] = {
    0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF,
    0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF};
}  // namespace

ListBoxFarbDlg::ListBoxFarbDlg(HWND parent, HINSTANCE language, MonitorConfig& cfg)
    : StdDlg(parent, language, kTemplate), cfg_(cfg), font_(cfg.ListFont) {
  for (int i = 0; i < 4; ++i) colors_[i] = cfg.ListColors[i];
}

ListBoxFarbDlg::~ListBoxFarbDlg() { Destroy(); }

bool ListBoxFarbDlg::OnInitDialog() {
  ShowSampleFont();
  // The placeholders only mark positions. Hidden they still keep their rectangles, which OnPaint
  // reads, but no longer cover the text drawn there.
  for (int i = 0; i < 4; ++i) ShowWindow(Item(kPlaceHolder0 + i), SW_HIDE);
  return true;
}

void ListBoxFarbDlg::ShowSampleFont() {
  // The sample shows what the list will use: the chosen font, or the fixed-pitch system font.
  zFont next = font_.Height != 0 ? zFont(LogFontFrom(font_))
                                 : zFont(static_cast<HFONT>(GetStockObject(SYSTEM_FIXED_FONT)));
  SendMessageA(Item(kFontSample), WM_SETFONT, reinterpret_cast<WPARAM>(next.Get()), TRUE);
  sampleFont_ = std::move(next);  // the old font goes only after the sample let go of it
}

bool ListBoxFarbDlg::OnPaint() {
  zPaintDC dc(Handle());
  // A paint DC starts with the system's default font, so the dialog's own font is selected for the
  // samples. A null answer means that the dialog uses the system font, and the DC is left as it
  // is.
  HFONT dialogFont = reinterpret_cast<HFONT>(SendMessageA(Handle(), WM_GETFONT, 0, 0));
  HGDIOBJ oldFont = dialogFont != nullptr ? SelectObject(dc.Get(), dialogFont) : nullptr;
  int oldMode = SetBkMode(dc.Get(), TRANSPARENT);
  COLORREF oldColour = GetTextColor(dc.Get());
  for (int i = 0; i < 4; ++i) {
    RECT r{};
    if (!GetWindowRect(Item(kPlaceHolder0 + i), &r)) continue;
    // GetWindowRect gives screen coordinates, but TextOutA needs those of the dialog's client
    // area. The 2 converts the rectangle as two points.
    MapWindowPoints(nullptr, Handle(), reinterpret_cast<POINT*>(&r), 2);
    SetTextColor(dc.Get(), SampleColor(colors_[i], GetSysColor(COLOR_WINDOWTEXT)));
    TextOutA(dc.Get(), r.left, r.top, kSampleText, static_cast<int>(std::strlen(kSampleText)));
  }
  SetTextColor(dc.Get(), oldColour);
  SetBkMode(dc.Get(), oldMode);
  // The DC gets its old font back before dc ends with this method.
  if (oldFont != nullptr) SelectObject(dc.Get(), oldFont);
  return true;
}

void ListBoxFarbDlg::OtherCommand(int id) {
  if (id == kFontButton) {
    ChooseListFont();
  } else if (id >= kColourButton0 && id < kColourButton0 + 4) {
    // Button 529 gives kind 0 and button 532 kind 3, the index into colors_.
    ChooseColour(id - kColourButton0);
  } else if (id == kDefaults) {
    ClearListLook(font_, colors_);
    ShowSampleFont();
    // The samples are drawn with a transparent background, so the old text has to be erased before
    // the new one is painted.
    InvalidateRect(Handle(), nullptr, TRUE);
  }
}

void ListBoxFarbDlg::ChooseListFont() {
  LOGFONTA lf = LogFontFrom(font_);
  CHOOSEFONTA choose{};
  choose.lStructSize = sizeof choose;
  choose.hwndOwner = Handle();
  choose.lpLogFont = &lf;
  // Height 0 stands for no chosen font; the font dialog then opens without a preselection from lf.
  choose.Flags = CF_SCREENFONTS | CF_EFFECTS | (font_.Height != 0 ? CF_INITTOLOGFONTSTRUCT : 0);
  if (!ChooseFontA(&choose)) return;
  font_ = ListFontFrom(lf);
  ShowSampleFont();
}

void ListBoxFarbDlg::ChooseColour(int kind) {
  CHOOSECOLORA choose{};
  choose.lStructSize = sizeof choose;
  choose.hwndOwner = Handle();
  choose.rgbResult = ColorDialogStart(colors_[kind], GetSysColor(COLOR_WINDOWTEXT));
  choose.lpCustColors = g_customColours;
  choose.Flags = CC_RGBINIT | CC_FULLOPEN;
  // A cancel, or a failure of the dialog, leaves the colour as it was.
  if (!ChooseColorA(&choose)) return;
  colors_[kind] = choose.rgbResult;
  InvalidateRect(Handle(), nullptr, TRUE);
}

int ListBoxFarbDlg::OkCheck() {
  ApplyListLook(font_, colors_, cfg_);
  return 1;
}
