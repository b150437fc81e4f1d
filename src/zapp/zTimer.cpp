/*
 * Keeps at most one timer on a borrowed window; a failed Start leaves it stopped.
 */
#include "zapp/zTimer.h"

bool zTimer::Start(HWND owner, UINT_PTR id, UINT periodMs) {
  Stop();
  if (owner == nullptr || SetTimer(owner, id, periodMs, nullptr) == 0) return false;
  owner_ = owner;
  id_ = id;
  return true;
}

void zTimer::Stop() {
  if (owner_ != nullptr && IsWindow(owner_)) KillTimer(owner_, id_);
  owner_ = nullptr;
}
