// Who else hears of a watched call: the programs outside the window (the event message, the
// call feed) learn of each call when it is listed and again when it ends, through one seam.
#pragma once

#include <cstdint>

struct AnruferEintrag;

// Which call of the line an event belongs to: the monitor link's arrival number (never 0 for
// a call of the line, unique among the calls in progress) and the CAPI controller it came on.
// The test calls of the ring-alert dialog have id 0.
struct CallRef {
  std::uint32_t id = 0;
  unsigned controller = 0;
};

class CallObserver {
 public:
  virtual ~CallObserver() = default;
  // The call is listed: its list entry as the user sees it (number padded, name resolved).
  virtual void CallListed(const CallRef& ref, const AnruferEintrag& call) = 0;
  // That call ended: its DISCONNECT_IND, the end of a rejected call, a call given up because
  // its end never came, or the monitor taken down under it. secondsConnected is 0 unless the
  // monitor itself saw the connection.
  virtual void CallEnded(const CallRef& ref, std::uint32_t secondsConnected) = 0;
};
