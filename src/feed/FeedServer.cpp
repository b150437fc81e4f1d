/*
 * Runs the feed's sockets from window messages: Start opens the listeners, OnAccept admits a
 * client, and Flush sends what the bookkeeping releases. A served client is known under the same
 * socket value in clients_ and in sockets_, so Close and Stop take it out of both. Flush goes on
 * until the bookkeeping offers nothing more or the connection is full; the gap timer or FD_WRITE
 * then calls it again. The window has to exist before a socket is opened, since WSAAsyncSelect
 * posts to it, and it outlives Stop so that the next Start can use it again.
 */
#include "feed/FeedServer.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "capi/TraceLog.h"
#include "feed/FeedAddress.h"

namespace {

const char kClassName[] = "KlingoCallFeed";

// The kernel's buffer per client stays small: what a client has not taken is held in our
// bookkeeping, where the 64 KiB limit sees it, not in the system's buffers.
constexpr int kSendBuffer = 8 * 1024;

FeedAddress AddressOf(const sockaddr_storage& peer) {
  FeedAddress a;
  if (peer.ss_family == AF_INET) {
    const auto* in = reinterpret_cast<const sockaddr_in*>(&peer);
    std::memcpy(a.bytes, &in->sin_addr, 4);
  } else if (peer.ss_family == AF_INET6) {
    const auto* in6 = reinterpret_cast<const sockaddr_in6*>(&peer);
    a.v6 = true;
    std::memcpy(a.bytes, &in6->sin6_addr, 16);
  }
  return Unmapped(a);
}

}  // namespace

FeedServer::FeedServer(std::function<TraceLog*()> trace)
    : trace_(std::move(trace)), feed_(clients_, *this) {}

// The order matters: Stop needs the window to kill its timer and Winsock to close the sockets, so
// both go after it. Stop also traces, so the trace function must still be callable here.
FeedServer::~FeedServer() {
  Stop();
  Destroy();
  if (winsock_) WSACleanup();
}

// A text longer than 255 characters is cut. The finished text is passed on through "%s", so a
// percent sign in it is not read as a format again.
void FeedServer::Trace(const char* format, ...) {
  TraceLog* trace = trace_ ? trace_() : nullptr;
  if (trace == nullptr) return;
  char text[256];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  trace->Write("%s", text);
}

// May be called while the feed runs: the old listeners and clients go first, then the new settings
// apply. IPv4 decides success.
bool FeedServer::Start(const FeedSettings& settings, int* error) {
  Stop();
  *error = 0;
  // Winsock is started once and kept through later Stop and Start calls; the destructor balances
  // it. WSAStartup returns its error directly, as WSAGetLastError cannot be used before it has
  // succeeded.
  if (!winsock_) {
    WSADATA data;
    const int rc = WSAStartup(MAKEWORD(2, 2), &data);
    if (rc != 0) {
      *error = rc;
      return false;
    }
    winsock_ = true;
  }
  if (Handle() == nullptr) {
    RegisterWindowClass(kClassName, 0, nullptr, nullptr);
    if (!CreateWindowOf(kClassName, "", 0, 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr)) {
      *error = static_cast<int>(GetLastError());
      return false;
    }
  }
  // OnAccept judges connections by this copy, so changed settings count from the next Start.
  policy_ = FeedPolicyOf(settings);
  port_ = settings.port;

  sockaddr_in v4{};
  v4.sin_family = AF_INET;
  v4.sin_port = htons(static_cast<u_short>(settings.port));
  v4.sin_addr.s_addr = htonl(settings.fromNetwork ? INADDR_ANY : INADDR_LOOPBACK);
  if (!Listen(AF_INET, reinterpret_cast<const sockaddr*>(&v4), sizeof v4, error)) {
    Trace("call feed: port %u cannot be opened (Winsock error %d)", port_, *error);
    Stop();
    return false;
  }
  // IPv6 as well where the machine has it ("localhost" is often ::1 first); without it the
  // feed still serves IPv4.
  sockaddr_in6 v6{};
  v6.sin6_family = AF_INET6;
  v6.sin6_port = htons(static_cast<u_short>(settings.port));
  v6.sin6_addr = settings.fromNetwork ? in6addr_any : in6addr_loopback;
  // A failure of IPv6 goes into its own variable, so that *error stays 0 when Start succeeds.
  int ignored = 0;
  const bool withV6 = Listen(AF_INET6, reinterpret_cast<const sockaddr*>(&v6), sizeof v6, &ignored);
  Trace("call feed: listening on port %u, %s%s", port_,
        settings.fromNetwork ? "every address (allow-list)" : "loopback only", withV6 ? ", IPv4 and IPv6" : ", IPv4");
  return true;
}

