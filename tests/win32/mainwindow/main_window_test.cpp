// The main window built for real (language library, configuration in the scratch directory,
// no CAPI driver) and driven by command messages, without a message loop so that neither the
// timer nor posted commands run: what each command did is all there is to see.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "app/AppGlobals.h"
#include "app/MonitorApp.h"
#include "config/MonitorConfig.h"
#include "win32/app/MainWindowFixture.h"

namespace {

class MainWindowTest : public mainwindowtest::MainWindowFixture<> {
 protected:
  void Configure(MonitorConfig& config) override {
    config.RejectWithF12 = 1;
    config.ConfirmReject = 0;  // no box may wait for an answer here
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
};

bool HasRejectMark(const std::string& line) { return line.find("5 X") != std::string::npos; }

// ---- reject (129) ----------------------------------------------------------------------------

struct RejectCase {
  const char* name;
  int markedInDirectory;  // the pipeline's mark when the line was built
  LPARAM lParam;          // 0: the user (menu, F12); 1111: the monitor link's own reject
  int confirmReject;      // the link's reject never asks (a box would hold the test up)
  bool marked;            // the newest entry is marked rejected afterwards
};

class RejectTest : public MainWindowTest, public testing::WithParamInterface<RejectCase> {};

TEST_P(RejectTest, MarksNoLineUnlessTheDirectoryRejects) {
  const RejectCase& c = GetParam();
  config_->ConfirmReject = c.confirmReject;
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
    // No call of the line rings here (no driver): the user's reject finds none and marks no
    // line (the line of the call it does reject is marked: the end-to-end F12 cases).
    testing::Values(RejectCase{"UserWithoutARingingCallMarksNothing", 0, 0, 0, false},
                    // refused only for the own number's reject period: no mark
                    RejectCase{"OwnNumberPeriodLeavesTheLineUnmarked", 0, kAutomaticReject, 1, false},
                    RejectCase{"DirectoryMarkStays", 1, kAutomaticReject, 1, true}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- delete line (122) and delete list (127) -----------------------------------------------

bool Grayed(HMENU menu, int id) { return (GetMenuState(menu, static_cast<UINT>(id), MF_BYCOMMAND) & MF_GRAYED) != 0; }

struct DeleteCase {
  const char* name;
  int lines;
  int selected;
  int selectedAfter;  // -1: the list is empty afterwards
  int numberWidth;    // 9 again for an empty list, else the longest number left
};

class DeleteLineTest : public MainWindowTest, public testing::WithParamInterface<DeleteCase> {};

TEST_P(DeleteLineTest, RemovesTheSelectedCallAndSelectsItsNeighbour) {
  const DeleteCase& c = GetParam();
  const char* numbers[] = {"0451", "045122", "0451333"};
  for (int i = 0; i < c.lines; ++i) AddCall(numbers[i], 0);
  HMENU menu = GetMenu(app_->Handle());
  ASSERT_NE(menu, nullptr);
  for (int id : {kCmdActualEntry, kCmdDeleteLine, kCmdDeleteList}) EnableMenuItem(menu, id, MF_BYCOMMAND | MF_ENABLED);
  app_->Lines().NumberWidth = 12;
  Select(c.selected);

  Command(kCmdDeleteLine);

  ASSERT_EQ(app_->Lines().CallList.GetCount(), static_cast<unsigned>(c.lines - 1));
  std::vector<std::string> lines = Lines();
  ASSERT_EQ(lines.size(), static_cast<size_t>(c.lines - 1));
  for (int i = 0, k = 0; i < c.lines; ++i) {
    if (i == c.selected) continue;
    EXPECT_STREQ(app_->Lines().CallList.Item(k).RufNr, numbers[i]);
    EXPECT_EQ(lines[k].find(numbers[i]), 0u) << lines[k];
    ++k;
  }
  EXPECT_EQ(Selection(), c.selectedAfter);
  for (int id : {kCmdActualEntry, kCmdDeleteLine, kCmdDeleteList})
    EXPECT_EQ(Grayed(menu, id), c.lines == 1) << "menu item " << id;
  EXPECT_EQ(app_->Lines().NumberWidth, c.numberWidth);
}

INSTANTIATE_TEST_SUITE_P(Delete, DeleteLineTest,
                         testing::Values(DeleteCase{"OnlyLine", 1, 0, -1, 9}, DeleteCase{"FirstOfThree", 3, 0, 0, 7},
                                         DeleteCase{"LastOfThree", 3, 2, 1, 6}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MainWindowTest, DeleteLineWithoutSelectionDoesNothing) {
  AddCall("0451", 0);
  Select(-1);
  Command(kCmdDeleteLine);
  EXPECT_EQ(Lines().size(), 1u);
  EXPECT_EQ(app_->Lines().CallList.GetCount(), 1u);
}

TEST_F(MainWindowTest, DeleteListEmptiesListAndCallsAndGraysTheItems) {
  AddCall("0451", 0);
  AddCall("0451333", 0);
  AlertCountdown = 20;
  Command(kCmdDeleteList);
  EXPECT_TRUE(Lines().empty());
  EXPECT_EQ(app_->Lines().CallList.GetCount(), 0u);
  EXPECT_EQ(AlertCountdown, 0) << "the animation stops";
  EXPECT_EQ(app_->Lines().NumberWidth, 9);
  HMENU menu = GetMenu(app_->Handle());
  for (int id : {kCmdActualEntry, kCmdDeleteLine, kCmdDeleteList}) EXPECT_TRUE(Grayed(menu, id)) << id;
}

// ---- layout and window messages --------------------------------------------------------------

TEST_F(MainWindowTest, NewListAfterLayoutKeepsLinesAndSelection) {
  AddCall("0451", 0);
  AddCall("0451333", 0);
  Select(1);
  config_->MainWindowSize = 1;
  app_->LayoutWindow();
  ASSERT_NE(app_->ListBoxHandle(), nullptr);
  EXPECT_EQ(Lines().size(), 2u);
  EXPECT_EQ(Selection(), 1);
  RECT r;
  GetClientRect(app_->ListBoxHandle(), &r);
  EXPECT_LT(r.bottom, 86 - 26) << "the half-height list";
}

TEST_F(MainWindowTest, MovesAreStoredOnlyWhileTheWindowIsVisible) {
  HWND w = app_->Handle();
  ShowWindow(w, SW_SHOWNORMAL);
  SetWindowPos(w, nullptr, 40, 50, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  EXPECT_EQ(config_->WindowPos.x, 40);
  EXPECT_EQ(config_->WindowPos.y, 50);

  SendMessageA(w, WM_SYSCOMMAND, SC_MINIMIZE, 0);
  EXPECT_FALSE(IsWindowVisible(w)) << "minimizing hides the window";
  config_->Changed = 0;
  SetWindowPos(w, nullptr, 70, 80, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  EXPECT_EQ(config_->WindowPos.x, 40);
  EXPECT_EQ(config_->WindowPos.y, 50);
  EXPECT_EQ(config_->Changed, 0);
}

}  // namespace
