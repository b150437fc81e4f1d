// Inner state of the simulated line, shared by its two source files (not for other users).
#pragma once

#include <cstdio>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "SimLine.h"

namespace capisim {
namespace sim {

// Call clearing reasons of the network (0x34 | cause) and of the driver.
constexpr uint16_t kReasonNormal = 0x3490;        // caller hung up
constexpr uint16_t kReasonNonSelected = 0x349A;   // another terminal answered
constexpr uint16_t kReasonNoChannel = 0x34A2;     // no circuit or channel available
constexpr uint16_t kReasonOtherApp = 0x3304;      // another application got the call
constexpr uint16_t kDefaultRingSeconds = 60;
constexpr size_t kMaxDataBlocksKept = 64;
// A refused outgoing call keeps its channel this long, so that the two test calls of a
// channel check placed one after the other meet channel 1 and channel 2 in turn.
constexpr uint64_t kRefusedHoldMs = 5000;

// Info mask bits of LISTEN_REQ.
constexpr uint32_t kMaskCause = 1u << 0, kMaskDateTime = 1u << 1, kMaskDisplay = 1u << 2,
                   kMaskUserUser = 1u << 3, kMaskProgress = 1u << 4, kMaskFacility = 1u << 5,
                   kMaskCharging = 1u << 6, kMaskCalled = 1u << 7, kMaskChannel = 1u << 8;

inline std::string Hex(uint32_t v, int digits) {
  char b[16];
  std::snprintf(b, sizeof b, "0x%0*X", digits, v);
  return b;
}

// A value for the log: blanks and quotes are escaped inside "...".
inline std::string Quote(const std::string& s) {
  bool plain = !s.empty();
  for (char c : s)
    if (c == ' ' || c == '"' || c == '\\' || static_cast<unsigned char>(c) < 0x20) plain = false;
  if (plain) return s;
  std::string q = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') {
      q += '\\';
      q += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char b[8];
      std::snprintf(b, sizeof b, "\\x%02X", static_cast<unsigned char>(c));
      q += b;
    } else {
      q += c;
    }
  }
  return q + "\"";
}

}  // namespace sim

struct Line::App {
  uint16_t id = 0;
  uint32_t bufferSize = 0, maxConnections = 0, maxBlocks = 0, maxLen = 0;
  std::deque<std::vector<uint8_t>> queue;
  size_t queuedBytes = 0;
  bool lost = false;
  std::vector<uint8_t> current;  // the message handed out by the latest Get
  uint32_t infoMask[kMaxControllers + 1] = {};
  uint32_t cipMask[kMaxControllers + 1] = {};
  uint16_t indNumber = 0;
  // DATA_B3_IND data, kept until the DATA_B3_RESP with its handle.
  std::map<std::pair<uint32_t, uint16_t>, std::vector<uint8_t>> blocks;
};

struct Line::Call {
  std::string id;
  bool outgoing = false;
  uint8_t controller = 1;
  std::string from, to;
  uint16_t cip = 1;
  uint8_t calledType = 0x81, callingType = 0x21;
  int callingPi = 0x81;  // -1: not sent
  bool piGiven = false;
  uint64_t ringUntil = 0;  // 0: no limit
  enum { Ringing, Dialing, Connected, Ended } state = Ringing;
  uint16_t app = 0;  // the application that holds a connected call
  int channel = -1;  // 0 or 1 while connected or dialling
  uint64_t holdUntil = 0;  // a refused call keeps its channel until then
};

struct Line::Link {
  uint16_t app = 0;
  uint32_t plci = 0;
  std::string call;
  LinkState state = LinkState::Offered;
  B3State b3 = B3State::None;
  uint32_t ncci = 0;
  uint16_t pendingReason = 0;  // DISCONNECT_IND once the B3 connection is down
  uint16_t dataHandle = 0;
};

}  // namespace capisim
