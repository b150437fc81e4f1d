// A minimal CAPI application for the tests of the simulated line: loads "CAPI2032.DLL" by name
// (as the program does), registers, listens on controller 1 and, for the given seconds, ignores
// every incoming call and answers every indication. Exit code 0 when the binding worked.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

typedef DWORD(APIENTRY* RegisterFn)(DWORD, DWORD, DWORD, DWORD, DWORD*);
typedef DWORD(APIENTRY* ReleaseFn)(DWORD);
typedef DWORD(APIENTRY* PutFn)(DWORD, PVOID);
typedef DWORD(APIENTRY* GetFn)(DWORD, PVOID*);
typedef DWORD(APIENTRY* InstalledFn)(void);

// GetProcAddress gives a generic pointer; the entry point's own type is cast through void*.
template <class F>
static F Entry(HMODULE h, const char* name) {
  return reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(h, name)));
}

static void Header(unsigned char* m, int len, DWORD app, int cmd, int sub, int num) {
  m[0] = (unsigned char)len;
  m[1] = (unsigned char)(len >> 8);
  m[2] = (unsigned char)app;
  m[3] = (unsigned char)(app >> 8);
  m[4] = (unsigned char)cmd;
  m[5] = (unsigned char)sub;
  m[6] = (unsigned char)num;
  m[7] = (unsigned char)(num >> 8);
}

int main(int argc, char** argv) {
  int seconds = argc > 1 ? std::atoi(argv[1]) : 5;
  HMODULE h = LoadLibraryA("CAPI2032.DLL");
  if (!h) {
    std::printf("probe: CAPI2032.DLL not loaded (%lu)\n", GetLastError());
    return 1;
  }
  char path[MAX_PATH] = {};
  GetModuleFileNameA(h, path, MAX_PATH);
  std::printf("probe: loaded %s\n", path);
  RegisterFn reg = Entry<RegisterFn>(h, "CAPI_REGISTER");
  ReleaseFn rel = Entry<ReleaseFn>(h, "CAPI_RELEASE");
  PutFn put = Entry<PutFn>(h, "CAPI_PUT_MESSAGE");
  GetFn get = Entry<GetFn>(h, "CAPI_GET_MESSAGE");
  InstalledFn installed = Entry<InstalledFn>(h, "CAPI_INSTALLED");
  if (!reg || !rel || !put || !get || !installed || installed() != 0) {
    std::printf("probe: not a usable CAPI driver\n");
    return 2;
  }
  DWORD app = 0;
  if (reg(2048, 1, 3, 2048, &app) != 0) {
    std::printf("probe: registration refused\n");
    return 3;
  }
  unsigned char m[64] = {};
  Header(m, 26, app, 0x05, 0x80, 0);
  m[8] = 1;                                 // controller 1
  m[12] = 0x3F;                             // info mask
  m[16] = 0xFF, m[17] = 0x03, m[18] = 0xFF, m[19] = 0x1F;  // CIP mask
  put(app, m);
  DWORD end = GetTickCount() + DWORD(seconds) * 1000;
  while (GetTickCount() < end) {
    PVOID p = nullptr;
    if (get(app, &p) != 0) {
      Sleep(20);
      continue;
    }
    const unsigned char* in = static_cast<const unsigned char*>(p);
    int cmd = in[4], sub = in[5], num = in[6] | (in[7] << 8);
    std::printf("probe: got %02X %02X\n", cmd, sub);
    if (sub != 0x82) continue;
    std::memset(m, 0, sizeof m);
    std::memcpy(m + 8, in + 8, 4);  // PLCI
    if (cmd == 0x02) {
      Header(m, 19, app, 0x02, 0x83, num);
      m[12] = 1;  // ignore
    } else if (cmd == 0x80) {
      Header(m, 15, app, 0x80, 0x83, num);
      std::memcpy(m + 12, in + 12, 2);
    } else {
      Header(m, 12, app, cmd, 0x83, num);
    }
    put(app, m);
  }
  rel(app);
  return 0;
}
