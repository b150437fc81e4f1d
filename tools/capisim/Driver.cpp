// CAPI2032.DLL: the ten entry points of the CAPI 2.0 Windows binding over the simulated line,
// the background thread that reads new lines of capisim.in, the log capisim.log, and the
// window-message broadcast for "set signal=1" (or the call of the application's exported
// CAPISignalFunc for "set signal=2"). Everything lives in the library's directory.
#include <windows.h>

#include <cstring>
#include <string>

#include "SimLine.h"

namespace {

using capisim::Line;

constexpr UINT kSignalMessage = 0x2630;
constexpr WPARAM kSignalWParam = 7788;
constexpr LPARAM kSignalLParam = 112233;
constexpr size_t kMaxMessage = 4096;  // no CAPI message comes near this
constexpr DWORD kPollMs = 20;

// The log file, opened once for appending; every line is written through at once.
class LogFile {
 public:
  void Open(const std::string& path) {
    handle_ = CreateFileA(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE |
                          FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  }
  void Write(const std::string& line) {
    if (handle_ == INVALID_HANDLE_VALUE) return;
    std::string text = line + "\n";
    DWORD written = 0;
    WriteFile(handle_, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  }

 private:
  HANDLE handle_ = INVALID_HANDLE_VALUE;
};

class Host : public capisim::LineHost {
 public:
  LogFile log;
  const Line* line = nullptr;
  int pendingSignals = 0;  // broadcasts owed, posted once the lock is left
  int signalKind = 0;      // Line::Signal() when they were owed

  void WriteLog(const std::string& text) override { log.Write(text); }
  void Queued(uint16_t) override {
    if (line && line->Signal() != 0) {
      ++pendingSignals;
      signalKind = line->Signal();
    }
  }
  bool ReadAppMemory(uint64_t address, size_t n, std::vector<uint8_t>& out) override {
    const void* p = reinterpret_cast<const void*>(static_cast<uintptr_t>(address));
    if (!p || IsBadReadPtr(p, n)) return false;
    out.assign(static_cast<const uint8_t*>(p), static_cast<const uint8_t*>(p) + n);
    return true;
  }
};

CRITICAL_SECTION g_lock;
Host* g_host = nullptr;
Line* g_line = nullptr;
std::string g_dir;
ULONGLONG g_start = 0;
uint64_t g_inputOffset = 0;
std::string g_partial;

// Posts the signal message to every top-level window. Not PostMessage(HWND_BROADCAST): under
// Wine 8 that reaches no window at all (measured), while posting to each window that
// EnumWindows lists is what a broadcast does on Windows.
BOOL CALLBACK PostSignal(HWND window, LPARAM count) {
  for (LPARAM i = 0; i < count; ++i) PostMessageA(window, kSignalMessage, kSignalWParam, kSignalLParam);
  return TRUE;
}

// A driver that knows the application's signal function calls it (once per message queued)
// instead of posting anything itself.
void CallApplicationSignal(int count) {
  using SignalFunc = int (*)();
  auto f = reinterpret_cast<SignalFunc>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA(nullptr), "CAPISignalFunc")));
  if (f == nullptr) return;
  for (int i = 0; i < count; ++i) f();
}

// One locked operation on the line; the broadcasts it owes are posted after the lock is left,
// so that a window procedure reacting at once cannot find the line locked.
class Locked {
 public:
  Locked() {
    EnterCriticalSection(&g_lock);
    g_line->SetNow(GetTickCount64() - g_start);
  }
  ~Locked() {
    int n = g_host->pendingSignals;
    int kind = g_host->signalKind;
    g_host->pendingSignals = 0;
    LeaveCriticalSection(&g_lock);
    if (n > 0 && kind == 2) {
      CallApplicationSignal(n);
    } else if (n > 0) {
      EnumWindows(PostSignal, n);
    }
  }
  Line& line() { return *g_line; }
};

// Reads the complete lines appended to capisim.in since the last look (under the lock).
void ReadCommands() {
  std::string path = g_dir + "capisim.in";
  HANDLE f = CreateFileA(path.c_str(), GENERIC_READ,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (f == INVALID_HANDLE_VALUE) return;
  LARGE_INTEGER size;
  if (GetFileSizeEx(f, &size)) {
    uint64_t total = static_cast<uint64_t>(size.QuadPart);
    if (total < g_inputOffset) {
      // Someone wrote the file anew: read it again from its start.
      g_line->Note(0, "what=command-file-restarted");
      g_inputOffset = 0;
      g_partial.clear();
    }
    while (total > g_inputOffset) {
      char buf[8192];
      LARGE_INTEGER at;
      at.QuadPart = static_cast<LONGLONG>(g_inputOffset);
      DWORD got = 0;
      DWORD want = static_cast<DWORD>(std::min<uint64_t>(sizeof buf, total - g_inputOffset));
      if (!SetFilePointerEx(f, at, nullptr, FILE_BEGIN) || !ReadFile(f, buf, want, &got, nullptr) ||
          got == 0)
        break;
      g_inputOffset += got;
      g_partial.append(buf, got);
      size_t nl;
      while ((nl = g_partial.find('\n')) != std::string::npos) {
        std::string line = g_partial.substr(0, nl);
        g_partial.erase(0, nl + 1);
        g_line->Command(line);
      }
      if (g_partial.size() > 65536) {
        g_line->Error(0, "what=command-line-too-long");
        g_partial.clear();
      }
    }
  }
  CloseHandle(f);
}

DWORD WINAPI Watcher(LPVOID) {
  for (;;) {
    {
      Locked l;
      ReadCommands();
      l.line().Tick();
    }
    Sleep(kPollMs);
  }
}

void Start(HINSTANCE self) {
  InitializeCriticalSection(&g_lock);
  g_start = GetTickCount64();
  char path[MAX_PATH * 2] = {};
  DWORD n = GetModuleFileNameA(self, path, sizeof path - 1);
  std::string full(path, n);
  size_t slash = full.find_last_of("\\/");
  g_dir = slash == std::string::npos ? std::string() : full.substr(0, slash + 1);
  g_host = new Host;
  g_host->log.Open(g_dir + "capisim.log");
  g_line = new Line(*g_host);
  g_host->line = g_line;
  g_line->Note(0, "what=loaded file=\"" + full + "\" bits=" + std::to_string(sizeof(void*) * 8));
  // A command file written before the start is a scenario: its settings hold from the first
  // call on, so it is read once here and then by the watcher.
  g_line->SetNow(0);
  ReadCommands();
  HANDLE t = CreateThread(nullptr, 0, Watcher, nullptr, 0, nullptr);
  if (t) CloseHandle(t);
}

void CopyText(char* out, const std::string& text, size_t room) {
  if (!out) return;
  size_t n = std::min(text.size(), room - 1);
  std::memcpy(out, text.data(), n);
  out[n] = 0;
}

}  // namespace

