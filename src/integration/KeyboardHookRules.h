// When the system-wide keyboard hook asks the main window for the de-mute command (971):
// the hook sees every key event of the desktop, before any program's message queue.
#pragma once

// One key event as the low-level hook reports it.
struct HookKeyEvent {
  unsigned virtualKey;
  bool down;  // a key-down (or its auto-repeat), not a key-up
};

// F11 going down (each auto-repeat too), and any other key going down while F11 is held,
// ask for the command; key-ups never do. f11Held carries the state of F11 from one event to
// the next: the low-level hook runs before the system updates its key state, so that state
// cannot be read from the system at this point.
bool HookWantsDeMute(const HookKeyEvent& event, bool* f11Held);

constexpr unsigned kVirtualKeyF11 = 0x7A;
constexpr int kDeMuteCommand = 971;
