// The dialogs on real windows, with templates of this test program laid out like the
// language library's. Modal dialogs are driven from inside their own loop by a thread timer.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/AppGlobals.h"
#include "dialogs/InfoAboutDialog.h"
#include "dialogs/MeldungCls.h"
#include "dialogs/RufGrossAnzDlg.h"
#include "dialogs/StdDlg.h"
#include "util/LangText.h"
#include "util/UserMessage.h"
#include "zapp/zApp.h"

namespace {

// Opens real dialogs on the test's own thread and checks what they show, return and leave behind.
// For a blocking dialog, DuringModal stores one action and starts a timer; the dialog's own
// message loop fires it, and the action reads the window, operates it and must end it, or the
// blocking call does not return. The extra display is modeless, so its tests call it directly and
// use Pump where a click or key has to pass through a loop. MainStandIn and FakeHost take the
// places of main window and host and record what reaches them.
HINSTANCE Self() { return GetModuleHandleA(nullptr); }

// Runs an action once from inside the next modal loop (the loop dispatches thread timers).
std::function<void()> g_pending;
// The action is moved out and the slot emptied before it runs, because an action may call
// DuringModal again to arm its follow-up. Clearing the slot afterwards would throw that follow-up
// away.
void CALLBACK RunPending(HWND, UINT, UINT_PTR id, DWORD) {
  // A SetTimer timer repeats until it is killed. Left alive, it would fire again 20 ms later and
  // could run the next stored action too early.
  KillTimer(nullptr, id);
  auto action = std::move(g_pending);
  g_pending = nullptr;
  if (action) action();
}
// Call this before the blocking call, since nothing after that call runs until the dialog has
// ended. There is one slot, so a second call before the first action has run replaces it. The
// actions capture locals by reference, so those must live until the loop is over.
void DuringModal(std::function<void()> action) {
  g_pending = std::move(action);
  SetTimer(nullptr, 0, 20, RunPending);
}

// A named callback: a lambda does not convert to the stdcall type of the 32-bit build.
BOOL CALLBACK FindVisibleDialog(HWND w, LPARAM lp) {
  char cls[16] = {};
  GetClassNameA(w, cls, sizeof cls);
  // "#32770" is the window class of dialogs and also of the system's message box, so this search
  // finds either. Hidden dialogs are passed over.
  if (std::string(cls) == "#32770" && IsWindowVisible(w)) {
    *reinterpret_cast<HWND*>(lp) = w;
    // FALSE stops the enumeration, so the first match stays in the caller's variable.
    return FALSE;
  }
  return TRUE;
}

// The visible dialog window of this thread (the one running).
HWND OurDialog() {
  // Stays null when the thread has no visible dialog.
  HWND found = nullptr;
  EnumThreadWindows(GetCurrentThreadId(), FindVisibleDialog, reinterpret_cast<LPARAM>(&found));
  return found;
}

// Longer texts are cut at 511 characters. A control that GetDlgItem does not find gives an empty
// text, so a missing control shows up as a failed comparison.
std::string Text(HWND w) {
  char buf[512] = {};
  GetWindowTextA(w, buf, sizeof buf);
  return buf;
}

// Dispatches waiting messages the way the program's loop does (modeless dialogs first).
void Pump(int rounds = 5) {
  // The short sleeps between rounds give messages that arrive a little later a chance to be
  // handled before the checks.
  for (int i = 0; i < rounds; ++i) {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      // A message reported as handled here must not be dispatched as well, or the same key would
      // act twice.
      if (zApp::PreTranslate(msg)) continue;
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
    Sleep(5);
  }
}

// A plain top-level window standing in for the main window; it records system commands.
struct MainStandIn {
  HWND hwnd = nullptr;
  std::vector<WPARAM> sysCommands;
  // The object's pointer is put into the window only after CreateWindowExA has returned. Messages
  // sent during creation therefore find null and go to the default handling.
  static LRESULT CALLBACK Proc(HWND h, UINT m, WPARAM w, LPARAM l) {
    auto* self = reinterpret_cast<MainStandIn*>(GetWindowLongPtrA(h, GWLP_USERDATA));
    if (m == WM_SYSCOMMAND && self) {
      // Windows uses the low four bits of a system command for itself, so they are masked off:
      // 0xF023 becomes 0xF020, which is SC_MINIMIZE. Returning 0 without the default handling
      // means the command is recorded but the window is not really minimised.
      self->sysCommands.push_back(w & 0xFFF0);
      return 0;
    }
    return DefWindowProcA(h, m, w, l);
  }
  // The class stays registered after the first object, so later registrations fail harmlessly and
  // their result is not looked at. The window keeps the address of this object, which must
  // therefore not be copied or moved.
  explicit MainStandIn(bool visible = true) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = Proc;
    wc.hInstance = Self();
    wc.lpszClassName = "DlgTestMain";
    RegisterClassA(&wc);
    hwnd = CreateWindowExA(0, "DlgTestMain", "Main", WS_OVERLAPPEDWINDOW, 100, 100, 400, 300, nullptr,
                           nullptr, Self(), nullptr);
    SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    if (visible) ShowWindow(hwnd, SW_SHOW);
  }
  // Destroying an owner window also destroys the windows it owns; the last extra display test
  // depends on this.
  ~MainStandIn() { DestroyWindow(hwnd); }
};

