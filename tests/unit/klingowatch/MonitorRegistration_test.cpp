// The monitor's hold on the driver: a lost registration is registered again with growing
// pauses and without message boxes, a queue overflow starts the monitor again at once, and a
// deliberate take-down stops every attempt.
#include "monitor/MonitorRegistration.h"

#include <gtest/gtest.h>

#include "capi/CAPIAccess.h"
#include "link/ISDNLinkBase.h"
#include "monitor/Klingowatch.h"
#include "monitor/MonitorWindow.h"
#include "unit/link/LinkFixture.h"
#include "unit/link/ScriptedCapi.h"
#include "util/Clock.h"

namespace {

class MonitorRegistrationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetMonitorWindow(nullptr);
    ASSERT_TRUE(monitor.CreateAccess(nullptr));
    monitor.CreateLink(nullptr);
    ASSERT_TRUE(monitor.Link()->IsValid());
  }
  // LISTEN requests the driver got for this application id.
  int Listens(std::uint32_t appId) {
    int n = 0;
    for (auto& p : driver.puts) n += p.appId == appId && p.bytes[4] == 0x05 && p.bytes[5] == 0x80;
    return n;
  }
  // One poll: the driver says what getResult says.
  void Poll(std::uint32_t getResult) {
    driver.getResult = getResult;
    ISDNLinkBase::GetAndDisp();
    driver.getResult = 0;
  }

  ScriptedCapi driver;
  BoxRecorder boxes;
  MonitorRegistration monitor;
};

TEST_F(MonitorRegistrationTest, LostRegistrationComesBackAfterGrowingPausesWithoutABox) {
  std::uint32_t first = monitor.Access()->ApplicationId();
  Poll(0x1101);  // the driver restarted: our id is unknown to it
  EXPECT_TRUE(monitor.Supervise(10000, nullptr));
  EXPECT_TRUE(monitor.IsDown());
  EXPECT_EQ(nullptr, monitor.Access());
  EXPECT_EQ(nullptr, monitor.Link());

  driver.registerResult = 0x1009;  // refused while the driver starts again
  int loads = driver.loads;
  EXPECT_FALSE(monitor.Supervise(10999, nullptr));
  EXPECT_EQ(loads, driver.loads);
  const std::uint32_t attempts[] = {11000, 13000, 17000, 25000};
  for (std::uint32_t at : attempts) {
    EXPECT_FALSE(monitor.Supervise(at - 1, nullptr));
    EXPECT_EQ(loads, driver.loads) << "an attempt before " << at;
    EXPECT_FALSE(monitor.Supervise(at, nullptr));
    EXPECT_EQ(++loads, driver.loads) << "no attempt at " << at;
  }
  driver.registerResult = 0;
  EXPECT_TRUE(monitor.Supervise(41000, nullptr));
  EXPECT_FALSE(monitor.IsDown());
  ASSERT_NE(nullptr, monitor.Link());
  std::uint32_t again = monitor.Access()->ApplicationId();
  EXPECT_NE(first, again);
  EXPECT_EQ(2, Listens(again));
  EXPECT_TRUE(BoxRecorder::boxes.empty()) << BoxRecorder::boxes[0].text;
}

TEST_F(MonitorRegistrationTest, DriverLibraryThatVanishedIsLoadedAgainLater) {
  driver.putResult = 0x1108;  // an OS error of the driver
  monitor.Link()->ListenRequest(0, Klingowatch::kListenServiceMask, 0x3F, nullptr);
  driver.putResult = 0;
  EXPECT_TRUE(monitor.Supervise(0, nullptr));
  driver.loadFails = true;
  EXPECT_FALSE(monitor.Supervise(1000, nullptr));
  EXPECT_TRUE(monitor.IsDown());
  driver.loadFails = false;
  EXPECT_TRUE(monitor.Supervise(3000, nullptr));
  EXPECT_NE(nullptr, monitor.Link());
  EXPECT_TRUE(BoxRecorder::boxes.empty()) << BoxRecorder::boxes[0].text;
}

TEST_F(MonitorRegistrationTest, QueueOverflowStartsTheMonitorAgainAtOnce) {
  std::uint32_t first = monitor.Access()->ApplicationId();
  Poll(0x1105);
  EXPECT_FALSE(monitor.Supervise(500, nullptr));
  EXPECT_FALSE(monitor.IsDown());
  ASSERT_NE(nullptr, monitor.Access());
  EXPECT_NE(first, monitor.Access()->ApplicationId());
  EXPECT_EQ(std::vector<std::uint32_t>{first}, driver.released);
  EXPECT_EQ(2, Listens(monitor.Access()->ApplicationId()));
}

