/*
 * Turns the raw bytes of one CAPI message into named values, and builds such messages for the
 * tests to send. ReadCapi reads the eight header bytes itself, picks the parameter list by command
 * and subcommand, and lets a Cursor take the parameters in wire order and store them in the
 * CapiMsg. The first failure sticks and turns later reads into no-ops, so the parameter lists need
 * no checks between calls. CapiBytes works the other way: it appends fields in call order, and
 * Done fills in the length.
 */
#include "StandardDecoder.h"

#include <cstdio>

namespace {

// Keeps a bare pointer to the bytes and a reference to the result, so both must outlive it. pos_
// starts just past the header and moves after a successful read; a failed read leaves it where it
// was.
class Cursor {
 public:
  Cursor(const uint8_t* p, size_t len, CapiMsg& m) : p_(p), len_(len), m_(m) {}

  void Word(const char* key) { Int(key, 2); }
  void Dword(const char* key) { Int(key, 4); }
  void Qword(const char* key) { Int(key, 8); }

  // A length byte below 0xFF is followed directly by the contents; 0xFF says that the next two
  // bytes hold the length. The bytes 03 41 42 43 store three bytes and move pos_ by 4.
  void Struct(const char* key) {
    if (!Need(1, key)) return;
    size_t n = p_[pos_];
    size_t head = 1;
    if (n == 0xFF) {
      if (!Need(3, key)) return;
      n = p_[pos_ + 1] | (p_[pos_ + 2] << 8);
      head = 3;
      // Once this has failed, the Need below returns false, so nothing is stored.
      if (n < 0xFF) Fail(std::string(key) + ": long form for a short struct");
    }
    if (!Need(head + n, key)) return;
    m_.s[key].assign(p_ + pos_ + head, p_ + pos_ + head + n);
    pos_ += head + n;
  }

  // Called party number: octet 3 (extension bit set, nothing follows it), then digits.
  void CalledNumber(const char* key) {
    Struct(key);
    // After a failed Struct this creates an empty entry, which the octet checks then pass over.
    const std::vector<uint8_t>& v = m_.s[key];
    if (!v.empty() && !(v[0] & 0x80)) Fail(std::string(key) + ": octet 3 without extension bit");
  }

  // Calling or connected number: octet 3 (extension bit clear), octet 3a (set), digits.
  void CallingNumber(const char* key) {
    Struct(key);
    const std::vector<uint8_t>& v = m_.s[key];
    if (v.empty()) return;
    if (v.size() < 2) Fail(std::string(key) + ": octet 3a missing");
    else if (v[0] & 0x80) Fail(std::string(key) + ": octet 3 announces no octet 3a");
    else if (!(v[1] & 0x80)) Fail(std::string(key) + ": octet 3a without extension bit");
  }

  bool AtEnd() const { return pos_ == len_; }
  bool Failed() const { return failed_; }

  void End() {
    if (!failed_ && pos_ != len_) {
      char b[80];
      std::snprintf(b, sizeof b, "%u bytes after the last parameter", unsigned(len_ - pos_));
      Fail(b);
    }
  }

  void Fail(const std::string& why) {
    // Keeps the first reason, since the following ones may just be its consequences.
    if (!failed_) m_.error = why;
    failed_ = true;
  }

 private:
  bool Need(size_t n, const char* key) {
    if (failed_) return false;
    if (pos_ + n > len_) {
      Fail(std::string(key) + " runs past the end");
      return false;
    }
    return true;
  }

  void Int(const char* key, size_t n) {
    if (!Need(n, key)) return;
    uint64_t v = 0;
    // Low byte first: 34 12 gives 0x1234.
    for (size_t i = 0; i < n; ++i) v |= uint64_t(p_[pos_ + i]) << (8 * i);
    m_.n[key] = v;
    pos_ += n;
  }

  const uint8_t* p_;
  size_t len_;
  size_t pos_ = 8;
  CapiMsg& m_;
  bool failed_ = false;
};

}  // namespace