// ---- the dialog base ------------------------------------------------------------------------

class BaseDlg : public StdDlg {
 public:
  BaseDlg(HWND parent) : StdDlg(parent, Self(), 900) {}
  // A nonzero answer lets the dialog end and 0 keeps it open. Both checks count their calls, so a
  // test can tell a refused command from one that never arrived.
  int OkCheck() override {
    ++okChecks;
    return acceptOk;
  }
  int CancelCheck() override {
    ++cancelChecks;
    return acceptCancel;
  }
  void OtherCommand(int id) override { others.push_back(id); }
  int acceptOk = 1, acceptCancel = 1, okChecks = 0, cancelChecks = 0;
  std::vector<int> others;
};

// Two OKs are sent from one action. The first is refused and the second accepted, hence two OK
// checks, no cancel check and the result 1.
TEST(StdDlg, RefusedOkKeepsTheDialogOpenAndAcceptedOkGivesResult1) {
  MainStandIn main;
  BaseDlg dlg(main.hwnd);
  EXPECT_EQ(dlg.Result(), 0);
  dlg.acceptOk = 0;
  bool openAfterRefusal = false;
  DuringModal([&] {
    SendMessageA(dlg.Handle(), WM_COMMAND, IDOK, 0);
    // SendMessage returns only after the command has been handled, so the state can be read at
    // once, without going back to the loop.
    openAfterRefusal = dlg.IsModalRunning() && IsWindowVisible(dlg.Handle());
    dlg.acceptOk = 1;
    SendMessageA(dlg.Handle(), WM_COMMAND, IDOK, 0);
  });
  EXPECT_EQ(dlg.Run(), 1);
  EXPECT_TRUE(openAfterRefusal);
  EXPECT_EQ(dlg.okChecks, 2);
  EXPECT_EQ(dlg.cancelChecks, 0);
}

enum class CancelBy { Button, Escape, Close };

class StdDlgCancel : public ::testing::TestWithParam<CancelBy> {};

