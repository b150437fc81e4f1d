// Shared pieces of the link tests: a builder for driver messages, a link that records its
// virtual operations, and a fixture with a scripted driver, one registered access and a
// trace file.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include "capi/CAPIAccess.h"
#include "capi/TraceLog.h"
#include "link/ISDNLink.h"
#include "unit/link/ScriptedCapi.h"
#include "util/Clock.h"

using Bytes = std::vector<std::uint8_t>;

// A message as the driver delivers it (CAPI 2.0 codes: 0x81 conf, 0x82 ind, INFO 0x08).
class Msg {
 public:
  // The two length bytes start as zero and are filled in by Build. Every multi-byte value is
  // written low byte first, and the default appId 1 equals the first id that ScriptedCapi hands
  // out.
  Msg(std::uint8_t command, std::uint8_t subcommand, std::uint16_t number = 0x0123,
      std::uint16_t appId = 1) {
    b_ = {0, 0, (std::uint8_t)appId, (std::uint8_t)(appId >> 8), command, subcommand,
          (std::uint8_t)number, (std::uint8_t)(number >> 8)};
  }
  Msg& d(std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b_.push_back((std::uint8_t)(v >> (8 * i)));
    return *this;
  }
  // Low half first, so the eight bytes as a whole are little-endian too.
  Msg& q(std::uint64_t v) {
    d((std::uint32_t)v);
    return d((std::uint32_t)(v >> 32));
  }
  Msg& w(std::uint16_t v) {
    b_.push_back((std::uint8_t)v);
    b_.push_back((std::uint8_t)(v >> 8));
    return *this;
  }
  // The length octet counts the content only, not itself. Content must stay below 255 bytes,
  // because CAPI uses 0xFF there to announce a 16-bit length.
  Msg& s(std::initializer_list<std::uint8_t> content) {
    b_.push_back((std::uint8_t)content.size());
    b_.insert(b_.end(), content);
    return *this;
  }
  // A struct: a type octet (or two) followed by text digits.
  Msg& s(std::initializer_list<std::uint8_t> octets, const std::string& text) {
    // For example s({0x21, 0x83}, "0451") appends 06 21 83 30 34 35 31.
    b_.push_back((std::uint8_t)(octets.size() + text.size()));
    b_.insert(b_.end(), octets);
    b_.insert(b_.end(), text.begin(), text.end());
    return *this;
  }
  // No length octet is added, which lets a test write a struct whose stated length does not fit
  // its content.
  Msg& raw(std::initializer_list<std::uint8_t> bytes) {
    b_.insert(b_.end(), bytes);
    return *this;
  }
  // One zero byte is a struct of length 0, so n counts empty structs.
  Msg& empty(int n = 1) {
    for (int i = 0; i < n; ++i) b_.push_back(0);
    return *this;
  }
  // Sets the length field to the bytes so far (or to a given value).
  Bytes Build(int length = -1) const {
    // Works on a copy, so the builder can be extended and built again afterwards.
    Bytes b = b_;
    std::uint16_t l = (std::uint16_t)(length < 0 ? b.size() : length);
    b[0] = (std::uint8_t)l;
    b[1] = (std::uint8_t)(l >> 8);
    return b;
  }

 private:
  Bytes b_;
};

// Gives "0C 00 01" style text, the form in which tests state expected messages. The buffer just
// holds a blank, two digits and the closing zero.
inline std::string Hex(const Bytes& b) {
  std::string out;
  char buf[4];
  for (std::size_t i = 0; i < b.size(); ++i) {
    std::snprintf(buf, sizeof buf, i ? " %02X" : "%02X", b[i]);
    out += buf;
  }
  return out;
}

// CONNECT_IND with the usual empty structs after the two numbers.
inline Bytes ConnectInd(std::uint32_t plci, std::uint16_t cip, const Bytes& called,
                        const Bytes& calling, std::uint16_t number = 0x0123) {
  Msg m(0x02, 0x82, number);
  m.d(plci).w(cip);
  // The length set by Build covers only the first 14 bytes (8 header, 4 plci, 2 cip), so it is
  // written again once the structs are appended.
  Bytes b = m.Build();
  b.insert(b.end(), called.begin(), called.end());
  b.insert(b.end(), calling.begin(), calling.end());
  b.insert(b.end(), 6, 0);
  b[0] = (std::uint8_t)b.size();
  b[1] = (std::uint8_t)(b.size() >> 8);
  return b;
}

// Unlike Msg::s this gives a free-standing struct with its length octet, ready to pass to
// ConnectInd: Struct({0x81}, "5") is 02 81 35.
inline Bytes Struct(std::initializer_list<std::uint8_t> octets, const std::string& digits) {
  Bytes b{(std::uint8_t)(octets.size() + digits.size())};
  b.insert(b.end(), octets);
  b.insert(b.end(), digits.begin(), digits.end());
  return b;
}

// Every override appends to the one events vector, so a test can check the order of different
// callbacks against each other. Arguments that need closer checks are kept in calls and received.
class RecordingLink : public ISDNLink {
 public:
  // The driver is not owned and is used only to count puts in DatenEmpfangen, so it may be left
  // out.
  RecordingLink(CAPIAccess* access, int controller = 0, ScriptedCapi* driver = nullptr)
      : ISDNLink(access, 0, controller), driver_(driver) {}

