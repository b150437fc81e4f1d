// CAPI 2.0 message framing: little-endian field access, the command codes in the link's
// internal numbering, and a reader that never goes past the end of a message.
#pragma once

#include <cstddef>
#include <cstdint>

namespace capi {

// Internal numbering: subcommands 0..3, INFO is 0x07. At the driver boundary the
// subcommands are 0x80..0x83 and INFO is 0x08.
enum Command : std::uint8_t {
  kCmdResetB3 = 0x01,
  kCmdConnect = 0x02,
  kCmdConnectActive = 0x03,
  kCmdDisconnect = 0x04,
  kCmdListen = 0x05,
  kCmdInfo = 0x07,
  kCmdInfoDriver = 0x08,
  kCmdFacility = 0x80,
  kCmdConnectB3 = 0x82,
  kCmdConnectB3Active = 0x83,
  kCmdDisconnectB3 = 0x84,
  kCmdDataB3 = 0x86,
  kCmdManufacturer = 0xFF,
};
enum Subcommand : std::uint8_t { kReq = 0, kConf = 1, kInd = 2, kResp = 3 };
constexpr std::uint8_t kNoCommand = 0x99;  // AwaitedCommand when no request is pending
constexpr int kHeaderSize = 8;

inline std::uint16_t Get16(const std::uint8_t* p) { return (std::uint16_t)(p[0] | (p[1] << 8)); }
inline std::uint32_t Get32(const std::uint8_t* p) {
  return (std::uint32_t)p[0] | ((std::uint32_t)p[1] << 8) | ((std::uint32_t)p[2] << 16) |
         ((std::uint32_t)p[3] << 24);
}
inline std::uint64_t Get64(const std::uint8_t* p) {
  return (std::uint64_t)Get32(p) | ((std::uint64_t)Get32(p + 4) << 32);
}
inline void Put16(std::uint8_t* p, std::uint16_t v) {
  p[0] = (std::uint8_t)v;
  p[1] = (std::uint8_t)(v >> 8);
}
inline void Put32(std::uint8_t* p, std::uint32_t v) {
  Put16(p, (std::uint16_t)v);
  Put16(p + 2, (std::uint16_t)(v >> 16));
}

// Reads the parameters of one message. Integers must be present; a struct that the message
// ends before reads as empty; a struct running past the end, or in the long form (0xFF),
// makes the reader bad. Every read stays inside [p, end).
class Reader {
 public:
  Reader(const std::uint8_t* p, std::size_t length) : p_(p), end_(p + length) {}

  std::uint8_t U8() { return Need(1) ? *p_++ : 0; }
  std::uint16_t U16() {
    if (!Need(2)) return 0;
    std::uint16_t v = Get16(p_);
    p_ += 2;
    return v;
  }
  std::uint32_t U32() {
    if (!Need(4)) return 0;
    std::uint32_t v = Get32(p_);
    p_ += 4;
    return v;
  }
  std::uint64_t U64() {
    if (!Need(8)) return 0;
    std::uint64_t v = Get64(p_);
    p_ += 8;
    return v;
  }
  // The struct (its length byte first); an empty struct when absent or bad.
  const std::uint8_t* Struct() {
    static const std::uint8_t kEmpty[1] = {0};
    if (!ok_ || p_ >= end_) return kEmpty;
    std::size_t len = *p_;
    if (len == 0xFF || (std::size_t)(end_ - p_) < 1 + len) {
      ok_ = false;
      return kEmpty;
    }
    const std::uint8_t* s = p_;
    p_ += 1 + len;
    return s;
  }
  bool Ok() const { return ok_; }
  std::size_t Remaining() const { return ok_ ? (std::size_t)(end_ - p_) : 0; }

 private:
  bool Need(std::size_t n) {
    if (ok_ && (std::size_t)(end_ - p_) >= n) return true;
    ok_ = false;
    return false;
  }
  const std::uint8_t* p_;
  const std::uint8_t* end_;
  bool ok_ = true;
};

// A fetched message: the whole message (header first) and its parameter area.
struct MessageView {
  std::uint8_t* whole;
  std::uint8_t* params;
  std::size_t paramLength;
  Reader Params() const { return Reader(params, paramLength); }
};

}  // namespace capi