// Until the socket is moved into listeners_, each return closes it through its handle. The error
// is read before that, because closing the socket could replace it.
bool FeedServer::Listen(int family, const sockaddr* address, int length, int* error) {
  SocketHandle s(socket(family, SOCK_STREAM, IPPROTO_TCP));
  if (!s.Valid()) {
    *error = WSAGetLastError();
    return false;
  }
  // No other program may bind the same port beside us and take our clients.
  BOOL on = TRUE;
  setsockopt(s.Get(), SOL_SOCKET, SO_EXCLUSIVEADDRUSE, reinterpret_cast<const char*>(&on), sizeof on);
  // The IPv6 socket takes no IPv4 traffic, so it does not collide with the IPv4 listener on the
  // same port.
  if (family == AF_INET6)
    setsockopt(s.Get(), IPPROTO_IPV6, IPV6_V6ONLY, reinterpret_cast<const char*>(&on), sizeof on);
  if (bind(s.Get(), address, length) == SOCKET_ERROR || listen(s.Get(), SOMAXCONN) == SOCKET_ERROR ||
      WSAAsyncSelect(s.Get(), Handle(), kListenMessage, FD_ACCEPT) == SOCKET_ERROR) {
    *error = WSAGetLastError();
    return false;
  }
  listeners_.push_back(std::move(s));
  return true;
}

void FeedServer::Stop() {
  // Traced first, while Count still includes the clients. Without a listener there is nothing to
  // report, as on the first Start.
  if (!listeners_.empty()) Trace("call feed: stopped, %u clients closed", unsigned(clients_.Count()));
  for (FeedClients::Key key : clients_.Keys()) clients_.Remove(key);
  sockets_.clear();
  listeners_.clear();
  // The window stays, so a timer left running would still tick after the stop.
  if (timerSet_) KillTimer(Handle(), kGapTimer);
  timerSet_ = false;
}

// For both messages wParam is the socket, and lParam holds the event in its low word and the error
// in its high word.
LRESULT FeedServer::HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  const SOCKET s = static_cast<SOCKET>(wParam);
  if (msg == kListenMessage) {
    if (WSAGETSELECTEVENT(lParam) == FD_ACCEPT) OnAccept(s);
    return 0;
  }
  if (msg == kClientMessage) {
    // A notification may still come for a socket closed since it was posted.
    if (sockets_.count(s) != 0) OnClientEvent(s, WSAGETSELECTEVENT(lParam), WSAGETSELECTERROR(lParam));
    return 0;
  }
  return zWindow::HandleMessage(msg, wParam, lParam);
}

void FeedServer::OnAccept(SOCKET listener) {
  sockaddr_storage peer{};
  int length = sizeof peer;
  // The handle owns the new connection from here on: each return before the move into sockets_
  // closes it.
  SocketHandle client(accept(listener, reinterpret_cast<sockaddr*>(&peer), &length));
  if (!client.Valid()) return;  // nothing waiting after all; the next one brings a message
  const FeedAddress address = AddressOf(peer);
  const std::string who = FeedAddressText(address);
  switch (Admit(policy_, address, clients_.Count())) {
    case FeedAdmission::NotAllowed:
      Trace("call feed: connection from %s refused: not on the allow-list", who.c_str());
      return;  // closed as the handle goes
    case FeedAdmission::Full:
      Trace("call feed: connection from %s refused: %u clients are served", who.c_str(),
            unsigned(FeedClients::kMaxClients));
      return;
    case FeedAdmission::Served:
      break;
  }
  // The accepted socket took over the listener's selection (accept only): it gets its own.
  if (WSAAsyncSelect(client.Get(), Handle(), kClientMessage, FD_READ | FD_WRITE | FD_CLOSE) == SOCKET_ERROR)
    return;
  // Lines are short; without this, one could be held back until the client has acknowledged the
  // one before.
  BOOL on = TRUE;
  setsockopt(client.Get(), IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&on), sizeof on);
  int buffer = kSendBuffer;
  setsockopt(client.Get(), SOL_SOCKET, SO_SNDBUF, reinterpret_cast<const char*>(&buffer), sizeof buffer);
  // The value is kept because the move below leaves the handle empty. The bookkeeping is asked
  // first, so a client it refuses does not get into sockets_.
  const SOCKET s = client.Get();
  if (!clients_.Add(static_cast<FeedClients::Key>(s))) return;
  sockets_[s] = std::move(client);
  Trace("call feed: client %s served (%u now)", who.c_str(), unsigned(clients_.Count()));
}