CapiMsg ReadCapi(const uint8_t* p) {
  CapiMsg m;
  if (!p) {
    m.error = "no message";
    return m;
  }
  // The length comes from the message itself, so the caller must pass memory that is readable for
  // that many bytes.
  m.length = uint16_t(p[0] | (p[1] << 8));
  if (m.length < 8) {
    m.error = "length below the header";
    return m;
  }
  m.app = uint16_t(p[2] | (p[3] << 8));
  m.command = p[4];
  m.subcommand = p[5];
  m.number = uint16_t(p[6] | (p[7] << 8));
  Cursor c(p, m.length, m);
  // Command 0x02 with subcommand 0x82 selects 0x0282.
  switch ((m.command << 8) | m.subcommand) {
    case 0x0181: m.name = "ALERT_CONF"; c.Dword("plci"); c.Word("info"); break;
    case 0x0281: m.name = "CONNECT_CONF"; c.Dword("plci"); c.Word("info"); break;
    case 0x0282:
      m.name = "CONNECT_IND";
      c.Dword("plci"); c.Word("cip"); c.CalledNumber("called"); c.CallingNumber("calling");
      c.Struct("called-sub"); c.Struct("calling-sub"); c.Struct("bc"); c.Struct("llc");
      c.Struct("hlc"); c.Struct("add-info");
      break;
    case 0x0382:
      m.name = "CONNECT_ACTIVE_IND";
      c.Dword("plci"); c.CallingNumber("connected"); c.Struct("connected-sub"); c.Struct("llc");
      break;
    case 0x0481: m.name = "DISCONNECT_CONF"; c.Dword("plci"); c.Word("info"); break;
    case 0x0482: m.name = "DISCONNECT_IND"; c.Dword("plci"); c.Word("reason"); break;
    case 0x0581: m.name = "LISTEN_CONF"; c.Dword("controller"); c.Word("info"); break;
    case 0x0881: m.name = "INFO_CONF"; c.Dword("plci"); c.Word("info"); break;
    case 0x0882: m.name = "INFO_IND"; c.Dword("plci"); c.Word("info-number"); c.Struct("element"); break;
    case 0x4181: m.name = "SELECT_B_PROTOCOL_CONF"; c.Dword("plci"); c.Word("info"); break;
    case 0x8081:
      m.name = "FACILITY_CONF";
      c.Dword("address"); c.Word("info"); c.Word("selector"); c.Struct("parameter");
      break;
    case 0x8082: m.name = "FACILITY_IND"; c.Dword("address"); c.Word("selector"); c.Struct("parameter"); break;
    case 0x8281: m.name = "CONNECT_B3_CONF"; c.Dword("ncci"); c.Word("info"); break;
    case 0x8282: m.name = "CONNECT_B3_IND"; c.Dword("ncci"); c.Struct("ncpi"); break;
    case 0x8382: m.name = "CONNECT_B3_ACTIVE_IND"; c.Dword("ncci"); c.Struct("ncpi"); break;
    case 0x8481: m.name = "DISCONNECT_B3_CONF"; c.Dword("ncci"); c.Word("info"); break;
    case 0x8482: m.name = "DISCONNECT_B3_IND"; c.Dword("ncci"); c.Word("reason-b3"); c.Struct("ncpi"); break;
    case 0x8681: m.name = "DATA_B3_CONF"; c.Dword("ncci"); c.Word("handle"); c.Word("info"); break;
    case 0x8682:
      m.name = "DATA_B3_IND";
      c.Dword("ncci"); c.Dword("data"); c.Word("data-length"); c.Word("handle"); c.Word("flags");
      // Up to the flags the message has 8+4+4+2+2+2 = 22 bytes; with the 64-bit field it has 30.
      if (!c.AtEnd()) c.Qword("data64");  // 64-bit environments
      break;
    case 0x8781: m.name = "RESET_B3_CONF"; c.Dword("ncci"); c.Word("info"); break;
    case 0xFF81: case 0xFF82:
      m.name = m.subcommand == 0x81 ? "MANUFACTURER_CONF" : "MANUFACTURER_IND";
      c.Dword("controller");
      // What follows the controller is kept unparsed, so End is not asked. Below 12 bytes the
      // start is clamped to the end and the range is empty.
      m.s["rest"].assign(p + 12 > p + m.length ? p + m.length : p + 12, p + m.length);
      return m.length >= 12 ? (m.ok = true, m) : (m.error = "controller missing", m);
    default: {
      char b[64];
      std::snprintf(b, sizeof b, "not a driver-to-application message: %02X %02X", m.command, m.subcommand);
      m.error = b;
      return m;
    }
  }
  c.End();
  m.ok = !c.Failed();
  return m;
}

CapiBytes::CapiBytes(uint16_t app, uint8_t command, uint8_t subcommand, uint16_t number) {
  // The two leading zeros keep the place of the length until Done.
  b_ = {0, 0, uint8_t(app), uint8_t(app >> 8), command, subcommand, uint8_t(number), uint8_t(number >> 8)};
}

CapiBytes& CapiBytes::W(uint16_t v) {
  b_.push_back(uint8_t(v));
  b_.push_back(uint8_t(v >> 8));
  return *this;
}

CapiBytes& CapiBytes::D(uint32_t v) {
  for (int i = 0; i < 4; ++i) b_.push_back(uint8_t(v >> (8 * i)));
  return *this;
}

// Writes the one-byte length form, so contents must stay below 255 bytes.
CapiBytes& CapiBytes::S(const std::vector<uint8_t>& contents) {
  b_.push_back(uint8_t(contents.size()));
  b_.insert(b_.end(), contents.begin(), contents.end());
  return *this;
}

CapiBytes& CapiBytes::Raw(const std::vector<uint8_t>& bytes) {
  b_.insert(b_.end(), bytes.begin(), bytes.end());
  return *this;
}

// Patches a copy and leaves the builder as it was. A given length changes the two length bytes but
// not the amount of data returned.
std::vector<uint8_t> CapiBytes::Done(int length) const {
  std::vector<uint8_t> out = b_;
  size_t n = length < 0 ? out.size() : size_t(length);
  out[0] = uint8_t(n);
  out[1] = uint8_t(n >> 8);
  return out;
}
