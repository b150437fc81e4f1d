// The simulator's own CAPI 2.0 message codec: one table per message, shared by the encoder
// and the decoder, little-endian byte access, and a decoder that checks every length.
// Portable (no <windows.h>); the simulated line and its unit tests use it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace capisim {

// CAPI 2.0 command codes.
enum Command : uint8_t {
  kAlert = 0x01,
  kConnect = 0x02,
  kConnectActive = 0x03,
  kDisconnect = 0x04,
  kListen = 0x05,
  kInfo = 0x08,
  kSelectBProtocol = 0x41,
  kFacility = 0x80,
  kConnectB3 = 0x82,
  kConnectB3Active = 0x83,
  kDisconnectB3 = 0x84,
  kDataB3 = 0x86,
  kResetB3 = 0x87,
  kConnectB3T90Active = 0x88,
  kManufacturer = 0xFF,
};

// CAPI 2.0 subcommand codes.
enum Subcommand : uint8_t { kReq = 0x80, kConf = 0x81, kInd = 0x82, kResp = 0x83 };

enum class Kind : uint8_t { U16, U32, U64, Struct, Rest };

// How a field is written in the log.
enum class Fmt : uint8_t {
  Dec,      // decimal
  Addr,     // controller, PLCI or NCCI: 0x%X
  Word,     // Info, Reason, Info number: 0x%04X
  Mask,     // 32-bit masks: 0x%08X
  Called,   // called party number: type octet, digits
  Calling,  // calling or connected number: type octet, presentation octet, digits
  Bytes,    // a struct shown as hex
};

struct FieldDesc {
  const char* name;
  Kind kind;
  Fmt fmt;
  bool optional;  // may be missing at the end of the message (newer parameters)
};

struct MessageDesc {
  uint8_t command;
  uint8_t subcommand;
  const char* name;
  const FieldDesc* fields;
  size_t count;
};

// The table entry for a command and subcommand, or null.
const MessageDesc* FindMessage(uint8_t command, uint8_t subcommand);
// Every message of the table (for tests and name look-ups).
const std::vector<const MessageDesc*>& AllMessages();
// "CONNECT_IND"; for unknown codes "?(0x02,0x84)".
std::string MessageName(uint8_t command, uint8_t subcommand);

struct Value {
  bool present = true;
  uint64_t number = 0;
  std::vector<uint8_t> bytes;  // Struct and Rest contents (without the length octets)
};

// A message as parameters by name. Built with Make() or filled by Decode().
struct Message {
  uint16_t appId = 0;
  uint8_t command = 0;
  uint8_t subcommand = 0;
  uint16_t number = 0;
  const MessageDesc* desc = nullptr;
  std::vector<Value> values;  // one per field of desc
  size_t extra = 0;           // bytes after the last parameter (decoder only)

  // An empty message of that kind (numbers 0, structs empty, optional fields absent);
  // desc is null when the pair is not in the table.
  static Message Make(uint8_t command, uint8_t subcommand);

  bool Has(const char* field) const;  // the field exists and is present
  uint64_t Num(const char* field) const;  // 0 when absent
  const std::vector<uint8_t>& Bytes(const char* field) const;  // empty when absent
  // Setters are no-ops for a field the message does not have (callers use the table's names).
  void SetNum(const char* field, uint64_t value);
  void SetBytes(const char* field, std::vector<uint8_t> bytes);

 private:
  int Index(const char* field) const;
};

enum class DecodeStatus {
  Ok,
  TooShort,         // fewer than 8 bytes, or a length field below 8
  LengthPastData,   // the length field claims more bytes than there are
  UnknownMessage,   // command/subcommand pair not in the table
  Truncated,        // a parameter is missing or cut off before the message ends
  StructOverrun,    // a struct's length runs past the end of the message
};
const char* DecodeStatusText(DecodeStatus status);

struct DecodeResult {
  DecodeStatus status = DecodeStatus::Ok;
  const char* field = nullptr;  // the parameter at fault, if any
  bool ok() const { return status == DecodeStatus::Ok; }
};

// Decodes size bytes at data. Reads no byte past min(size, the length field).
DecodeResult Decode(const uint8_t* data, size_t size, Message& out);

// Encodes with the length field set; structs of 255 bytes or more use the 0xFF form.
std::vector<uint8_t> Encode(const Message& message);

// The decoded fields as log text: "name=CONNECT_IND num=3 plci=0x101 ...".
std::string Describe(const Message& message);

// Little-endian access.
inline uint16_t Rd16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
inline uint32_t Rd32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
inline void Wr16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
inline void Wr32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// Hex helpers shared by the log and the commands.
std::string ToHex(const uint8_t* data, size_t size);
inline std::string ToHex(const std::vector<uint8_t>& v) { return ToHex(v.data(), v.size()); }
// Accepts an optional 0x prefix, blanks and ':' between bytes; false on odd or bad digits.
bool FromHex(const std::string& text, std::vector<uint8_t>& out);

}  // namespace capisim
