// The simulated line's state machine: what applications receive for the answers they give,
// outgoing calls for the channel check, info masks, scripted commands, and bad input.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "CapiCodec.h"
#include "SimLine.h"

using namespace capisim;

namespace {

// Drives a simulated CAPI line from both sides and checks what comes back. Text commands play the
// network (a call, a hang-up, raw bytes), while encoded messages play the applications, which
// register, send requests, answer indications and fetch their queue with Get. The fixture's
// helpers form the path: Put stamps and encodes, Next or Drain fetches and decodes, Respond
// answers an indication. The tests move the clock with SetNow and let due work run with Tick. A
// second check goes through the log lines that the host collects.
struct FakeHost : LineHost {
  std::vector<std::string> log;
  int queued = 0;
  void WriteLog(const std::string& line) override { log.push_back(line); }
  void Queued(uint16_t) override { ++queued; }
  // The test itself is the application and shares the process, so an address found in a message is
  // a plain pointer from which n bytes are copied.
  bool ReadAppMemory(uint64_t address, size_t n, std::vector<uint8_t>& out) override {
    const uint8_t* p = reinterpret_cast<const uint8_t*>(static_cast<uintptr_t>(address));
    out.assign(p, p + n);
    return true;
  }
};

class LineTest : public ::testing::Test {
 protected:
  FakeHost host;
  // Has to stay below host: members are built in declaration order, and the line is handed the
  // host when it is constructed.
  Line line{host};
  // Number for the next request. The first LISTEN_REQ of a test therefore goes out as num=100,
  // which the log test expects.
  uint16_t number = 100;

  // The first 2048 is the message buffer in bytes, on which the full-queue test counts; the last
  // is the largest data block. Ids come out as 1, 2, 3 in order of registration, and log patterns
  // such as offered=1,3 depend on that.
  uint32_t Register() {
    uint32_t id = 0;
    EXPECT_EQ(line.Register(2048, 1, 3, 2048, &id), 0u);
    return id;
  }

  // Takes the message by value, so stamping it leaves the caller's copy alone and one request can
  // be sent several times, each time with a fresh number.
  uint32_t Put(uint32_t app, Message m) {
    m.appId = static_cast<uint16_t>(app);
    // A response must keep the number of the indication it answers, so only requests draw from the
    // counter.
    if (m.subcommand == kReq) m.number = number++;
    std::vector<uint8_t> b = Encode(m);
    return line.Put(app, b.data(), b.size());
  }

  // A listening application on controller 1 (every CIP unless a mask is given).
  uint32_t Listener(uint32_t cipMask = 0x1FFF03FF, uint32_t infoMask = 0x3F) {
    uint32_t app = Register();
    Message m = Message::Make(kListen, kReq);
    m.SetNum("controller", 1);
    m.SetNum("info-mask", infoMask);
    m.SetNum("cip-mask", cipMask);
    EXPECT_EQ(Put(app, m), 0u);
    // Fetches the confirmation here, so that a test starts with an empty queue and its first Next
    // sees the first real event.
    Message conf = Next(app);
    EXPECT_EQ(conf.desc->name, std::string("LISTEN_CONF"));
    EXPECT_EQ(conf.Num("info"), 0u);
    return app;
  }

  // Fails the test when nothing is waiting, but then still returns an undecoded message. EXPECT is
  // used because gtest's ASSERT macros need a function that returns void.
  Message Next(uint32_t app) {
    const uint8_t* p = nullptr;
    Message m;
    uint32_t r = line.Get(app, &p);
    EXPECT_EQ(r, 0u) << "no message for application " << app;
    if (r) return m;
    // The first two bytes of a CAPI message hold its total length, so they tell the decoder how
    // far to read.
    DecodeResult d = Decode(p, Rd16(p), m);
    EXPECT_TRUE(d.ok()) << DecodeStatusText(d.status);
    return m;
  }

  // The names of every waiting message, in order; each is answered as the program would.
  std::vector<std::string> Drain(uint32_t app, std::vector<Message>* all = nullptr) {
    // Reads until Get reports something other than 0 and sends nothing itself. A test that needs
    // an indication answered collects the messages through all and passes them to Respond.
    std::vector<std::string> names;
    const uint8_t* p;
    while (line.Get(app, &p) == 0) {
      Message m;
      EXPECT_TRUE(Decode(p, Rd16(p), m).ok());
      // A message without a descriptor still takes its place in the list, so a comparison of names
      // shows it.
      names.push_back(m.desc ? m.desc->name : "?");
      if (all) all->push_back(m);
    }
    return names;
  }

