// Messages from a faulty driver: checked against their length before any field is read,
// traced and dropped. The scripted driver hands out buffers of exactly the message's size,
// so the address sanitizer sees every read past the end.
#include "unit/link/LinkFixture.h"

namespace {

// Feeds broken messages to a link and checks that nothing but a trace entry comes of them. Each
// BadCase becomes one MalformedMessage test, which delivers the bytes with two links attached and
// then looks at the callbacks, the driver's puts and the trace text. Two further tests mark the
// border: a message that stops cleanly between two structs is still handled, and bare headers
// bring no incoming call.
struct BadCase {
  const char* name;
  Bytes message;
};

class MalformedMessage : public LinkTest, public ::testing::WithParamInterface<BadCase> {};

TEST_P(MalformedMessage, IsTracedAndDropped) {
  RecordingLink link(access, 0, &driver);
  link.AttachTrace(OpenTrace());
  link.answer = 0;
  RecordingLink second(access, 0, &driver);
  Deliver(GetParam().message);
  EXPECT_TRUE(link.calls.empty());
  // The first link still gets its closing NachVerarbeitung, while the second link sees no event at
  // all.
  EXPECT_EQ((std::vector<std::string>{"NachVerarbeitung"}), link.events);
  EXPECT_TRUE(second.events.empty());
  EXPECT_TRUE(driver.puts.empty());
  std::string t = TraceText();
  std::size_t at = t.find("\n===> Fehler: fehlerhafte Message( ");
  ASSERT_NE(std::string::npos, at) << t;
  // The search starts at the entry just found, so a length traced earlier cannot satisfy it.
  // ConnectIndWithoutCip, for example, must show 12: 8 header bytes and 4 for the plci.
  EXPECT_NE(std::string::npos,
            t.find("), Laenge " + std::to_string(GetParam().message.size()), at))
      << t;
}

// Shortens the message and makes its length field agree, so only the inner struct runs past the
// end. Only the low length byte is written, so n and the original length must stay below 256.
Bytes Cut(Bytes b, std::size_t n) {
  b.resize(n);
  b[0] = (std::uint8_t)n;
  return b;
}

// The cut at 22 bytes leaves four of the six content bytes that the calling struct announces. The
// long-form struct has all three bytes it announces and is expected to be dropped all the same.
const BadCase kBadCases[] = {
    {"ConnectIndWithoutCip", Msg(0x02, 0x82).d(0x101).Build()},
    {"ConnectIndCalledPastEnd", Msg(0x02, 0x82).d(0x101).w(1).raw({5, 0x81, '1'}).Build()},
    {"ConnectIndLongFormStruct", Msg(0x02, 0x82).d(0x101).w(1).raw({0xFF, 3, 0, 0x81, '1', '2'}).Build()},
    {"ConnectIndCallingPastEnd",
     Cut(ConnectInd(0x101, 1, Struct({0x81}, "5"), Struct({0x21, 0x83}, "0451")), 22)},
    {"InfoIndElementPastEnd", Msg(0x08, 0x82).d(0).w(0x24).raw({9, 'a'}).Build()},
    {"ConnectB3IndShort", Msg(0x82, 0x82).raw({1, 2}).Build()},
    {"DataB3IndShort", Msg(0x86, 0x82).d(0x10101).d(0).w(5).Build()},
    {"FacilityIndWithoutSelector", Msg(0x80, 0x82).d(0x101).Build()},
    {"ManufacturerIndDataPastEnd", Msg(0xFF, 0x82).raw({0x13, 1, 2, 9, 0xC1}).Build()},
    {"ManufacturerIndEmpty", Msg(0xFF, 0x82).Build()},
    {"DisconnectIndWithoutReason", Msg(0x04, 0x82).d(0x101).raw({1}).Build()},
};

INSTANTIATE_TEST_SUITE_P(Link, MalformedMessage, ::testing::ValuesIn(kBadCases),
                         [](const ::testing::TestParamInfo<BadCase>& i) {
                           return std::string(i.param.name);
                         });

// The message ends exactly after the calling struct, without the empty structs that ConnectInd
// would add. The number arrives without its two type octets.
TEST_F(LinkTest, MessageEndingBeforeItsLastStructsIsHandledAsFarAsItGoes) {
  RecordingLink link(access, 0, &driver);
  link.answer = 1;
  Deliver(Msg(0x02, 0x82).d(0x101).w(2).s({0x81}, "5").s({0x21, 0x83}, "0451").Build());
  ASSERT_EQ(1u, link.calls.size());
  EXPECT_EQ("0451", link.calls[0].calling);
  EXPECT_EQ(1u, driver.puts.size());
}

TEST_F(LinkTest, HeaderOnlyMessagesAreSafe) {
  RecordingLink link(access, 0, &driver);
  link.ListenRequest(0, 0, 0, nullptr);
  // Twelve commands with two subcommands each give 24 messages of just eight bytes, so any field
  // read lies past the end.
  for (std::uint8_t command : {0x01, 0x02, 0x03, 0x04, 0x05, 0x08, 0x80, 0x82, 0x83, 0x84, 0x86, 0xFF})
    for (std::uint8_t sub : {0x81, 0x82}) Deliver(Msg(command, sub).Build());
  EXPECT_TRUE(link.calls.empty());
}

}  // namespace
