/*
 * Loads the driver library through an exchangeable loader and calls it through function pointers.
 * The constructor looks up the ten entry points and sets valid_ when all were found; the calls
 * test that flag before they touch a pointer. Some report an unusable binding in a message box,
 * while Release, Installed and GetProfile stay quiet. The loader must not be exchanged while a
 * binding lives, because the destructor hands the handle to the loader that is current then.
 */
#include "capi/CAPIFunctions.h"

#include <cstdio>
#include <cstring>

#include "capi/TraceLog.h"
#include "util/UserMessage.h"

namespace {

// Stands in where there is no Windows loader: each load fails with code 2, which FormatLoadFailure
// words as "Datei nicht gefunden".
class NoLibrary : public CapiLibrary {
 public:
  void* Load(const char*, unsigned long* failCode) override {
    *failCode = 2;
    return nullptr;
  }
  void* GetProc(void*, const char*) override { return nullptr; }
  void Free(void*) override {}
};

// Null selects the default loader, so nothing has to be installed before the first use.
CapiLibrary* g_library = nullptr;

}  // namespace

#if defined(_WIN32)
// The LoadLibrary form, in the Win32 shell (WinCapiLibrary.cpp).
CapiLibrary* WinCapiLibrary();
static CapiLibrary* DefaultLibrary() { return WinCapiLibrary(); }
#else
static CapiLibrary* DefaultLibrary() {
  static NoLibrary none;
  return &none;
}
#endif

void SetCapiLibrary(CapiLibrary* library) { g_library = library; }
// Decided anew at each call, so SetCapiLibrary takes effect for the next binding that is built.
CapiLibrary& GetCapiLibrary() { return g_library ? *g_library : *DefaultLibrary(); }

// Code 2 for CAPI2032.DLL gives "CAPI2032.DLL not loaded. Code 2: Datei nicht gefunden". The text
// is cut to fit size.
void CAPIFunctions::FormatLoadFailure(char* out, unsigned size, const char* name,
                                      unsigned long code) {
  const char* text;
  switch (code) {
    case 0: case 11: text = "Kein Speicher mehr oder ungültige Datei"; break;
    case 2: case 3: text = "Datei nicht gefunden"; break;
    case 8: text = "Nicht genug Speicher vorhanden"; break;
    case 10: text = "Ungültige Windows-Version"; break;
    case 12: text = "Nicht für dieses Betriebssystem"; break;
    case 20: text = "Ungültige DLL-Datei"; break;
    case 21: text = "32-bit Windows-Erweiterung ist erforderlich"; break;
    default: text = "<No detailed error description>"; break;
  }
  std::snprintf(out, size, "%s not loaded. Code %d: %s", name, (int)code, text);
}

CAPIFunctions::CAPIFunctions(TraceLog* trace, bool showErrors) : trace_(trace) {
  CapiLibrary& lib = GetCapiLibrary();
  unsigned long failCode = 0;
  // failCode starts at 0 and is used only when the handle is null.
  handle_ = lib.Load(kLibraryName, &failCode);
  if (!handle_) {
    if (showErrors) {
      char text[200];
      FormatLoadFailure(text, sizeof text, kLibraryName, failCode);
      ShowMessageBox(MessageOwner::None, text, "Klingopp: Fatal Error", kMbOk | kMbIconExclamation);
    }
    return;
  }
  // Loaded but not valid is a possible state: the library is there, but an entry point is missing.
  loaded_ = 1;
  if (TracingOn() && trace_)
    trace_->Write("CAPIFunctions: 2.0-32 Handle = %u\n", (unsigned)(std::uintptr_t)handle_);
  register_ = (CapiRegisterFn)lib.GetProc(handle_, "CAPI_REGISTER");
  release_ = (CapiReleaseFn)lib.GetProc(handle_, "CAPI_RELEASE");
  putMessage_ = (CapiPutMessageFn)lib.GetProc(handle_, "CAPI_PUT_MESSAGE");
  getMessage_ = (CapiGetMessageFn)lib.GetProc(handle_, "CAPI_GET_MESSAGE");
  waitForSignal_ = (CapiWaitForSignalFn)lib.GetProc(handle_, "CAPI_WAIT_FOR_SIGNAL");
  getManufacturer_ = (CapiGetManufacturerFn)lib.GetProc(handle_, "CAPI_GET_MANUFACTURER");
  getVersion_ = (CapiGetVersionFn)lib.GetProc(handle_, "CAPI_GET_VERSION");
  getSerialNumber_ = (CapiGetSerialNumberFn)lib.GetProc(handle_, "CAPI_GET_SERIAL_NUMBER");
  installed_ = (CapiInstalledFn)lib.GetProc(handle_, "CAPI_INSTALLED");
  getProfile_ = (CapiGetProfileFn)lib.GetProc(handle_, "CAPI_GET_PROFILE");
  // One missing entry point makes the whole binding invalid, so the calls need no null check of
  // their own. The library stays loaded until the destructor frees it.
  if (register_ && release_ && putMessage_ && getMessage_ && waitForSignal_ &&
      getManufacturer_ && getVersion_ && getSerialNumber_ && installed_ && getProfile_) {
    valid_ = 1;
  } else if (TracingOn() && trace_) {
    trace_->Write("CAPIFunctions: Dynalink-Fehler\n");
  }
}

