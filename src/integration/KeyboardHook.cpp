#include "integration/KeyboardHook.h"

#include <cstdint>

#include "integration/KeyboardHookRules.h"

namespace {
const char kWindowProperty[] = "KLINGO32";
const char kHookProperty[] = "KLINGOh32";

std::int32_t g_installed = 0;
HHOOK g_hook = nullptr;
HANDLE g_thread = nullptr;
DWORD g_threadId = 0;
// F11's state between two events (used on the hook's thread only): the low-level hook runs
// before the system's key state changes, and a key injected by another program never shows
// in GetAsyncKeyState.
bool g_f11Held = false;

// The hook's own thread. The system calls a low-level hook on the thread that set it and
// holds every key of the desktop until it returns; on the program's window thread, which
// sometimes waits (the line check, the D-Info look-up), typing in every program would lag.
// This thread does nothing but serve the hook.
DWORD WINAPI HookThread(LPVOID readyEvent) {
  MSG msg;
  PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE);  // the thread's queue, for WM_QUIT
  g_f11Held = false;
  g_hook = SetWindowsHookExA(WH_KEYBOARD_LL, &KeyboardHook, GetModuleHandleA(nullptr), 0);
  SetEvent(static_cast<HANDLE>(readyEvent));
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
  }
  UnhookWindowsHookEx(g_hook);  // a null handle fails without harm
  return 0;
}
}  // namespace

extern "C" LRESULT CALLBACK KeyboardHook(int code, WPARAM wParam, LPARAM lParam) {
  HWND desktop = GetDesktopWindow();
  if (code == HC_ACTION && lParam != 0) {
    const auto* key = reinterpret_cast<const KBDLLHOOKSTRUCT*>(lParam);
    HookKeyEvent event{static_cast<unsigned>(key->vkCode), wParam == WM_KEYDOWN || wParam == WM_SYSKEYDOWN};
    if (HookWantsDeMute(event, &g_f11Held)) {
      HWND target = static_cast<HWND>(GetPropA(desktop, kWindowProperty));
      if (target != nullptr) PostMessageA(target, WM_COMMAND, kDeMuteCommand, 0);
    }
  }
  return CallNextHookEx(static_cast<HHOOK>(GetPropA(desktop, kHookProperty)), code, wParam, lParam);
}

void KeyboardHookInstall(int on, HWND mainWindow) {
  HWND desktop = GetDesktopWindow();
  if (on != 0 && g_installed == 0) {
    // A failure leaves a null handle: the hook is never called, and removing it later
    // does no harm.
    g_hook = nullptr;
    HANDLE ready = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    if (ready != nullptr) {
      g_thread = CreateThread(nullptr, 0, &HookThread, ready, 0, &g_threadId);
      if (g_thread != nullptr) WaitForSingleObject(ready, 5000);
      CloseHandle(ready);
    }
    SetPropA(desktop, kHookProperty, g_hook);
    SetPropA(desktop, kWindowProperty, mainWindow);
    g_installed = 1;
  } else if (on == 0 && g_installed != 0) {
    if (g_thread != nullptr) {
      // the thread removes the hook itself and ends
      PostThreadMessageA(g_threadId, WM_QUIT, 0, 0);
      if (WaitForSingleObject(g_thread, 5000) != WAIT_OBJECT_0) UnhookWindowsHookEx(g_hook);
      CloseHandle(g_thread);
      g_thread = nullptr;
      g_threadId = 0;
    }
    g_hook = nullptr;
    g_installed = 0;
  }
}

bool KeyboardHookInstalled() { return g_installed != 0; }
