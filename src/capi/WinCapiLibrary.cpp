// The driver library through the Windows loader.
#include <windows.h>

#include "capi/CapiLibrary.h"

namespace {

// The load-failure texts are those of the old loader's result codes; the Win32 errors
// that mean the same are given those codes, any other keeps its own number.
unsigned long LoaderCode(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND: case ERROR_MOD_NOT_FOUND: return 2;
    case ERROR_PATH_NOT_FOUND: return 3;
    case ERROR_NOT_ENOUGH_MEMORY: case ERROR_OUTOFMEMORY: return 8;
    case ERROR_BAD_EXE_FORMAT: return 11;
    case ERROR_OLD_WIN_VERSION: return 10;
    case ERROR_EXE_MACHINE_TYPE_MISMATCH: return 12;
    default: return error;
  }
}

class WinLibrary : public CapiLibrary {
 public:
  void* Load(const char* name, unsigned long* failCode) override {
    // No "file not found" box from the system: a missing driver is reported by us.
    UINT old = SetErrorMode(SEM_NOOPENFILEERRORBOX | SEM_FAILCRITICALERRORS);
    HMODULE h = LoadLibraryA(name);
    DWORD error = h ? 0 : GetLastError();
    SetErrorMode(old);
    if (!h) *failCode = LoaderCode(error);
    return h;
  }
  void* GetProc(void* handle, const char* name) override {
    return (void*)GetProcAddress((HMODULE)handle, name);
  }
  void Free(void* handle) override { FreeLibrary((HMODULE)handle); }
};

}  // namespace

CapiLibrary* WinCapiLibrary() {
  static WinLibrary library;
  return &library;
}
