/*
 * Translates CAPI messages between their wire bytes, a Message that can be read and changed by
 * field name, and one line of log text. All of it is driven by kTable, which pairs a command and
 * subcommand with an ordered list of fields. Each field has a Kind, which fixes its bytes on the
 * wire, and a Fmt, which fixes its look in the log. Message::Make and Decode attach the table
 * entry as desc and size values to match, so values[i] belongs to desc->fields[i] throughout.
 * Encode and Describe then walk both in step; without a desc they handle only the header.
 */
#include "CapiCodec.h"

#include <cstdio>
#include <cstring>

namespace capisim {
namespace {

constexpr Kind W = Kind::U16;
constexpr Kind D = Kind::U32;
constexpr Kind Q = Kind::U64;
constexpr Kind S = Kind::Struct;
// Rest takes whatever is left of the message and has no length of its own, so it can only stand
// last in a list.
constexpr Kind R = Kind::Rest;

// Parameter layouts of the CAPI 2.0 standard, one list per message.
#define FIELDS(name, ...) const FieldDesc name[] = {__VA_ARGS__};
// The order of a list is the order on the wire. The names serve both as look-up keys for Message
// and as keys in the log text, so renaming one changes both. The last member marks an optional
// field; such fields must come at the end of a list, because Encode stops at the first absent one
// and Decode recognises them by the message having ended.
FIELDS(kPlciAdd, {"plci", D, Fmt::Addr, false}, {"add-info", S, Fmt::Bytes, false})
FIELDS(kPlciInfo, {"plci", D, Fmt::Addr, false}, {"info", W, Fmt::Word, false})
FIELDS(kPlci, {"plci", D, Fmt::Addr, false})
FIELDS(kConnectReq, {"controller", D, Fmt::Addr, false}, {"cip", W, Fmt::Dec, false},
       {"called", S, Fmt::Called, false}, {"calling", S, Fmt::Calling, false},
       {"called-sub", S, Fmt::Bytes, false}, {"calling-sub", S, Fmt::Bytes, false},
       {"b-protocol", S, Fmt::Bytes, false}, {"bc", S, Fmt::Bytes, false},
       {"llc", S, Fmt::Bytes, false}, {"hlc", S, Fmt::Bytes, false},
       {"add-info", S, Fmt::Bytes, false})
FIELDS(kConnectInd, {"plci", D, Fmt::Addr, false}, {"cip", W, Fmt::Dec, false},
       {"called", S, Fmt::Called, false}, {"calling", S, Fmt::Calling, false},
       {"called-sub", S, Fmt::Bytes, false}, {"calling-sub", S, Fmt::Bytes, false},
       {"bc", S, Fmt::Bytes, false}, {"llc", S, Fmt::Bytes, false},
       {"hlc", S, Fmt::Bytes, false}, {"add-info", S, Fmt::Bytes, false})
FIELDS(kConnectResp, {"plci", D, Fmt::Addr, false}, {"reject", W, Fmt::Dec, false},
       {"b-protocol", S, Fmt::Bytes, false}, {"connected", S, Fmt::Calling, false},
       {"connected-sub", S, Fmt::Bytes, false}, {"llc", S, Fmt::Bytes, false},
       {"add-info", S, Fmt::Bytes, false})
FIELDS(kConnectActiveInd, {"plci", D, Fmt::Addr, false}, {"connected", S, Fmt::Calling, false},
       {"connected-sub", S, Fmt::Bytes, false}, {"llc", S, Fmt::Bytes, false})
FIELDS(kDisconnectInd, {"plci", D, Fmt::Addr, false}, {"reason", W, Fmt::Word, false})
FIELDS(kListenReq, {"controller", D, Fmt::Addr, false}, {"info-mask", D, Fmt::Mask, false},
       {"cip-mask", D, Fmt::Mask, false}, {"cip-mask2", D, Fmt::Mask, false},
       {"calling", S, Fmt::Calling, false}, {"calling-sub", S, Fmt::Bytes, false})
FIELDS(kListenConf, {"controller", D, Fmt::Addr, false}, {"info", W, Fmt::Word, false})
FIELDS(kInfoReq, {"plci", D, Fmt::Addr, false}, {"called", S, Fmt::Called, false},
       {"add-info", S, Fmt::Bytes, false})
FIELDS(kInfoInd, {"plci", D, Fmt::Addr, false}, {"info-number", W, Fmt::Word, false},
       {"info-element", S, Fmt::Bytes, false})
FIELDS(kSelectBReq, {"plci", D, Fmt::Addr, false}, {"b-protocol", S, Fmt::Bytes, false})
FIELDS(kFacilityReq, {"address", D, Fmt::Addr, false}, {"selector", W, Fmt::Dec, false},
       {"facility", S, Fmt::Bytes, false})
FIELDS(kFacilityConf, {"address", D, Fmt::Addr, false}, {"info", W, Fmt::Word, false},
       {"selector", W, Fmt::Dec, false}, {"facility", S, Fmt::Bytes, false})
FIELDS(kPlciNcpi, {"plci", D, Fmt::Addr, false}, {"ncpi", S, Fmt::Bytes, false})
FIELDS(kNcciInfo, {"ncci", D, Fmt::Addr, false}, {"info", W, Fmt::Word, false})
FIELDS(kNcciNcpi, {"ncci", D, Fmt::Addr, false}, {"ncpi", S, Fmt::Bytes, false})
FIELDS(kConnectB3Resp, {"ncci", D, Fmt::Addr, false}, {"reject", W, Fmt::Dec, false},
       {"ncpi", S, Fmt::Bytes, false})
FIELDS(kNcci, {"ncci", D, Fmt::Addr, false})
FIELDS(kDisconnectB3Ind, {"ncci", D, Fmt::Addr, false}, {"reason-b3", W, Fmt::Word, false},
       {"ncpi", S, Fmt::Bytes, false})
// Data is the 32-bit pointer; Data64 follows in 64-bit environments (Data is then 0).
FIELDS(kDataB3Fields, {"ncci", D, Fmt::Addr, false}, {"data", D, Fmt::Addr, false},
       {"data-length", W, Fmt::Dec, false}, {"data-handle", W, Fmt::Dec, false},
       {"flags", W, Fmt::Word, false}, {"data64", Q, Fmt::Addr, true})
FIELDS(kDataB3Conf, {"ncci", D, Fmt::Addr, false}, {"data-handle", W, Fmt::Dec, false},
       {"info", W, Fmt::Word, false})
FIELDS(kDataB3Resp, {"ncci", D, Fmt::Addr, false}, {"data-handle", W, Fmt::Dec, false})
// Manufacturer messages: only the controller is fixed; the rest is the maker's own.
FIELDS(kManufacturerFields, {"controller", D, Fmt::Addr, false}, {"manu-id", D, Fmt::Mask, true},
       {"manu-data", R, Fmt::Bytes, true})
#undef FIELDS

#define MSG(cmd, sub, name, fields) \
  MessageDesc{cmd, sub, name, fields, sizeof(fields) / sizeof(fields[0])}
const MessageDesc kTable[] = {
    MSG(kAlert, kReq, "ALERT_REQ", kPlciAdd),
    MSG(kAlert, kConf, "ALERT_CONF", kPlciInfo),
    MSG(kConnect, kReq, "CONNECT_REQ", kConnectReq),
    MSG(kConnect, kConf, "CONNECT_CONF", kPlciInfo),
    MSG(kConnect, kInd, "CONNECT_IND", kConnectInd),
    MSG(kConnect, kResp, "CONNECT_RESP", kConnectResp),
    MSG(kConnectActive, kInd, "CONNECT_ACTIVE_IND", kConnectActiveInd),
    MSG(kConnectActive, kResp, "CONNECT_ACTIVE_RESP", kPlci),
    MSG(kDisconnect, kReq, "DISCONNECT_REQ", kPlciAdd),
    MSG(kDisconnect, kConf, "DISCONNECT_CONF", kPlciInfo),
    MSG(kDisconnect, kInd, "DISCONNECT_IND", kDisconnectInd),
    MSG(kDisconnect, kResp, "DISCONNECT_RESP", kPlci),
    MSG(kListen, kReq, "LISTEN_REQ", kListenReq),
    MSG(kListen, kConf, "LISTEN_CONF", kListenConf),
    MSG(kInfo, kReq, "INFO_REQ", kInfoReq),
    MSG(kInfo, kConf, "INFO_CONF", kPlciInfo),
    MSG(kInfo, kInd, "INFO_IND", kInfoInd),
    MSG(kInfo, kResp, "INFO_RESP", kPlci),
    MSG(kSelectBProtocol, kReq, "SELECT_B_PROTOCOL_REQ", kSelectBReq),
    MSG(kSelectBProtocol, kConf, "SELECT_B_PROTOCOL_CONF", kPlciInfo),
    MSG(kFacility, kReq, "FACILITY_REQ", kFacilityReq),
    MSG(kFacility, kConf, "FACILITY_CONF", kFacilityConf),
    MSG(kFacility, kInd, "FACILITY_IND", kFacilityReq),
    MSG(kFacility, kResp, "FACILITY_RESP", kFacilityReq),
    MSG(kConnectB3, kReq, "CONNECT_B3_REQ", kPlciNcpi),
    MSG(kConnectB3, kConf, "CONNECT_B3_CONF", kNcciInfo),
    MSG(kConnectB3, kInd, "CONNECT_B3_IND", kNcciNcpi),
    MSG(kConnectB3, kResp, "CONNECT_B3_RESP", kConnectB3Resp),
    MSG(kConnectB3Active, kInd, "CONNECT_B3_ACTIVE_IND", kNcciNcpi),
    MSG(kConnectB3Active, kResp, "CONNECT_B3_ACTIVE_RESP", kNcci),
    MSG(kDisconnectB3, kReq, "DISCONNECT_B3_REQ", kNcciNcpi),
    MSG(kDisconnectB3, kConf, "DISCONNECT_B3_CONF", kNcciInfo),
    MSG(kDisconnectB3, kInd, "DISCONNECT_B3_IND", kDisconnectB3Ind),
    MSG(kDisconnectB3, kResp, "DISCONNECT_B3_RESP", kNcci),
    MSG(kDataB3, kReq, "DATA_B3_REQ", kDataB3Fields),
    MSG(kDataB3, kConf, "DATA_B3_CONF", kDataB3Conf),
    MSG(kDataB3, kInd, "DATA_B3_IND", kDataB3Fields),
    MSG(kDataB3, kResp, "DATA_B3_RESP", kDataB3Resp),
    MSG(kResetB3, kReq, "RESET_B3_REQ", kNcciNcpi),
    MSG(kResetB3, kConf, "RESET_B3_CONF", kNcciInfo),
    MSG(kResetB3, kInd, "RESET_B3_IND", kNcciNcpi),
    MSG(kResetB3, kResp, "RESET_B3_RESP", kNcci),
    MSG(kConnectB3T90Active, kInd, "CONNECT_B3_T90_ACTIVE_IND", kNcciNcpi),
    MSG(kConnectB3T90Active, kResp, "CONNECT_B3_T90_ACTIVE_RESP", kNcci),
    MSG(kManufacturer, kReq, "MANUFACTURER_REQ", kManufacturerFields),
    MSG(kManufacturer, kConf, "MANUFACTURER_CONF", kManufacturerFields),
    MSG(kManufacturer, kInd, "MANUFACTURER_IND", kManufacturerFields),
    MSG(kManufacturer, kResp, "MANUFACTURER_RESP", kManufacturerFields),
};
#undef MSG

// Gives 0 for Struct and Rest, whose size depends on the data; Decode and Encode branch on those
// two kinds before they ask here.
size_t FixedSize(Kind kind) {
  switch (kind) {
    case Kind::U16: return 2;
    case Kind::U32: return 4;
    case Kind::U64: return 8;
    default: return 0;
  }
}

// Number octets as log text: digits as they are, anything unusual as \xNN.
std::string Digits(const uint8_t* p, size_t n) {
  std::string s;
  for (size_t i = 0; i < n; ++i) {
    uint8_t c = p[i];
    // Blanks, '=', quotes and backslashes are escaped so that a number stays one unbroken value in
    // a key=value line: the octets "12 3" come out as 12\x203.
    if (c > 0x20 && c < 0x7F && c != '=' && c != '"' && c != '\\') {
      s += static_cast<char>(c);
    } else {
      char b[8];
      std::snprintf(b, sizeof b, "\\x%02X", c);
      s += b;
    }
  }
  // A dash stands for no digits, so the key is never left without a value.
  return s.empty() ? "-" : s;
}

std::string Hex8(uint8_t v) {
  char b[8];
  std::snprintf(b, sizeof b, "0x%02X", v);
  return b;
}

}  // namespace

// Returns the first entry that matches both bytes, or null. The pointer leads into the static
// table, so it can be kept and must not be freed.
const MessageDesc* FindMessage(uint8_t command, uint8_t subcommand) {
  for (const MessageDesc& d : kTable)
    if (d.command == command && d.subcommand == subcommand) return &d;
  return nullptr;
}

// The list is built on the first call and kept for the life of the program, in table order. Its
// pointers are the same ones FindMessage returns.
const std::vector<const MessageDesc*>& AllMessages() {
  static const std::vector<const MessageDesc*> all = [] {
    std::vector<const MessageDesc*> v;
    for (const MessageDesc& d : kTable) v.push_back(&d);
    return v;
  }();
  return all;
}

// An unknown pair is written as its two hex bytes without a blank, so that it still reads as one
// value after "name=" in Describe.
std::string MessageName(uint8_t command, uint8_t subcommand) {
  if (const MessageDesc* d = FindMessage(command, subcommand)) return d->name;
  char b[32];
  std::snprintf(b, sizeof b, "?(0x%02X,0x%02X)", command, subcommand);
  return b;
}

// Required fields start as present and optional ones as absent; setting an optional field later
// switches it on. For an unknown pair desc is null and no values are created, so the setters have
// no effect and Encode writes the bare header.
Message Message::Make(uint8_t command, uint8_t subcommand) {
  Message m;
  m.command = command;
  m.subcommand = subcommand;
  m.desc = FindMessage(command, subcommand);
  if (m.desc) {
    m.values.resize(m.desc->count);
    for (size_t i = 0; i < m.desc->count; ++i) m.values[i].present = !m.desc->fields[i].optional;
  }
  return m;
}

// Compares names one by one and gives -1 for a name this message does not have, or when there is
// no desc. The accessors below rely on that -1 instead of failing.
int Message::Index(const char* field) const {
  if (!desc) return -1;
  for (size_t i = 0; i < desc->count && i < values.size(); ++i)
    if (std::strcmp(desc->fields[i].name, field) == 0) return static_cast<int>(i);
  return -1;
}

bool Message::Has(const char* field) const {
  int i = Index(field);
  return i >= 0 && values[i].present;
}

// An absent or unknown field reads as 0, the same as a field that really holds 0; use Has where
// the difference matters.
uint64_t Message::Num(const char* field) const {
  int i = Index(field);
  return i >= 0 && values[i].present ? values[i].number : 0;
}

const std::vector<uint8_t>& Message::Bytes(const char* field) const {
  // The result is a reference, so the absent case needs an object that outlives the call; this
  // shared empty vector is it.
  static const std::vector<uint8_t> empty;
  int i = Index(field);
  return i >= 0 && values[i].present ? values[i].bytes : empty;
}

// The value is not checked against the width of the field. Encode later writes only the low bytes:
// 0x12345 in the 16-bit "cip" goes out as 45 23. An unknown name is ignored silently.
void Message::SetNum(const char* field, uint64_t value) {
  int i = Index(field);
  if (i < 0) return;
  values[i].present = true;
  values[i].number = value;
}

// Takes the contents only, without a length prefix; Encode adds that for a Struct.
void Message::SetBytes(const char* field, std::vector<uint8_t> bytes) {
  int i = Index(field);
  if (i < 0) return;
  values[i].present = true;
  values[i].bytes = std::move(bytes);
}

const char* DecodeStatusText(DecodeStatus status) {
  switch (status) {
    case DecodeStatus::Ok: return "ok";
    case DecodeStatus::TooShort: return "shorter than the 8-byte header";
    case DecodeStatus::LengthPastData: return "length field past the data";
    case DecodeStatus::UnknownMessage: return "unknown command or subcommand";
    case DecodeStatus::Truncated: return "parameter missing or cut off";
    case DecodeStatus::StructOverrun: return "struct runs past the end of the message";
  }
  return "?";
}

// On success the field pointer in the result is null; for a faulty parameter it is the field's
// name from the static table. Once the header has been accepted, out keeps its application id,
// command and number even if a later step fails, so the caller can still say which message was
// bad.
DecodeResult Decode(const uint8_t* data, size_t size, Message& out) {
  out = Message();
  // The buffer must be known to hold 8 bytes before the length field is read from it.
  if (!data || size < 8) return {DecodeStatus::TooShort, nullptr};
  const size_t len = Rd16(data);
  if (len < 8) return {DecodeStatus::TooShort, nullptr};
  // From here on len, not size, is the limit. With a length field of 12 in a 20-byte buffer, the
  // last 8 bytes are not looked at.
  if (len > size) return {DecodeStatus::LengthPastData, nullptr};
  out.appId = Rd16(data + 2);
  out.command = data[4];
  out.subcommand = data[5];
  out.number = Rd16(data + 6);
  const MessageDesc* desc = FindMessage(out.command, out.subcommand);
  if (!desc) return {DecodeStatus::UnknownMessage, nullptr};
  // Parameters are collected in a separate message and moved to out only at the end, so a failure
  // never hands back half-filled values.
  Message m = Message::Make(out.command, out.subcommand);
  m.appId = out.appId;
  m.number = out.number;
  size_t pos = 8;
  for (size_t i = 0; i < desc->count; ++i) {
    const FieldDesc& f = desc->fields[i];
    Value& v = m.values[i];
    // An optional field is absent only if the message ends exactly before it. A single byte left
    // over for a 4-byte field is reported as Truncated instead.
    if (pos == len && f.optional) {
      v.present = false;
      continue;
    }
    v.present = true;
    if (f.kind == Kind::Struct) {
      if (pos + 1 > len) return {DecodeStatus::Truncated, f.name};
      size_t n = data[pos];
      size_t head = 1;
      // A length byte of 0xFF announces a 16-bit length in the next two bytes, low byte first: FF
      // 2C 01 means 300 bytes of contents, and pos moves on by 303.
      if (n == 0xFF) {
        if (pos + 3 > len) return {DecodeStatus::StructOverrun, f.name};
        n = Rd16(data + pos + 1);
        head = 3;
      }
      if (pos + head + n > len) return {DecodeStatus::StructOverrun, f.name};
      v.bytes.assign(data + pos + head, data + pos + head + n);
      pos += head + n;
    } else if (f.kind == Kind::Rest) {
      v.bytes.assign(data + pos, data + len);
      pos = len;
    } else {
      size_t n = FixedSize(f.kind);
      if (pos + n > len) return {DecodeStatus::Truncated, f.name};
      uint64_t x = 0;
      // Puts the number together low byte first, whatever the byte order of the host: 34 12 gives
      // 0x1234.
      for (size_t b = 0; b < n; ++b) x |= static_cast<uint64_t>(data[pos + b]) << (8 * b);
      v.number = x;
      pos += n;
    }
  }
  // Bytes inside the declared length but after the last known parameter are counted, not treated
  // as an error; Describe shows the count.
  m.extra = len - pos;
  out = std::move(m);
  return {DecodeStatus::Ok, nullptr};
}

std::vector<uint8_t> Encode(const Message& message) {
  // Reserves the header, which is filled in last because the total length is known only after the
  // parameters.
  std::vector<uint8_t> out(8, 0);
  if (message.desc) {
    for (size_t i = 0; i < message.desc->count && i < message.values.size(); ++i) {
      const FieldDesc& f = message.desc->fields[i];
      const Value& v = message.values[i];
      if (!v.present) break;  // optional parameters end the message
      if (f.kind == Kind::Struct) {
        size_t n = v.bytes.size() > 0xFFFF ? 0xFFFF : v.bytes.size();
        // 255 itself needs the long form, since 0xFF is the escape mark: 254 bytes get the prefix
        // FE, 255 bytes get FF FF 00.
        if (n < 0xFF) {
          out.push_back(static_cast<uint8_t>(n));
        } else {
          out.push_back(0xFF);
          out.push_back(static_cast<uint8_t>(n));
          out.push_back(static_cast<uint8_t>(n >> 8));
        }
        out.insert(out.end(), v.bytes.begin(), v.bytes.begin() + n);
      } else if (f.kind == Kind::Rest) {
        out.insert(out.end(), v.bytes.begin(), v.bytes.end());
      } else {
        for (size_t b = 0; b < FixedSize(f.kind); ++b)
          out.push_back(static_cast<uint8_t>(v.number >> (8 * b)));
      }
    }
  }
  Wr16(&out[0], static_cast<uint16_t>(out.size()));
  Wr16(&out[2], message.appId);
  out[4] = message.command;
  out[5] = message.subcommand;
  Wr16(&out[6], message.number);
  return out;
}

// Absent fields are left out, while present but empty ones show as "-". LoadBench.cpp searches its
// log for text of this shape, such as "LISTEN_CONF num=1" and the keys plci and calling, so key
// names and their order matter beyond this function.
std::string Describe(const Message& message) {
  std::string s = "name=" + MessageName(message.command, message.subcommand);
  s += " num=" + std::to_string(message.number);
  if (!message.desc) return s;
  char b[64];
  for (size_t i = 0; i < message.desc->count && i < message.values.size(); ++i) {
    const FieldDesc& f = message.desc->fields[i];
    const Value& v = message.values[i];
    if (!v.present) continue;
    std::string name = f.name;
    switch (f.fmt) {
      case Fmt::Dec:
        s += " " + name + "=" + std::to_string(v.number);
        break;
      case Fmt::Addr:
        // Printed through 64 bits because data64 uses this format too.
        std::snprintf(b, sizeof b, "0x%llX", static_cast<unsigned long long>(v.number));
        s += " " + name + "=" + b;
        break;
      case Fmt::Word:
        std::snprintf(b, sizeof b, "0x%04X", static_cast<unsigned>(v.number));
        s += " " + name + "=" + b;
        break;
      case Fmt::Mask:
        std::snprintf(b, sizeof b, "0x%08X", static_cast<unsigned>(v.number));
        s += " " + name + "=" + b;
        break;
      case Fmt::Called:
        if (v.bytes.empty()) {
          s += " " + name + "=-";
        } else {
          // The first octet is the number type and the digits follow it: 80 31 32 gives called=12
          // called-type=0x80. The empty case is handled above because bytes[0] would not exist.
          s += " " + name + "=" + Digits(v.bytes.data() + 1, v.bytes.size() - 1);
          s += " " + name + "-type=" + Hex8(v.bytes[0]);
        }
        break;
      case Fmt::Calling:
        if (v.bytes.empty()) {
          s += " " + name + "=-";
        } else {
          // A calling number has two octets before its digits: 00 80 34 gives calling=4,
          // calling-type=0x00 and calling-pi=0x80. With a single octet only the type is shown, and
          // the digits become "-".
          size_t skip = v.bytes.size() >= 2 ? 2 : 1;
          s += " " + name + "=" + Digits(v.bytes.data() + skip, v.bytes.size() - skip);
          s += " " + name + "-type=" + Hex8(v.bytes[0]);
          if (v.bytes.size() >= 2) s += " " + name + "-pi=" + Hex8(v.bytes[1]);
        }
        break;
      case Fmt::Bytes:
        s += " " + name + "=" + (v.bytes.empty() ? std::string("-") : ToHex(v.bytes));
        break;
    }
  }
  if (message.extra) s += " extra=" + std::to_string(message.extra);
  return s;
}

std::string ToHex(const uint8_t* data, size_t size) {
  static const char digits[] = "0123456789ABCDEF";
  std::string s;
  s.reserve(size * 2);
  for (size_t i = 0; i < size; ++i) {
    s += digits[data[i] >> 4];
    s += digits[data[i] & 15];
  }
  return s;
}

// Accepts upper and lower case, one leading 0x, and blanks, tabs or colons between bytes. Empty
// text, or "0x" alone, succeeds with no bytes. On failure out may still hold the bytes read so
// far, so check the result first.
bool FromHex(const std::string& text, std::vector<uint8_t>& out) {
  out.clear();
  size_t i = 0;
  if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) i = 2;
  // Holds the first digit of a pair until the second arrives, -1 meaning none is waiting. For "1a"
  // it is 1, and then 1 * 16 + 10 = 26 is stored. Separators are accepted only while it is -1, so
  // "12 34" passes and "1 2" fails.
  int high = -1;
  for (; i < text.size(); ++i) {
    char c = text[i];
    int d;
    if (c >= '0' && c <= '9') d = c - '0';
    else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
    else if ((c == ' ' || c == ':' || c == '\t') && high < 0) continue;
    else return false;
    if (high < 0) {
      high = d;
    } else {
      out.push_back(static_cast<uint8_t>(high * 16 + d));
      high = -1;
    }
  }
  // A digit still waiting means an odd number of digits, which is refused.
  return high < 0;
}

}  // namespace capisim