void FeedServer::OnClientEvent(SOCKET s, WORD event, WORD error) {
  if (error != 0) {
    Trace("call feed: client closed: Winsock error %u (event %u)", unsigned(error), unsigned(event));
    Close(s, true);
    return;
  }
  switch (event) {
    case FD_READ:
      // One chunk per message is enough: if more is waiting, the recv call makes Winsock post
      // FD_READ again.
      if (Discard(s) == Input::Over) {
        Trace("call feed: client closed the connection");
        Close(s, false);
      }
      break;
    case FD_WRITE:
      // Comes once after the connection is accepted, and again when there is room after a send
      // that would have blocked.
      Flush(static_cast<FeedClients::Key>(s));
      break;
    case FD_CLOSE: {
      // What is left is read first (bounded). A close notification of an earlier socket
      // with the same handle value finds this connection still open and is ignored.
      Input in = Input::Data;
      // Empty means that the connection is still open. If the 64th read still brings data, the
      // loop ends with Data and the connection is closed without reading the rest.
      for (int i = 0; i < 64 && in == Input::Data; ++i) in = Discard(s);
      if (in != Input::Empty) {
        Trace("call feed: client closed the connection");
        Close(s, false);
      }
      break;
    }
    default:
      break;
  }
}

// The content does not matter, but it has to be read for the end to be seen: recv gives 0 when the
// client has closed in order. An error other than "would block" counts as the end too.
FeedServer::Input FeedServer::Discard(SOCKET s) {
  char buffer[FeedClients::kReadChunk];
  const int n = recv(s, buffer, sizeof buffer, 0);
  if (n > 0) return Input::Data;
  if (n == SOCKET_ERROR && WSAGetLastError() == WSAEWOULDBLOCK) return Input::Empty;
  return Input::Over;
}

void FeedServer::Flush(FeedClients::Key key) {
  const SOCKET s = static_cast<SOCKET>(key);
  for (;;) {
    const DWORD now = GetTickCount();
    const std::size_t n = clients_.Sendable(key, now);
    if (n == 0) break;
    // send may take less than offered. If it takes 20 of 60 bytes, Sent is told 20 and the next
    // round asks again what may go out.
    const int sent = send(s, clients_.Pending(key).data(), static_cast<int>(n), 0);
    if (sent == SOCKET_ERROR) {
      // A full connection: FD_WRITE comes when it takes more.
      const int error = WSAGetLastError();
      if (error != WSAEWOULDBLOCK) {
        Trace("call feed: client closed: sending failed with Winsock error %d", error);
        Close(s, true);
      }
      return;
    }
    clients_.Sent(key, static_cast<std::size_t>(sent), now);
  }
  // The next line waits for its gap: the timer brings it.
  const std::uint32_t wait = clients_.WaitMs(key, GetTickCount());
  // One timer serves all clients. While it runs no second one is started; its tick flushes
  // everyone, and a client that still has to wait sets it again.
  if (wait != 0 && !timerSet_) {
    timerSet_ = SetTimer(Handle(), kGapTimer, wait, nullptr) != 0;
  }
}

void FeedServer::OnTimer(UINT_PTR timerId) {
  if (timerId != kGapTimer) return;
  // Windows timers repeat, so this one is killed at each tick. timerSet_ must be false before the
  // loop, or Flush could not start the next wait.
  KillTimer(Handle(), kGapTimer);
  timerSet_ = false;
  for (FeedClients::Key key : clients_.Keys()) Flush(key);
}

void FeedServer::Drop(FeedClients::Key key) {
  Trace("call feed: a client that does not read is dropped (more than %u bytes waiting)",
        unsigned(FeedClients::kMaxPending));
  Close(static_cast<SOCKET>(key), true);
}

void FeedServer::Close(SOCKET s, bool abortive) {
  clients_.Remove(static_cast<FeedClients::Key>(s));
  auto it = sockets_.find(s);
  if (it == sockets_.end()) return;
  // Linger switched on with zero seconds makes the close a reset. It has to be set before the
  // erase, which closes the socket.
  if (abortive) {
    linger l{1, 0};
    setsockopt(s, SOL_SOCKET, SO_LINGER, reinterpret_cast<const char*>(&l), sizeof l);
  }
  sockets_.erase(it);
}
