// Testers write arbitrary lines into the command file of the simulated line. One registered
// application listens for every service and answers what it receives as the program would;
// every message the line builds itself must decode with its own codec, and the data of a
// DATA_B3_IND must be readable where the message says.
//
// Input: command-file text, one command a line. A call is answered by the sum of the
// called number's octets: 0 mod 5 accept, 1 ignore, 2 and 3 reject, 4 no answer.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "FuzzLine.h"

using namespace capisim;

namespace {

struct Fixture {
  fuzzline::Host host;
  Line line{host};
  uint64_t now = 1000;
  uint32_t app = 0;
  bool registered = false;
  bool raw = false;  // a raw or manufacturer message was queued: the tester's bytes, as given

  void Answer(const Message& in) {
    if (!in.desc || in.subcommand != kInd) return;
    Message r = Message::Make(in.command, kResp);
    if (!r.desc) return;
    r.appId = static_cast<uint16_t>(app);
    r.number = in.number;
    r.values[0].number = in.values[0].number;  // the PLCI, NCCI or controller
    switch (in.command) {
      case kConnect: {
        unsigned sum = 0;
        for (uint8_t b : in.Bytes("called")) sum += b;
        if (sum % 5 == 4) return;
        r.SetNum("reject", sum % 5);
        break;
      }
      case kDataB3: {
        r.SetNum("data-handle", in.Num("data-handle"));
        if (!raw) {
          uint64_t address = in.Has("data64") ? in.Num("data64") : in.Num("data");
          size_t n = static_cast<size_t>(in.Num("data-length"));
          std::vector<uint8_t> copy(n);
          if (n) std::memcpy(copy.data(), reinterpret_cast<const void*>(address), n);
        }
        break;
      }
      case kFacility:
        r.SetNum("selector", in.Num("selector"));
        break;
      case kManufacturer:
        return;
      default:
        break;
    }
    if (fuzzline::PutMessage(line, app, r) != kOk)
      fuzzline::Fail("response refused: " + Describe(r));
  }

  // Registers with LISTEN for every service; false when the line refuses (for a while).
  bool Register() {
    registered = false;
    if (line.Register(4096, 3, 7, 2048, &app) != kOk) return false;
    Message listen = Message::Make(kListen, kReq);
    listen.appId = static_cast<uint16_t>(app);
    listen.SetNum("controller", 1);
    listen.SetNum("info-mask", 0x1FF);
    listen.SetNum("cip-mask", 0x1FFF03FF);
    if (fuzzline::PutMessage(line, app, listen) != kOk) fuzzline::Fail("LISTEN_REQ refused");
    registered = true;
    return true;
  }

  // After a driver restart the application is unknown: it registers again, as the program
  // does (a refused registration is tried again after the next command).
  void KeepRegistered() {
    if (registered && line.Peek(app) != kIllegalAppId) return;
    Register();
  }

  void Drain() {
    if (!registered) return;
    Message m;
    bool decoded;
    const uint8_t* p = nullptr;
    for (int n = 0; n < 10000 && fuzzline::GetChecked(line, app, !raw, m, decoded, &p); ++n) {
      if (!decoded) continue;
      Answer(m);
      fuzzline::Touch(p);  // still ours after the answer: valid until the next Get
    }
    if (line.Peek(app) != kQueueEmpty) fuzzline::Fail("queue not empty after draining");
  }

  void Run(const std::string& text) {
    size_t word = text.find_first_not_of(" \t\r\v\f");
    if (word != std::string::npos &&
        (text.compare(word, 3, "raw") == 0 || text.compare(word, 12, "manufacturer") == 0))
      raw = true;
    line.Command(text);
    now += 250;
    line.SetNow(now);
    line.Tick();
    KeepRegistered();
    Drain();
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Fixture f;
  f.line.SetNow(f.now);
  if (!f.Register()) fuzzline::Fail("register refused");
  f.Drain();

  const char* p = reinterpret_cast<const char*>(data);
  size_t at = 0;
  while (at < size) {
    const char* end = static_cast<const char*>(std::memchr(p + at, '\n', size - at));
    size_t n = end ? static_cast<size_t>(end - (p + at)) : size - at;
    f.Run(std::string(p + at, n));
    at += n + 1;
  }
  // Past every sleep and ringing time.
  f.now += 400ull * 24 * 3600 * 1000;
  f.line.SetNow(f.now);
  f.line.Tick();
  f.KeepRegistered();
  f.Drain();
  if (f.registered && f.line.Release(f.app) != kOk) fuzzline::Fail("release refused");
  return 0;
}
