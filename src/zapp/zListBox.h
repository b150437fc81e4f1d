// An owner-drawn list box. The parent reflects WM_DRAWITEM / WM_MEASUREITEM to the object
// (zReflectOwnerDraw), so the drawing code lives in a class derived from this one. It can
// create its own control or take over a control of a dialog template.
#pragma once

#include <windows.h>

#include <string>

class zListBox {
 public:
  zListBox() = default;
  virtual ~zListBox();
  zListBox(const zListBox&) = delete;
  zListBox& operator=(const zListBox&) = delete;

  // Creates a visible child list box (owner-drawn with fixed line height, with strings,
  // notifying, vertical scroll bar) plus extraStyle.
  bool Create(HWND parent, int id, const RECT& rect, DWORD extraStyle = 0);
  // Takes over an existing list box control (not destroyed by this object).
  bool Attach(HWND control);
  // Leaves the control alone from now on (a created control is destroyed).
  void Release();

  HWND Handle() const { return hwnd_; }

  int Count() const;
  int Add(const std::string& text);              // returns the index, or -1
  int Insert(int index, const std::string& text);  // -1 appends
  void Delete(int index);
  void Clear();
  std::string Text(int index) const;
  int Selection() const;  // -1 when none
  void SetSelection(int index);
  int TopIndex() const;
  void SetTopIndex(int index);
  void SetItemHeight(int height);
  int ItemHeight() const;
  void SetFont(HFONT font, bool redraw = true);  // the font stays owned by the caller
  void Move(const RECT& rect, bool repaint = true);
  void Focus() const;
  void Redraw() const;

  // The object that took this control; null for any other window.
  static zListBox* FromHandle(HWND control);

 protected:
  friend bool zReflectOwnerDraw(HWND parent, UINT msg, WPARAM wParam, LPARAM lParam);
  // Draws one line. The default draws the text with the system's selection colours.
  virtual void DrawItem(const DRAWITEMSTRUCT& item);
  // Line height for owner-drawn lists; the default keeps the system's value.
  virtual void MeasureItem(MEASUREITEMSTRUCT& item) {}

 private:
  void Bind(HWND control, bool owned);
  HWND hwnd_ = nullptr;  // owned_ tells whether we destroy it
  bool owned_ = false;
};