  int answer = 1;
  std::vector<std::string> events;
  struct Call {
    int si, addSi;
    std::string called, calling, type;
  };
  std::vector<Call> calls;
  std::vector<Bytes> received;
  // Runs inside AnkommenderRuf after the call is recorded but before answer is read, so a test can
  // act in mid-dispatch and still change the answer.
  std::function<void()> onIncoming;

  int AnkommenderRuf(std::uint8_t si, std::uint8_t addSi, char* called, char* calling,
                     const char* type) override {
    // The texts are copied into strings, so the record does not depend on the caller's buffers;
    // none of the pointers may be null.
    calls.push_back({si, addSi, called, calling, type});
    events.push_back("AnkommenderRuf");
    if (onIncoming) onIncoming();
    return answer;
  }
  int verbindungAktivResult = 0;
  int VerbindungAktiv(const char* number, const char* type) override {
    events.push_back(std::string("VerbindungAktiv ") + number + "|" + type);
    return verbindungAktivResult;
  }
  void VerbindungWurdeBeendet(std::uint16_t reason) override {
    events.push_back("VerbindungWurdeBeendet " + std::to_string(reason));
  }
  void ListenFehler(std::uint16_t info) override {
    events.push_back("ListenFehler " + std::to_string(info));
  }
  void ConnectFehler(std::uint16_t info) override {
    events.push_back("ConnectFehler " + std::to_string(info));
  }
  void InfoEinheiten(std::int32_t units) override {
    events.push_back("InfoEinheiten " + std::to_string(units));
  }
  void InfoGrund(std::uint8_t cause) override {
    events.push_back("InfoGrund " + std::to_string(cause));
  }
  void InfoDatumUhrzeit(const char* text) override {
    events.push_back(std::string("InfoDatumUhrzeit ") + text);
  }
  void InfoCaller(std::uint8_t value) override {
    events.push_back("InfoCaller " + std::to_string(value));
  }
  void DatenEmpfangen(const std::uint8_t* data, unsigned length) override {
    received.push_back(Bytes(data, data + length));
    // Notes how many messages had been put when the data arrived, which shows whether a response
    // went out before or after this callback. Without a driver the count reads 0.
    events.push_back("DatenEmpfangen puts=" + std::to_string(driver_ ? driver_->puts.size() : 0));
  }
  void NachDatenEmpfang() override { events.push_back("NachDatenEmpfang"); }
  void VerarbeiteDTMF(const char* digits) override {
    events.push_back(std::string("VerarbeiteDTMF ") + digits);
  }
  void B3Aktiv() override { events.push_back("B3Aktiv"); }
  void B3Beendet() override { events.push_back("B3Beendet"); }
  void NachVerarbeitung() override { events.push_back("NachVerarbeitung"); }
  void ManufacturerDaten(const std::uint8_t* data, int length) override {
    events.push_back("ManufacturerDaten " + Hex(Bytes(data, data + length)));
  }

 private:
  ScriptedCapi* driver_;
};

class LinkTest : public ::testing::Test {
 protected:
  // The driver member is constructed before SetUp runs, so the scripted library is already
  // installed when the access is created.
  void SetUp() override {
    SetClock(Ticks, nullptr);
    tracePath_ = ::testing::TempDir() + "link_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".trc";
    // A parameterized test's name contains a slash, which would point into a directory that does
    // not exist. The loop starts behind the temp directory so that its own separators survive.
    for (std::size_t i = ::testing::TempDir().size(); i < tracePath_.size(); ++i)
      if (tracePath_[i] == '/') tracePath_[i] = '_';
    std::remove(tracePath_.c_str());
    access = new CAPIAccess(1, 3, 2048, nullptr);
  }
  // Links are locals of the test body and are gone by now. The driver is destroyed only after
  // TearDown, so it is still installed while the access is deleted.
  void TearDown() override {
    delete access;
    delete trace;
    std::remove(tracePath_.c_str());
    SetClock(nullptr, nullptr);
  }
  // Time stands still at 0, which keeps results independent of how fast a test runs.
  static std::uint32_t Ticks() { return 0; }

  TraceLog* OpenTrace() {
    // Created on first use; later calls return the same log, which TearDown deletes.
    if (!trace) trace = new TraceLog(tracePath_.c_str());
    return trace;
  }
  std::string TraceText() {
    // Opened anew on each call, in binary mode so that line ends are compared as written. A file
    // that is not there gives an empty text.
    std::ifstream in(tracePath_, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  bool TraceHas(const std::string& text) { return TraceText().find(text) != std::string::npos; }

  // Queues a message for the access and runs one fetch.
  void Deliver(const Bytes& message) {
    // The id must be that of the access, since the driver hands a message only to the application
    // it was queued for.
    driver.Queue(access->ApplicationId(), message);
    ISDNLinkBase::GetAndDisp();
  }
  // LastPut needs at least one put, so none at all is turned into an empty string.
  std::string LastPutHex() { return driver.puts.empty() ? "" : Hex(driver.LastPut()); }

  ScriptedCapi driver;
  CAPIAccess* access = nullptr;
  TraceLog* trace = nullptr;
  std::string tracePath_;
};