  // Builds the response that belongs to an indication. For a call, reject 0 accepts it, 1 ignores
  // it for this application alone, and higher values clear it for everyone.
  void Respond(uint32_t app, const Message& ind, uint16_t reject = 0) {
    Message r = Message::Make(ind.command, kResp);
    r.number = ind.number;
    // The first value is the address the message is about (controller, PLCI or NCCI), so copying
    // it by position works whatever the field is called.
    r.values[0].number = ind.values[0].number;
    if (ind.command == kConnect || ind.command == kConnectB3) r.SetNum("reject", reject);
    // The handle tells the line which data block the application has finished with.
    if (ind.command == kDataB3) r.SetNum("data-handle", ind.Num("data-handle"));
    if (ind.command == kFacility) r.SetNum("selector", ind.Num("selector"));
    // A result of 0 says that the line took the message, not that it fitted the state: a response
    // for an unknown PLCI also gets 0 and leaves only a log line.
    EXPECT_EQ(Put(app, r), 0u);
  }

  Message Request(uint8_t command, const char* field, uint64_t value) {
    Message m = Message::Make(command, kReq);
    m.SetNum(field, value);
    return m;
  }

  // Searches every line since the start of the test, so a match may stem from an earlier step. The
  // pattern is a regular expression, and ^ and $ stand for the ends of one log entry.
  bool Logged(const std::string& pattern) const {
    std::regex re(pattern);
    for (const std::string& l : host.log)
      if (std::regex_search(l, re)) return true;
    return false;
  }
};

using Names = std::vector<std::string>;

TEST_F(LineTest, IgnoredCallRingsOnUntilAnsweredElsewhere) {
  // The two are initialised from left to right, so a is application 1 and b is application 2.
  uint32_t a = Listener(), b = Listener();
  line.Command("call 0451123 5");
  Message ia = Next(a), ib = Next(b);
  ASSERT_EQ(ia.desc->name, std::string("CONNECT_IND"));
  EXPECT_NE(ia.Num("plci"), ib.Num("plci"));  // a PLCI per application
  EXPECT_EQ(ia.Num("plci") & 0xFF, 1u);        // controller 1 in the low byte
  EXPECT_EQ(ia.Num("cip"), 1u);
  // 0x21 is octet 3 (national number, ISDN plan) and 0x81 is octet 3a with presentation and
  // screening; the digits follow as ASCII.
  EXPECT_EQ(ToHex(ia.Bytes("calling")), "2181" + ToHex(std::vector<uint8_t>{'0', '4', '5', '1', '1', '2', '3'}));
  // No octet 3a here: 0x81 has the top bit set, which ends the type octets, and 0x35 is the digit
  // 5.
  EXPECT_EQ(ToHex(ia.Bytes("called")), "8135");

  // Reject 1 ends the call for a alone, with reason 0, while b goes on ringing.
  Respond(a, ia, 1);
  Message d = Next(a);
  EXPECT_EQ(d.desc->name, std::string("DISCONNECT_IND"));
  EXPECT_EQ(d.Num("reason"), 0u);
  Respond(a, d);
  EXPECT_TRUE(Drain(b).empty());  // still ringing for b

  line.Command("answer c1");
  Message db = Next(b);
  EXPECT_EQ(db.desc->name, std::string("DISCONNECT_IND"));
  // 0x3400 plus the network's cause octet 0x9A, which is cause 26 (0x1A) with the top bit set: the
  // call was taken by another device.
  EXPECT_EQ(db.Num("reason"), 0x349Au);
  EXPECT_TRUE(Drain(a).empty());
  EXPECT_TRUE(Logged("CALL app=0 id=c1 state=ended by=elsewhere reason=0x349A"));
}

TEST_F(LineTest, UnansweredCallEndsWhenTheCallerHangsUpOrTheRingingTimeEnds) {
  uint32_t a = Listener();
  // ring counts seconds. With the clock at 0 this call ends at 2000 ms, so 1999 must still find it
  // ringing.
  line.Command("call 0451123 5 ring=2");
  line.Command("call 0301234 7 id=second ring=0");
  // Takes both CONNECT_INDs off the queue, or the Drain below would not come back empty.
  Next(a);
  Next(a);
  line.SetNow(1999);
  line.Tick();
  EXPECT_TRUE(Drain(a).empty());
  line.SetNow(2000);
  line.Tick();
  Message d = Next(a);
  // 0x90 is cause 16, normal clearing. Both the end of the ringing time and the caller's hang-up
  // below report it.
  EXPECT_EQ(d.Num("reason"), 0x3490u);
  line.SetNow(600000);
  line.Tick();
  EXPECT_TRUE(Drain(a).empty());  // ring=0: no limit
  line.Command("hangup second");
  EXPECT_EQ(Next(a).Num("reason"), 0x3490u);
}

TEST_F(LineTest, AcceptedCallIsTakenFromTheOthersAndClearedByDisconnectReq) {
  uint32_t a = Listener(), b = Listener();
  line.Command("call 0451123 5");
  Message ia = Next(a), ib = Next(b);
  Respond(a, ia, 0);
  Message act = Next(a);
  EXPECT_EQ(act.desc->name, std::string("CONNECT_ACTIVE_IND"));
  EXPECT_EQ(act.Num("plci"), ia.Num("plci"));
  // Indications are numbered per application: b received a message for the same call, yet a's next
  // number is just one higher.
  EXPECT_EQ(act.number, ia.number + 1);
  Respond(a, act);
  Message lost = Next(b);
  // 0x3304 is CAPI's own reason for a call that another application got, unlike the 0x34xx
  // reasons, which carry a network cause.
  EXPECT_EQ(lost.Num("reason"), 0x3304u);
  EXPECT_EQ(lost.Num("plci"), ib.Num("plci"));

  EXPECT_EQ(Put(a, Request(kDisconnect, "plci", ia.Num("plci"))), 0u);
  // Put has already moved the counter on, so the number just sent is one below it.
  uint16_t sent = static_cast<uint16_t>(number - 1);
  Message conf = Next(a);
  EXPECT_EQ(conf.desc->name, std::string("DISCONNECT_CONF"));
  EXPECT_EQ(conf.number, sent);  // a confirmation carries the request's number
  EXPECT_EQ(conf.Num("info"), 0u);
  Message ind = Next(a);
  EXPECT_EQ(ind.desc->name, std::string("DISCONNECT_IND"));
  EXPECT_EQ(ind.Num("reason"), 0u);
  // The PLCI stays until DISCONNECT_RESP, and then it is gone.
  EXPECT_EQ(Put(a, Request(kDisconnect, "plci", ia.Num("plci"))), 0u);
  // 0x2001: the PLCI is still known, but the request does not fit its state.
  EXPECT_EQ(Next(a).Num("info"), 0x2001u);
  // This DISCONNECT_RESP frees the PLCI, so the same request then gets 0x2002, an illegal PLCI,
  // instead of 0x2001.
  Respond(a, ind);
  EXPECT_EQ(Put(a, Request(kDisconnect, "plci", ia.Num("plci"))), 0u);
  EXPECT_EQ(Next(a).Num("info"), 0x2002u);
}

TEST_F(LineTest, RejectClearsTheCallWithTheCauseItNames) {
  // The rejecting application sees reason 0, the others 0x3400 plus the cause octet. Reject 3
  // (busy) gives cause 17, which is 0x91 with the top bit set, and so 0x3491.
  struct Case {
    uint16_t reject;
    uint16_t othersReason;
  } cases[] = {{2, 0x3490}, {3, 0x3491}, {4, 0x34A2}, {8, 0x349B}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reject);
    uint32_t a = Listener(), b = Listener();
    line.Command("call 0451123 5");
    Message ia = Next(a), ib = Next(b);
    Respond(a, ia, c.reject);
    Message da = Next(a);
    EXPECT_EQ(da.Num("reason"), 0u);
    EXPECT_EQ(Next(b).Num("reason"), c.othersReason);
    // Without the releases, the listeners of earlier rounds would be offered the next call as
    // well.
    line.Release(a);
    line.Release(b);
  }
  EXPECT_TRUE(Logged("state=rejected plci=0x[0-9A-F]+ reject=3 cause=0x91"));
}

