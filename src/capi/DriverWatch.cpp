/*
 * Tracks when to retry a lost driver; the caller reports each outcome.
 */
#include "capi/DriverWatch.h"

void DriverWatch::Failed(std::uint32_t now) {
  if (state_ == State::Down) return;
  state_ = State::Down;
  pause_ = kFirstPauseMs;
  last_ = now;
  attempts_ = 0;
}

bool DriverWatch::Due(std::uint32_t now) const {
  // Unsigned difference: the tick count may wrap in between.
  return state_ == State::Down && now - last_ >= pause_;
}

void DriverWatch::AttemptFailed(std::uint32_t now) {
  ++attempts_;
  last_ = now;
  // Halving the limit avoids overshoot: 16000 doubles to 32000, then jumps to 60000.
  pause_ = pause_ >= kLongestPauseMs / 2 ? kLongestPauseMs : pause_ * 2;
}
