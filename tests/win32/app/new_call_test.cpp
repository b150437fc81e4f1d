// The new-call pipeline of the real main window (language library, configuration in the
// scratch directory), called directly as the monitor link and the ring-alert dialog's test
// button call it, without a message loop: the event message to "KlingoEventHandler" and the
// commands the pipeline posts to itself stay in the queue to be looked at.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "app/AppGlobals.h"
#include "app/MonitorApp.h"
#include "config/MonitorConfig.h"
#include "monitor/CallerDirectory.h"
#include "util/LangText.h"
#include "win32/app/MainWindowFixture.h"

namespace {

// Another program's window that takes the event message.
class EventHandlerWindow {
 public:
  EventHandlerWindow() {
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "NewCallTestPeer";
    RegisterClassA(&wc);
    h_ = CreateWindowA("NewCallTestPeer", "KlingoEventHandler", WS_OVERLAPPED, 0, 0, 50, 50, nullptr,
                       nullptr, GetModuleHandleA(nullptr), nullptr);
  }
  ~EventHandlerWindow() { DestroyWindow(h_); }
  HWND Get() const { return h_; }

 private:
  HWND h_;
};

using mainwindowtest::TakeCommand;

class NewCallTest : public mainwindowtest::MainWindowFixture<> {
 protected:
  void SetUp() override {
    // Each case starts from the defaults: the last case's window saved its directory.
    DeleteFileA((ProgramDir + "Klingo.tel").c_str());
    MainWindowFixture::SetUp();
    if (SetUpStopped()) return;
    ASSERT_NE(app_->Actions(), nullptr);
  }

  void Configure(MonitorConfig& config) override { config.SaveAllCalls = 1; }

  int Call(const std::string& number, const char* called, unsigned char service) {
    int reject = 0;
    app_->NeuerAnruf(number.c_str(), called, service, 0, &reject, CallRef());
    return reject;
  }

  int ListLines() const { return static_cast<int>(SendMessageA(app_->ListBoxHandle(), LB_GETCOUNT, 0, 0)); }
  bool Logged() const { return GetFileAttributesA((ProgramDir + "Klingo.tel").c_str()) != INVALID_FILE_ATTRIBUTES; }
};

// "Do nothing, if no caller number" stops the pipeline after the list, the log, the muting and
// the beeps: no animation and nothing for other programs.
struct StopCase {
  const char* name;
  bool doNothingFlag;
  bool noNumber;  // the number is the no-number text
  bool stops;
};

class NoCallerNumberTest : public NewCallTest, public testing::WithParamInterface<StopCase> {};

TEST_P(NoCallerNumberTest, StopsAfterListLogAndBeeps) {
  const StopCase& c = GetParam();
  EventHandlerWindow peer;
  ActionSettings& act = *app_->Actions();
  act.AlertFlags = (c.doNothingFlag ? 0x80u : 0u) | 0x08u;  // and "Beep Beep"
  act.AnimationTicks = 24;

  Call(c.noNumber ? LangText(2412) : std::string("0451123"), "5", 1);

  EXPECT_EQ(ListLines(), 1);
  EXPECT_TRUE(Logged());
  EXPECT_EQ(app_->BeepCount, 2);
  EXPECT_EQ(app_->AlertPending, 1);
  EXPECT_EQ(AlertCountdown, c.stops ? 0 : 24) << "the animation";
  LPARAM block = 0;
  EXPECT_EQ(TakeCommand(peer.Get(), kCmdEventMessage, &block), !c.stops) << "the event message";
  if (!c.stops) {
    EXPECT_EQ(block, reinterpret_cast<LPARAM>(app_->EventBuffer()));
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, NoCallerNumberTest,
                         testing::Values(StopCase{"FlagAndNoNumber", true, true, true},
                                         StopCase{"FlagButANumber", true, false, false},
                                         StopCase{"NoNumberWithoutTheFlag", false, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The test button's calls: three inputs in turn from the first, each a full call with its
// event block; none of them starts the directory-CD query (no number begins with a digit).
TEST_F(NewCallTest, TestCallsRotateThroughThreeInputs) {
  EventHandlerWindow peer;
  config_->DInfoQueryMode = 0;
  struct Expected {
    std::string number;
    const char* called;
    int service;
    char byte40;
    const char* serviceText;
  } expected[4] = {{"<Test0123>", "0", 1, '0', "1"},
                   {"<Test0123>", "1234", 7, '4', "7"},
                   {LangText(2412), "1", 2, '1', "2"},
                   {"<Test0123>", "0", 1, '0', "1"}};
  for (int i = 0; i < 4; ++i) {
    app_->TestCall();
    const AnruferEintrag& e = app_->Lines().CallList.Item(static_cast<unsigned>(i));
    EXPECT_EQ(e.RufNr, expected[i].number) << "turn " << i + 1;
    EXPECT_STREQ(e.Gerufen, expected[i].called) << "turn " << i + 1;
    EXPECT_EQ(e.Dienst, expected[i].service) << "turn " << i + 1;
    EXPECT_EQ(e.ZusatzDienst, 0);
    ASSERT_TRUE(TakeCommand(peer.Get(), kCmdEventMessage)) << "turn " << i + 1;
    const unsigned char* block = app_->EventBuffer();
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(block)), expected[i].number);
    EXPECT_EQ(block[40], expected[i].byte40);
    EXPECT_STREQ(reinterpret_cast<const char*>(block + 45), expected[i].serviceText);
    EXPECT_FALSE(TakeCommand(app_->Handle(), kCmdDInfoQuery)) << "turn " << i + 1;
  }
}

struct DInfoCase {
  const char* name;
  const char* number;
  bool known;               // the directory has a name for it
  std::uint32_t queryMode;  // 0 automatic
  bool query;
};

class DInfoQueryTest : public NewCallTest, public testing::WithParamInterface<DInfoCase> {};

TEST_P(DInfoQueryTest, OnlyUnknownNumbersInAutomaticMode) {
  const DInfoCase& c = GetParam();
  config_->DInfoQueryMode = c.queryMode;
  if (c.known) {
    AnruferEintrag e{};
    CopyField(e.RufNr, c.number);
    CopyField(e.Name, "Known Caller");
    RememberCaller(config_->Directory, e);
  }
  Call(c.number, "5", 1);
  EXPECT_EQ(TakeCommand(app_->Handle(), kCmdDInfoQuery), c.query);
}

INSTANTIATE_TEST_SUITE_P(Cases, DInfoQueryTest,
                         testing::Values(DInfoCase{"UnknownNumber", "0451123", false, 0, true},
                                         DInfoCase{"KnownNumber", "0451123", true, 0, false},
                                         DInfoCase{"QueryByHand", "0451123", false, 1, false},
                                         DInfoCase{"NoDigitFirst", "<Test0123>", false, 0, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
