// CAPI2032.DLL: the ten entry points of the CAPI 2.0 Windows binding over the simulated line,
// the background thread that reads new lines of capisim.in, the log capisim.log, and the
// window-message broadcast for "set signal=1" (or the call of the application's exported
// CAPISignalFunc for "set signal=2"). Everything lives in the library's directory.
#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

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
DWORD g_watcherThread = 0;
HANDLE g_signalWake = nullptr;  // the signal thread has broadcasts to post
volatile LONG g_signalsOwed = 0;

// Posts the signal message count times to every top-level window. Not
// PostMessage(HWND_BROADCAST): under Wine 8 that reaches no window at all (measured), while
// posting to each window that EnumWindows lists is what a broadcast does on Windows. The
// windows of the process that loaded the line come first: the application waiting for the
// message gets it without waiting for every other program's windows.
BOOL CALLBACK CollectWindow(HWND window, LPARAM list) {
  reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
  return TRUE;
}

void PostSignals(LONG count) {
  std::vector<HWND> windows;
  windows.reserve(64);
  EnumWindows(CollectWindow, reinterpret_cast<LPARAM>(&windows));
  DWORD self = GetCurrentProcessId();
  std::vector<HWND> others;
  size_t posted = 0;
  ULONGLONG postedAt = GetTickCount64();
  for (HWND w : windows) {
    DWORD pid = 0;
    GetWindowThreadProcessId(w, &pid);
    if (pid != self) {
      others.push_back(w);
      continue;
    }
    for (LONG i = 0; i < count; ++i) PostMessageA(w, kSignalMessage, kSignalWParam, kSignalLParam);
    ++posted;
  }
  for (HWND w : others)
    for (LONG i = 0; i < count; ++i) PostMessageA(w, kSignalMessage, kSignalWParam, kSignalLParam);
  // When the signal went out (the first post), for those who measure the hand-over of a
  // message; the application's GET may be logged before this line.
  EnterCriticalSection(&g_lock);
  g_line->SetNow(postedAt - g_start);
  g_line->Note(0, "what=signal messages=" + std::to_string(count) + " windows=" +
                      std::to_string(windows.size()) + " own=" + std::to_string(posted));
  LeaveCriticalSection(&g_lock);
}

// The broadcasts owed for messages queued in the application's own calls are posted by a
// thread of their own: the application's PUT and GET do not wait for every window.
DWORD WINAPI Signaller(LPVOID) {
  for (;;) {
    WaitForSingleObject(g_signalWake, INFINITE);
    LONG n = InterlockedExchange(&g_signalsOwed, 0);
    if (n > 0) PostSignals(n);
  }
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
    if (n <= 0) return;
    if (kind == 2) {
      CallApplicationSignal(n);
    } else if (GetCurrentThreadId() == g_watcherThread || g_signalWake == nullptr) {
      PostSignals(n);
    } else {
      InterlockedExchangeAdd(&g_signalsOwed, n);
      SetEvent(g_signalWake);
    }
  }
  Line& line() { return *g_line; }
};

// The complete lines appended to capisim.in since the last look. Reads the file without the
// lock (only the watcher reads it); what it finds is run under the lock afterwards.
struct NewInput {
  std::vector<std::string> lines;
  bool restarted = false;
  bool tooLong = false;
};

NewInput ReadNewLines() {
  NewInput in;
  std::string path = g_dir + "capisim.in";
  HANDLE f = CreateFileA(path.c_str(), GENERIC_READ,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (f == INVALID_HANDLE_VALUE) return in;
  LARGE_INTEGER size;
  if (GetFileSizeEx(f, &size)) {
    uint64_t total = static_cast<uint64_t>(size.QuadPart);
    if (total < g_inputOffset) {
      // Someone wrote the file anew: read it again from its start.
      in.restarted = true;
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
      size_t start = 0, nl;
      while ((nl = g_partial.find('\n', start)) != std::string::npos) {
        in.lines.push_back(g_partial.substr(start, nl - start));
        start = nl + 1;
      }
      g_partial.erase(0, start);
      if (g_partial.size() > 65536) {
        in.tooLong = true;
        g_partial.clear();
      }
    }
  }
  CloseHandle(f);
  return in;
}

// Runs what ReadNewLines found (under the lock).
void RunInput(Line& line, const NewInput& in) {
  if (in.restarted) line.Note(0, "what=command-file-restarted");
  for (const std::string& l : in.lines) line.Command(l);
  if (in.tooLong) line.Error(0, "what=command-line-too-long");
}

DWORD WINAPI Watcher(LPVOID) {
  g_watcherThread = GetCurrentThreadId();
  for (;;) {
    NewInput in = ReadNewLines();
    {
      Locked l;
      RunInput(l.line(), in);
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
  RunInput(*g_line, ReadNewLines());
  g_signalWake = CreateEventA(nullptr, FALSE, FALSE, nullptr);
  HANDLE t = CreateThread(nullptr, 0, Signaller, nullptr, 0, nullptr);
  if (t) CloseHandle(t);
  t = CreateThread(nullptr, 0, Watcher, nullptr, 0, nullptr);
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
