// The window framework on its own: a modal dialog loop that keeps the program's other windows
// (and their timers) running, the ways a modal dialog ends, the modal-loop count, and owner
// drawing handed to the list box object.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "zapp/zApp.h"
#include "zapp/zDialogFrame.h"
#include "zapp/zListBox.h"
#include "zapp/zPane.h"
#include "zapp/zTimer.h"
#include "zapp/zWindow.h"

namespace {

std::string BinDir() {
  char path[MAX_PATH] = "";
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string p(path);
  // Without a backslash find_last_of returns npos, and npos + 1 wraps to 0, so the result is an
  // empty string.
  return p.substr(0, p.find_last_of('\\') + 1);
}

// The English library's message template (672) serves as a plain dialog.
class LanguageLibrary {
 public:
  // A failed load leaves a null handle, which the destructor skips. The tests declare this object
  // before their dialog, so the library is unloaded only after the dialog is gone.
  LanguageLibrary() : h_(LoadLibraryA((BinDir() + "klingo32e.dll").c_str())) {}
  ~LanguageLibrary() {
    if (h_ != nullptr) FreeLibrary(h_);
  }
  HINSTANCE Get() const { return h_; }

 private:
  HINSTANCE h_;
};

constexpr int kTemplate = 672;

// A top-level window whose timer ends a dialog after a few ticks, counting what it saw.
class TickerWindow : public zWindow {
 public:
  bool Create() {
    RegisterWindowClass("zappTestTicker", 0, nullptr, nullptr);
    return CreateWindowOf("zappTestTicker", "ticker", WS_OVERLAPPED, 0, 0, 0, 100, 100, nullptr, nullptr);
  }
  zDialogFrame* dialog = nullptr;
  int endAfter = 3;
  int ticks = 0;
  int depthSeen = -1;

