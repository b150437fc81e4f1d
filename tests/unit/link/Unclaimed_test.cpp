// Indications that no link takes get their response from the dispatch, each with its own
// message number; a link keeps the number of its own call; a round reports what it fetched.
#include "unit/link/LinkFixture.h"

namespace {

struct UnclaimedCase {
  const char* name;
  Bytes indication;
  const char* response;  // "" when none is due
};

class UnclaimedIndication : public LinkTest, public ::testing::WithParamInterface<UnclaimedCase> {};

TEST_P(UnclaimedIndication, IsAnsweredWithItsOwnNumber) {
  const UnclaimedCase& c = GetParam();
  // A link with a call of its own refuses every message of another call.
  RecordingLink link(access, 0, &driver);
  link.answer = ISDNLinkBase::kNoAnswer;
  Deliver(ConnectInd(0x101, 1, Struct({0x81}, "5"), Bytes{0}, 0x0010));
  driver.ClearPuts();
  Deliver(c.indication);
  EXPECT_EQ(c.response, LastPutHex());
  EXPECT_EQ(0x0010, link.IndicationNumber());
  EXPECT_EQ(*c.response ? 1u : 0u, driver.puts.size());
}

const UnclaimedCase kUnclaimedCases[] = {
    {"ConnectIndIsIgnored", ConnectInd(0x201, 1, Struct({0x81}, "5"), Bytes{0}, 0x0711),
     "13 00 01 00 02 83 11 07 01 02 00 00 01 00 00 00 00 00 00"},
    {"DisconnectInd", Msg(0x04, 0x82, 0x0712).d(0x201).w(0x3490).Build(),
     "0C 00 01 00 04 83 12 07 01 02 00 00"},
    {"InfoInd", Msg(0x08, 0x82, 0x0713).d(0x201).w(0x0008).s({0x80, 0x90}).Build(),
     "0C 00 01 00 08 83 13 07 01 02 00 00"},
    {"ConnectActiveInd", Msg(0x03, 0x82, 0x0714).d(0x201).empty(3).Build(),
     "0C 00 01 00 03 83 14 07 01 02 00 00"},
    {"ConnectB3IndIsRefused", Msg(0x82, 0x82, 0x0715).d(0x10201).empty().Build(),
     "0F 00 01 00 82 83 15 07 01 02 01 00 02 00 00"},
    {"ConnectB3ActiveInd", Msg(0x83, 0x82, 0x0716).d(0x10201).empty().Build(),
     "0C 00 01 00 83 83 16 07 01 02 01 00"},
    {"DisconnectB3Ind", Msg(0x84, 0x82, 0x0717).d(0x10201).w(0).empty().Build(),
     "0C 00 01 00 84 83 17 07 01 02 01 00"},
    {"DataB3IndGivesItsHandleBack",
     Msg(0x86, 0x82, 0x0718).d(0x10201).d(0).w(0).w(0x0042).w(0).Build(),
     "0E 00 01 00 86 83 18 07 01 02 01 00 42 00"},
    {"ResetB3Ind", Msg(0x01, 0x82, 0x0719).d(0x10201).empty().Build(),
     "0C 00 01 00 01 83 19 07 01 02 01 00"},
    {"ManufacturerIndOfAnotherKind", Msg(0xFF, 0x82, 0x071A).d(1).d(0x12345678).w(0).Build(),
     "10 00 01 00 FF 83 1A 07 01 00 00 00 78 56 34 12"},
    {"ConfirmationGetsNothing", Msg(0x04, 0x81, 0x071B).d(0x201).w(0).Build(), ""},
};

INSTANTIATE_TEST_SUITE_P(Dispatch, UnclaimedIndication, ::testing::ValuesIn(kUnclaimedCases),
                         [](const ::testing::TestParamInfo<UnclaimedCase>& i) {
                           return std::string(i.param.name);
                         });

// The deferred answer goes out after other indications (an INFO of its own call, a second
// call that another link takes): it still carries its CONNECT_IND's number.
TEST_F(LinkTest, DeferredConnectRespCarriesTheNumberOfItsOwnIndication) {
  RecordingLink first(access, 0, &driver), second(access, 0, &driver);
  first.answer = second.answer = ISDNLinkBase::kNoAnswer;
  Deliver(ConnectInd(0x101, 2, Struct({0x81}, "5"), Bytes{0}, 0x0031));
  Deliver(Msg(0x08, 0x82, 0x0032).d(0x101).w(0x0008).s({0x80, 0x90}).Build());
  Deliver(ConnectInd(0x201, 2, Struct({0x81}, "6"), Bytes{0}, 0x0033));
  ASSERT_TRUE(second.IsConnected());
  EXPECT_EQ(0x0031, first.ConnectIndNumber());
  first.ConnectResp(1);
  EXPECT_EQ("13 00 01 00 02 83 31 00 01 01 00 00 01 00 00 00 00 00 00", LastPutHex());
  second.ConnectResp(1);
  EXPECT_EQ("13 00 01 00 02 83 33 00 01 02 00 00 01 00 00 00 00 00 00", LastPutHex());
}

TEST_F(LinkTest, ARoundGivesTheNumberOfMessagesItFetched) {
  RecordingLink link(access, 0, &driver);
  for (int i = 0; i < 3; ++i) driver.Queue(access->ApplicationId(), Msg(0x08, 0x82).d(0).w(0x18).s({1}).Build());
  EXPECT_EQ(1, ISDNLinkBase::DispatchRound());
  EXPECT_EQ(1, ISDNLinkBase::DispatchRound());
  EXPECT_EQ(1, ISDNLinkBase::DispatchRound());
  EXPECT_EQ(0, ISDNLinkBase::DispatchRound());
  // Two accesses: one message from each in one round.
  CAPIAccess other(1, 3, 2048, nullptr);
  RecordingLink otherLink(&other, 0, &driver);
  driver.Queue(access->ApplicationId(), Msg(0x08, 0x82).d(0).w(0x18).s({1}).Build());
  driver.Queue(other.ApplicationId(), Msg(0x08, 0x82).d(0).w(0x18).s({1}).Build());
  EXPECT_EQ(2, ISDNLinkBase::DispatchRound());
}

}  // namespace