TEST_F(LineTest, CallsReachOnlyApplicationsWhoseCipMaskCoversThem) {
  // Bit n of the mask covers CIP n, and bit 0 covers any call. CIP 17 thus reaches the masks 1<<17
  // and 1, but not 1<<1.
  uint32_t speech = Listener(1u << 1), fax = Listener(1u << 17), all = Listener(1u);
  line.Command("call 0451123 5 cip=17");
  EXPECT_TRUE(Drain(speech).empty());
  EXPECT_EQ(Drain(fax), Names{"CONNECT_IND"});
  EXPECT_EQ(Drain(all), Names{"CONNECT_IND"});
  uint32_t none = Register();  // registered but not listening
  line.Command("call 0451123 5 cip=1");
  EXPECT_EQ(Drain(speech), Names{"CONNECT_IND"});
  EXPECT_TRUE(Drain(none).empty());
  // Speech is application 1 and all is 3; fax (2) does not match CIP 1, and application 4 never
  // listened.
  EXPECT_TRUE(Logged("id=c2 state=ringing from=0451123 to=5 cip=1 ctrl=1 offered=1,3"));
}

TEST_F(LineTest, OutgoingCallsFollowTheChannelStates) {
  // The first word after channels decides the first application's request and the second word the
  // other's. busy still confirms the request and then disconnects, while noplci already fails in
  // the confirmation.
  struct Case {
    const char* channels;
    Names first, second;
  } cases[] = {
      {"channels free free", {"CONNECT_CONF"}, {"CONNECT_CONF"}},
      // the second application never listened: its info mask is 0, so no cause element
      {"channels busy busy", {"CONNECT_CONF", "INFO_IND", "DISCONNECT_IND"},
       {"CONNECT_CONF", "DISCONNECT_IND"}},
      {"channels noplci free", {"CONNECT_CONF"}, {"CONNECT_CONF"}},
      {"channels busy free", {"CONNECT_CONF", "INFO_IND", "DISCONNECT_IND"}, {"CONNECT_CONF"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.channels);
    uint32_t one = Listener(), two = Register();
    line.Command(c.channels);
    Message req = Message::Make(kConnect, kReq);
    req.SetNum("controller", 1);
    req.SetNum("cip", 1);
    req.SetBytes("called", {0x80, '1', '1', '1', '1', '1', '1', '1'});
    // Both requests go in before either queue is read, so the second is judged while the first
    // call still exists.
    Put(one, req);
    Put(two, req);
    std::vector<Message> m1, m2;
    ASSERT_EQ(Drain(one, &m1), c.first);
    ASSERT_EQ(Drain(two, &m2), c.second);
    // The branch is picked by the exact text of the table entry. An entry that is reworded here or
    // there falls through to the last branch, which expects two calls that succeed.
    if (std::string(c.channels) == "channels busy busy") {
      ASSERT_EQ(m1.size(), 3u);
      // Location octet 0x8A, then 0xA2, which is cause 34 with the top bit set. The same 0xA2 is
      // the low byte of reason 0x34A2.
      EXPECT_EQ(ToHex(m1[1].Bytes("info-element")), "8AA2");
      EXPECT_EQ(m1[2].Num("reason"), 0x34A2u);
      EXPECT_EQ(m2[1].Num("reason"), 0x34A2u);
    } else if (std::string(c.channels) == "channels noplci free") {
      // 0x2003 says that no PLCI is available.
      EXPECT_EQ(m1[0].Num("info"), 0x2003u);
      EXPECT_EQ(m2[0].Num("info"), 0u);
    } else if (std::string(c.channels) == "channels busy free") {
      EXPECT_EQ(m1[2].Num("reason"), 0x34A2u);
      EXPECT_EQ(m2[0].Num("info"), 0u);  // the refused call still holds channel 1
    } else {
      EXPECT_EQ(m1[0].Num("info"), 0u);
      EXPECT_NE(m1[0].Num("plci"), m2[0].Num("plci"));
      // Both stay in their set-up phase until they are cleared.
      Put(one, Request(kDisconnect, "plci", m1[0].Num("plci")));
      EXPECT_EQ(Drain(one), (Names{"DISCONNECT_CONF", "DISCONNECT_IND"}));
    }
    // Together with the releases this keeps one round out of the next.
    line.Command("reset");
    line.Release(one);
    line.Release(two);
  }
}

TEST_F(LineTest, InfoFollowsTheInfoMask) {
  // 0x3F has bits 0 to 5 set; a mask of 0 asks for no information at all.
  uint32_t a = Listener(0x1FFF03FF, 0x3F), b = Listener(0x1FFF03FF, 0x00);
  line.Command("call 0451123 5");
  // Removes the CONNECT_INDs, so that only INFO_INDs are left to compare.
  Drain(a);
  Drain(b);
  line.Command("info c1 display=Hallo Welt");
  line.Command("info c1 units=12");
  std::vector<Message> got;
  EXPECT_EQ(Drain(a, &got), Names{"INFO_IND"});  // charging (bit 6) is not in 0x3F
  EXPECT_EQ(got[0].Num("info-number"), 0x28u);
  // begin and end come from two separate calls, which works only while Bytes returns a reference
  // to the stored vector.
  EXPECT_EQ(std::string(got[0].Bytes("info-element").begin(), got[0].Bytes("info-element").end()),
            "Hallo Welt");
  EXPECT_TRUE(Drain(b).empty());
  EXPECT_TRUE(Logged("what=info-withheld id=c1 info-number=0x4000"));
  // Stops the line from applying the masks: b, whose own mask is 0, now receives the element.
  line.Command("set infomask=0");
  line.Command("info c1 number=0x0003 element=3132");
  EXPECT_EQ(Drain(b), Names{"INFO_IND"});
}

TEST_F(LineTest, TextOfAnInfoIsTakenFromItsOwnWord) {
  uint32_t a = Listener(0x1FFF03FF, 0x3F);
  line.Command("call 0451123 5 id=display=x");  // the key also stands in an earlier word
  Drain(a);
  // The first word is the call's id, and the text runs from display= to the end of the line. A
  // plain search for the key would stop at the id and send "x display=Hallo Welt".
  line.Command("info display=x display=Hallo Welt");
  std::vector<Message> got;
  ASSERT_EQ(Drain(a, &got), Names{"INFO_IND"});
  EXPECT_EQ(std::string(got[0].Bytes("info-element").begin(), got[0].Bytes("info-element").end()),
            "Hallo Welt");
  // A key without = carries no text, so nothing is sent and the command is logged as bad.
  line.Command("info display=x display");  // no text at all
  EXPECT_TRUE(Drain(a).empty());
  EXPECT_TRUE(Logged("what=bad-info"));
}

TEST_F(LineTest, B3ConnectionGoesDownBeforeTheCall) {
  uint32_t a = Listener();
  line.Command("call 0451123 5");
  Message ind = Next(a);
  Respond(a, ind, 0);
  Respond(a, Next(a));  // CONNECT_ACTIVE_IND
  // The B3 connection needs an active call, hence the accepted CONNECT_IND and the answered
  // CONNECT_ACTIVE_IND before it.
  Put(a, Request(kConnectB3, "plci", ind.Num("plci")));
  std::vector<Message> m;
  EXPECT_EQ(Drain(a, &m), (Names{"CONNECT_B3_CONF", "CONNECT_B3_ACTIVE_IND"}));
  uint32_t ncci = static_cast<uint32_t>(m[0].Num("ncci"));
  // The NCCI keeps the PLCI in its low 16 bits and the connection's number above: PLCI 0x101 gives
  // 0x10101.
  EXPECT_EQ(ncci, (1u << 16) | ind.Num("plci"));
  Respond(a, m[1]);

  line.Command("data c1 414243");
  line.Command("dtmf c1 123");
  // Drain appends, so the messages of the set-up have to go before the indexes start at 0 again.
  m.clear();
  EXPECT_EQ(Drain(a, &m), (Names{"DATA_B3_IND", "FACILITY_IND"}));
  // The address is in the 64-bit field when that is filled, otherwise in the 32-bit one. The block
  // is read before the DATA_B3_RESP below, which gives it back to the line.
  uint64_t address = m[0].Num("data64") ? m[0].Num("data64") : m[0].Num("data");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(static_cast<uintptr_t>(address)), 3), "ABC");
  EXPECT_EQ(m[1].Num("address"), ncci);
  EXPECT_EQ(ToHex(m[1].Bytes("facility")), "313233");
  Respond(a, m[0]);

  line.Command("hangup c1");
  Message b3 = Next(a);
  EXPECT_EQ(b3.desc->name, std::string("DISCONNECT_B3_IND"));
  EXPECT_TRUE(Drain(a).empty());  // DISCONNECT_IND waits for the B3 response
  // DISCONNECT_B3_RESP closes the NCCI, and only then does the line report the end of the call
  // itself.
  Respond(a, b3);
  Message d = Next(a);
  EXPECT_EQ(d.desc->name, std::string("DISCONNECT_IND"));
  EXPECT_EQ(d.Num("reason"), 0x3490u);
}

