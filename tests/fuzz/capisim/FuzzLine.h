// What both fuzz programs of the simulated line share: a host that checks every log line, a
// put that hands the line exactly the bytes of one message (so that the sanitizer sees any
// read past it), and a get that checks the message it hands out.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "CapiCodec.h"
#include "SimLine.h"

namespace fuzzline {

[[noreturn]] inline void Fail(const std::string& what) {
  std::fprintf(stderr, "capisim fuzz: %s\n", what.c_str());
  std::abort();
}

struct Host : capisim::LineHost {
  // CAPISIM_FUZZ_LOG=1 shows the line's log, for replaying one input.
  bool show = std::getenv("CAPISIM_FUZZ_LOG") != nullptr;
  void WriteLog(const std::string& line) override {
    if (show) std::fprintf(stderr, "%s\n", line.c_str());
    // The log is read line by line: a line end inside an entry would forge the next one.
    if (line.find_first_of("\r\n") != std::string::npos) Fail("line end inside a log line: " + line);
    if (line.compare(0, 2, "T=") != 0) Fail("log line without its time: " + line);
  }
  // Application memory for DATA_B3_REQ: address 0 is unreadable, anything else reads zeros.
  bool ReadAppMemory(uint64_t address, size_t n, std::vector<uint8_t>& out) override {
    if (n > 0xFFFF) Fail("DATA_B3_REQ read of " + std::to_string(n) + " bytes");
    if (!address) return false;
    out.assign(n, 0);
    return true;
  }
};

// Puts size bytes from a buffer of exactly that size.
inline uint32_t PutExact(capisim::Line& line, uint32_t app, const uint8_t* data, size_t size) {
  std::unique_ptr<uint8_t[]> copy(new uint8_t[size ? size : 1]);
  if (size) std::memcpy(copy.get(), data, size);
  return line.Put(app, size ? copy.get() : nullptr, size);
}

inline uint32_t PutMessage(capisim::Line& line, uint32_t app, const capisim::Message& m) {
  std::vector<uint8_t> b = capisim::Encode(m);
  return PutExact(line, app, b.data(), b.size());
}

// One message from the application's queue. strict: every message the line queued was built
// by its own encoder, so it must decode; otherwise (raw messages of the command file) only
// the bytes the length field claims must be readable. False when the queue is empty.
// Reads every byte a reader of the message trusts to be there (the length field's worth).
inline void Touch(const uint8_t* p) {
  size_t claimed = capisim::Rd16(p);
  volatile uint8_t sum = 0;
  for (size_t i = 0; i < claimed; ++i) sum = sum + p[i];
}

inline bool GetChecked(capisim::Line& line, uint32_t app, bool strict, capisim::Message& out,
                       bool& decoded, const uint8_t** message = nullptr) {
  decoded = false;
  const uint8_t* p = nullptr;
  uint32_t r = line.Get(app, &p);
  if (r == capisim::kQueueOverflow) return true;  // reported once; the next Get goes on
  if (r != capisim::kOk) return false;
  if (!p) Fail("Get succeeded without a message");
  if (message) *message = p;
  Touch(p);
  size_t claimed = capisim::Rd16(p);
  capisim::DecodeResult d = capisim::Decode(p, claimed, out);
  decoded = d.ok();
  if (strict && !d.ok())
    Fail(std::string("queued message does not decode: ") + capisim::DecodeStatusText(d.status) +
         " field=" + (d.field ? d.field : "-") + " hex=" + capisim::ToHex(p, claimed));
  if (d.ok() && out.appId != app)
    Fail("message for application " + std::to_string(app) + " carries id " +
         std::to_string(out.appId));
  return true;
}

}  // namespace fuzzline
