/*
 * Makes a child window that erases itself with a brush of its own and hands child commands it does
 * not take to its parent.
 */
#include "zapp/zPane.h"

bool zPane::Create(HWND parent, int id, const RECT& rect, COLORREF background) {
  static const char kClass[] = "zPane";
  if (!RegisterWindowClass(kClass, CS_DBLCLKS, nullptr, nullptr)) return false;
  // The brush must exist before the window does, because the class has no background brush and
  // erasing uses brush_.
  SetBackground(background);
  return CreateWindowOf(kClass, "", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, rect.left,
                        rect.top, rect.right - rect.left, rect.bottom - rect.top, parent,
                        reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)));
}

void zPane::SetBackground(COLORREF colour) {
  background_ = colour;
  brush_.Reset(CreateSolidBrush(colour));
  if (IsCreated()) Invalidate();
}

LRESULT zPane::HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_ERASEBKGND) {
    RECT r = ClientRect();
    FillRect(reinterpret_cast<HDC>(wParam), &r, brush_.Get());
    return 1;
  }
  // Commands of child controls (the list box's notifications) go up to the frame.
  if (msg == WM_COMMAND) {
    if (OnCommand(LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HWND>(lParam), lParam))
      return 0;
    // Sent rather than posted, so the parent's result goes back to the sender.
    return SendMessageA(GetParent(Handle()), msg, wParam, lParam);
  }
  return zWindow::HandleMessage(msg, wParam, lParam);
}
