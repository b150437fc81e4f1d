// Renders every dialog template of both language libraries into BMP files (one per dialog
// and language) in the given directory, to look at the layouts:
//   lang_dialog_shots.exe OUTDIR
#include <cstdio>
#include <string>

#include "LangLibrary.h"

namespace {

// Copies the pixels from the screen, so the dialog must already be shown, painted and uncovered.
// The result tells only whether the file could be opened.
bool SaveBmp(HWND hwnd, const std::string& path) {
  RECT r;
  GetWindowRect(hwnd, &r);
  int w = r.right - r.left, h = r.bottom - r.top;
  HDC screen = GetDC(nullptr);
  HDC mem = CreateCompatibleDC(screen);
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof bi.bmiHeader;
  bi.bmiHeader.biWidth = w;
  // A positive height makes the rows run bottom-up, the order a BMP file stores, so they are
  // written unchanged.
  bi.bmiHeader.biHeight = h;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 24;
  void* bits = nullptr;
  HBITMAP bmp = CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(mem, bmp);
  // PrintWindow leaves the controls out under Wine: copy what the screen shows.
  BitBlt(mem, 0, 0, w, h, screen, r.left, r.top, SRCCOPY);
  // GDI may batch the copy; it has to be finished before bits is read directly.
  GdiFlush();
  // BMP rows are padded to four bytes: 101 pixels take 303 bytes and are stored as 304.
  DWORD stride = (w * 3 + 3) & ~3u;
  BITMAPFILEHEADER fh{};
  fh.bfType = 0x4D42;
  fh.bfOffBits = sizeof fh + sizeof bi.bmiHeader;
  fh.bfSize = fh.bfOffBits + stride * h;
  FILE* f = std::fopen(path.c_str(), "wb");
  bool ok = f != nullptr;
  if (f) {
    std::fwrite(&fh, sizeof fh, 1, f);
    std::fwrite(&bi.bmiHeader, sizeof bi.bmiHeader, 1, f);
    std::fwrite(bits, stride, h, f);
    std::fclose(f);
  }
  // A bitmap still selected into a DC can't be deleted.
  SelectObject(mem, old);
  DeleteObject(bmp);
  DeleteDC(mem);
  ReleaseDC(nullptr, screen);
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  std::string out = argc > 1 ? argv[1] : ".";
  for (const char* file : {"klingo32e.dll", "klingo32d.dll"}) {
    LangLibrary lib(file);
    if (!lib.Handle()) {
      std::printf("cannot load %s\n", lib.Path().c_str());
      return 1;
    }
    for (int i = 0; i < kDialogCount; ++i) {
      CreatedDialog dlg(lib.Handle(), kDialogIds[i]);
      if (!dlg.Handle()) continue;
      // The move to the corner brings the dialog onto the screen, which SaveBmp copies from.
      SetWindowPos(dlg.Handle(), nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_SHOWWINDOW);
      RedrawWindow(dlg.Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
      DWORD until = GetTickCount() + 300;
      MSG msg;
      while (GetTickCount() < until) {
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
        Sleep(10);
      }
      // The first nine characters drop the extension, giving names like "klingo32e_100.bmp".
      std::string path = out + "\\" + std::string(file, 9) + "_" + std::to_string(kDialogIds[i]) + ".bmp";
      SaveBmp(dlg.Handle(), path);
    }
  }
  return 0;
}