CAPIFunctions::~CAPIFunctions() {
  // After this the entry points lead nowhere, so application ids have to be released before.
  if (handle_) GetCapiLibrary().Free(handle_);
}

// The box appears whatever showErrors was in the constructor, so quiet callers ask IsValid()
// first.
bool CAPIFunctions::CheckValid(const char* text) {
  if (valid_) return true;
  ShowMessageBox(MessageOwner::None, text, "Fataler Fehler", kMbOk | kMbIconExclamation);
  return false;
}

std::uint32_t CAPIFunctions::Register(std::uint32_t msgBufSize,
                                      std::uint32_t maxLogicalConnection,
                                      std::uint32_t maxBDataBlocks, std::uint32_t maxBDataLen,
                                      std::uint32_t* applId) {
  // The 0 for an invalid binding is also CAPI's success code and does not tell the two apart;
  // CAPIAccess therefore checks IsValid() before it registers.
  if (!CheckValid("Klingopp Register(): CAPIFunctions-Objekt ist nicht gültig!")) return 0;
  return register_(msgBufSize, maxLogicalConnection, maxBDataBlocks, maxBDataLen, applId);
}

std::uint32_t CAPIFunctions::Release(std::uint32_t applId) {
  // Quiet on an invalid binding, so cleanup code can call it without raising a box.
  return valid_ ? release_(applId) : 0;
}

std::uint32_t CAPIFunctions::PutMessage(std::uint32_t applId, void* message) {
  if (!CheckValid("PutMessage(): CAPIFunctions-Objekt ist nicht gültig!")) return 0;
  return putMessage_(applId, message);
}

std::uint32_t CAPIFunctions::GetMessage(std::uint32_t applId, void** message) {
  if (!CheckValid("GetMessage(): CAPIFunctions-Objekt ist nicht gültig!")) return 0;
  return getMessage_(applId, message);
}

std::uint32_t CAPIFunctions::GetManufacturer(char* buffer) {
  if (!CheckValid("GetManufacturer(): CAPIFunctions-Objekt ist nicht gültig!")) return 0;
  return getManufacturer_(buffer);
}

std::uint32_t CAPIFunctions::GetVersion(char* buffer) {
  if (!CheckValid("GetVersion(): CAPIFunctions-Objekt ist nicht gültig!")) return 0;
  // Numbers the driver does not fill in show as 0. Versions 2, 0, 3 and 11 give "CAPI: 2.0  Manu:
  // 3.11".
  std::uint32_t v[4] = {0, 0, 0, 0};
  getVersion_(&v[0], &v[1], &v[2], &v[3]);
  // The text buffer holds 180 bytes.
  std::snprintf(buffer, 180, "CAPI: %d.%d  Manu: %d.%d", (int)v[0], (int)v[1], (int)v[2],
                (int)v[3]);
  return 0;
}

std::uint32_t CAPIFunctions::GetSerialNo(char* buffer) {
  if (!CheckValid("GetSerialNo(): CAPIFunctions-Objekt ist nicht gültig!")) return 0;
  return getSerialNumber_(buffer);
}

// CAPI_INSTALLED answers 0 when the driver is there, hence the comparison. valid_ comes first
// because installed_ may be null.
bool CAPIFunctions::Installed() { return valid_ && installed_() == 0; }

std::uint32_t CAPIFunctions::GetProfile(void* buffer, std::uint32_t controller) {
  return valid_ ? getProfile_(buffer, controller) : 0;
}
