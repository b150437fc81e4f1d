// Base of every window class we register: a static window procedure that attaches the C++
// object at WM_NCCREATE (kept by window in this process) and a virtual HandleMessage that cracks the few
// messages the program cares about into virtual handlers.
#pragma once

#include <windows.h>

#include <string>

class zWindow {
 public:
  virtual ~zWindow();
  zWindow(const zWindow&) = delete;
  zWindow& operator=(const zWindow&) = delete;

  HWND Handle() const { return hwnd_; }
  bool IsCreated() const { return hwnd_ != nullptr; }

  // Destroys the window now (the destructor does it too when it is still there).
  void Destroy();

  void Show(int showCommand) const;
  void Invalidate(bool erase = true) const;
  void SetText(const char* text) const;
  std::string Text() const;
  void Focus() const;
  RECT ScreenRect() const;
  RECT ClientRect() const;
  void Move(int x, int y, int width, int height, bool repaint = true) const;

  LRESULT Send(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0) const;
  bool Post(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0) const;
  // A command message (WM_COMMAND) with this id; lParam carries data of the command.
  LRESULT SendCommand(int id, LPARAM lParam = 0) const;
  bool PostCommand(int id, LPARAM lParam = 0) const;

  // The object attached to a window of one of our classes; null for any other window.
  static zWindow* FromHandle(HWND hwnd);

  // The module whose window classes we register (the program file).
  static HINSTANCE Instance();

 protected:
  zWindow() = default;

  // Registers a window class served by our window procedure; a second call with the same
  // name does nothing. Returns false when the system refuses.
  static bool RegisterWindowClass(const char* className, UINT classStyle, HBRUSH background,
                                  HICON icon, HCURSOR cursor = nullptr);

  // Creates the window; the object is attached before WM_NCCREATE returns, so every message
  // from then on reaches HandleMessage.
  bool CreateWindowOf(const char* className, const char* caption, DWORD style, DWORD exStyle,
                      int x, int y, int width, int height, HWND parent, HMENU menuOrId);

  // Every message of the window. The default cracks WM_COMMAND, WM_TIMER, WM_PAINT and the
  // owner-draw requests (reflected to the list box that asked) and passes the rest to
  // DefaultHandler.
  virtual LRESULT HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam);
  LRESULT DefaultHandler(UINT msg, WPARAM wParam, LPARAM lParam);

  // A command message: menu item, accelerator, control notification or posted command.
  // Returns true when handled.
  virtual bool OnCommand(int id, int notifyCode, HWND control, LPARAM lParam) { return false; }
  // WM_TIMER of a timer set on this window.
  virtual void OnTimer(UINT_PTR timerId) {}
  // WM_PAINT: return false to leave the painting to the default handler; an override
  // paints with a zPaintDC and returns true.
  virtual bool OnPaint() { return false; }
  // Last message the window gets (WM_NCDESTROY); the object is detached afterwards.
  virtual void OnFinalMessage() {}

 private:
  static LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
  HWND hwnd_ = nullptr;
};

// Owner-draw requests (WM_DRAWITEM, WM_MEASUREITEM) that a parent got for one of its list
// boxes are handed to that list box object. Returns true when one took the request; a
// request for any window that is not our own child list box with the id in wParam (one
// another process sent) is not taken. WM_DELETEITEM and WM_COMPAREITEM are not reflected:
// our lists hold strings and are not sorted by the system.
bool zReflectOwnerDraw(HWND parent, UINT msg, WPARAM wParam, LPARAM lParam);
