// The incoming call's evaluation and answer, dialling, the call's end and the INFO elements.
#include <algorithm>

#include "unit/link/LinkFixture.h"

namespace {

struct IncomingCase {
  const char* name;
  std::uint16_t cip;
  Bytes called, calling;
  int si;
  std::string calledText;
  std::string callingText;
  std::string type;
};

class IncomingCall : public LinkTest, public ::testing::WithParamInterface<IncomingCase> {};

TEST_P(IncomingCall, IsEvaluatedIntoTexts) {
  const IncomingCase& c = GetParam();
  RecordingLink link(access, 0, &driver);
  link.answer = ISDNLinkBase::kNoAnswer;
  Deliver(ConnectInd(0x101, c.cip, c.called, c.calling));
  ASSERT_EQ(1u, link.calls.size());
  EXPECT_EQ(c.si, link.calls[0].si);
  EXPECT_EQ(0, link.calls[0].addSi);
  EXPECT_EQ(c.calledText, link.calls[0].called);
  EXPECT_EQ(c.callingText, link.calls[0].calling);
  EXPECT_EQ(c.type, link.calls[0].type);
  EXPECT_EQ(c.cip, link.CipValue());
}

const std::string k45Digits(45, '7');
const std::string k50Digits(50, '3');

const IncomingCase kIncomingCases[] = {
    {"SpeechWithoutCaller", 16, Struct({0x81}, "5"), {0}, 1, "5", "<unbek.ISDN>", " unbek. Nr ISDN Nr"},
    {"AudioWithoutCaller", 4, Struct({0x81}, "5"), {0}, 1, "5", "<unbekannt>", " unbek. Nr ISDN Nr"},
    {"DataCip2", 2, Struct({0xA1}, "12345"), Struct({0x21, 0x83}, "0451123"), 7, "12345", "0451123",
     " nationale Nr ISDN Nr"},
    {"DataCip3", 3, Struct({0x81}, "1"), Struct({0x21, 0x83}, "9"), 7, "1", "9", " unbek. Nr ISDN Nr"},
    {"DataCip7", 7, Struct({0x81}, "1"), Struct({0x21, 0x83}, "9"), 7, "1", "9", " unbek. Nr ISDN Nr"},
    {"SpeechCip1", 1, Struct({0x81}, "1"), Struct({0x21, 0x83}, "9"), 1, "1", "9", " unbek. Nr ISDN Nr"},
    {"InternationalSingleZeroGetsAnother", 16, Struct({0x91}, "4930"), Struct({0x11, 0x83}, "0451"),
     1, "4930", "00451", " internat. Nr ISDN Nr"},
    {"InternationalDoubleZeroStays", 16, Struct({0x91}, "4930"), Struct({0x11, 0x83}, "00451"), 1,
     "4930", "00451", " internat. Nr ISDN Nr"},
    {"InternationalTwoDigitsStay", 16, Struct({0x91}, "4930"), Struct({0x11, 0x83}, "04"), 1, "4930",
     "04", " internat. Nr ISDN Nr"},
    {"InternationalNoCallerSpeech", 16, Struct({0x91}, "4930"), {0}, 1, "4930", "<int.ISDN>",
     " internat. Nr ISDN Nr"},
    {"InternationalNoCallerAudio", 4, Struct({0x91}, "4930"), {0}, 1, "4930", "<internat>",
     " internat. Nr ISDN Nr"},
    {"NoCalledNumber", 16, {0}, Struct({0x21, 0x83}, "0451"), 1, "", "0451", " --"},
    {"CalledOctetOnly", 16, Struct({0xA1}, ""), {0}, 1, "<unbekannt>", "<unbek.ISDN>",
     " nationale Nr ISDN Nr"},
    {"CalledInternationalOctetOnly", 16, Struct({0x90}, ""), {0}, 1, "<unbekannt>", "<int.ISDN>",
     " internat. Nr unbek. Nr"},
    {"CalledInternationalEmptyDigits", 16, Struct({0x90}, std::string("\0", 1)), {0}, 1,
     "<internat.Nr>", "<int.ISDN>", " internat. Nr unbek. Nr"},
    {"OddTypeAndPlan", 16, Struct({0xB5}, "1"), {0}, 1, "1", "<unbek.ISDN>", " ?? (??)"},
    {"CallerOctetsOnly", 16, Struct({0x81}, "1"), Struct({0x21, 0x83}, ""), 1, "1", "", " unbek. Nr ISDN Nr"},
    {"CallerOneOctet", 16, Struct({0x81}, "1"), Struct({0x21}, ""), 1, "1", "", " unbek. Nr ISDN Nr"},
    {"CalledTooLongIsCut", 16, Struct({0x81}, k45Digits), {0}, 1, k45Digits.substr(0, 38),
     "<unbek.ISDN>", " unbek. Nr ISDN Nr"},
    {"CallerTooLongIsCut", 16, Struct({0x81}, "1"), Struct({0x21, 0x83}, k50Digits), 1, "1",
     k50Digits.substr(0, 39), " unbek. Nr ISDN Nr"},
    // Numbers are handed on clean: every byte below 0x20 from the network is a blank.
    {"ControlBytesBecomeBlanks", 16, Struct({0x81}, "1\t5\x1f"), Struct({0x21, 0x83}, "0451\r\nATH\x01"),
     1, "1 5 ", "0451  ATH ", " unbek. Nr ISDN Nr"},
};

INSTANTIATE_TEST_SUITE_P(Link, IncomingCall, ::testing::ValuesIn(kIncomingCases),
                         [](const ::testing::TestParamInfo<IncomingCase>& i) {
                           return std::string(i.param.name);
                         });

TEST_F(LinkTest, AnswerCodes) {
  const struct {
    int answer;
    bool sent;
    int reject;
  } cases[] = {{0, true, 0}, {1, true, 1}, {3, true, 3}, {ISDNLinkBase::kNoAnswer, false, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    driver.ClearPuts();
    RecordingLink link(access, 0, &driver);
    link.answer = c.answer;
    Deliver(ConnectInd(0x101, 2, Struct({0x81}, "5"), Bytes{0}));
    EXPECT_TRUE(link.IsConnected());
    EXPECT_EQ(c.sent, link.IsAnswered());
    ASSERT_EQ(c.sent ? 1u : 0u, driver.puts.size());
    if (c.sent) {
      EXPECT_EQ(0x02, driver.LastPut()[4]);
      EXPECT_EQ(0x83, driver.LastPut()[5]);
      EXPECT_EQ(c.reject, capi::Get16(driver.LastPut().data() + 12));
    }
  }
}

TEST_F(LinkTest, DeferredCallIsAnsweredLaterAndASecondCallGoesElsewhere) {
  RecordingLink link(access, 0, &driver);
  link.AttachTrace(OpenTrace());
  link.answer = ISDNLinkBase::kNoAnswer;
  Deliver(ConnectInd(0x101, 16, Struct({0x81}, "5"), Bytes{0}, 0x50));
  Deliver(ConnectInd(0x201, 16, Struct({0x81}, "5"), Bytes{0}, 0x51));
  EXPECT_EQ(1u, link.calls.size());
  EXPECT_EQ(0x101u, link.Plci());
  EXPECT_TRUE(TraceHas("nobody accepted!"));
  EXPECT_TRUE(TraceHas("CAPI2.0, Tel: <unbek.ISDN>\n"));
  EXPECT_TRUE(TraceHas("HandleConnectInd, ret = 61438, PLCI: 257\n"));
  link.ConnectResp(1);
  EXPECT_TRUE(link.IsAnswered());
  EXPECT_EQ(28u, driver.LastPut().size());
  EXPECT_TRUE(TraceHas("ConnectResp( 1 ): CIP: 16\n"));
}

TEST_F(LinkTest, StructsOfTheIncomingCallAreDumped) {
  RecordingLink link(access, 0, &driver);
  link.AttachTrace(OpenTrace());
  Msg m(0x02, 0x82);
  m.d(0x101).w(1).s({0x81}, "5").empty().empty(2).s({0x80, 0x90, 0xA3}).empty().s({0x91, 0x81})
      .s({0x01});
  Deliver(m.Build());
  EXPECT_TRUE(TraceHas("\nBC: 80 90 A3 \n"));
  EXPECT_FALSE(TraceHas("LLC:"));
  EXPECT_TRUE(TraceHas("\nHLC: 91 81 \n"));
  EXPECT_TRUE(TraceHas("\nAdd. Inf: 01 \n"));
}

// A caller chooses the number (and a gateway the date text) it presents: a line end in it
// must not write lines of its own into the trace.
TEST_F(LinkTest, HostileNumbersForgeNoTraceLines) {
  ISDNLink link(access, 0, 0);
  link.AttachTrace(OpenTrace());
  Deliver(ConnectInd(0x101, 16, Struct({0x81}, "5\r\nFORGED called"),
                     Struct({0x21, 0x83}, "0451\r\nFORGED calling\n")));
  Msg m(0x08, 0x82);
  m.d(0x101).w(0x0003);
  Bytes b = m.Build();
  const Bytes date = Struct({}, "27-01-01\r\nFORGED date");
  b.insert(b.end(), date.begin(), date.end());
  b[0] = (std::uint8_t)b.size();
  Deliver(b);
  const std::string t = TraceText();
  EXPECT_NE(std::string::npos, t.find("CAPI2.0, Tel: 0451  FORGED calling \n")) << t;
  EXPECT_NE(std::string::npos, t.find("5  FORGED called, 0451  FORGED calling ")) << t;
  EXPECT_NE(std::string::npos, t.find("Datum/Uhrzeit = 27-01-01  FORGED date\n")) << t;
  EXPECT_EQ(std::string::npos, t.find('\r')) << t;
  for (const char* forged : {"\nFORGED", "\rFORGED"}) EXPECT_EQ(std::string::npos, t.find(forged)) << t;
}

TEST_F(LinkTest, CallEndsWithDisconnectIndForItsPlciOnly) {
  RecordingLink link(access, 0, &driver);
  link.answer = ISDNLinkBase::kNoAnswer;
  Deliver(ConnectInd(0x101, 2, Struct({0x81}, "5"), Bytes{0}));
  Deliver(Msg(0x04, 0x82, 0x55).d(0x201).w(0x3490).Build());
  EXPECT_TRUE(link.IsConnected());
  // Not the link's call: the dispatch answers it for nobody, with its own number.
  EXPECT_EQ("0C 00 01 00 04 83 55 00 01 02 00 00", LastPutHex());
  EXPECT_EQ(1u, driver.puts.size());
  Deliver(Msg(0x04, 0x82, 0x77).d(0x101).w(0x349A).Build());
  EXPECT_FALSE(link.IsConnected());
  EXPECT_EQ("0C 00 01 00 04 83 77 00 01 01 00 00", LastPutHex());
  EXPECT_EQ("VerbindungWurdeBeendet " + std::to_string(0x349A), link.events[link.events.size() - 2]);
}

TEST_F(LinkTest, DefaultEndOfConnectionTraceLine) {
  ISDNLink link(access, 0, 0);
  link.AttachTrace(OpenTrace());
  Deliver(ConnectInd(0x101, 2, Struct({0x81}, "5"), Bytes{0}));
  Deliver(Msg(0x04, 0x82).d(0x101).w(0x3490).Build());
  EXPECT_TRUE(TraceHas("\n*257* VerbindungWurdeBeendet( 3490 ): FAC Code unknown in this network"));
}

TEST_F(LinkTest, OutgoingCallBecomesActiveAndOpensB3) {
  RecordingLink link(access, 0, &driver);
  link.AttachTrace(OpenTrace());
  link.ConnectRequest("1111111", 1, nullptr);
  EXPECT_TRUE(link.IsOutgoing());
  EXPECT_TRUE(TraceHas("\n***  Anwahl: 1111111, CIP: 1\n"));
  Deliver(Msg(0x02, 0x81).d(0x101).w(0).Build());
  EXPECT_TRUE(link.IsConnected());
  EXPECT_TRUE(TraceHas("\n==> HandleConnectConf(): OK"));
  Deliver(Msg(0x03, 0x82, 0x90).d(0x101).s({0x21}, "0451").empty(2).Build());
  ASSERT_GE(driver.puts.size(), 3u);
  EXPECT_EQ("0C 00 01 00 03 83 90 00 01 01 00 00", Hex(driver.puts[1].bytes));
  EXPECT_EQ(1, std::count(link.events.begin(), link.events.end(),
                          "VerbindungAktiv 0451| nationale Nr ISDN Nr"));
  EXPECT_EQ(0x82, driver.LastPut()[4]);  // CONNECT_B3_REQ
  EXPECT_EQ(0x80, driver.LastPut()[5]);

  RecordingLink refusing(access, 0, &driver);
  refusing.verbindungAktivResult = 1;
  refusing.ConnectRequest("2", 1, nullptr);
  link.DisconnectRequest(0);  // makes the first link await DISCONNECT
  Deliver(Msg(0x02, 0x81).d(0x102).w(0).Build());
  Deliver(Msg(0x03, 0x82).d(0x102).empty(3).Build());
  EXPECT_EQ(0x04, driver.LastPut()[4]);  // DISCONNECT_REQ
  EXPECT_EQ(0x80, driver.LastPut()[5]);
}

TEST_F(LinkTest, RefusedDialAndDisconnectConfirmations) {
  RecordingLink link(access, 0, &driver);
  link.AttachTrace(OpenTrace());
  link.ConnectRequest("1", 1, nullptr);
  Deliver(Msg(0x02, 0x81).d(0).w(0x2003).Build());
  EXPECT_FALSE(link.IsConnected());
  EXPECT_EQ("ConnectFehler " + std::to_string(0x2003), link.events[0]);
  EXPECT_TRUE(TraceHas("\n==> HandleConnectConf(): Falscher NCCI"));

  link.ConnectRequest("1", 1, nullptr);
  Deliver(Msg(0x02, 0x81).d(0x101).w(0).Build());
  link.DisconnectRequest(1);
  EXPECT_TRUE(TraceHas("\n===> DisconnectRequest( 1 )"));
  Deliver(Msg(0x04, 0x81).d(0x101).w(0x2002).Build());
  EXPECT_TRUE(link.IsConnected());  // until the DISCONNECT_IND
  EXPECT_EQ(0x2002, link.LastInfo());
  EXPECT_TRUE(TraceHas("\n==> HandleDisconnectConf(): Falscher PLCI"));
}

TEST_F(LinkTest, InfoElementsReachTheirOperations) {
  RecordingLink link(access, 0, &driver);
  link.answer = ISDNLinkBase::kNoAnswer;
  Deliver(ConnectInd(0x101, 2, Struct({0x81}, "5"), Bytes{0}));
  link.events.clear();
  auto info = [&](std::uint16_t number, const Bytes& element) {
    Msg m(0x08, 0x82);
    m.d(0x101).w(number);
    Bytes b = m.Build();
    b.insert(b.end(), element.begin(), element.end());
    b[0] = (std::uint8_t)b.size();
    Deliver(b);
  };
  info(0x4000, Struct({0x00}, "12"));
  info(0x4000, Struct({0x00}, "12"));
  info(0x4001, Struct({0x00}, "13"));
  info(0x0003, Struct({}, "96-12-21 02:30"));
  info(0x0008, Bytes{2, 0x80, 0x90});
  info(0x0007, Bytes{1, 0x05});
  std::vector<std::string> got;
  for (auto& e : link.events)
    if (e != "NachVerarbeitung") got.push_back(e);
  EXPECT_EQ((std::vector<std::string>{"InfoEinheiten 12", "InfoEinheiten 13",
                                      "InfoDatumUhrzeit 96-12-21 02:30", "InfoGrund 128",
                                      "InfoCaller 5"}),
            got);
  EXPECT_EQ(13, link.LastChargingUnits());

  link.events.clear();
  info(0x0008, Bytes{1, 0x90});
  Msg other(0x08, 0x82);
  Deliver(other.d(0x202).w(0x0008).s({0x90}).Build());  // another call's element
  EXPECT_EQ((std::vector<std::string>{"InfoGrund 144", "NachVerarbeitung"}), link.events);
}

TEST_F(LinkTest, InfoTraceLines) {
  ISDNLink link(access, 0, 0);
  link.AttachTrace(OpenTrace());
  auto info = [&](std::uint16_t number, const Bytes& element) {
    Msg m(0x08, 0x82);
    m.d(0).w(number);
    Bytes b = m.Build();
    b.insert(b.end(), element.begin(), element.end());
    b[0] = (std::uint8_t)b.size();
    Deliver(b);
  };
  info(0x0024, Struct({}, "A%s"));
  info(0x0018, Bytes{1, 0x80});
  info(0x007E, Bytes{1, 0x01});
  info(0x0055, Bytes{2, 0x7F, 0xFF});
  info(0x0003, Struct({}, "50% %n"));
  info(0x0008, Bytes{1, 0x8A});
  info(0x4000, Struct({0}, "7"));
  info(0x0007, Bytes{1, 0xAB});
  info(0x0024, Bytes{0});
  Bytes longDisplay(1 + 0x85, 0x30);
  longDisplay[0] = 0x85;
  info(0x0024, longDisplay);
  std::string t = TraceText();
  for (const char* line :
       {"\n==> Info20Meldung: InfoCode: 24, len: 3", "\n***  Info: Display = 41 25 73 \n",
        "\n***  Info: CallState = FF80 \n", "\n***  Info: UserUser = 1 \n",
        "\n***  Info: Unknown 55 = 7F FFFF \n", "\n***  Info: Datum/Uhrzeit = 50% %n\n",
        "\n***  Info: Grund: Kein Kanal frei\n", "\n***  Info: Einheiten: 7\n",
        "\n***  Info: Caller = AB\n", "\n==> Info20Meldung: Leer!",
        "InfoCode: 24, len: -123"})
    EXPECT_NE(std::string::npos, t.find(line)) << line;
}

TEST_F(LinkTest, ManufacturerMessages) {
  RecordingLink link(access, 0, &driver);
  link.AttachTrace(OpenTrace());
  Deliver(Msg(0xFF, 0x82).raw({0x14, 0, 0, 0}).Build());
  EXPECT_TRUE(link.events.empty());
  Deliver(Msg(0xFF, 0x82).raw({0x13, 1, 2, 2, 0xC1, 0xC2}).Build());
  EXPECT_EQ("ManufacturerDaten C1 C2", link.events[0]);
  link.answer = ISDNLinkBase::kNoAnswer;
  Deliver(ConnectInd(0x101, 2, Struct({0x81}, "5"), Bytes{0}));
  Deliver(Msg(0xFF, 0x81).raw({0x12, 0, 0x01, 0x10}).Build());
  EXPECT_EQ(0x1001, link.LastInfo());
  EXPECT_TRUE(TraceHas("\n==> HandleTrashListenConf(): Fehler beim Registrieren - zuviele Applikationen"));
  Deliver(Msg(0xFF, 0x81).raw({0x11, 0, 0, 0, 0x02, 0x10}).Build());
  EXPECT_EQ(0x1002, link.LastInfo());
  EXPECT_TRUE(TraceHas("\n==> HandleManufacConf(): Applikationsnummer falsch"));
}

}  // namespace
