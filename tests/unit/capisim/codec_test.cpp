// The simulator's CAPI 2.0 codec: byte layouts written out by hand from the standard's
// message definitions, round trips over every message of the table, and malformed input.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CapiCodec.h"

using namespace capisim;

namespace {

// Turns the spaced hex of the tables into bytes. The blanks only group the fields for the reader.
std::vector<uint8_t> Hex(const std::string& text) {
  std::vector<uint8_t> v;
  std::string t;
  for (char c : text)
    if (c != ' ') t += c;
  // An ASSERT cannot be used here because it returns without a value, so a bad text is reported
  // and the bytes are still returned.
  EXPECT_TRUE(FromHex(t, v)) << text;
  return v;
}

struct LayoutCase {
  // Becomes the test's name, so letters and digits only.
  const char* label;
  const char* hex;          // the whole message as an application or a driver sends it
  const char* name;
  const char* describe;     // expected decoded fields (after "name=... num=N ")
  // Bytes inside the message's length but behind its last known field. DisconnectReq16 has 8 bytes
  // of header, 4 of plci and 1 for an empty struct, which leaves 3 of its 16.
  size_t extra;
};

// Messages in the shapes the monitor program and the simulator exchange.
const LayoutCase kLayouts[] = {
    {"ListenReq26", "1A00 0100 0580 0000 01000000 3F000000 FF03FF1F 00000000 00 00", "LISTEN_REQ",
     "controller=0x1 info-mask=0x0000003F cip-mask=0x1FFF03FF cip-mask2=0x00000000 calling=- calling-sub=-", 0},
    {"ListenConf", "0E00 0100 0581 0000 01000000 0000", "LISTEN_CONF", "controller=0x1 info=0x0000", 0},
    {"ConnectResp19", "1300 0100 0283 0500 01010000 0100 00 00 00 00 00", "CONNECT_RESP",
     "plci=0x101 reject=1 b-protocol=- connected=- connected-sub=- llc=- add-info=-", 0},
    {"ConnectResp28", "1C00 0100 0283 0500 01010000 0000 09 0100 0100 0000 00 00 00 00 00 00 00",
     "CONNECT_RESP",
     "plci=0x101 reject=0 b-protocol=010001000000000000 connected=- connected-sub=- llc=- add-info=-", 0},
    {"DisconnectReq16", "1000 0100 0480 0700 01010000 00 000000", "DISCONNECT_REQ",
     "plci=0x101 add-info=-", 3},
    {"ConnectReqLineCheck",
     "2A00 0200 0280 0000 01000000 0100 08 80 31313131313131 00 00 00 09 0100 0100 0000 00 00 00 00 00 00 00 0000",
     "CONNECT_REQ",
     "controller=0x1 cip=1 called=1111111 called-type=0x80 calling=- called-sub=- calling-sub=- "
     "b-protocol=010001000000000000 bc=- llc=- hlc=- add-info=-",
     2},
    {"ConnectInd",
     "2400 0100 0282 0100 01010000 0100 02 81 35 09 21 81 30343531313233 00 00 03 8090A3 00 00 00",
     "CONNECT_IND",
     "plci=0x101 cip=1 called=5 called-type=0x81 calling=0451123 calling-type=0x21 calling-pi=0x81 "
     "called-sub=- calling-sub=- bc=8090A3 llc=- hlc=- add-info=-",
     0},
    {"DisconnectInd", "0E00 0100 0482 0200 01010000 9034", "DISCONNECT_IND", "plci=0x101 reason=0x3490", 0},
    {"InfoIndCause", "1100 0100 0882 0300 01010000 0800 02 8AA2", "INFO_IND",
     "plci=0x101 info-number=0x0008 info-element=8AA2", 0},
    {"InfoResp", "0C00 0100 0883 0300 01010000", "INFO_RESP", "plci=0x101", 0},
    {"InfoReq14", "0E00 0100 0880 0400 01010000 00 00", "INFO_REQ", "plci=0x101 called=- add-info=-", 0},
    {"FacilityIndDtmf", "1200 0100 8082 0400 01010000 0100 03 313233", "FACILITY_IND",
     "address=0x101 selector=1 facility=313233", 0},
    {"FacilityResp15", "0F00 0100 8083 0400 01010000 0100 00", "FACILITY_RESP",
     "address=0x101 selector=1 facility=-", 0},
    {"ConnectB3Req13", "0D00 0100 8280 0800 01010000 00", "CONNECT_B3_REQ", "plci=0x101 ncpi=-", 0},
    {"ConnectB3Resp15", "0F00 0100 8283 0800 01010100 0000 00", "CONNECT_B3_RESP",
     "ncci=0x10101 reject=0 ncpi=-", 0},
    {"DataB3Req22", "1600 0100 8680 0900 01010100 78563412 0300 0700 0000", "DATA_B3_REQ",
     "ncci=0x10101 data=0x12345678 data-length=3 data-handle=7 flags=0x0000", 0},
    {"DataB3Ind30", "1E00 0100 8682 0900 01010100 00000000 0300 0700 0000 EFCDAB8967452301", "DATA_B3_IND",
     "ncci=0x10101 data=0x0 data-length=3 data-handle=7 flags=0x0000 data64=0x123456789ABCDEF", 0},
    {"DataB3Resp14", "0E00 0100 8683 0900 01010100 0700", "DATA_B3_RESP", "ncci=0x10101 data-handle=7", 0},
    {"DisconnectB3Ind", "0F00 0100 8482 0A00 01010100 0000 00", "DISCONNECT_B3_IND",
     "ncci=0x10101 reason-b3=0x0000 ncpi=-", 0},
    {"ManufacturerResp12", "0C00 0100 FF83 0B00 13000000", "MANUFACTURER_RESP", "controller=0x13", 0},
    {"LongStruct", "1300 0100 0882 0300 01010000 2800 FF0200 4142", "INFO_IND",
     "plci=0x101 info-number=0x0028 info-element=4142", 0},
};

class Layout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(Layout, DecodesTheStandardFields) {
  const LayoutCase& c = GetParam();
  std::vector<uint8_t> bytes = Hex(c.hex);
  // Checks the table row before the decoder: a mistyped row is reported as such and not as a
  // decoding error. The length is stored low byte first, so "1A00" means 26.
  ASSERT_EQ(bytes.size(), Rd16(bytes.data())) << "case table: length field";
  Message m;
  DecodeResult r = Decode(bytes.data(), bytes.size(), m);
  ASSERT_TRUE(r.ok()) << DecodeStatusText(r.status) << " at " << (r.field ? r.field : "-");
  EXPECT_EQ(m.desc->name, std::string(c.name));
  std::string d = Describe(m);
  std::string head = "name=" + std::string(c.name) + " num=" + std::to_string(m.number) + " ";
  // Describe mentions extra bytes only when there are some.
  std::string tail = c.extra ? " extra=" + std::to_string(c.extra) : "";
  EXPECT_EQ(d, head + c.describe + tail);
  EXPECT_EQ(m.extra, c.extra);
}

// Decodes a message and encodes the result, which must give the input again except for the two
// differences allowed for below.
TEST_P(Layout, EncodesTheSameBytes) {
  const LayoutCase& c = GetParam();
  std::vector<uint8_t> bytes = Hex(c.hex);
  Message m;
  ASSERT_TRUE(Decode(bytes.data(), bytes.size(), m).ok());
  std::vector<uint8_t> again = Encode(m);
  // The encoder writes no extra bytes and uses the short struct form below 255 bytes.
  std::vector<uint8_t> expected(bytes.begin(), bytes.end() - c.extra);
  // The shortened message needs its length field corrected too: DisconnectReq16 goes from 16 to
  // 13.
  Wr16(expected.data(), static_cast<uint16_t>(expected.size()));
  // This row carries two bytes behind the long length form FF 0200. Encoded again, the length
  // takes one byte instead of three, so the message shrinks from 19 to 17 bytes.
  if (std::string(c.label) == "LongStruct") {
    expected = Hex("1100 0100 0882 0300 01010000 2800 02 4142");
  }
  // Compared as hex text so that a failure prints readable bytes.
  EXPECT_EQ(ToHex(again), ToHex(expected));
}

INSTANTIATE_TEST_SUITE_P(Messages, Layout, ::testing::ValuesIn(kLayouts),
                         [](const auto& info) { return std::string(info.param.label); });

// Every message of the table survives encoding and decoding with every field set.
TEST(Codec, EveryMessageRoundTrips) {
  // Walks the table itself, so a message added to it is covered without a change here.
  for (const MessageDesc* d : AllMessages()) {
    Message m = Message::Make(d->command, d->subcommand);
    m.appId = 3;
    m.number = 0x1234;
    for (size_t i = 0; i < d->count; ++i) {
      const FieldDesc& f = d->fields[i];
      if (f.kind == Kind::Struct || f.kind == Kind::Rest) {
        // Sizes differ from field to field. Where the third field is a struct, its 300 bytes do
        // not fit a one-byte length and force the long form.
        std::vector<uint8_t> b(i == 2 ? 300 : i + 1);  // one long struct per message
        // The pattern depends on the field's index, so two fields that were swapped or shifted
        // would not compare equal.
        for (size_t k = 0; k < b.size(); ++k) b[k] = static_cast<uint8_t>(k * 7 + i);
        m.SetBytes(f.name, b);
      } else {
        // The values fill the whole width of their type, so a field cut short or stored in the
        // wrong byte order is noticed. Subtracting the index keeps neighbouring fields of one type
        // apart.
        m.SetNum(f.name, f.kind == Kind::U16 ? 0xBEEF - i : f.kind == Kind::U32 ? 0x89ABCDEFu - i
                                                                                : 0x0123456789ABCDEFull);
      }
    }
    std::vector<uint8_t> bytes = Encode(m);
    Message back;
    DecodeResult r = Decode(bytes.data(), bytes.size(), back);
    ASSERT_TRUE(r.ok()) << d->name << ": " << DecodeStatusText(r.status);
    EXPECT_EQ(back.appId, 3) << d->name;
    EXPECT_EQ(back.number, 0x1234) << d->name;
    // No bytes may be left over, otherwise the encoder wrote something that the decoder does not
    // know.
    EXPECT_EQ(back.extra, 0u) << d->name;
    for (size_t i = 0; i < d->count; ++i) {
      // Both forms are compared for each field whatever its kind; the form a field does not use
      // must stay the same as in the original message.
      EXPECT_EQ(back.values[i].number, m.values[i].number) << d->name << "." << d->fields[i].name;
      EXPECT_EQ(back.values[i].bytes, m.values[i].bytes) << d->name << "." << d->fields[i].name;
    }
  }
}

// An unknown pair gives a readable text with both codes, while FindMessage answers with a null
// pointer that the caller has to check.
TEST(Codec, NamesComeFromTheTable) {
  EXPECT_EQ(MessageName(0x02, 0x82), "CONNECT_IND");
  EXPECT_EQ(MessageName(0x08, 0x83), "INFO_RESP");
  EXPECT_EQ(MessageName(0x07, 0x82), "?(0x07,0x82)");
  EXPECT_EQ(FindMessage(0x03, 0x80), nullptr);  // there is no CONNECT_ACTIVE_REQ
}

TEST(Codec, OptionalParametersMayBeMissing) {
  // A DATA_B3_IND of 22 bytes that ends before the 64-bit address.
  std::vector<uint8_t> bytes = Hex("1600 0100 8682 0900 01010100 78563412 0300 0700 0000");
  Message m;
  ASSERT_TRUE(Decode(bytes.data(), bytes.size(), m).ok());
  // Has tells a missing parameter from one that is present with the value 0. The encoder depends
  // on it: writing the 8 bytes anyway would give 30 and not 22.
  EXPECT_FALSE(m.Has("data64"));
  EXPECT_EQ(Encode(m).size(), 22u);
}

// One malformed message with the status expected for it. The field names the parameter where
// decoding stopped and is null when the failure belongs to no parameter.
struct BadCase {
  const char* label;
  const char* hex;
  size_t size;  // bytes handed to the decoder (0: all)
  DecodeStatus status;
  const char* field;
};

const BadCase kBad[] = {
    {"Empty", "", 0, DecodeStatus::TooShort, nullptr},
    {"SevenBytes", "0700 0100 0282 00", 0, DecodeStatus::TooShort, nullptr},
    {"LengthBelowHeader", "0400 0100 0282 0000", 0, DecodeStatus::TooShort, nullptr},
    {"LengthPastData", "2000 0100 0482 0000 01010000 9034", 0, DecodeStatus::LengthPastData, nullptr},
    {"UnknownCommand", "0C00 0100 0782 0000 01010000", 0, DecodeStatus::UnknownMessage, nullptr},
    {"UnknownSubcommand", "0C00 0100 0284 0000 01010000", 0, DecodeStatus::UnknownMessage, nullptr},
    {"MissingReason", "0C00 0100 0482 0000 01010000", 0, DecodeStatus::Truncated, "reason"},
    {"HalfPlci", "0A00 0100 0482 0000 0101", 0, DecodeStatus::Truncated, "plci"},
    {"StructPastEnd", "0F00 0100 0882 0300 01010000 0800 05 8A", 0, DecodeStatus::StructOverrun, "info-element"},
    {"LongStructPastEnd", "1000 0100 0882 0300 01010000 0800 FF1000 8A", 0, DecodeStatus::StructOverrun, "info-element"},
    {"LongStructHeadCut", "0F00 0100 0882 0300 01010000 0800 FF10", 0, DecodeStatus::StructOverrun, "info-element"},
    {"ExtraByteAccepted", "0D00 0100 0483 0000 01010000 00", 0, DecodeStatus::Ok, nullptr},
    // The length field governs: bytes after it are never looked at.
    {"StructCutByLength", "0F00 0100 0882 0300 01010000 0800 02 8AA2", 0, DecodeStatus::StructOverrun, "info-element"},
};

class Malformed : public ::testing::TestWithParam<BadCase> {};

// The length field is checked against the data first, then each parameter against that length. In
// StructCutByLength 17 bytes are given but the length says 15, so the struct's length byte is the
// last one that counts, and the 2 bytes it announces lie outside.
TEST_P(Malformed, IsReportedNotRead) {
  const BadCase& c = GetParam();
  std::vector<uint8_t> bytes = Hex(c.hex);
  size_t size = c.size ? c.size : bytes.size();
  // A copy of exactly that size, so that the sanitizer sees every read past it.
  std::vector<uint8_t> exact(bytes.begin(), bytes.begin() + size);
  Message m;
  // An empty message is passed as a null pointer with size 0, so the decoder has to test the size
  // before it reads the header.
  DecodeResult r = Decode(exact.empty() ? nullptr : exact.data(), exact.size(), m);
  // Compared through the texts so that a failure names both states.
  EXPECT_EQ(DecodeStatusText(r.status), std::string(DecodeStatusText(c.status)));
  if (c.field) {
    EXPECT_STREQ(r.field, c.field);
  }
}

INSTANTIATE_TEST_SUITE_P(Codec, Malformed, ::testing::ValuesIn(kBad),
                         [](const auto& info) { return std::string(info.param.label); });

// Every prefix of a valid message is rejected or decoded without reading past it.
TEST(Codec, EveryTruncationIsSafe) {
  // A CONNECT_IND of 36 bytes, chosen for its mix of numbers, empty structs and filled structs, so
  // the cuts fall into each of them.
  std::vector<uint8_t> full =
      Hex("2400 0100 0282 0100 01010000 0100 02 81 35 09 21 81 30343531313233 00 00 03 8090A3 00 00 00");
  // Stops one byte short of the full length, because the whole message is valid.
  for (size_t n = 0; n < full.size(); ++n) {
    std::vector<uint8_t> cut(full.begin(), full.begin() + n);
    // The length is set to the cut size. Otherwise a prefix would be refused for a length beyond
    // its data, and the checks on the single fields would never run. Below 2 bytes there is no
    // complete length field to set.
    if (n >= 2) Wr16(cut.data(), static_cast<uint16_t>(n));
    Message m;
    DecodeResult r = Decode(cut.empty() ? nullptr : cut.data(), cut.size(), m);
    EXPECT_FALSE(r.ok()) << "prefix of " << n << " bytes";
  }
}

// Input may have a "0x" in front, blanks or colons between bytes, and digits in either case.
// Output is always capital digits without separators. An odd number of digits is refused, as half
// a byte has no clear meaning.
TEST(Codec, HexHelpers) {
  std::vector<uint8_t> v;
  EXPECT_TRUE(FromHex("0x0A ff:10", v));
  EXPECT_EQ(ToHex(v), "0AFF10");
  EXPECT_FALSE(FromHex("ABC", v));
  EXPECT_FALSE(FromHex("zz", v));
}

}  // namespace
