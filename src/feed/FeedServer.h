// The call feed's TCP server: Winsock 2 sockets made non-blocking by WSAAsyncSelect, whose
// events arrive as messages to a message-only window of its own on the window thread, so the
// program never waits on the network. It listens on the loopback addresses, or on every
// address when the settings allow the network; who is served, what each client still has
// to receive and the lines themselves are the core's (FeedClients, CallFeed).
#pragma once

#include <winsock2.h>
#include <ws2tcpip.h>
#include <windows.h>

#include <cstddef>
#include <functional>
#include <map>
#include <vector>

#include "feed/CallFeed.h"
#include "feed/FeedClients.h"
#include "feed/FeedSettings.h"
#include "zapp/zWindow.h"

class TraceLog;

// A socket we own: closed when the object goes. Copy deleted, move allowed.
class SocketHandle {
 public:
  SocketHandle() = default;
  explicit SocketHandle(SOCKET s) : s_(s) {}
  ~SocketHandle() { Reset(); }
  SocketHandle(const SocketHandle&) = delete;
  SocketHandle& operator=(const SocketHandle&) = delete;
  SocketHandle(SocketHandle&& other) noexcept : s_(other.Release()) {}
  SocketHandle& operator=(SocketHandle&& other) noexcept {
    if (this != &other) Reset(other.Release());
    return *this;
  }
  SOCKET Get() const { return s_; }
  bool Valid() const { return s_ != INVALID_SOCKET; }
  SOCKET Release() {
    SOCKET s = s_;
    s_ = INVALID_SOCKET;
    return s;
  }
  void Reset(SOCKET s = INVALID_SOCKET) {
    if (s_ != INVALID_SOCKET) closesocket(s_);
    s_ = s;
  }

 private:
  SOCKET s_ = INVALID_SOCKET;
};

class FeedServer : private zWindow, private FeedOutput {
 public:
  // trace gives the debug trace while there is one (null otherwise); it is asked each time.
  explicit FeedServer(std::function<TraceLog*()> trace);
  ~FeedServer() override;

  // Listens as the settings say. False, with the Winsock error, when the port cannot be
  // opened; nothing listens then.
  bool Start(const FeedSettings& settings, int* error);
  // Every client and the listening sockets are closed.
  void Stop();
  bool Listening() const { return !listeners_.empty(); }
  unsigned Port() const { return port_; }
  std::size_t ClientCount() const { return clients_.Count(); }

  // What the pipeline tells of each call (register it with the main window).
  CallObserver& Observer() { return feed_; }

 private:
  static constexpr UINT kListenMessage = WM_APP + 0x46;
  static constexpr UINT kClientMessage = WM_APP + 0x47;

  static constexpr UINT_PTR kGapTimer = 1;

  LRESULT HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
  // The gap between two lines of a client is over: what waits goes out.
  void OnTimer(UINT_PTR timerId) override;
  bool Listen(int family, const sockaddr* address, int length, int* error);
  void OnAccept(SOCKET listener);
  void OnClientEvent(SOCKET s, WORD event, WORD error);
  // Reads what the client sent (at most one chunk) and throws it away.
  enum class Input { Data, Empty, Over };
  Input Discard(SOCKET s);
  void Flush(FeedClients::Key key) override;
  void Drop(FeedClients::Key key) override;
  // Out of the bookkeeping and closed; abortive: at once with a reset, the waiting output
  // thrown away.
  void Close(SOCKET s, bool abortive);
  void Trace(const char* format, ...);

  std::function<TraceLog*()> trace_;
  bool winsock_ = false;
  unsigned port_ = 0;
  bool timerSet_ = false;
  FeedPolicy policy_;
  std::vector<SocketHandle> listeners_;
  std::map<SOCKET, SocketHandle> sockets_;  // the clients served
  FeedClients clients_;
  CallFeed feed_;
};