TEST_F(LineTest, BadInputGetsTheStandardResults) {
  uint32_t a = Register();
  std::vector<uint8_t> ok = Encode(Request(kListen, "controller", 1));
  // These bytes go straight to the line, not through the fixture's Put, so the application id at
  // offset 2 has to be written by hand.
  Wr16(&ok[2], static_cast<uint16_t>(a));
  EXPECT_EQ(line.Put(a + 5, ok.data(), ok.size()), 0x1101u);  // not registered
  std::vector<uint8_t> other = ok;
  Wr16(&other[2], static_cast<uint16_t>(a + 1));
  EXPECT_EQ(line.Put(a, other.data(), other.size()), 0x1101u);  // id in the message differs
  std::vector<uint8_t> unknown = ok;
  // Offset 4 holds the command and offset 5 the subcommand. An unknown command and an indication
  // sent by an application both give 0x1102.
  unknown[4] = 0x07;
  EXPECT_EQ(line.Put(a, unknown.data(), unknown.size()), 0x1102u);
  std::vector<uint8_t> indication = ok;
  indication[5] = kInd;
  EXPECT_EQ(line.Put(a, indication.data(), indication.size()), 0x1102u);
  // Eleven bytes are fewer than the length in the header announces.
  EXPECT_EQ(line.Put(a, ok.data(), 11), 0x1102u);
  EXPECT_EQ(line.Put(a, nullptr, 0), 0x1102u);
  const uint8_t* p;
  // The refused messages left no trace in the queue: 0x1104 means that it is empty.
  EXPECT_EQ(line.Get(a, &p), 0x1104u);
  EXPECT_EQ(line.Get(a + 5, &p), 0x1101u);
  // A struct running past the end of a request: CONF with Info 0x2007.
  std::vector<uint8_t> bad = {0x0E, 0x00, 0, 0, 0x08, 0x80, 0x42, 0x00, 1, 1, 0, 0, 0x05, 0x00};
  // The header takes 8 bytes and the controller 4, which leaves 2 of the 14: a length byte of 5
  // and a single byte of content.
  Wr16(&bad[2], static_cast<uint16_t>(a));
  // Put accepts it all the same; the application learns of the bad parameter from the
  // confirmation.
  EXPECT_EQ(line.Put(a, bad.data(), bad.size()), 0u);
  Message conf = Next(a);
  EXPECT_EQ(conf.desc->name, std::string("INFO_CONF"));
  EXPECT_EQ(conf.number, 0x42);
  EXPECT_EQ(conf.Num("info"), 0x2007u);
  EXPECT_TRUE(Logged("ERR app=1 what=bad-parameters field=called"));
  // A CONNECT_RESP for a PLCI the application does not hold is only logged.
  Message resp = Message::Make(kConnect, kResp);
  resp.SetNum("plci", 0x0701);
  EXPECT_EQ(Put(a, resp), 0u);
  EXPECT_TRUE(Logged("ERR app=1 what=unknown-plci plci=0x701"));
  EXPECT_EQ(line.Release(a), 0u);
  EXPECT_EQ(line.Release(a), 0x1101u);
}

