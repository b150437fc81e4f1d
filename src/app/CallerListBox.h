// The caller list: an owner-drawn list box whose lines take the colours of ListColors by
// the call they show (rejected, phone, data, other), on the selection colours when selected.
#pragma once

#include "monitor/AnruferEintrag.h"
#include "zapp/zGdi.h"
#include "zapp/zListBox.h"

class MonitorConfig;

class CallerListBox : public zListBox {
 public:
  // calls: the entries behind the lines (not owned); config: ListColors (not owned).
  CallerListBox(const AnruferEintragPtrDynaArray& calls, const MonitorConfig& config);

  // Takes the font (owned from now on) and sets it on the control and its line height.
  void TakeFont(zFont font);
  // Text height of the font the list uses now.
  int LineHeight() const;
  // The fixed-pitch system font for a list without a font of its own: the stock object; on a
  // finer display, when the stock font grew wider than 8 pixels at 96 DPI would be, its face
  // made to that width (the lines are laid out for it), the height in the same proportion.
  static zFont SystemFixedFont();

 protected:
  void DrawItem(const DRAWITEMSTRUCT& item) override;
  void MeasureItem(MEASUREITEMSTRUCT& item) override;

 private:
  const AnruferEintragPtrDynaArray& calls_;
  const MonitorConfig& config_;
  zFont font_;
};
