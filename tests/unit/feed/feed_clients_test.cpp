// The feed's bookkeeping: at most 16 clients, a client that does not read dropped at 64 KiB
// while the others keep every line, and the small ids of overlapping calls; the feed as a
// call observer, from a listed call to its end.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "feed/CallFeed.h"
#include "monitor/AnruferEintrag.h"

namespace {

// A refused Add must leave the set as it was, which the count of 16 shows. The key that takes the
// freed place does not bring key 3 back.
TEST(FeedClientsLimit, ServesSixteenAndRefusesTheSeventeenth) {
  FeedClients c;
  for (FeedClients::Key k = 1; k <= 16; ++k) EXPECT_TRUE(c.Add(k)) << k;
  EXPECT_FALSE(c.Add(17));
  EXPECT_FALSE(c.Add(3)) << "a key is served once";
  EXPECT_EQ(c.Count(), 16u);
  c.Remove(3);
  EXPECT_TRUE(c.Add(17)) << "a free place is taken again";
  EXPECT_FALSE(c.Has(3));
}

TEST(FeedClientsPending, DropsOnlyTheClientThatDoesNotRead) {
  FeedClients c;
  ASSERT_TRUE(c.Add(1));  // reads everything
  ASSERT_TRUE(c.Add(2));  // never reads
  const std::string line(100, 'x');
  size_t queued = 0;
  std::vector<FeedClients::Key> dropped;
  // Client 1 is emptied after each line and never holds more than 100 bytes, while client 2 keeps
  // everything. 655 lines make 65500 bytes, which still fits into 65536; the 656th would make
  // 65600, so Queue drops client 2 and returns its key. The ASSERT ends the loop if nobody is ever
  // dropped.
  while (dropped.empty()) {
    dropped = c.Queue(line);
    ++queued;
    c.Sent(1, c.Pending(1).size());
    ASSERT_LT(queued, 10000u);
  }
  EXPECT_EQ(dropped, std::vector<FeedClients::Key>{2});
  EXPECT_EQ(queued, FeedClients::kMaxPending / line.size() + 1) << "dropped with the line that would pass 64 KiB";
  EXPECT_FALSE(c.Has(2));
  EXPECT_TRUE(c.Has(1));
  // A drop is reported once: the next Queue returns no keys, and client 1 holds just this one line
  // because it was emptied in the round of the drop as well.
  EXPECT_TRUE(c.Queue(line).empty());
  EXPECT_EQ(c.Pending(1), line);
  EXPECT_EQ(c.Pending(2), "") << "a dropped client holds nothing";
}

TEST(FeedClientsPending, SentTakesFromTheFront) {
  FeedClients c;
  ASSERT_TRUE(c.Add(5));
  c.Queue("abc\r\n");
  c.Queue("def\r\n");
  // Sent counts bytes, not lines: four bytes take "abc" and the CR, and the LF stays in front of
  // the next line. A count above what is waiting just empties the queue.
  c.Sent(5, 4);
  EXPECT_EQ(c.Pending(5), "\ndef\r\n");
  c.Sent(5, 100);
  EXPECT_EQ(c.Pending(5), "");
  c.Sent(9, 1);  // unknown: nothing happens
}

// Sendable gives the bytes that may go now, at most up to the end of the first waiting line, and
// Sent records the time from which the gap is measured. The times are passed in, so the test needs
// no real waiting.
TEST(FeedClientsPending, LinesGoOutAtLeastTheGapApart) {
  FeedClients c;
  ASSERT_TRUE(c.Add(1));
  c.Queue("ring\r\n");
  c.Queue("end\r\n");
  EXPECT_EQ(c.Sendable(1, 1000), 6u) << "the first line of a quiet client goes at once, alone";
  c.Sent(1, 6, 1000);
  EXPECT_EQ(c.Sendable(1, 1000), 0u) << "the second would reach the client in the same piece";
  EXPECT_EQ(c.WaitMs(1, 1010), FeedClients::kLineGapMs - 10);
  EXPECT_EQ(c.Sendable(1, 1000 + FeedClients::kLineGapMs), 5u);
  // Two of the five bytes of "end" and its CR LF went out, so three are left in the middle of a
  // line.
  c.Sent(1, 2, 1030);  // the connection took part of it
  EXPECT_EQ(c.Sendable(1, 1031), 3u) << "the rest of a line begun goes without a gap";
  c.Sent(1, 3, 1031);
  EXPECT_EQ(c.WaitMs(1, 1031), 0u) << "nothing waits";
  c.Queue("next\r\n");
  EXPECT_EQ(c.Sendable(1, 1031 + FeedClients::kLineGapMs + 500), 6u) << "after a pause at once";
  // The last send was at 1031, so the unsigned difference is 4294966249 ms, far more than the gap.
  // Read as a signed 32-bit value it would be -1047 and would hold the line back.
  EXPECT_EQ(c.Sendable(1, 0xFFFFFFF0u), 6u) << "the tick count wraps";
}

TEST(FeedCallIdsTest, SmallestFreeIdAmongCallsInProgress) {
  FeedCallIds ids;
  EXPECT_EQ(ids.Open(1000), 0u);
  EXPECT_EQ(ids.Open(1001), 1u);
  EXPECT_EQ(ids.Open(1002), 2u);
  EXPECT_EQ(ids.Open(1001), 1u) << "a call keeps its id";
  // A value that no call here gets, so the check after Close shows that the id was really written.
  unsigned id = 99;
  ASSERT_TRUE(ids.Close(1001, &id));
  EXPECT_EQ(id, 1u);
  EXPECT_EQ(ids.Open(0xFFFFFFFFu), 1u) << "the freed id is used again";
  EXPECT_EQ(ids.Open(7), 3u);
  EXPECT_FALSE(ids.Close(1001, &id)) << "ended once";
  EXPECT_FALSE(ids.Close(42, &id)) << "never opened";
  EXPECT_EQ(ids.InProgress(), 4u);
}

// The shell's side, recorded: what each client was sent and who was closed.
class RecordingOutput : public FeedOutput {
 public:
  // Only a reference is kept, so the FeedClients object must outlive this one.
  explicit RecordingOutput(FeedClients& c) : clients(c) {}
  void Flush(FeedClients::Key key) override {
    // The presence of the key counts, not its value: an entry set to false would stall the client
    // as well. Without the Sent below, the same bytes would be recorded again at the next Flush.
    if (stalled.count(key) != 0) return;
    received[key] += clients.Pending(key);
    clients.Sent(key, clients.Pending(key).size());
  }
  void Drop(FeedClients::Key key) override { drops.push_back(key); }
  FeedClients& clients;
  std::map<FeedClients::Key, std::string> received;
  std::map<FeedClients::Key, bool> stalled;
  std::vector<FeedClients::Key> drops;
};

// Stands in for the current time, 30 seconds after the time in Listed. The expected lines thus
// show that RING carries the call's own time and DISCONNECT the clock's.
std::time_t FixedClock() { return 851436330; }  // 24.12.96 14:05:30 UTC

AnruferEintrag Listed(const char* number, const char* called) {
  AnruferEintrag e{};
  CopyField(e.RufNr, number);
  CopyField(e.Name, "Meier");
  CopyField(e.Gerufen, called);
  e.Dienst = 1;
  e.Zeit = 851436300;  // 14:05:00
  return e;
}

class CallFeedTest : public ::testing::Test {
 protected:
  // The expected lines hold times of day, so the zone is fixed to UTC; tzset makes the C library
  // take up the changed variable.
  void SetUp() override {
    setenv("TZ", "UTC", 1);
    tzset();
    ASSERT_TRUE(clients.Add(1));
  }
  void TearDown() override {
    unsetenv("TZ");
    tzset();
  }
  CallRef Ref(std::uint32_t id, unsigned controller = 1) {
    CallRef r;
    r.id = id;
    r.controller = controller;
    return r;
  }
  // The order matters: members are built from top to bottom, and both out and feed are given
  // clients, so it must come first and is destroyed last.
  FeedClients clients;
  RecordingOutput out{clients};
  CallFeed feed{clients, out, &FixedClock};
};

// Call 501 ends before 503 is listed, so 503 gets the free id 0 while 502 keeps 1. The controller
// number shows up as ISDN1 or ISDN2, and "<unknown>" is sent as an empty number field.
TEST_F(CallFeedTest, OverlappingCallsKeepTheirIds) {
  feed.CallListed(Ref(501), Listed("0451123", "5"));
  feed.CallListed(Ref(502, 2), Listed("030987654", "4711815"));
  feed.CallEnded(Ref(501), 0);
  feed.CallListed(Ref(503), Listed("<unknown>", "5"));
  feed.CallEnded(Ref(503), 0);
  feed.CallEnded(Ref(502, 2), 0);
  feed.CallEnded(Ref(502, 2), 0);  // a second end is not sent
  feed.CallEnded(Ref(777), 0);     // nor one of a call never listed
  EXPECT_EQ(out.received[1],
            "24.12.96 14:05:00;RING;0;0451123;5;ISDN1;\r\n"
            "24.12.96 14:05:00;RING;1;030987654;4711815;ISDN2;\r\n"
            "24.12.96 14:05:30;DISCONNECT;0;0;\r\n"
            "24.12.96 14:05:00;RING;0;;5;ISDN1;\r\n"
            "24.12.96 14:05:30;DISCONNECT;0;0;\r\n"
            "24.12.96 14:05:30;DISCONNECT;1;0;\r\n");
  EXPECT_EQ(feed.Calls().InProgress(), 0u);
}

TEST_F(CallFeedTest, ClientThatDoesNotReadIsDroppedOthersGetEveryLine) {
  ASSERT_TRUE(clients.Add(2));
  out.stalled[2] = true;
  size_t calls = 0;
  // Each call ends before the next is listed, so the id is always 0 and all calls have lines of
  // the same length. The limit of 5000 keeps the loop finite if no drop happens.
  while (out.drops.empty() && calls < 5000) {
    feed.CallListed(Ref(static_cast<std::uint32_t>(calls + 1)), Listed("012345678901234567890", "5"));
    feed.CallEnded(Ref(static_cast<std::uint32_t>(calls + 1)), 0);
    ++calls;
  }
  ASSERT_EQ(out.drops, std::vector<FeedClients::Key>{2});
  EXPECT_FALSE(clients.Has(2));
  feed.CallListed(Ref(9999), Listed("0451123", "5"));
  const std::string& got = out.received[1];
  size_t rings = 0, ends = 0;
  for (size_t p = 0; (p = got.find(";RING;", p)) != std::string::npos; ++p) ++rings;
  for (size_t p = 0; (p = got.find(";DISCONNECT;", p)) != std::string::npos; ++p) ++ends;
  // One RING more than calls counted, because call 9999 was listed after the drop and never ended.
  EXPECT_EQ(rings, calls + 1);
  // 712 calls make 65504 bytes and leave room for 32, so the 57 bytes of the 713th RING cause the
  // drop; 65536 / 92 + 1 is 713. Client 1 still gets the end of that call.
  EXPECT_EQ(ends, calls);
  // a call is 57 + 35 bytes here: the stalled client held 64 KiB when it went
  EXPECT_EQ(calls, FeedClients::kMaxPending / 92 + 1) << "dropped at 64 KiB waiting, not before";
}

}  // namespace