TEST_F(LineTest, SettingsChangeWhatTheDriverAnswers) {
  line.Command("set installed=0");
  uint32_t id = 0;
  EXPECT_EQ(line.Installed(), 0x1009u);
  EXPECT_EQ(line.Register(2048, 1, 3, 2048, &id), 0x1009u);
  // The forced result stays in place until it is set back to 0.
  line.Command("set installed=1 register=0x1001");
  EXPECT_EQ(line.Register(2048, 1, 3, 2048, &id), 0x1001u);
  line.Command("set register=0 listen=0x2005 version=2.0.3.14 serial=1234567");
  uint32_t a = Register();
  Put(a, Request(kListen, "controller", 1));
  EXPECT_EQ(Next(a).Num("info"), 0x2005u);
  EXPECT_EQ(line.Version()[3], 14u);
  EXPECT_EQ(line.Serial(), "1234567");
  // The value may contain blanks, so this setting stands alone in its command, unlike the pairs
  // above.
  line.Command("set manufacturer=Our Line GmbH");
  EXPECT_EQ(line.Manufacturer(), "Our Line GmbH");
  line.Command("set listen=0");
  Message l2 = Request(kListen, "controller", 2);
  Put(a, l2);
  EXPECT_EQ(Next(a).Num("info"), 0x2002u);  // one controller only
  line.Command("set controllers=2");
  Put(a, l2);
  EXPECT_EQ(Next(a).Num("info"), 0u);
  // A 512-byte message buffer is too small (0x1004), and so is a data block of 64 bytes (0x1002).
  EXPECT_EQ(line.Register(512, 1, 3, 2048, &id), 0x1004u);
  EXPECT_EQ(line.Register(2048, 1, 3, 64, &id), 0x1002u);
}

