// The B3 connection, received data, facility indications and the data block lists.
#include <algorithm>

#include "unit/link/LinkFixture.h"

namespace {

// Connected() leaves the link with an answered call and a B3 connection that has not yet had its
// CONNECT_B3_ACTIVE_IND. Tests needing the active state deliver that themselves.
class B3Test : public LinkTest {
 protected:
  // A call accepted on PLCI 0x101 with its B3 connection 0x10101.
  void Connected(RecordingLink& link) {
    link.answer = 0;
    // The call has to come first: the CONNECT_B3_IND below is matched by the low word of its NCCI,
    // and 0x10101 & 0xFFFF = 0x101, the PLCI set up here.
    Deliver(ConnectInd(0x101, 2, Struct({0x81}, "5"), Bytes{0}));
    Deliver(Msg(0x82, 0x82, 0x10).d(0x10101).empty().Build());
    // Drops the two responses and the events of the setup, so that indices such as puts[1] and
    // texts such as "puts=1" count from the end of Connected().
    driver.ClearPuts();
    link.events.clear();
  }
  // Leaves out NachVerarbeitung, which is recorded after a dispatched message whatever its type,
  // so the tests can compare just the events specific to a message.
  std::vector<std::string> Events(const RecordingLink& link) {
    std::vector<std::string> e;
    for (auto& s : link.events)
      if (s != "NachVerarbeitung") e.push_back(s);
    return e;
  }
};

TEST_F(B3Test, ConnectB3IndIsTakenOncePerCall) {
  RecordingLink link(access, 0, &driver);
  link.answer = 0;
  Deliver(ConnectInd(0x101, 2, Struct({0x81}, "5"), Bytes{0}));
  Deliver(Msg(0x82, 0x82, 0x10).d(0x10202).empty().Build());  // another PLCI
  EXPECT_FALSE(link.IsB3Connected());
  // The low word is now 0x101, the link's own PLCI; 0x10202 above gave 0x202 and was not taken.
  Deliver(Msg(0x82, 0x82, 0x11).d(0x10101).empty().Build());
  EXPECT_TRUE(link.IsB3Connected());
  EXPECT_EQ(0x10101u, link.Ncci());
  EXPECT_EQ("0F 00 01 00 82 83 11 00 01 01 01 00 00 00 00", LastPutHex());
  std::size_t puts = driver.puts.size();
  Deliver(Msg(0x82, 0x82, 0x12).d(0x20101).empty().Build());
  // A second B3 connection is not the link's: refused for nobody (Reject 2).
  EXPECT_EQ(puts + 1, driver.puts.size());
  // Same layout as the accepting response above, but the word after the NCCI is 02 00 instead of
  // 00 00, and the NCCI is the refused 0x20101.
  EXPECT_EQ("0F 00 01 00 82 83 12 00 01 01 02 00 02 00 00", LastPutHex());
  EXPECT_EQ(0x10101u, link.Ncci());
}

TEST_F(B3Test, ActiveDataAndRemoteClearing) {
  RecordingLink link(access, 0, &driver);
  Connected(link);
  Deliver(Msg(0x83, 0x82, 0x20).d(0x10101).empty().Build());
  EXPECT_TRUE(link.IsB3Active());
  EXPECT_EQ("0C 00 01 00 83 83 20 00 01 01 01 00", LastPutHex());

  // The payload is not copied into the message: DATA_B3_IND carries its address, so the array has
  // to live until Deliver() has returned.
  std::uint8_t data[5] = {'h', 'a', 'l', 'l', 'o'};
  Msg ind(0x86, 0x82, 0x21);
  // After the NCCI come the 32-bit address, the length 5, the handle 0x4242 and the flags 0.
  ind.d(0x10101).d((std::uint32_t)(std::uintptr_t)data).w(5).w(0x4242).w(0);
  // A 64-bit address does not fit the 32-bit field, so on such builds the full pointer is appended
  // as a further field.
  if (sizeof(void*) == 8) ind.q((std::uint64_t)(std::uintptr_t)data);
  Deliver(ind.Build());
  ASSERT_EQ(1u, link.received.size());
  EXPECT_EQ(Bytes(data, data + 5), link.received[0]);
  // The response ends with the handle 42 42 from the indication; by it the driver knows which data
  // buffer it may reuse.
  EXPECT_EQ("0E 00 01 00 86 83 21 00 01 01 01 00 42 42", LastPutHex());

  Deliver(Msg(0x84, 0x82, 0x22).d(0x10101).w(0x3301).empty().Build());
  EXPECT_FALSE(link.IsB3Connected());
  EXPECT_FALSE(link.IsB3Active());
  EXPECT_EQ(0x3301, link.LastInfo());
  EXPECT_EQ("0C 00 01 00 84 83 22 00 01 01 01 00", LastPutHex());
  // The data were handed on before DATA_B3_RESP (one put then: the ACTIVE_RESP); the
  // remote side cleared, so no DISCONNECT_REQ of our own.
  EXPECT_EQ((std::vector<std::string>{"B3Aktiv", "DatenEmpfangen puts=1", "NachDatenEmpfang",
                                      "B3Beendet"}),
            Events(link));
}

TEST_F(B3Test, OwnClearingIsFollowedByDisconnectRequest) {
  RecordingLink link(access, 0, &driver);
  link.AttachTrace(OpenTrace());
  Connected(link);
  // Set before the B3 connection is cleared, because the link sends DISCONNECT_REQ by itself
  // later; the 1 shows up again in the trace line checked below.
  link.SetDisconnectReason(1);
  EXPECT_TRUE(link.DisconnectB3Request());
  EXPECT_EQ("0D 00 01 00 84 80 00 00 01 01 01 00 00", LastPutHex());
  Deliver(Msg(0x84, 0x81).d(0x10101).w(0).Build());
  Deliver(Msg(0x84, 0x82, 0x30).d(0x10101).w(0).empty().Build());
  // DISCONNECT_B3_REQ, DISCONNECT_B3_RESP, DISCONNECT_REQ. The confirmation causes no put; the
  // call is cleared after the indication has been answered.
  ASSERT_EQ(3u, driver.puts.size());
  EXPECT_EQ("0C 00 01 00 84 83 30 00 01 01 01 00", Hex(driver.puts[1].bytes));
  EXPECT_EQ(0x04, driver.LastPut()[4]);  // DISCONNECT_REQ for the call
  EXPECT_EQ(0x80, driver.LastPut()[5]);
  EXPECT_TRUE(TraceHas("\n===> DisconnectRequest( 1 )"));
  // With the B3 connection gone there is nothing left to clear, and the request reports false.
  EXPECT_FALSE(link.DisconnectB3Request());
}

TEST_F(B3Test, OwnB3ConnectionIsConfirmedForTheLinksCallOnly) {
  RecordingLink link(access, 0, &driver);
  link.AttachTrace(OpenTrace());
  link.ConnectRequest("1111111", 1, nullptr);
  Deliver(Msg(0x02, 0x81).d(0x101).w(0).Build());
  link.ConnectB3Request();
  // The message number is 1 because ConnectRequest() used 0, and the address is still the PLCI
  // 0x101, as no NCCI exists yet.
  EXPECT_EQ("0D 00 01 00 82 80 01 00 01 01 00 00 00", LastPutHex());

  Deliver(Msg(0x82, 0x81).d(0x10202).w(0).Build());  // another call's PLCI
  EXPECT_FALSE(link.IsB3Connected());
  // The foreign confirmation before has not used up the wait: this one still reaches the link. Its
  // nonzero info leaves B3 unconnected and is kept in LastInfo().
  Deliver(Msg(0x82, 0x81).d(0x10101).w(0x3208).Build());
  EXPECT_FALSE(link.IsB3Connected());
  EXPECT_EQ(0x3208, link.LastInfo());
  EXPECT_TRUE(TraceHas("\n==> HandleConnectB3Conf(): B3-Protokoll wird nicht unterst\xFCtzt"));

  // A refused request is not repeated by the link, so the test asks again; the successful
  // confirmation then sets LastInfo() back to 0.
  link.ConnectB3Request();
  Deliver(Msg(0x82, 0x81).d(0x10101).w(0).Build());
  EXPECT_TRUE(link.IsB3Connected());
  EXPECT_EQ(0x10101u, link.Ncci());
  EXPECT_EQ(0, link.LastInfo());
  Deliver(Msg(0x82, 0x81).d(0x20101).w(0).Build());  // B3 connected already
  EXPECT_EQ(0x10101u, link.Ncci());

  EXPECT_TRUE(link.DisconnectB3Request());
  Deliver(Msg(0x84, 0x81).d(0x10101).w(0x2003).Build());
  EXPECT_EQ(0x2003, link.LastInfo());
  EXPECT_TRUE(link.IsB3Connected());  // until the DISCONNECT_B3_IND
  EXPECT_TRUE(TraceHas("\n==> HandleDisconnectB3Conf(): Falscher NCCI"));
}

TEST_F(B3Test, ZeroLengthDataAddsNothingToTheReceiveList) {
  ISDNLink link(access, 0, 0);
  link.AttachTrace(nullptr);  // would trace to the default file
  link.DatenEmpfangen(nullptr, 0);
  std::uint8_t byte = 7;
  link.DatenEmpfangen(&byte, 0);
  EXPECT_EQ(0, link.ReceiveList()->Count());
  // Counter-check: the same pointer with length 1 does add a block, so the count of 0 above is due
  // to the length.
  link.DatenEmpfangen(&byte, 1);
  EXPECT_EQ(1, link.ReceiveList()->Count());
  // Clean-up of the default trace file; remove() merely returns nonzero if there is none, and the
  // result is not used.
  std::remove("\\isdnlog.txt");
}

TEST_F(B3Test, DtmfFacilityCallsTheDigitOperation) {
  RecordingLink link(access, 0, &driver);
  Deliver(Msg(0x80, 0x82, 0x40).d(0x10101).w(1).s({'1', '2', '3'}).Build());
  // Selector 5 is answered, with the 05 00 repeated in the response, but its '9' does not reach
  // the digit operation as the digits of selector 1 do.
  Deliver(Msg(0x80, 0x82, 0x41).d(0x10101).w(5).s({'9'}).Build());
  EXPECT_EQ((std::vector<std::string>{"VerarbeiteDTMF 123"}), Events(link));
  EXPECT_EQ("0F 00 01 00 80 83 41 00 01 01 01 00 05 00 00", LastPutHex());
}

TEST_F(B3Test, FacilityTraceLines) {
  ISDNLink link(access, 0, 0);
  link.AttachTrace(OpenTrace());
  Deliver(Msg(0x80, 0x82).d(0x101).w(1).s({'4', '2'}).Build());
  // Dialling and its confirmation give the link PLCI 0x101, to which the FACILITY_CONF below is
  // addressed.
  link.ConnectRequest("1", 1, nullptr);
  Deliver(Msg(0x02, 0x81).d(0x101).w(0).Build());
  Deliver(Msg(0x80, 0x81).d(0x101).w(0x3003).w(1).s({1, 2}).Build());
  EXPECT_TRUE(TraceHas("HandleFacInd(): Selector: 1, len: 2\n"));
  EXPECT_TRUE(TraceHas("VerarbeiteDTMF: 42\n"));
  EXPECT_TRUE(TraceHas("HandleFacConf(): Info: 0x3003, Selector: 1, len: 2\n"));
}

TEST(DatablockListTest, CutsIntoBlocksAndTakesThemBack) {
  DatablockList list(2048);
  Bytes data(5000);
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = (std::uint8_t)i;
  list.Append(data.data(), 5000, 7);
  list.Append(data.data(), 3, 9);
  // 5000 bytes are cut into 2048 + 2048 + 904, which makes three blocks with key 7, and the 3
  // bytes with key 9 are the fourth.
  EXPECT_EQ(4, list.Count());
  Bytes buffer(2048);
  unsigned length = 0;
  // Takes a block from behind the others; the key 7 blocks must keep their order, which the loop
  // below checks by joining them.
  ASSERT_TRUE(list.TakeByKey(9, buffer.data(), &length));
  EXPECT_EQ(3u, length);
  EXPECT_FALSE(list.TakeByKey(9, buffer.data(), &length));
  std::vector<unsigned> sizes;
  Bytes joined;
  while (list.TakeFirst(buffer.data(), &length)) {
    sizes.push_back(length);
    joined.insert(joined.end(), buffer.begin(), buffer.begin() + length);
  }
  EXPECT_EQ((std::vector<unsigned>{2048, 2048, 904}), sizes);
  EXPECT_EQ(data, joined);
  EXPECT_EQ(0, list.Count());

  DatablockList unlimited(DatablockList::kUnlimited);
  unlimited.Append(data.data(), 5000, -1);
  // The same 5000 bytes stay in one piece here.
  EXPECT_EQ(1, unlimited.Count());
  list.Append(data.data(), 0, 1);  // one block size
  EXPECT_EQ(1, list.Count());
  list.Clear();
  EXPECT_EQ(0, list.Count());
  EXPECT_FALSE(list.TakeFirst(buffer.data(), &length));

  DatablockList noSize(0);  // the lists of a link on an unregistered access
  noSize.Append(data.data(), 5000, -1);
  // A block size of 0 gives nothing to cut by, so the data stay one block as in the unlimited
  // list.
  EXPECT_EQ(1, noSize.Count());
}

}  // namespace
