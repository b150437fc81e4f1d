// The bytes of every message the link builds, message numbers, fetching and dispatch.
#include "unit/link/LinkFixture.h"

namespace {

// One row of the byte table: act brings the link to the point where the message under test is its
// last put. It takes a LinkTest& because MessageBytes is declared after this struct.
struct BuildCase {
  const char* name;
  std::function<void(RecordingLink&, LinkTest&)> act;
  // Words and double words are low byte first: total length, application id, command, subcommand,
  // message number, then the controller, PLCI or NCCI. "10 00 01 00 04 80 00 00 01 01 00 00 ..."
  // is thus 16 bytes, application 1, DISCONNECT_REQ, number 0, PLCI 0x101.
  const char* hex;
};

class MessageBytes : public LinkTest, public ::testing::WithParamInterface<BuildCase> {
 public:
  // Makes delivery callable from Ringing() and the lambdas of the table, which are not members.
  // Without the LinkTest:: qualifier the method would call itself.
  void Deliver(const Bytes& m) { LinkTest::Deliver(m); }
};

// An incoming call (PLCI 0x101, indication number 0x123) that the link leaves unanswered.
void Ringing(RecordingLink& link, LinkTest& t, std::uint16_t cip) {
  // With kNoAnswer no CONNECT_RESP goes out during delivery, so a table row can send its own and
  // find it as the last put.
  link.answer = ISDNLinkBase::kNoAnswer;
  // The cast is valid because TEST_P passes its own object, which derives from MessageBytes; a
  // plain LinkTest must not be passed here.
  static_cast<MessageBytes&>(t).Deliver(ConnectInd(0x101, cip, Struct({0x81}, "5"), Bytes{0}));
}

TEST_P(MessageBytes, AreExactlyAsTheDriverExpectsThem) {
  RecordingLink link(access, 0, &driver);
  GetParam().act(link, *this);
  // Has to stop the test, since back() on an empty list is undefined.
  ASSERT_FALSE(driver.puts.empty());
  EXPECT_EQ(GetParam().hex, LastPutHex());
  EXPECT_EQ(1u, driver.puts.back().appId);
}

// Some values change on their way into the bytes. The CIP mask 0x9FFF03FF goes out as FF 03 FF 1F,
// with the top bit cleared. Service bit 7 becomes mask bit 2 (04 00 00 00), just as dialling with
// service 7 gives CIP 2, while 0x8004 gives CIP 4 directly. A null own number gives the empty
// struct 00, an empty one 02 00 A0, and "12" gives 04 00 80 31 32.
const BuildCase kBuildCases[] = {
    {"ListenWithCipMask",
     [](RecordingLink& l, LinkTest&) { l.ListenRequest(0x3FF, 0x9FFF03FF, 0x3F, nullptr); },
     "1A 00 01 00 05 80 00 00 01 00 00 00 3F 00 00 00 FF 03 FF 1F 00 00 00 00 00 00"},
    {"ListenWithServiceMask",
     [](RecordingLink& l, LinkTest&) { l.ListenRequest(0, (1 << 1) | (1 << 4) | (1 << 5), 0, nullptr); },
     "1A 00 01 00 05 80 00 00 01 00 00 00 00 00 00 00 16 00 03 00 00 00 00 00 00 00"},
    {"ListenServiceBit7",
     [](RecordingLink& l, LinkTest&) { l.ListenRequest(0, 1 << 7, 0, nullptr); },
     "1A 00 01 00 05 80 00 00 01 00 00 00 00 00 00 00 04 00 00 00 00 00 00 00 00 00"},
    {"ListenWithCallingNumber",
     [](RecordingLink& l, LinkTest&) { l.ListenRequest(0, 0, 0, "123"); },
     "1F 00 01 00 05 80 00 00 01 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 05 00 80 31 32 33 00"},
    {"DialSpeechWithBProtocol",
     [](RecordingLink& l, LinkTest&) { l.ConnectRequest("1111111", 1, nullptr); },
     "2A 00 01 00 02 80 00 00 01 00 00 00 01 00 08 80 31 31 31 31 31 31 31 00 00 00 09 01 00 01 "
     "00 00 00 00 00 00 00 00 00 00 00 00"},
    {"DialDataWithOwnNumber",
     [](RecordingLink& l, LinkTest&) { l.ConnectRequest("0451", 7, "12"); },
     "22 00 01 00 02 80 00 00 01 00 00 00 02 00 05 80 30 34 35 31 04 00 80 31 32 00 00 00 00 00 "
     "00 00 00 00"},
    {"DialCipValueWithEmptyOwnNumber",
     [](RecordingLink& l, LinkTest&) { l.ConnectRequest("9", 0x8004, ""); },
     "1D 00 01 00 02 80 00 00 01 00 00 00 04 00 02 80 39 02 00 A0 00 00 00 00 00 00 00 00 00"},
    {"DisconnectRequest",
     [](RecordingLink& l, LinkTest& t) { Ringing(l, t, 2); l.DisconnectRequest(1); },
     "10 00 01 00 04 80 00 00 01 01 00 00 00 00 00 00"},
    {"ConnectRespIgnoreData",
     [](RecordingLink& l, LinkTest& t) { Ringing(l, t, 2); l.ConnectResp(1); },
     "13 00 01 00 02 83 23 01 01 01 00 00 01 00 00 00 00 00 00"},
    {"ConnectRespSpeechWithBProtocol",
     [](RecordingLink& l, LinkTest& t) { Ringing(l, t, 16); l.ConnectResp(0x103); },
     "1C 00 01 00 02 83 23 01 01 01 00 00 03 00 09 01 00 01 00 00 00 00 00 00 00 00 00 00"},
    {"ConnectRespAudio",
     [](RecordingLink& l, LinkTest& t) { Ringing(l, t, 4); l.ConnectResp(0); },
     "1C 00 01 00 02 83 23 01 01 01 00 00 00 00 09 01 00 01 00 00 00 00 00 00 00 00 00 00"},
    {"ConnectActiveResp",
     [](RecordingLink& l, LinkTest& t) {
       Ringing(l, t, 2);
       // For an incoming call the CONNECT_ACTIVE_RESP stays the last put; no CONNECT_B3_REQ
       // follows it as it does after an outgoing call.
       static_cast<MessageBytes&>(t).Deliver(Msg(0x03, 0x82, 0x200).d(0x101).empty(3).Build());
     },
     "0C 00 01 00 03 83 00 02 01 01 00 00"},
    {"DisconnectResp",
     [](RecordingLink& l, LinkTest& t) {
       Ringing(l, t, 2);
       // The number 0x201 of this indication returns as 01 02, not the 0x123 of the call's
       // CONNECT_IND.
       static_cast<MessageBytes&>(t).Deliver(Msg(0x04, 0x82, 0x201).d(0x101).w(0x3490).Build());
     },
     "0C 00 01 00 04 83 01 02 01 01 00 00"},
    {"InfoRespOnIdleLink",
     [](RecordingLink& l, LinkTest& t) {
       // There is no call here, and the INFO_IND carries address 0; it is answered all the same.
       static_cast<MessageBytes&>(t).Deliver(Msg(0x08, 0x82, 0x300).d(0).w(0x0008).s({0x90}).Build());
     },
     "0C 00 01 00 08 83 00 03 00 00 00 00"},
    {"FacilityResp",
     [](RecordingLink& l, LinkTest& t) {
       // The response is built from the selector 1 and an empty struct; the digits are not sent
       // back: 8 + 4 + 2 + 1 = 15 bytes.
       static_cast<MessageBytes&>(t).Deliver(Msg(0x80, 0x82, 0x400).d(0x101).w(1).s({'1', '2', '3'}).Build());
     },
     "0F 00 01 00 80 83 00 04 01 01 00 00 01 00 00"},
    {"ConnectB3Req", [](RecordingLink& l, LinkTest&) { l.ConnectB3Request(); },
     "0D 00 01 00 82 80 00 00 00 00 00 00 00"},
    {"ConnectB3Resp",
     [](RecordingLink& l, LinkTest& t) {
       Ringing(l, t, 2);
       // The low word of 0x10101 is the ringing PLCI 0x101, and the connection is accepted
       // although the call itself has not been answered.
       static_cast<MessageBytes&>(t).Deliver(Msg(0x82, 0x82, 0x500).d(0x10101).empty().Build());
     },
     "0F 00 01 00 82 83 00 05 01 01 01 00 00 00 00"},
    {"ManufacturerResp",
     [](RecordingLink& l, LinkTest& t) {
       // 13 AA BB come back unchanged, but the 02, the length of the data C1 C2, is replaced by 00
       // because the response carries no data.
       static_cast<MessageBytes&>(t).Deliver(
           Msg(0xFF, 0x82, 0x600).raw({0x13, 0xAA, 0xBB, 0x02, 0xC1, 0xC2}).Build());
     },
     "0C 00 01 00 FF 83 00 06 13 AA BB 00"},
};

INSTANTIATE_TEST_SUITE_P(Link, MessageBytes, ::testing::ValuesIn(kBuildCases),
                         [](const ::testing::TestParamInfo<BuildCase>& i) {
                           // GoogleTest accepts letters, digits and underscores in these names and
                           // needs them to be unique, which binds the name column of the table.
                           return std::string(i.param.name);
                         });

TEST_F(LinkTest, RequestsCountAndResponsesCarryTheIndicationNumber) {
  RecordingLink link(access, 0, &driver);
  link.ListenRequest(0, 0, 0, nullptr);
  link.ListenRequest(0, 0, 0, nullptr);
  link.answer = 1;
  // With answer 1 the link sends its CONNECT_RESP during this delivery, between the second and
  // third request.
  Deliver(ConnectInd(0x101, 2, Struct({0x81}, "5"), Bytes{0}, 0x7777));
  link.DisconnectRequest(0);
  ASSERT_EQ(4u, driver.puts.size());
  // The message number is the word at offset 6 of the header.
  auto number = [&](int i) { return capi::Get16(driver.puts[i].bytes.data() + 6); };
  EXPECT_EQ(0, number(0));
  EXPECT_EQ(1, number(1));
  EXPECT_EQ(0x7777, number(2));  // CONNECT_RESP
  // The response did not advance the counter: the requests run 0, 1, 2 around it.
  EXPECT_EQ(2, number(3));
  EXPECT_EQ(link.Controller(), 1);
}

TEST_F(LinkTest, ListenConfirmationsAreDispatchedWhileAwaited) {
  RecordingLink link(access, 0, &driver);
  link.ListenRequest(0, 0x9FFF03FF, 0x3F, nullptr);
  EXPECT_EQ(capi::kCmdListen, link.AwaitedCommand());
  Deliver(Msg(0x05, 0x81).d(1).w(0).Build());
  // The first confirmation did not end the wait for LISTEN, so a second one after a single request
  // is dispatched too; 0x3202 is the 12802 in the event text.
  Deliver(Msg(0x05, 0x81).d(1).w(0x3202).Build());
  EXPECT_EQ((std::vector<std::string>{"NachVerarbeitung", "ListenFehler 12802", "NachVerarbeitung"}),
            link.events);
  EXPECT_EQ(0x3202, link.LastInfo());
}

TEST_F(LinkTest, ListenConfirmationForAnotherControllerIsLeftAndTraced) {
  RecordingLink link(access, 0, &driver);
  link.AttachTrace(OpenTrace());
  link.ListenRequest(0, 0x9FFF03FF, 0x3F, nullptr);
  Deliver(Msg(0x05, 0x81).d(2).w(0).Build());
  // The link awaits LISTEN but belongs to controller 1, so it leaves the message; not even
  // NachVerarbeitung runs for a message that no link takes.
  EXPECT_TRUE(link.events.empty());
  EXPECT_TRUE(TraceHas("\n==> HandleListenConf(): Contr: 2, wInfo: (0000) Kein Fehler"));
  EXPECT_TRUE(TraceHas("\n-->> GetAndDisp( CAPI_LISTEN, CAPI_SUB_CONFIRM ) nobody accepted!"));
}

TEST_F(LinkTest, ConfirmationFilter) {
  // first: has sent nothing; second: awaits CONNECT; third: last sent a response.
  RecordingLink first(access, 0, &driver), second(access, 0, &driver), third(access, 0, &driver);
  first.AttachTrace(OpenTrace());
  second.ConnectRequest("1", 1, nullptr);
  third.ConnectRequest("2", 1, nullptr);
  // Sending a response clears the awaited command, which is why the third link no longer counts as
  // waiting for its CONNECT_CONF.
  third.ConnectResp(1);
  EXPECT_EQ(capi::kNoCommand, third.AwaitedCommand());

  Deliver(Msg(0x04, 0x81).d(0x101).w(0).Build());  // DISCONNECT_CONF: nobody waits for it
  EXPECT_TRUE(TraceHas("\n===> Confirm ohne Anfrage: CAPI_DISCONNECT, CAPI_SUB_CONFIRM"));
  EXPECT_TRUE(TraceHas("nobody accepted!"));

  Deliver(Msg(0x02, 0x81).d(0x201).w(0).Build());  // CONNECT_CONF reaches the second link
  EXPECT_FALSE(first.IsConnected());
  EXPECT_TRUE(second.IsConnected());
  EXPECT_EQ(0x201u, second.Plci());
  EXPECT_FALSE(third.IsConnected());
}

TEST_F(LinkTest, IncomingInfoIsDispatchedAndNamedAsInfo) {
  RecordingLink link(access, 0, &driver);
  link.AttachTrace(OpenTrace());
  Deliver(Msg(0x08, 0x82, 0x42).d(0).w(0x0008).s({0x90}).Build());
  EXPECT_EQ((std::vector<std::string>{"InfoGrund 144", "NachVerarbeitung"}), link.events);
  EXPECT_TRUE(TraceHas("\n0->> ProcessMessage( CAPI_INFO, CAPI_SUB_INDICATION )"));
  EXPECT_TRUE(TraceHas("\n<<-0 PutMessage( CAPI_INFO, CAPI_SUB_RESPONSE )"));
}

TEST_F(LinkTest, IndicationRefusedByTheFirstLinkReachesTheSecondInTheSameCall) {
  RecordingLink first(access, 0, &driver), second(access, 0, &driver);
  first.answer = second.answer = ISDNLinkBase::kNoAnswer;
  Deliver(ConnectInd(0x101, 2, Struct({0x81}, "5"), Bytes{0}));
  // The first link already has a call and refuses this one, and the same pass goes on to the
  // second link. Its single recorded call shows that it was never offered 0x101.
  Deliver(ConnectInd(0x102, 2, Struct({0x81}, "6"), Bytes{0}));
  EXPECT_EQ(0x101u, first.Plci());
  EXPECT_EQ(0x102u, second.Plci());
  EXPECT_EQ(1u, second.calls.size());
}

TEST_F(LinkTest, OneCallFetchesOneMessagePerAccess) {
  // A second access has its own application id and therefore its own queue at the driver.
  CAPIAccess other(1, 3, 2048, nullptr);
  RecordingLink a1(access, 0, &driver), a2(access, 0, &driver), b1(&other, 0, &driver);
  a1.answer = a2.answer = b1.answer = ISDNLinkBase::kNoAnswer;
  driver.Queue(access->ApplicationId(), ConnectInd(0x101, 2, Struct({0x81}, "5"), Bytes{0}));
  driver.Queue(access->ApplicationId(), ConnectInd(0x102, 2, Struct({0x81}, "5"), Bytes{0}));
  driver.Queue(other.ApplicationId(), ConnectInd(0x201, 2, Struct({0x81}, "5"), Bytes{0}));
  ISDNLinkBase::GetAndDisp();
  EXPECT_TRUE(a1.IsConnected());
  EXPECT_FALSE(a2.IsConnected());
  EXPECT_TRUE(b1.IsConnected());
  // Three messages less one per access leave one. Although a1 and a2 share an access, it was
  // fetched from once, so 0x102 waits for the next pass.
  EXPECT_EQ(1u, driver.Queued());
  ISDNLinkBase::GetAndDisp();
  EXPECT_EQ(0x102u, a2.Plci());
}

TEST_F(LinkTest, NestedFetchFromAHandlerReturnsAtOnce) {
  RecordingLink link(access, 0, &driver);
  link.answer = ISDNLinkBase::kNoAnswer;
  // Starts at -1, so that a handler that never ran cannot be mistaken for a nested call without
  // fetches.
  int getsInside = -1;
  link.onIncoming = [&] {
    int before = driver.getCalls;
    ISDNLinkBase::GetAndDisp();  // as from a timer tick during a modal box
    getsInside = driver.getCalls - before;
  };
  driver.Queue(1, ConnectInd(0x101, 2, Struct({0x81}, "5"), Bytes{0}));
  driver.Queue(1, Msg(0x08, 0x82).d(0).w(8).s({0x90}).Build());
  ISDNLinkBase::GetAndDisp();
  EXPECT_EQ(0, getsInside);
  // The INFO_IND is still queued: neither the nested call nor the rest of the outer pass has
  // fetched it.
  EXPECT_EQ(1u, driver.Queued());
}

TEST_F(LinkTest, ShortMessageEndsThePass) {
  CAPIAccess other(1, 3, 2048, nullptr);
  RecordingLink a(access, 0, &driver), b(&other, 0, &driver);
  b.answer = ISDNLinkBase::kNoAnswer;
  // 7 bytes are less than the 8-byte header. The pass ends there, before the other access is
  // asked, and that access gets its turn in the next pass.
  driver.Queue(access->ApplicationId(), Msg(0x08, 0x82).Build(7));
  driver.Queue(other.ApplicationId(), ConnectInd(0x201, 2, Struct({0x81}, "5"), Bytes{0}));
  ISDNLinkBase::GetAndDisp();
  EXPECT_FALSE(b.IsConnected());
  ISDNLinkBase::GetAndDisp();
  EXPECT_TRUE(b.IsConnected());
}

TEST_F(LinkTest, UnknownMessageIsTakenAndTraced) {
  RecordingLink first(access, 0, &driver), second(access, 0, &driver);
  first.AttachTrace(OpenTrace());
  Deliver(Msg(0x41, 0x82).d(0).Build());
  Deliver(Msg(0x05, 0x82).d(0).Build());  // LISTEN has no indication
  EXPECT_EQ((std::vector<std::string>{"NachVerarbeitung", "NachVerarbeitung"}), first.events);
  // The first link takes an unknown message, NachVerarbeitung included, so the second never sees
  // it.
  EXPECT_TRUE(second.events.empty());
  EXPECT_TRUE(TraceHas("\n===> Fehler: unbekannte Message( unbekannter CommandCode: 41, CAPI_SUB_INDICATION )"));
  EXPECT_TRUE(TraceHas("\n===> Fehler: unbekannte Message( CAPI_LISTEN, CAPI_SUB_INDICATION )"));
}

TEST_F(LinkTest, TraceShowsSendingAndADumpWithoutHeadersInside) {
  RecordingLink link(access, 0, &driver);
  link.AttachTrace(OpenTrace());
  link.ListenRequest(0, 0x9FFF03FF, 0x3F, nullptr);
  Msg conf(0x05, 0x81);
  conf.d(1).w(0);
  // Controller (4), info (2) and these 12 bytes make 18 after the header: one full dump row of 16
  // and a second row with AA AB. The dump leaves out the 8 header bytes.
  for (int i = 0; i < 12; ++i) conf.raw({(std::uint8_t)(0xA0 + i)});
  Deliver(conf.Build());
  std::string t = TraceText();
  EXPECT_NE(std::string::npos, t.find("\n===> ListenRequest()"));
  EXPECT_NE(std::string::npos, t.find("\n<<-0 PutMessage( CAPI_LISTEN, CAPI_SUB_REQUEST )"));
  const std::string dump =
      "\n\n-<Message Dump>--------------------------------\n"
      "00 01 02 03 04 05 06 07 08 09 10 11 12 13 14 15\n"
      "01 00 00 00 00 00 A0 A1 A2 A3 A4 A5 A6 A7 A8 A9 \nAA AB "
      "\n-----------------------------------------------\n";
  std::size_t at = t.find(dump);
  // Must stop the test, because substr() throws when at is npos.
  ASSERT_NE(std::string::npos, at) << t;
  // The dump has no time-stamp header of its own between its pieces.
  EXPECT_EQ(std::string::npos, t.substr(at, dump.size()).find("Ticks"));
  EXPECT_NE(std::string::npos, t.find("\n0->> ProcessMessage( CAPI_LISTEN, CAPI_SUB_CONFIRM )"));
}

TEST_F(LinkTest, SendFailureIsTracedAndUnregisteredLinkSendsNothing) {
  RecordingLink link(access, 0, &driver);
  link.AttachTrace(OpenTrace());
  driver.putResult = 0x1103;
  // The result is 1 although the driver refuses the message; the error shows in the trace. The
  // unregistered link below returns 0.
  EXPECT_EQ(1, link.ListenRequest(0, 0, 0, nullptr));
  EXPECT_TRUE(TraceHas("\n\n==> PutMessage( .. ): Message-Queue voll"));

  // Has to be set before the access is constructed, since that is where it registers.
  driver.registerResult = 0x1001;
  BoxRecorder boxes;
  CAPIAccess refused(1, 3, 2048, nullptr);
  RecordingLink unregistered(&refused, 0, &driver);
  EXPECT_FALSE(unregistered.IsValid());
  // Both links share the driver, so the list is emptied before counting what the unregistered one
  // sends.
  driver.ClearPuts();
  EXPECT_EQ(0, unregistered.ListenRequest(0, 0, 0, nullptr));
  unregistered.ConnectRequest("1", 1, nullptr);
  unregistered.ConnectResp(1);        // from a menu command: no request buffer, no stop
  unregistered.DisconnectRequest(1);
  unregistered.ConnectB3Request();
  EXPECT_TRUE(driver.puts.empty());
}

TEST_F(LinkTest, CalcMsgLengthRefusesUnknownPairs) {
  RecordingLink link(access, 0, &driver);
  link.AttachTrace(OpenTrace());
  // 8 header bytes + 4 for the PLCI + 2 for the reject word + 5 empty structs = 19; DISCONNECT_REQ
  // has 8 + 4 + 4 empty structs = 16.
  EXPECT_EQ(19, link.CalcMsgLength(capi::kCmdConnect, capi::kResp));
  EXPECT_EQ(16, link.CalcMsgLength(capi::kCmdDisconnect, capi::kReq));
  // The length of a CONNECT_REQ depends on the numbers dialled, as the table above shows with
  // 0x2A, 0x22 and 0x1D, so there is no fixed value to return.
  EXPECT_EQ(-1, link.CalcMsgLength(capi::kCmdConnect, capi::kReq));
  EXPECT_TRUE(TraceHas("CalcMsgLength( 2, 0 ): invalid arguments"));
}

TEST_F(LinkTest, LinkChainKeepsCreationOrder) {
  // Created with new so that the test can choose the order of destruction: first the middle link,
  // then the head, then the last one. Each must unhook itself from the chain, or FirstLink() and
  // NextLink() would lead to a deleted object.
  auto* a = new RecordingLink(access);
  auto* b = new RecordingLink(access);
  auto* c = new RecordingLink(access);
  EXPECT_EQ(a, ISDNLinkBase::FirstLink());
  delete b;
  EXPECT_EQ(c, a->NextLink());
  delete a;
  EXPECT_EQ(c, ISDNLinkBase::FirstLink());
  delete c;
  EXPECT_EQ(nullptr, ISDNLinkBase::FirstLink());
}

}  // namespace