TEST_F(LineTest, SecondControllerOnRequest) {
  uint32_t a = Register();
  line.Command("call 0451123 5 ctrl=2");
  EXPECT_TRUE(Logged("ERR app=0 what=no-such-controller ctrl=2"));
  line.Command("set controllers=2");
  Message listen = Request(kListen, "controller", 2);
  listen.SetNum("cip-mask", 1);
  Put(a, listen);
  EXPECT_EQ(Next(a).Num("info"), 0u);
  line.Command("call 0451123 5");  // controller 1: a does not listen there
  EXPECT_TRUE(Drain(a).empty());
  // Becomes c2 in the log: the call refused for its missing controller used up no id, the one on
  // controller 1 did.
  line.Command("call 0451123 6 ctrl=2");
  Message ind = Next(a);
  EXPECT_EQ(ind.Num("plci") & 0xFF, 2u);
  // Releasing the application that accepted a call clears the call.
  Respond(a, ind, 0);
  EXPECT_EQ(line.Release(a), 0u);
  EXPECT_TRUE(Logged("CALL app=1 id=c2 state=ended by=release"));
}

TEST_F(LineTest, SleepDelaysTheCommandsAfterIt) {
  uint32_t a = Listener();
  // 1.5 seconds from time 0. The commands after it wait in order, and one Tick at 1500 ms runs
  // both.
  line.Command("sleep 1.5");
  line.Command("call 0451123 5");
  line.Command("nonsense here");
  EXPECT_TRUE(Drain(a).empty());
  line.SetNow(1499);
  line.Tick();
  EXPECT_TRUE(Drain(a).empty());
  line.SetNow(1500);
  line.Tick();
  EXPECT_EQ(Drain(a), Names{"CONNECT_IND"});
  EXPECT_TRUE(Logged("ERR app=0 what=unknown-command cmd=\"nonsense here\""));
}

