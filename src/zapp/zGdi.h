// Owning and scoped GDI handles: fonts, brushes, icons and bitmaps are freed by their
// object; device contexts and selections are given back at the end of their scope.
#pragma once

#include <windows.h>

#include <utility>

// An owned GDI object (font, brush, bitmap, pen): DeleteObject at the end. Move only.
template <typename H>
class zGdiObject {
 public:
  zGdiObject() = default;
  explicit zGdiObject(H handle) : h_(handle) {}
  ~zGdiObject() { Reset(); }
  zGdiObject(zGdiObject&& other) noexcept : h_(std::exchange(other.h_, nullptr)) {}
  zGdiObject& operator=(zGdiObject&& other) noexcept {
    if (this != &other) Reset(std::exchange(other.h_, nullptr));
    return *this;
  }
  zGdiObject(const zGdiObject&) = delete;
  zGdiObject& operator=(const zGdiObject&) = delete;

  H Get() const { return h_; }
  explicit operator bool() const { return h_ != nullptr; }
  void Reset(H handle = nullptr) {
    if (h_ != nullptr) DeleteObject(h_);
    h_ = handle;
  }
  H Release() { return std::exchange(h_, nullptr); }

 private:
  H h_ = nullptr;
};

// A font object made from a description (LOGFONT).
class zFont : public zGdiObject<HFONT> {
 public:
  zFont() = default;
  explicit zFont(const LOGFONTA& description) : zGdiObject(CreateFontIndirectA(&description)) {}
  explicit zFont(HFONT handle) : zGdiObject(handle) {}
  // The font's line height in pixels (tmHeight + tmExternalLeading) on the screen.
  int LineHeight() const;
};

using zBrush = zGdiObject<HBRUSH>;
using zBitmap = zGdiObject<HBITMAP>;
using zPen = zGdiObject<HPEN>;

// An owned icon: DestroyIcon at the end. Move only.
class zIcon {
 public:
  zIcon() = default;
  explicit zIcon(HICON handle) : h_(handle) {}
  ~zIcon() { Reset(); }
  zIcon(zIcon&& other) noexcept : h_(std::exchange(other.h_, nullptr)) {}
  zIcon& operator=(zIcon&& other) noexcept {
    if (this != &other) Reset(std::exchange(other.h_, nullptr));
    return *this;
  }
  zIcon(const zIcon&) = delete;
  zIcon& operator=(const zIcon&) = delete;

  // Loads a group icon of a module in the system's large (or small) icon size.
  static zIcon Load(HINSTANCE module, int id, bool small = false);

  HICON Get() const { return h_; }
  explicit operator bool() const { return h_ != nullptr; }
  void Reset(HICON handle = nullptr) {
    if (h_ != nullptr) DestroyIcon(h_);
    h_ = handle;
  }

 private:
  HICON h_ = nullptr;
};

// BeginPaint / EndPaint.
class zPaintDC {
 public:
  explicit zPaintDC(HWND hwnd) : hwnd_(hwnd) { dc_ = BeginPaint(hwnd, &ps_); }
  ~zPaintDC() { EndPaint(hwnd_, &ps_); }
  zPaintDC(const zPaintDC&) = delete;
  zPaintDC& operator=(const zPaintDC&) = delete;
  HDC Get() const { return dc_; }
  const PAINTSTRUCT& Info() const { return ps_; }

 private:
  HWND hwnd_;
  HDC dc_;
  PAINTSTRUCT ps_{};
};

// GetDC / ReleaseDC (null window: the screen).
class zClientDC {
 public:
  explicit zClientDC(HWND hwnd) : hwnd_(hwnd), dc_(GetDC(hwnd)) {}
  ~zClientDC() {
    if (dc_ != nullptr) ReleaseDC(hwnd_, dc_);
  }
  zClientDC(const zClientDC&) = delete;
  zClientDC& operator=(const zClientDC&) = delete;
  HDC Get() const { return dc_; }

 private:
  HWND hwnd_;
  HDC dc_;
};

// A memory DC compatible with another one (DeleteDC at the end).
class zMemoryDC {
 public:
  explicit zMemoryDC(HDC compatible) : dc_(CreateCompatibleDC(compatible)) {}
  ~zMemoryDC() {
    if (dc_ != nullptr) DeleteDC(dc_);
  }
  zMemoryDC(const zMemoryDC&) = delete;
  zMemoryDC& operator=(const zMemoryDC&) = delete;
  HDC Get() const { return dc_; }

 private:
  HDC dc_;
};

// SelectObject for a scope; the previous object comes back at the end.
class zSelectObject {
 public:
  zSelectObject(HDC dc, HGDIOBJ object) : dc_(dc), old_(object ? SelectObject(dc, object) : nullptr) {}
  ~zSelectObject() {
    if (old_ != nullptr) SelectObject(dc_, old_);
  }
  zSelectObject(const zSelectObject&) = delete;
  zSelectObject& operator=(const zSelectObject&) = delete;

 private:
  HDC dc_;
  HGDIOBJ old_;
};
