// The main window built for real (language library, configuration in the scratch directory,
// no CAPI driver) and driven by command messages, without a message loop so that neither the
// timer nor posted commands run: what each command did is all there is to see.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/AppGlobals.h"
#include "app/MonitorApp.h"
#include "app/Win32Seams.h"
#include "config/MonitorConfig.h"

namespace {

std::string BinDir() {
  char path[MAX_PATH] = "";
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  char* slash = std::strrchr(path, '\\');
  if (slash != nullptr) slash[1] = '\0';
  return path;
}

class MainWindowTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    char dir[MAX_PATH] = "";
    GetCurrentDirectoryA(MAX_PATH, dir);
    ProgramDir = std::string(dir) + "\\";
    InstallSystemSeams();
    LanguageLibrary = LoadLibraryA((BinDir() + "klingo32e.dll").c_str());
    InstallLanguageSeams(LanguageLibrary);
  }

  void SetUp() override {
    ASSERT_NE(LanguageLibrary, nullptr) << "klingo32e.dll next to the test";
    config_ = std::make_unique<MonitorConfig>(ProgramDir);
    TheConfig = config_.get();
    config_->Language = 1;
    config_->RejectWithF12 = 1;
    config_->ConfirmReject = 0;  // no box may wait for an answer here
    app_ = std::make_unique<MonitorApp>(576, 235);
    ASSERT_NE(app_->ListBoxHandle(), nullptr);
  }

  void TearDown() override {
    app_.reset();
    TheConfig = nullptr;
    config_.reset();
  }

  // A call as the pipeline leaves it: in CallList and shown; rejected = marked in the directory.
  void AddCall(const char* number, int rejected) {
    AnruferEintrag e{};
    CopyField(e.RufNr, number);
    CopyField(e.Name, "Name");
    CopyField(e.Gerufen, "5");
    e.Dienst = 1;
    e.Abgewiesen = rejected;
    e.Zeit = 1700000000;
    app_->Lines().CallList.Add(e);
    app_->Lines().FormatListLine(app_->Lines().CallList.GetCount() - 1);
  }

  std::vector<std::string> Lines() const {
    std::vector<std::string> lines;
    HWND list = app_->ListBoxHandle();
    LRESULT n = SendMessageA(list, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < n; ++i) {
      char text[256] = "";
      if (SendMessageA(list, LB_GETTEXTLEN, i, 0) < 256) SendMessageA(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
      lines.push_back(text);
    }
    return lines;
  }

  int Selection() const { return static_cast<int>(SendMessageA(app_->ListBoxHandle(), LB_GETCURSEL, 0, 0)); }
  void Select(int index) { SendMessageA(app_->ListBoxHandle(), LB_SETCURSEL, index, 0); }
  void Command(int id, LPARAM lParam = 0) { SendMessageA(app_->Handle(), WM_COMMAND, id, lParam); }

  std::unique_ptr<MonitorConfig> config_;
  std::unique_ptr<MonitorApp> app_;
};

bool HasRejectMark(const std::string& line) { return line.find("5 X") != std::string::npos; }

// ---- reject (129) ----------------------------------------------------------------------------

struct RejectCase {
  const char* name;
  int markedInDirectory;  // the pipeline's mark when the line was built
  LPARAM lParam;          // 0: the user (menu, F12); 1111: the monitor link's own reject
  bool marked;            // the newest entry is marked rejected afterwards
};

class RejectTest : public MainWindowTest, public testing::WithParamInterface<RejectCase> {};

TEST_P(RejectTest, MarksTheNewestCallOnlyWhenTheUserOrTheDirectoryRejects) {
  const RejectCase& c = GetParam();
  AddCall("0451111", 0);
  AddCall("0452222", 0);
  AddCall("0453333", c.markedInDirectory);
  Select(0);
  const std::vector<std::string> before = Lines();

  Command(kCmdReject, c.lParam);

  const std::vector<std::string> after = Lines();
  ASSERT_EQ(after.size(), 3u);
  EXPECT_EQ(after[0], before[0]);
  EXPECT_EQ(after[1], before[1]);
  EXPECT_EQ(app_->Lines().CallList.Item(2).Abgewiesen, c.marked ? 1 : 0);
  EXPECT_EQ(HasRejectMark(after[2]), c.marked) << after[2];
  EXPECT_EQ(after[2].find("0453333"), 0u) << after[2];
  EXPECT_EQ(Selection(), 0) << "the selected line stays selected";
}

INSTANTIATE_TEST_SUITE_P(
    Reject, RejectTest,
    testing::Values(RejectCase{"UserRejectsUnmarkedCall", 0, 0, true},
                    // refused only for the own number's reject period: no mark
                    RejectCase{"OwnNumberPeriodLeavesTheLineUnmarked", 0, kAutomaticReject, false},
                    RejectCase{"DirectoryMarkStays", 1, kAutomaticReject, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