// Every blank the word split knows counts as a blank around a command, too: a line of only
// vertical tabs or form feeds once reached the command table without a first word.
TEST_F(LineTest, LinesOfBlanksAndCommentsAreSkipped) {
  uint32_t a = Listener();
  size_t before = host.log.size();
  for (const char* blank : {"\v", "\f", " \v\t\f\r\n", "\v# comment", "\r\n"}) line.Command(blank);
  // Skipped lines are not even logged as commands.
  EXPECT_EQ(host.log.size(), before);
  line.Command("\f\vcall 0451123 5\v\f");
  EXPECT_EQ(Drain(a), Names{"CONNECT_IND"});
  // The command is logged without its surrounding blanks.
  EXPECT_TRUE(Logged("NOTE app=0 cmd=\"call 0451123 5\"$"));
}

TEST_F(LineTest, RawBytesReachEveryApplicationWithItsId) {
  uint32_t a = Register(), b = Register();
  // Spelled out, low byte first: length 14, application id 0 to be filled in, command 0x04 with
  // 0x82 (DISCONNECT_IND), number 5, PLCI 0x101, reason 0x3490. Neither application listens, yet
  // both get it.
  line.Command("raw 0E00 0000 0482 0500 01010000 9034");
  const uint8_t* p;
  ASSERT_EQ(line.Get(b, &p), 0u);
  EXPECT_EQ(Rd16(p + 2), b);
  ASSERT_EQ(line.Get(a, &p), 0u);
  EXPECT_EQ(Rd16(p + 2), a);
  EXPECT_EQ(p[4], 0x04);
  // A raw message that claims more than it holds is padded, not read past.
  line.Command("raw 4000 0000 0882 0000");
  ASSERT_EQ(line.Get(a, &p), 0u);
  // The message claims 0x40 bytes but has 8. Ten bytes beyond even the claimed end must still be
  // readable and zero.
  EXPECT_EQ(p[0x40 + 10], 0);
  EXPECT_TRUE(Logged("GET app=1 name=INFO_IND decode=\"length field past the data\" hex=4000010008820000"));
}

