// When the CAPI driver stops working under the running program (a driver restart drops our
// registration, the driver reports an OS error or is gone), the monitor releases what it
// holds and registers again with a growing pause between the attempts: 1 s, 2 s, 4 s ...
// at most 60 s. This class is that schedule and the state around it; the monitor does the
// acting. It only ever retries a monitor that was wanted: a deliberate take-down (a reset, a
// re-initialisation, the end of the program) stops it.
#pragma once

#include <cstdint>

class DriverWatch {
 public:
  enum class State {
    Idle,  // no monitor wanted (none created yet, or taken down on purpose)
    Up,    // a monitor is wanted and registered
    Down,  // a monitor is wanted and the driver is not reachable: attempts are due
  };
  static constexpr std::uint32_t kFirstPauseMs = 1000;
  static constexpr std::uint32_t kLongestPauseMs = 60000;

  State GetState() const { return state_; }
  bool IsDown() const { return state_ == State::Down; }
  // A monitor was created on purpose and is registered.
  void Started() { state_ = State::Up; }
  // Taken down on purpose: no attempts any more.
  void Stopped() { state_ = State::Idle; }
  // The driver failed under a wanted monitor (or the registration was refused): the first
  // attempt follows after the shortest pause. Nothing changes while already down.
  void Failed(std::uint32_t now);
  // An attempt is due now.
  bool Due(std::uint32_t now) const;
  // The attempt failed: the pause doubles (up to the longest).
  void AttemptFailed(std::uint32_t now);
  void Recovered() { state_ = State::Up; }

  // Attempts since the driver went down, and the pause before the next one.
  unsigned Attempts() const { return attempts_; }
  std::uint32_t Pause() const { return pause_; }

 private:
  State state_ = State::Idle;
  std::uint32_t pause_ = kFirstPauseMs;
  std::uint32_t last_ = 0;  // when the pause began (ticks)
  unsigned attempts_ = 0;
};