// A window that lists every call; the callers of 0451999 are unwanted.
class ListingWindow : public MonitorWindow {
 public:
  std::vector<std::string> listed;
  std::vector<std::string> posted;
  void NeuerAnruf(const char* caller, const char*, unsigned char, unsigned char, int* reject,
                  const CallRef&) override {
    listed.push_back(caller);
    *reject = std::string(caller) == "0451999";
  }
  void AnrufBeendet() override {}
  void PostCommand(int id, long lParam) override { posted.push_back(std::to_string(id)); }
  void RestoreWindow() override {}
  void RestoreCursor() override {}
  long DialerActivFlag() override { return 0; }
  void* MainWindowHandle() override { return nullptr; }
  unsigned WatchedDigits() override { return 0x3FF; }
  bool InitAfterEveryCall() override { return false; }
  bool RejectWithF12() override { return true; }
};

// The calls still queued after an overflow are fetched, listed and answered before the
// registration is given up; the driver's buffer has room for a burst of calls.
TEST_F(MonitorRegistrationTest, QueueOverflowTakesWhatIsStillQueuedFirst) {
  ListingWindow window;
  SetMonitorWindow(&window);
  EXPECT_EQ(MonitorRegistration::kMessageBufferSize, driver.registerArgs.at(0));
  EXPECT_GE(MonitorRegistration::kMessageBufferSize, 60u * 80u);
  std::uint32_t first = monitor.Access()->ApplicationId();
  Poll(0x1105);
  const char* callers[] = {"0451001", "0451999", "0451003"};
  for (int n = 1; n <= 3; ++n)
    driver.Queue(first, ConnectInd(0x100u * n + 1, 1, Struct({0x81}, "5"), Struct({0x21, 0x83}, callers[n - 1]),
                                   (std::uint16_t)(0x40 + n)));
  EXPECT_FALSE(monitor.Supervise(500, nullptr));
  SetMonitorWindow(nullptr);
  EXPECT_EQ((std::vector<std::string>{"0451001", "0451999", "0451003"}), window.listed);
  // Each CONNECT_IND answered under the old registration, before it was released: the
  // welcome ones ignored, the unwanted one accepted and cleared.
  std::vector<std::string> answers;
  for (auto& p : driver.puts) {
    if (p.appId != first) continue;
    int n = (int)(capi::Get32(p.bytes.data() + 8) >> 8);
    if (p.bytes[4] == 0x02 && p.bytes[5] == 0x83) {
      EXPECT_EQ(0x40 + n, capi::Get16(p.bytes.data() + 6));
      answers.push_back(std::to_string(n) + ":" + std::to_string(capi::Get16(p.bytes.data() + 12)));
    }
    if (p.bytes[4] == 0x04 && p.bytes[5] == 0x80) answers.push_back(std::to_string(n) + ":disc");
  }
  EXPECT_EQ((std::vector<std::string>{"1:1", "2:0", "2:disc", "3:1"}), answers);
  EXPECT_EQ(std::vector<std::uint32_t>{first}, driver.released);
  ASSERT_NE(nullptr, monitor.Access());
  EXPECT_NE(first, monitor.Access()->ApplicationId());
  EXPECT_EQ(2, Listens(monitor.Access()->ApplicationId()));
}

TEST_F(MonitorRegistrationTest, DeliberateTakeDownStopsTheAttempts) {
  Poll(0x1101);
  monitor.Supervise(0, nullptr);
  ASSERT_TRUE(monitor.IsDown());
  // A reset takes the monitor down on purpose: nothing registers behind its back.
  monitor.DestroyLink();
  monitor.DestroyAccess();
  int loads = driver.loads;
  for (std::uint32_t t = 0; t < 200000; t += 500) monitor.Supervise(t, nullptr);
  EXPECT_EQ(loads, driver.loads);
  // The reset's own re-creation starts the watch again.
  ASSERT_TRUE(monitor.CreateAccess(nullptr));
  monitor.CreateLink(nullptr);
  EXPECT_FALSE(monitor.IsDown());
  EXPECT_FALSE(monitor.Supervise(300000, nullptr));
  EXPECT_EQ(loads + 1, driver.loads);
}

TEST_F(MonitorRegistrationTest, RefusedRegistrationIsShownOnceThenTriedAgainQuietly) {
  monitor.DestroyAccess();
  driver.registerResult = 0x1001;
  ASSERT_TRUE(monitor.CreateAccess(nullptr));  // valid, not registered
  monitor.CreateLink(nullptr);
  EXPECT_EQ(1u, BoxRecorder::boxes.size());
  EXPECT_TRUE(monitor.IsDown());
  std::uint32_t now = TickCount();
  monitor.Supervise(now + 1000, nullptr);
  monitor.Supervise(now + 3000, nullptr);
  EXPECT_EQ(1u, BoxRecorder::boxes.size());
  driver.registerResult = 0;
  EXPECT_TRUE(monitor.Supervise(now + 7000, nullptr));
  EXPECT_TRUE(monitor.Access()->IsRegistered());
}

}  // namespace