TEST_F(LineTest, AFullQueueLosesMessagesAndSaysSo) {
  uint32_t a = Listener();
  for (int i = 0; i < 200; ++i) line.Command("raw 0E00 0000 0482 0500 01010000 9034");
  const uint8_t* p;
  // The loss is reported once, ahead of the messages that were kept.
  EXPECT_EQ(line.Get(a, &p), 0x1105u);
  int n = 0;
  while (line.Get(a, &p) == 0) ++n;
  // 146 messages of 14 bytes fill 2044 of the 2048 bytes; the other 54 of the 200 are lost.
  EXPECT_EQ(n, 2048 / 14);
  EXPECT_TRUE(Logged("ERR app=1 what=queue-full"));
}

TEST_F(LineTest, LogLinesCarryTimeKindApplicationAndBytes) {
  uint32_t a = Listener();
  line.SetNow(1234);
  line.Command("call - 5 cip=4");
  Message ind = Next(a);
  EXPECT_TRUE(ind.Bytes("calling").empty());
  // num=0 is the first indication to this application, and PLCI 0x101 the first call on controller
  // 1.
  EXPECT_TRUE(Logged("^T=1234 GET app=1 name=CONNECT_IND num=0 plci=0x101 cip=4 called=5 "
                     "called-type=0x81 calling=- .* hex=[0-9A-F]+$"));
  EXPECT_TRUE(Logged("^T=0 PUT app=1 name=LISTEN_REQ num=100 controller=0x1 info-mask=0x0000003F"));
  line.Command("call - 7 calling-pi=0xA1");
  EXPECT_EQ(ToHex(Next(a).Bytes("calling")), "21A1");  // withheld number: octets 3 and 3a only
}

}  // namespace

namespace {

// A driver restart drops every application unannounced: its id is unknown from then on, the
// calls go on ringing for the others; a new registration gets an id again and new calls.
TEST_F(LineTest, RestartDropsEveryApplication) {
  uint32_t a = Listener(), b = Listener();
  line.Command("call 0451123 5");
  line.Command("restart");
  EXPECT_TRUE(Logged("NOTE app=0 what=restart dropped=1,2"));
  const uint8_t* p;
  EXPECT_EQ(line.Get(a, &p), 0x1101u);
  EXPECT_EQ(line.Get(b, &p), 0x1101u);
  // The old id is refused at once, before any confirmation could be queued.
  EXPECT_EQ(Put(a, Request(kInfo, "plci", 1)), 0x1101u);
  uint32_t c = Listener();
  line.Command("call 030987 5");
  // Just the new call: the one still ringing from before the restart is not offered again to a
  // later listener.
  EXPECT_EQ(Drain(c), Names({"CONNECT_IND"}));
  line.Command("restart");
  // The first restart dropped c, so this one finds nobody and logs none.
  line.Command("restart");
  EXPECT_TRUE(Logged("NOTE app=0 what=restart dropped=none"));
}

TEST_F(LineTest, RegistrationsAreRefusedForAWhile) {
  line.SetNow(1000);
  line.Command("refuse 2");
  uint32_t id = 0;
  EXPECT_EQ(line.Register(2048, 1, 3, 2048, &id), 0x1009u);
  // Two seconds from 1000 ms end at 3000: 2999 is still refused, 3000 is accepted.
  line.SetNow(2999);
  EXPECT_EQ(line.Register(2048, 1, 3, 2048, &id), 0x1009u);
  line.SetNow(3000);
  EXPECT_EQ(line.Register(2048, 1, 3, 2048, &id), 0u);
  // info replaces the usual 0x1009 as the result of the refusal, and reset lifts it before the
  // second is over.
  line.Command("refuse 1 info=0x1008");
  EXPECT_EQ(line.Register(2048, 1, 3, 2048, &id), 0x1008u);
  line.Command("reset");
  EXPECT_EQ(line.Register(2048, 1, 3, 2048, &id), 0u);
  line.Command("refuse x");
  // 0 would be the result of a successful registration, so it is rejected as an option.
  line.Command("refuse 1 info=0");
  EXPECT_TRUE(Logged("ERR app=0 what=bad-seconds"));
  EXPECT_TRUE(Logged("ERR app=0 what=bad-option option=info=0"));
}

}  // namespace
