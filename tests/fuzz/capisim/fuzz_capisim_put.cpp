// Applications put arbitrary bytes into the simulated line: one or two registered, listening
// applications, now and then a call or a command of the tester in between. Whatever the
// line queues in return must be a message its own codec decodes, and every request the line
// took is confirmed with its number (unless the queue ran over).
//
// Input: one settings byte, then chunks [flags][n][n bytes] (n 0xFF: two more bytes give n).
//   settings: 0x01 second application, 0x02 two controllers (the second listens on 2),
//             0x04 info mask not enforced, 0x08 a call rings at the start,
//             0x10 the second application listens for no service
//   flags:    0x01 the second application puts (its id even when it is not registered),
//             0x02 length and application id set to fit the chunk,
//             0x04 the queues are read afterwards, 0x08 the clock moves on 1.5 s,
//             0x10 the application releases and registers again first,
//             0x20 no message: command n of the table below,
//             0x40 only the bytes the length field claims are handed over (as the driver
//             entry point does), so that nothing past the message is readable
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "FuzzLine.h"

using namespace capisim;

namespace {

const char* const kCommands[] = {
    "call 0301234567 5678",        "call - 5678 calling-pi=0xA1", "call 040999 77 cip=16 ring=1",
    "call 0891 5678 ctrl=2",       "hangup c1",                   "hangup o1",
    "answer c1",                   "answer o1",                   "b3 c1",
    "b3 o1",                       "data c1 0102",                "data o1 AABBCC",
    "dtmf c1 123",                 "info c1 units=5",             "info c1 cause=A2",
    "info o1 display=Hallo Welt",  "channels busy free",          "channels noplci noplci",
    "channels free free",          "reset",                       "sleep 1",
};
constexpr size_t kCommandCount = sizeof kCommands / sizeof kCommands[0];

struct Fixture {
  fuzzline::Host host;
  Line line{host};
  uint64_t now = 1000;
  uint32_t ids[2] = {1, 2};
  bool registered[2] = {false, false};
  uint8_t settings = 0;
  // Requests taken and not yet confirmed: command and message number.
  std::multiset<std::pair<uint8_t, uint16_t>> unconfirmed[2];

  void Listen(int i) {
    Message m = Message::Make(kListen, kReq);
    m.appId = static_cast<uint16_t>(ids[i]);
    m.SetNum("controller", i == 1 && (settings & 0x02) ? 2 : 1);
    m.SetNum("info-mask", 0x1FF);
    m.SetNum("cip-mask", i == 1 && (settings & 0x10) ? 0 : 0x1FFF03FF);
    if (fuzzline::PutMessage(line, ids[i], m) != kOk) fuzzline::Fail("LISTEN_REQ refused");
    unconfirmed[i].insert({kListen, 0});
  }

  void Register(int i) {
    uint32_t id = 0;
    if (line.Register(1024 + 1024 * 3, 3, 7, 2048, &id) != kOk) fuzzline::Fail("register refused");
    ids[i] = id;
    registered[i] = true;
    Listen(i);
  }

  void Drain() {
    for (int i = 0; i < 2; ++i) {
      if (!registered[i]) continue;
      Message m;
      bool decoded;
      bool overflow = false;
      for (int n = 0; n < 10000 && fuzzline::GetChecked(line, ids[i], true, m, decoded); ++n) {
        if (!decoded) overflow = true;  // strict: only the overflow report does not decode
        if (!decoded || m.subcommand != kConf) continue;
        auto it = unconfirmed[i].find({m.command, m.number});
        if (it != unconfirmed[i].end()) unconfirmed[i].erase(it);
        else if (!overflow) fuzzline::Fail("confirmation without a request: " + Describe(m));
      }
      if (line.Peek(ids[i]) != kQueueEmpty) fuzzline::Fail("queue not empty after draining");
      if (!unconfirmed[i].empty() && !overflow)
        fuzzline::Fail("request not confirmed: command " + std::to_string(unconfirmed[i].begin()->first) +
                       " number " + std::to_string(unconfirmed[i].begin()->second));
      unconfirmed[i].clear();
    }
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  Fixture f;
  f.settings = data[0];
  f.line.SetNow(f.now);
  if (f.settings & 0x02) f.line.Command("set controllers=2");
  if (f.settings & 0x04) f.line.Command("set infomask=0");
  f.Register(0);
  if (f.settings & 0x01) f.Register(1);
  if (f.settings & 0x08) f.line.Command("call 0301234567 5678");
  f.Drain();

  size_t at = 1;
  while (at + 2 <= size) {
    uint8_t flags = data[at];
    size_t n = data[at + 1];
    at += 2;
    if (n == 0xFF && at + 2 <= size) {
      n = Rd16(data + at);
      at += 2;
    }
    int who = flags & 0x01;
    if (flags & 0x08) {
      f.now += 1500;
      f.line.SetNow(f.now);
      f.line.Tick();
    }
    if ((flags & 0x10) && f.registered[who]) {
      if (f.line.Release(f.ids[who]) != kOk) fuzzline::Fail("release refused");
      f.registered[who] = false;
      f.unconfirmed[who].clear();
      f.Register(who);
    }
    if (flags & 0x20) {
      f.line.Command(kCommands[n % kCommandCount]);
    } else {
      if (n > size - at) n = size - at;
      std::vector<uint8_t> m(data + at, data + at + n);
      at += n;
      if (flags & 0x02) {
        if (m.size() >= 2) Wr16(&m[0], static_cast<uint16_t>(m.size()));
        if (m.size() >= 4) Wr16(&m[2], static_cast<uint16_t>(f.ids[who]));
      }
      size_t put = m.size();
      if ((flags & 0x40) && put >= 2 && Rd16(m.data()) < put) put = Rd16(m.data());
      if (fuzzline::PutExact(f.line, f.ids[who], m.data(), put) == kOk && f.registered[who] &&
          m[5] == kReq)
        f.unconfirmed[who].insert({m[4], Rd16(&m[6])});
    }
    if (flags & 0x04) f.Drain();
  }
  // Whatever is still due, then every queue.
  f.now += 7ull * 24 * 3600 * 1000;
  f.line.SetNow(f.now);
  f.line.Tick();
  f.Drain();
  for (int i = 0; i < 2; ++i)
    if (f.registered[i] && f.line.Release(f.ids[i]) != kOk) fuzzline::Fail("release refused");
  return 0;
}