// The second cancel sits in a nested action because Escape is posted: its effect comes only when
// the first action has returned to the loop. By the time of the nested action the refusal has
// happened, and acceptCancel is switched to let the next try through. Two tries must give exactly
// two checks, whichever way is used.
TEST_P(StdDlgCancel, RunsTheCancelCheckAndEndsWithResult0) {
  MainStandIn main;
  BaseDlg dlg(main.hwnd);
  dlg.acceptCancel = 0;
  bool stayed = false;
  auto cancel = [&] {
    switch (GetParam()) {
      case CancelBy::Button: SendMessageA(dlg.Handle(), WM_COMMAND, IDCANCEL, 0); break;
      case CancelBy::Close: SendMessageA(dlg.Handle(), WM_CLOSE, 0, 0); break;
      case CancelBy::Escape: {
        // through the loop's dialog navigation, as a key press arrives
        HWND focus = GetFocus() ? GetFocus() : dlg.Handle();
        // Posted rather than sent, since a sent message goes straight to the window procedure and
        // misses the key handling in the message loop.
        PostMessageA(focus, WM_KEYDOWN, VK_ESCAPE, 0);
        break;
      }
    }
  };
  DuringModal([&] {
    cancel();
    DuringModal([&] {
      stayed = dlg.IsModalRunning();
      dlg.acceptCancel = 1;
      cancel();
    });
  });
  EXPECT_EQ(dlg.Run(), 0);
  EXPECT_TRUE(stayed) << "a refused cancel ended the dialog";
  EXPECT_EQ(dlg.cancelChecks, 2);
}

INSTANTIATE_TEST_SUITE_P(Ways, StdDlgCancel, ::testing::Values(CancelBy::Button, CancelBy::Escape, CancelBy::Close),
                         [](const auto& info) {
                           switch (info.param) {
                             case CancelBy::Button: return std::string("Button");
                             case CancelBy::Escape: return std::string("Escape");
                             default: return std::string("Close");
                           }
                         });

TEST(StdDlg, OtherCommandsGoToTheHandlerWithTheirParameterKept) {
  MainStandIn main;
  BaseDlg dlg(main.hwnd);
  DuringModal([&] {
    SendMessageA(dlg.Handle(), WM_COMMAND, 300, 1234);
    SendMessageA(dlg.Handle(), WM_COMMAND, IDCANCEL, 0);
  });
  dlg.Run();
  ASSERT_EQ(dlg.others.size(), 1u);
  EXPECT_EQ(dlg.others[0], 300);
  // Each command overwrites the stored parameter, so the 1234 of command 300 has given way to the
  // 0 sent with Cancel.
  EXPECT_EQ(dlg.LastParam(), 0);  // the Cancel came last
  // a command whose parameter points to a record (a look-up result): the whole pointer is kept,
  // also where it does not fit into 32 bits (the program file lies above 4 GB in 64-bit builds)
  static char record[32] = "Meier";
  BaseDlg second(main.hwnd);
  DuringModal([&] {
    SendMessageA(second.Handle(), WM_COMMAND, 300, 1234);
    second.acceptCancel = 1;
    // The posted command is handled after this action ends, so its parameter is checked in a
    // nested action, and before the Cancel there replaces it with 0.
    PostMessageA(second.Handle(), WM_COMMAND, 1462, reinterpret_cast<LPARAM>(record));
    DuringModal([&] {
      EXPECT_EQ(reinterpret_cast<const char*>(second.LastParam()), record);
      SendMessageA(second.Handle(), WM_COMMAND, IDCANCEL, 0);
    });
  });
  second.Run();
  EXPECT_EQ(second.others, (std::vector<int>{300, 1462}));
}

TEST(StdDlg, OpensCentredBelowTheParentsMenuBar) {
  MainStandIn main;
  BaseDlg dlg(main.hwnd);
  RECT got{}, parent{};
  DuringModal([&] {
    // The rectangle is taken while the dialog is up. The parent does not move, so its own can be
    // read after Run.
    GetWindowRect(dlg.Handle(), &got);
    SendMessageA(dlg.Handle(), WM_COMMAND, IDCANCEL, 0);
  });
  dlg.Run();
  GetWindowRect(main.hwnd, &parent);
  int w = got.right - got.left;
  // With the parent at left 100 and 400 wide, a dialog 200 wide belongs at 100 + (400 - 200) / 2 =
  // 200.
  EXPECT_EQ(got.left, parent.left + (parent.right - parent.left - w) / 2);
  EXPECT_EQ(got.top, parent.top + GetSystemMetrics(SM_CYMENU) + 2);
}

