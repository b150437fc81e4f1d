#include "integration/KeyboardHook.h"

#include <cstdint>

#include "integration/KeyboardHookRules.h"

namespace {
const char kWindowProperty[] = "KLINGO32";
const char kHookProperty[] = "KLINGOh32";

std::int32_t g_installed = 0;
HHOOK g_hook = nullptr;
// F11's state between two events: the low-level hook runs before the system's key state
// changes, and a key injected by another program never shows in GetAsyncKeyState.
bool g_f11Held = false;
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
    // fails without harm.
    g_hook = SetWindowsHookExA(WH_KEYBOARD_LL, &KeyboardHook, GetModuleHandleA(nullptr), 0);
    SetPropA(desktop, kHookProperty, g_hook);
    SetPropA(desktop, kWindowProperty, mainWindow);
    g_f11Held = false;
    g_installed = 1;
  } else if (on == 0 && g_installed != 0) {
    UnhookWindowsHookEx(g_hook);
    g_hook = nullptr;
    g_installed = 0;
  }
}

bool KeyboardHookInstalled() { return g_installed != 0; }
