/*
 * Tracks F11 across key events, updating its state before testing it.
 */
#include "integration/KeyboardHookRules.h"

bool HookWantsDeMute(const HookKeyEvent& event, bool* f11Held) {
  if (event.virtualKey == kVirtualKeyF11) *f11Held = event.down;
  return event.down && *f11Held;
}