// The texts of the system message box up now: caption and its static texts, joined by '|'.
std::string MessageBoxTexts() {
  HWND box = OurDialog();
  if (!box) return std::string();
  std::string seen = Text(box);
  for (HWND c = GetWindow(box, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    char cls[16] = {};
    GetClassNameA(c, cls, sizeof cls);
    // Statics without text, such as the one holding a message box's icon, are left out so that
    // they add no empty part to the joined text.
    if (_stricmp(cls, "Static") == 0 && !Text(c).empty()) seen += "|" + Text(c);
  }
  return seen;
}

TEST(StdDlg, MissingTemplateIsReportedAndEndsAsCancel) {
  // a module without the program's templates, as a language library of another program
  HMODULE other = GetModuleHandleA("kernel32.dll");
  char path[MAX_PATH] = {};
  GetModuleFileNameA(other, path, MAX_PATH);
  std::string seen;
  DuringModal([&] {
    seen = MessageBoxTexts();
    // Posted, so that the message box closes from its own loop once this action is done. Its texts
    // had to be collected before that.
    PostMessageA(OurDialog(), WM_COMMAND, IDOK, 0);
  });
  StdDlg dlg(nullptr, other, 900);
  EXPECT_EQ(dlg.Run(), 0);
  // The '|' directly after the caption shows that the caption ends there and that a static text
  // follows.
  EXPECT_NE(seen.find("Error Klingo-Guard !|"), std::string::npos) << seen;
  EXPECT_NE(seen.find("dialog 900"), std::string::npos) << seen;
  EXPECT_NE(seen.find(path), std::string::npos) << seen;
}

// ---- the message dialog ------------------------------------------------------------------------

struct MessageSeen {
  int templateId = 0;
  std::string text, caption;
  bool topmost = false;
  bool iconDrawn = false;
};

// ShowMessage blocks until the dialog is closed, so everything is gathered in the action and
// handed back in a struct. The click on OK comes last because it ends the dialog.
MessageSeen ShowAndLook(HWND parent, const char* text, const char* caption, bool topmost) {
  MessageSeen seen;
  DuringModal([&] {
    HWND d = OurDialog();
    if (!d) return;
    // A window without a frame object of the program, such as a system message box, gives 0 and so
    // matches no template number.
    seen.templateId = zDialogFrame::FromHandle(d) ? zDialogFrame::FromHandle(d)->TemplateId() : 0;
    seen.text = Text(GetDlgItem(d, 101));
    seen.caption = Text(d);
    seen.topmost = (GetWindowLongA(d, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
    // Forces the painting now; otherwise the pixels below might be read before anything is drawn.
    UpdateWindow(d);
    // the exclamation icon sits at (20, 22): some pixel of it differs from the background
    HDC dc = GetDC(d);
    COLORREF bg = GetPixel(dc, 5, 5);
    // Every second pixel of a 32 by 32 area is compared, at most 16 * 16 = 256 samples, with the
    // background colour taken at (5, 5).
    for (int y = 22; y < 54 && !seen.iconDrawn; y += 2)
      for (int x = 20; x < 52; x += 2)
        if (GetPixel(dc, x, y) != bg) seen.iconDrawn = true;
    ReleaseDC(d, dc);
    SendMessageA(GetDlgItem(d, IDOK), BM_CLICK, 0, 0);
  });
  ShowMessage(parent, Self(), text, caption, topmost);
  return seen;
}

// The two texts stand on either side of the limit: 49 characters still get template 672, 50 get
// 675. The second call also passes no caption, for which "Message" is shown.
TEST(MeldungCls, ChoosesTheTemplateByLengthAndShowsTextCaptionAndIcon) {
  MainStandIn main;
  std::string t49(49, 'x'), t50(50, 'y');
  MessageSeen a = ShowAndLook(main.hwnd, t49.c_str(), "Input error", false);
  EXPECT_EQ(a.templateId, 672);
  EXPECT_EQ(a.text, t49);
  EXPECT_EQ(a.caption, "Input error");
  EXPECT_FALSE(a.topmost);
  EXPECT_TRUE(a.iconDrawn);
  MessageSeen b = ShowAndLook(main.hwnd, t50.c_str(), nullptr, true);
  EXPECT_EQ(b.templateId, 675);
  EXPECT_EQ(b.text, t50);
  EXPECT_EQ(b.caption, "Message");
  EXPECT_TRUE(b.topmost);
}

TEST(MeldungCls, ServesTheCoresMessageDialog) {
  MainStandIn main;
  InstallMessageDialog(Self(), main.hwnd);
  std::string seen;
  DuringModal([&] {
    HWND d = OurDialog();
    seen = Text(d) + "|" + Text(GetDlgItem(d, 101));
    EXPECT_EQ(GetWindow(d, GW_OWNER), main.hwnd);
    SendMessageA(GetDlgItem(d, IDOK), BM_CLICK, 0, 0);
  });
  ShowMessageDialog("Caller-logfile is not available", "Message from the Klingo-Guard");
  EXPECT_EQ(seen, "Message from the Klingo-Guard|Caller-logfile is not available");
  // The handler was installed with this test's main window, which is about to be destroyed, so it
  // is taken out for the tests that follow.
  SetMessageDialogHandler(nullptr);
}

TEST(MeldungCls, WithoutItsTemplateTheTextStillReachesTheUser) {
  std::string seen;
  DuringModal([&] {
    // The message is recognised by its text, so the test does not depend on the control number the
    // system gives it.
    HWND box = OurDialog();
    // the system's message box: its text is a static control among its children
    for (HWND c = GetWindow(box, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
      if (Text(c).find("Fatal") != std::string::npos) seen = Text(box) + "|" + Text(c);
    PostMessageA(box, WM_COMMAND, IDOK, 0);
  });
  ShowMessage(nullptr, GetModuleHandleA("kernel32.dll"), "Fatal: no template", "Input error");
  EXPECT_EQ(seen, "Input error|Fatal: no template");
}

// ---- the about box -----------------------------------------------------------------------------

std::string AboutTexts(unsigned id) {
  static const std::map<unsigned, std::string> texts = {{2220, "CAPI is not installed"},
                                                        {2221, "ISDN-card from: %s"},
                                                        {2222, "card-version: %s"},
                                                        {2225, "serial number: %s"}};
  auto it = texts.find(id);
  // An unknown id gives an empty text instead of failing.
  return it == texts.end() ? std::string() : it->second;
}

std::vector<std::string> AboutLines(const AdapterTexts& adapter) {
  std::vector<std::string> lines;
  DuringModal([&] {
    HWND d = OurDialog();
    for (int id : {200, 201, 202}) lines.push_back(Text(GetDlgItem(d, id)));
    SendMessageA(d, WM_COMMAND, IDOK, 0);
  });
  // The constructor itself runs the dialog to its end; there is no separate Run call. The action
  // must be armed before this line, and the lines are complete after it.
  InfoAboutDialog about(nullptr, Self(), adapter);
  return lines;
}

TEST(InfoAboutDialog, ShowsTheAdapterOrThatCapiIsMissing) {
  SetLangTextProvider(AboutTexts);
  AdapterTexts none;
  // Without an adapter only the middle line is replaced; 200 and 202 keep the texts of the
  // template. With one, all three are filled from the formats in AboutTexts.
  EXPECT_EQ(AboutLines(none), (std::vector<std::string>{"line 200", "CAPI is not installed", "line 202"}));
  AdapterTexts card{true, "capisim", "CAPI: 2.0  Manu: 1.0", "0000001"};
  EXPECT_EQ(AboutLines(card), (std::vector<std::string>{"ISDN-card from: capisim",
                                                        "card-version: CAPI: 2.0  Manu: 1.0",
                                                        "serial number: 0000001"}));
  SetLangTextProvider(nullptr);
}

TEST(InfoAboutDialog, CopiesTheAddressWithCrLfLineEnds) {
  // Emptied first, so that an address left from an earlier copy cannot pass for the result.
  if (OpenClipboard(nullptr)) {
    EmptyClipboard();
    CloseClipboard();
  }
  DuringModal([&] {
    HWND d = OurDialog();
    SendMessageA(GetDlgItem(d, 444), BM_CLICK, 0, 0);
    SendMessageA(d, WM_COMMAND, IDOK, 0);
  });
  InfoAboutDialog about(nullptr, Self(), AdapterTexts{});
  ASSERT_TRUE(OpenClipboard(nullptr));
  HANDLE data = GetClipboardData(CF_TEXT);
  ASSERT_TRUE(data);
  // The clipboard keeps ownership of the memory. It is locked, copied into a string and unlocked,
  // but not freed, and all this before the clipboard is closed.
  const char* text = static_cast<const char*>(GlobalLock(data));
  std::string got = text ? text : "";
  GlobalUnlock(data);
  CloseClipboard();
  EXPECT_EQ(got, "Maker\r\nStreet 1\r\n12345 Town");
}

// ---- the extra caller display ------------------------------------------------------------------

struct FakeHost : ExtraDisplayHost {
  explicit FakeHost(HWND main) : main(main) {}
  HWND MainWindowHandle() const override { return main; }
  void StopLedFlasher() override { ++ledStops; }
  int IconCallMode() const override { return iconCallMode; }
  int ColorAction() const override { return colorAction; }
  // The pointer is kept for counting and comparing only. The display may be on its way out, so it
  // must not be used through this list.
  void ExtraDisplayClosed(ExtraDisplay* d) override {
    closed.push_back(d);
    if (d == open) open = nullptr;
  }
  HWND main;
  int ledStops = 0, iconCallMode = 0, colorAction = 1;
  ExtraDisplay* open = nullptr;
  std::vector<ExtraDisplay*> closed;
};

// One row per display size. The second animation is given by its distance from the right edge of
// the client area, so the expected x follows the real window width.
struct SizeCase {
  int size;
  int templateId;
  int fontHeight;  // 0: the template's font
  int animY, anim2FromRight;
};

class ExtraDisplaySize : public ::testing::TestWithParam<SizeCase> {};

TEST_P(ExtraDisplaySize, OpensTopmostCentredWithItsFontAndAnimationPlaces) {
  const SizeCase& c = GetParam();
  MainStandIn main;
  FakeHost host(main.hwnd);
  // Differs from FakeHost's default of 1, so the pane's 0 below must have come from the host.
  host.colorAction = 0;
  auto* d = static_cast<RufGrossAnzDlg*>(RufGrossAnzDlg::Open(host, Self(), "0451123  ->5", "Meier", c.size));
  ASSERT_TRUE(d);
  host.open = d;
  HWND h = d->Handle();
  EXPECT_EQ(d->TemplateId(), c.templateId);
  EXPECT_EQ(Text(h), "Klingo-Guard: somebody calls!");
  EXPECT_TRUE(IsWindowVisible(h));
  EXPECT_TRUE(GetWindowLongA(h, GWL_EXSTYLE) & WS_EX_TOPMOST);
  EXPECT_FALSE(IsWindowEnabled(main.hwnd)) << "the main window still takes input";
  EXPECT_EQ(Text(GetDlgItem(h, 174)), "0451123  ->5");
  EXPECT_EQ(Text(GetDlgItem(h, 110)), "Meier");

  RECT r;
  GetWindowRect(h, &r);
  // One pixel of tolerance absorbs the rounding when an odd sum or screen size is halved.
  EXPECT_NEAR((r.left + r.right) / 2, GetSystemMetrics(SM_CXSCREEN) / 2, 1);
  EXPECT_NEAR((r.top + r.bottom) / 2, GetSystemMetrics(SM_CYSCREEN) / 2, 1);

  for (int id : {174, 110}) {
    HFONT f = reinterpret_cast<HFONT>(SendDlgItemMessageA(h, id, WM_GETFONT, 0, 0));
    if (c.fontHeight == 0) {
      // With no font of its own, the line must use the very same font handle as the dialog.
      EXPECT_EQ(f, reinterpret_cast<HFONT>(SendMessageA(h, WM_GETFONT, 0, 0))) << "line " << id;
      continue;
    }
    LOGFONTA lf{};
    ASSERT_TRUE(f && GetObjectA(f, sizeof lf, &lf));
    // Windows stores a font height as negative when it means character height, so only the size is
    // compared.
    EXPECT_EQ(std::abs(lf.lfHeight), c.fontHeight);
    EXPECT_EQ(lf.lfWeight, 700);
    EXPECT_STREQ(lf.lfFaceName, "Arial");
  }

  RECT client;
  GetClientRect(h, &client);
  const zKlingoPane& pane = d->Pane();
  EXPECT_EQ(pane.PlainBackground, 1);
  EXPECT_EQ(pane.ColorActionOn, 0);
  EXPECT_EQ(pane.AnimPos1.x, 12);
  EXPECT_EQ(pane.AnimPos1.y, c.animY);
  EXPECT_EQ(pane.AnimPos2.x, client.right - c.anim2FromRight);
  EXPECT_EQ(pane.AnimPos2.y, c.animY);
  RECT pr;
  GetClientRect(pane.Handle(), &pr);
  EXPECT_EQ(pr.right, client.right);
  EXPECT_EQ(pr.bottom, client.bottom);

  // Close takes effect at once, without Pump: the host is told once, the window is gone and the
  // main window takes input again. The pane reference and d are not used after this.
  d->Close();
  EXPECT_EQ(host.closed.size(), 1u);
  EXPECT_FALSE(IsWindow(h));
  EXPECT_TRUE(IsWindowEnabled(main.hwnd));
}

INSTANTIATE_TEST_SUITE_P(Sizes, ExtraDisplaySize,
                         ::testing::Values(SizeCase{1, 950, 48, 152, 32}, SizeCase{2, 952, 24, 99, 33},
                                           SizeCase{3, 954, 0, 70, 32}),
                         [](const auto& info) { return "Size" + std::to_string(info.param.size); });

std::vector<HWND> Buttons(HWND dialog) {
  std::vector<HWND> out;
  for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    char cls[16] = {};
    GetClassNameA(c, cls, sizeof cls);
    // Group boxes are also windows of class "Button"; only the type bits of the style tell them
    // from real buttons.
    if (std::string(cls) == "Button" && (GetWindowLongA(c, GWL_STYLE) & BS_TYPEMASK) != BS_GROUPBOX)
      out.push_back(c);
  }
  return out;
}

TEST(ExtraDisplay, EachButtonOfTheLargeDisplayClosesItAndStopsTheLedFlasher) {
  MainStandIn main;
  // A click closes the display, so each button gets a fresh host and display. With iconCallMode
  // left at 0, no system command may reach the main window.
  for (int i = 0; i < 3; ++i) {
    FakeHost host(main.hwnd);
    ExtraDisplay* d = RufGrossAnzDlg::Open(host, Self(), "1", "2", 1);
    ASSERT_TRUE(d);
    host.open = d;
    auto buttons = Buttons(d->Handle());
    ASSERT_EQ(buttons.size(), 3u);
    SendMessageA(buttons[i], BM_CLICK, 0, 0);
    Pump();
    EXPECT_EQ(host.closed.size(), 1u) << "button " << i;
    EXPECT_EQ(host.open, nullptr);
    EXPECT_EQ(host.ledStops, 1);
    EXPECT_TRUE(IsWindowEnabled(main.hwnd));
    EXPECT_TRUE(main.sysCommands.empty());
  }
}

// A display opened under a modal dialog (the ring-alert dialog's Test) leaves the main window
// to that dialog: closing it, by a button or by the program, must not enable the window under
// the dialog.
TEST(ExtraDisplay, ClosingUnderAModalDialogLeavesTheMainWindowDisabled) {
  MainStandIn main;
  for (bool byButton : {true, false}) {
    FakeHost host(main.hwnd);
    EnableWindow(main.hwnd, FALSE);  // what the modal dialog did
    zApp::EnterModalLoop();
    ExtraDisplay* d = RufGrossAnzDlg::Open(host, Self(), "1", "2", 3);
    ASSERT_TRUE(d);
    host.open = d;
    if (byButton) {
      SendMessageA(Buttons(d->Handle())[0], BM_CLICK, 0, 0);
      Pump();
    } else {
      d->Close();
    }
    EXPECT_EQ(host.closed.size(), 1u);
    EXPECT_FALSE(IsWindowEnabled(main.hwnd)) << (byButton ? "button" : "closed by the program");
    zApp::LeaveModalLoop();
    EnableWindow(main.hwnd, TRUE);
  }
}

// The keyboard closes the display the way its buttons do: Escape, and Enter (which the dialog
// manager may turn into OK, a command the display has no button for).
class ExtraDisplayKey : public ::testing::TestWithParam<int> {};

TEST_P(ExtraDisplayKey, ClosesLikeTheButtonsAndIconCallMode2MinimisesTheMainWindow) {
  MainStandIn main;
  FakeHost host(main.hwnd);
  host.iconCallMode = 2;
  ExtraDisplay* d = RufGrossAnzDlg::Open(host, Self(), "1", "2", 3);
  ASSERT_TRUE(d);
  host.open = d;
  SetForegroundWindow(d->Handle());
  HWND focus = GetFocus() ? GetFocus() : d->Handle();
  // Posted so that the key comes through Pump and PreTranslate, like a real key press. It goes to
  // the focused window, or to the display if nothing has the focus.
  PostMessageA(focus, WM_KEYDOWN, GetParam(), 0);
  Pump();
  EXPECT_EQ(host.open, nullptr) << "the key did not close the display";
  EXPECT_EQ(host.ledStops, 1);
  EXPECT_EQ(main.sysCommands, (std::vector<WPARAM>{SC_MINIMIZE}));
}

INSTANTIATE_TEST_SUITE_P(Keys, ExtraDisplayKey, ::testing::Values(VK_ESCAPE, VK_RETURN),
                         [](const auto& info) { return std::string(info.param == VK_ESCAPE ? "Escape" : "Enter"); });

TEST(ExtraDisplay, LaterCallReplacesTheLinesOfTheOpenDisplay) {
  MainStandIn main;
  FakeHost host(main.hwnd);
  ExtraDisplay* d = RufGrossAnzDlg::Open(host, Self(), "0451123", "Meier", 2);
  ASSERT_TRUE(d);
  d->SetLines("0301234", "<unknown>");
  d->RedrawPane();
  EXPECT_EQ(Text(GetDlgItem(d->Handle(), 174)), "0301234");
  EXPECT_EQ(Text(GetDlgItem(d->Handle(), 110)), "<unknown>");
  d->Close();
}

TEST(ExtraDisplay, HiddenMainWindowStaysEnabledAndMissingTemplateOpensNothing) {
  // A visible main window is disabled while the display is open, as the size test checks; this
  // hidden one must stay enabled.
  MainStandIn main(false);
  FakeHost host(main.hwnd);
  ExtraDisplay* d = RufGrossAnzDlg::Open(host, Self(), "1", "2", 1);
  ASSERT_TRUE(d);
  EXPECT_TRUE(IsWindowEnabled(main.hwnd));
  d->Close();
  // a module without the templates: nothing is shown and the host is not told
  FakeHost other(main.hwnd);
  EXPECT_EQ(RufGrossAnzDlg::Open(other, GetModuleHandleA("kernel32.dll"), "1", "2", 1), nullptr);
  EXPECT_TRUE(other.closed.empty());
}

TEST(ExtraDisplay, GoesAwayWithTheMainWindow) {
  // The host is declared outside the inner block because the display reports its closing while
  // MainStandIn is being destroyed, and the host must still exist then.
  FakeHost host(nullptr);
  HWND main;
  {
    MainStandIn stand;
    main = stand.hwnd;
    host.main = main;
    ExtraDisplay* d = RufGrossAnzDlg::Open(host, Self(), "1", "2", 1);
    ASSERT_TRUE(d);
    host.open = d;
  }  // the owner is destroyed, and with it the display
  EXPECT_EQ(host.closed.size(), 1u);
  EXPECT_EQ(host.open, nullptr);
}

}  // namespace