 protected:
  void OnTimer(UINT_PTR) override {
    ++ticks;
    // Read inside the handler, because the depth is back at 0 once RunModal has returned.
    depthSeen = zApp::ModalLoopDepth();
    // Compared for equality, so the dialog is ended once, on the third tick by default.
    if (ticks == endAfter && dialog != nullptr) dialog->EndModal(IDOK);
  }
};

TEST(ModalDialogTest, OtherWindowsTimersRunWhileTheDialogLoopRuns) {
  LanguageLibrary lib;
  ASSERT_NE(lib.Get(), nullptr);
  TickerWindow ticker;
  ASSERT_TRUE(ticker.Create());
  zDialogFrame dialog(ticker.Handle(), lib.Get(), kTemplate);
  ticker.dialog = &dialog;
  // The timer messages wait in the queue until something dispatches them, and here only the loop
  // in RunModal does. Declared last, the timer is also destroyed before the window it belongs to.
  zTimer timer(ticker.Handle(), 1, 30);
  EXPECT_EQ(zApp::ModalLoopDepth(), 0);
  EXPECT_EQ(dialog.RunModal(), IDOK);
  // Exactly three: nothing dispatches messages after the dialog has ended, so no further tick can
  // be counted.
  EXPECT_EQ(ticker.ticks, 3);
  EXPECT_EQ(ticker.depthSeen, 1) << "the timer ran inside the dialog's loop";
  EXPECT_EQ(zApp::ModalLoopDepth(), 0);
  EXPECT_TRUE(IsWindowEnabled(ticker.Handle())) << "the parent is enabled again";
  EXPECT_NE(dialog.Handle(), nullptr) << "the creator can still read the controls";
  EXPECT_FALSE(IsWindowVisible(dialog.Handle()));
}

// Ends the dialog from outside: posted as the system or a user would.
struct EndCase {
  const char* name;
  UINT msg;
  WPARAM wParam;
  int expected;
};

class ModalEndTest : public testing::TestWithParam<EndCase> {};

TEST_P(ModalEndTest, EndsWithTheCommandItMeans) {
  const EndCase& c = GetParam();
  LanguageLibrary lib;
  class Probe : public zDialogFrame {
   public:
    using zDialogFrame::zDialogFrame;
    UINT msg = 0;
    WPARAM wParam = 0;

   protected:
    bool OnInitDialog() override {
      // Posted, not sent: the message stays in the queue until the modal loop runs, and so takes
      // the same way as real input.
      PostMessageA(Handle(), msg, wParam, 0);
      return true;
    }
  } dialog(nullptr, lib.Get(), kTemplate);
  // Both fields must be set before RunModal, since OnInitDialog reads them.
  dialog.msg = c.msg;
  dialog.wParam = c.wParam;
  EXPECT_EQ(dialog.RunModal(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Ways, ModalEndTest,
                         testing::Values(EndCase{"Ok", WM_COMMAND, IDOK, IDOK},
                                         EndCase{"Cancel", WM_COMMAND, IDCANCEL, IDCANCEL},
                                         EndCase{"CloseBox", WM_CLOSE, 0, IDCANCEL}),
                         [](const testing::TestParamInfo<EndCase>& i) { return std::string(i.param.name); });

TEST(ModalDialogTest, MissingTemplateDoesNotRun) {
  LanguageLibrary lib;
  zDialogFrame dialog(nullptr, lib.Get(), 31999);
  EXPECT_EQ(dialog.RunModal(), -1);
  // A failed start must leave the count balanced, or the program would look as if a dialog were
  // still open.
  EXPECT_EQ(zApp::ModalLoopDepth(), 0);
}

// Taking WM_QUIT off the queue consumes it, so the dialog loop has to end itself with IDCANCEL and
// post the message again. The exit code must survive this, hence the check for 7.
TEST(ModalDialogTest, QuitDuringTheDialogReachesTheOuterLoop) {
  LanguageLibrary lib;
  class Quitter : public zDialogFrame {
   public:
    using zDialogFrame::zDialogFrame;

   protected:
    bool OnInitDialog() override {
      PostQuitMessage(7);
      return true;
    }
  } dialog(nullptr, lib.Get(), kTemplate);
  EXPECT_EQ(dialog.RunModal(), IDCANCEL);
  MSG m;
  bool quitSeen = false;
  // Draining the queue also keeps the WM_QUIT from reaching the message loop of a later test.
  while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE))
    if (m.message == WM_QUIT) quitSeen = m.wParam == 7;
  EXPECT_TRUE(quitSeen) << "WM_QUIT was swallowed by the dialog loop";
}

// The object of a window is the one that created it, whatever the window carries: user data
// set by someone else, or a creation message sent again with another object, is not followed.
TEST(WindowTest, ObjectIsTheOneThatCreatedTheWindowWhateverItCarries) {
  class Counting : public zWindow {
   public:
    int seen = 0;
    bool Create() {
      RegisterWindowClass("zappTestCounting", 0, nullptr, nullptr);
      return CreateWindowOf("zappTestCounting", "counting", WS_OVERLAPPED, 0, 0, 0, 50, 50, nullptr, nullptr);
    }

   protected:
    LRESULT HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) override {
      if (msg == WM_USER + 7) ++seen;
      return zWindow::HandleMessage(msg, wParam, lParam);
    }
  } real, decoy;
  ASSERT_TRUE(real.Create());
  EXPECT_EQ(zWindow::FromHandle(real.Handle()), &real);
  SetWindowLongPtrA(real.Handle(), GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&decoy));
  CREATESTRUCTA cs{};
  cs.lpCreateParams = &decoy;
  SendMessageA(real.Handle(), WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs));
  SendMessageA(real.Handle(), WM_USER + 7, 0, 0);
  EXPECT_EQ(real.seen, 1);
  EXPECT_EQ(decoy.seen, 0);
  EXPECT_EQ(decoy.Handle(), nullptr);
  EXPECT_EQ(zWindow::FromHandle(real.Handle()), &real);
}

// Owner drawing reaches the list box object through its parent, a pane.
class CountingList : public zListBox {
 public:
  int drawn = 0;

 protected:
  void DrawItem(const DRAWITEMSTRUCT& item) override {
    ++drawn;
    // The base class still draws the line; the override only counts.
    zListBox::DrawItem(item);
  }
};

