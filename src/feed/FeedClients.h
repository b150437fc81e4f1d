// The feed's bookkeeping without sockets: which clients are served and what each still has to
// receive, which feed id each call in progress has, and who may connect at all. The shell
// keeps the sockets; it asks here and does what the answers say.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "feed/FeedAddress.h"

class FeedClients {
 public:
  using Key = std::uintptr_t;  // the shell's name for a client (its socket)
  static constexpr std::size_t kMaxClients = 16;
  // A client whose output waiting to be sent would grow beyond this is dropped: a client
  // that does not read must not hold memory or slow the others.
  static constexpr std::size_t kMaxPending = 64 * 1024;
  // What a client sends is read and thrown away, at most this much per notification.
  static constexpr std::size_t kReadChunk = 512;
  // Lines to one client go out at least this far apart: clients of this protocol commonly
  // take each piece the connection delivers as one line, and two lines sent back to back
  // (the end of a call ignored at once follows its ring within a millisecond) would reach
  // them as one piece, the second line lost. The first line of a quiet client goes at once.
  static constexpr std::uint32_t kLineGapMs = 10;

  // False when kMaxClients are served already or the key is known.
  bool Add(Key key);
  void Remove(Key key);
  bool Has(Key key) const { return clients_.count(key) != 0; }
  std::size_t Count() const { return clients_.size(); }
  std::vector<Key> Keys() const;

  // Appends the line to every client's output. Clients that would then hold more than
  // kMaxPending are removed and given back: the shell closes them.
  std::vector<Key> Queue(const std::string& line);
  // What the client still has to receive (empty for an unknown key).
  const std::string& Pending(Key key) const;
  // How much of it may go now (nowMs: a millisecond clock): the rest of a line begun, or the
  // next line once kLineGapMs have passed since the last one went out whole; else 0.
  std::size_t Sendable(Key key, std::uint32_t nowMs) const;
  // Milliseconds until the next line may go (0: now, or nothing waits).
  std::uint32_t WaitMs(Key key, std::uint32_t nowMs) const;
  // The first n bytes of it went out at nowMs.
  void Sent(Key key, std::size_t n, std::uint32_t nowMs = 0);

 private:
  struct Client {
    std::string pending;
    bool midLine = false;          // a line went out in part
    bool sentOnce = false;
    std::uint32_t lastLineAt = 0;  // when the last whole line went out
  };
  std::map<Key, Client> clients_;
};

// The small number that ties the events of one call together: the smallest number not used
// by another call in progress, so that ids stay short and are used again.
class FeedCallIds {
 public:
  // The id of the call with the monitor's arrival number ref (a new one, or the one it has).
  unsigned Open(std::uint32_t ref);
  // The call ended: its id, and the id is free again. False for a call that was never opened.
  bool Close(std::uint32_t ref, unsigned* id);
  std::size_t InProgress() const { return ids_.size(); }

 private:
  std::map<std::uint32_t, unsigned> ids_;  // arrival number -> id
};

// Who may connect: the own machine always; other machines only with "allow from the
// network" on and an address the allow-list names.
struct FeedPolicy {
  bool fromNetwork = false;
  AllowList allow;
};
enum class FeedAdmission { Served, NotAllowed, Full };
FeedAdmission Admit(const FeedPolicy& policy, const FeedAddress& peer, std::size_t served);