extern "C" {

BOOL WINAPI DllMain(HINSTANCE self, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    DisableThreadLibraryCalls(self);
    // The line outlives FreeLibrary: a program binds and unbinds the driver several times
    // (installed check, release of every id) while its calls and registrations go on, as
    // they would in a real driver. So the library stays loaded until the process ends.
    HMODULE pinned;
    GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_PIN,
                       reinterpret_cast<LPCSTR>(&DllMain), &pinned);
    Start(self);
  }
  return TRUE;
}

DWORD APIENTRY CAPI_REGISTER(DWORD messageBufferSize, DWORD maxLogicalConnection,
                             DWORD maxBDataBlocks, DWORD maxBDataLen, DWORD* pApplID) {
  Locked l;
  uint32_t id = 0;
  uint32_t r = l.line().Register(messageBufferSize, maxLogicalConnection, maxBDataBlocks,
                                 maxBDataLen, pApplID ? &id : nullptr);
  if (r == 0 && pApplID) *pApplID = id;
  return r;
}

DWORD APIENTRY CAPI_RELEASE(DWORD applID) {
  Locked l;
  return l.line().Release(applID);
}

DWORD APIENTRY CAPI_PUT_MESSAGE(DWORD applID, PVOID pCAPIMessage) {
  Locked l;
  const uint8_t* p = static_cast<const uint8_t*>(pCAPIMessage);
  if (!p || IsBadReadPtr(p, 2)) return l.line().Put(applID, nullptr, 0);
  // Only the bytes the length field names are read (at least the length field itself).
  size_t size = std::max<size_t>(2, std::min<size_t>(capisim::Rd16(p), kMaxMessage));
  if (IsBadReadPtr(p, size)) return l.line().Put(applID, nullptr, 0);
  return l.line().Put(applID, p, size);
}

DWORD APIENTRY CAPI_GET_MESSAGE(DWORD applID, PVOID* ppCAPIMessage) {
  Locked l;
  const uint8_t* msg = nullptr;
  uint32_t r = l.line().Get(applID, ppCAPIMessage ? &msg : nullptr);
  if (r == 0 && ppCAPIMessage) *ppCAPIMessage = const_cast<uint8_t*>(msg);
  return r;
}

DWORD APIENTRY CAPI_WAIT_FOR_SIGNAL(DWORD applID) {
  for (;;) {
    uint32_t r;
    {
      Locked l;
      r = l.line().Peek(applID);
    }
    if (r != capisim::kQueueEmpty) return r;
    Sleep(10);
  }
}

DWORD APIENTRY CAPI_GET_MANUFACTURER(char* szBuffer) {
  Locked l;
  CopyText(szBuffer, l.line().Manufacturer(), 64);
  return 0;
}

DWORD APIENTRY CAPI_GET_VERSION(DWORD* pCAPIMajor, DWORD* pCAPIMinor, DWORD* pManufacturerMajor,
                                DWORD* pManufacturerMinor) {
  Locked l;
  const uint32_t* v = l.line().Version();
  DWORD* out[4] = {pCAPIMajor, pCAPIMinor, pManufacturerMajor, pManufacturerMinor};
  for (int i = 0; i < 4; ++i)
    if (out[i]) *out[i] = v[i];
  return 0;
}

DWORD APIENTRY CAPI_GET_SERIAL_NUMBER(char* szBuffer) {
  Locked l;
  CopyText(szBuffer, l.line().Serial(), 8);
  return 0;
}

DWORD APIENTRY CAPI_GET_PROFILE(PVOID szBuffer, DWORD CtrlNr) {
  Locked l;
  uint8_t profile[64];
  uint32_t r = l.line().Profile(CtrlNr, profile);
  if (szBuffer) std::memcpy(szBuffer, profile, CtrlNr == 0 ? 2 : sizeof profile);
  return r;
}

DWORD APIENTRY CAPI_INSTALLED(void) {
  Locked l;
  uint32_t r = l.line().Installed();
  l.line().Note(0, "what=installed result=0x" + std::string(r ? "1009" : "0000"));
  return r;
}

}  // extern "C"