TEST(ListBoxTest, OwnerDrawingIsReflectedToTheObject) {
  class Frame : public zWindow {
   public:
    bool Create() {
      RegisterWindowClass("zappTestFrame", 0, nullptr, nullptr);
      return CreateWindowOf("zappTestFrame", "frame", WS_OVERLAPPEDWINDOW, 0, 0, 0, 300, 200, nullptr, nullptr);
    }
  } frame;
  ASSERT_TRUE(frame.Create());
  zPane pane;
  ASSERT_TRUE(pane.Create(frame.Handle(), 1, RECT{0, 0, 300, 200}, RGB(192, 192, 192)));
  CountingList list;
  ASSERT_TRUE(list.Create(pane.Handle(), 150, RECT{10, 10, 280, 150}));
  EXPECT_EQ(zListBox::FromHandle(list.Handle()), &list);
  list.Add("first");
  list.Add("second");
  EXPECT_EQ(list.Count(), 2);
  EXPECT_EQ(list.Text(1), "second");
  // Adding lines selects none of them; -1 stands for no selection.
  EXPECT_EQ(list.Selection(), -1);
  list.SetSelection(1);
  EXPECT_EQ(list.Selection(), 1);
  // Nothing is painted while the frame is hidden. UpdateWindow paints the frame alone, so the
  // paint messages of the pane and the list are handled by the loop below.
  frame.Show(SW_SHOWNORMAL);
  UpdateWindow(frame.Handle());
  MSG m;
  while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
  // At least two, one for each line, because a repaint may draw a line again.
  EXPECT_GE(list.drawn, 2) << "the lines were not drawn by the object";
  // The handle is kept because the check comes after Release. The pane and the frame still exist
  // then, so the list window can only have gone through its own object.
  HWND h = list.Handle();
  list.Release();
  EXPECT_FALSE(IsWindow(h)) << "a created list goes with its object";
}

// A request is taken only for our own child list box with the id it names: a window that
// merely carries a property of the old name (with a pointer someone chose), a list of ours
// under the wrong id, or one that is not a child of the window that got the request, is
// nothing to draw.
TEST(ListBoxTest, OwnerDrawRequestsForWindowsThatAreNotOurChildListAreRefused) {
  class Frame : public zWindow {
   public:
    bool Create() {
      RegisterWindowClass("zappTestFrame", 0, nullptr, nullptr);
      return CreateWindowOf("zappTestFrame", "frame", WS_OVERLAPPEDWINDOW, 0, 0, 0, 300, 200, nullptr, nullptr);
    }
  } frame, stranger;
  ASSERT_TRUE(frame.Create());
  ASSERT_TRUE(stranger.Create());
  zPane pane;
  ASSERT_TRUE(pane.Create(frame.Handle(), 1, RECT{0, 0, 300, 200}, RGB(192, 192, 192)));
  CountingList list;
  ASSERT_TRUE(list.Create(pane.Handle(), 150, RECT{10, 10, 280, 150}));
  list.Add("first");
  CountingList decoy;  // an object nobody bound: only a forged property points to it
  SetPropA(stranger.Handle(), "zListBox", reinterpret_cast<HANDLE>(&decoy));
  SetPropA(list.Handle(), "zListBox", reinterpret_cast<HANDLE>(&decoy));

  HDC dc = GetDC(pane.Handle());
  auto draw = [&](HWND target, HWND item, UINT id) {
    DRAWITEMSTRUCT dis{};
    dis.CtlType = ODT_LISTBOX;
    dis.CtlID = id;
    dis.itemID = 0;
    dis.itemAction = ODA_DRAWENTIRE;
    dis.hwndItem = item;
    dis.hDC = dc;
    dis.rcItem = RECT{0, 0, 100, 16};
    return SendMessageA(target, WM_DRAWITEM, id, reinterpret_cast<LPARAM>(&dis));
  };
  struct Case {
    const char* what;
    HWND target;
    HWND item;
    UINT id;
  } cases[] = {
      {"a top-level window with the property", pane.Handle(), stranger.Handle(), 150},
      {"our list under another id", pane.Handle(), list.Handle(), 151},
      {"our list, sent to a window that is not its parent", stranger.Handle(), list.Handle(), 150},
      {"no window at all", pane.Handle(), reinterpret_cast<HWND>(static_cast<INT_PTR>(0x4242)), 150},
  };
  for (const Case& c : cases) {
    list.drawn = 0;
    draw(c.target, c.item, c.id);
    EXPECT_EQ(list.drawn, 0) << c.what;
    EXPECT_EQ(decoy.drawn, 0) << c.what;
  }
  // The genuine request still reaches the list object (not the one the property names).
  list.drawn = 0;
  draw(pane.Handle(), list.Handle(), 150);
  EXPECT_EQ(list.drawn, 1);
  EXPECT_EQ(decoy.drawn, 0);

  // A measure request names only an id: an id none of our lists has is left alone.
  MEASUREITEMSTRUCT mis{};
  mis.CtlType = ODT_LISTBOX;
  mis.CtlID = 151;
  mis.itemHeight = 77;
  SendMessageA(pane.Handle(), WM_MEASUREITEM, 151, reinterpret_cast<LPARAM>(&mis));
  EXPECT_EQ(mis.itemHeight, 77u);
  ReleaseDC(pane.Handle(), dc);
  RemovePropA(stranger.Handle(), "zListBox");
  RemovePropA(list.Handle(), "zListBox");
}

}  // namespace
