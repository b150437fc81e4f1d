// End-to-end runs of the settings dialogs in the real klingo32.exe: each dialog opened by its
// command, its controls set through their ids, OK or Cancel, and the effect checked where a
// user sees it: Klingo.dat after Exit, the list made again with a new font, the colour of a
// list line on the screen, the monitor's new LISTEN requests on the simulated line.
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <sstream>

#include "E2EFixture.h"
#include "Harness.h"

using namespace e2e;

namespace {

// The captions by which OpenDialog finds each dialog. Four are those of the English library.
// kDataCaption is German, and the dialog carries it under both languages, so the tests use it with
// "$N 1" as well as with "$N 0".
const char kOptionsCaption[] = "General Options";
const char kSpecialCaption[] = "Configuration special things";
const char kDataCaption[] = "Empfang von Dateien und Nachrichten über ISDN";
const char kListCaption[] = "Listbox-Options";
const char kPadCaption[] = "How to view the caller number";

// Cuts at LF and drops the CR before it, so "$H 0\r\n$N 1\r\n" gives "$H 0" and "$N 1" and a test
// can compare whole records without line ends. An empty text gives an empty list.
std::vector<std::string> FileLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// The line of Klingo.dat that begins with the record's key ("$H ", "# "), or "<none>".
std::string Record(const ProgramDir& dir, const std::string& key) {
  // The file is read anew at each call, so polling with this function sees a save as soon as it
  // lands. The first match wins. The blank at the end of a key counts: "$H " cannot match a longer
  // key that merely begins with "$H".
  for (const std::string& line : FileLines(dir.Read("Klingo.dat")))
    if (line.compare(0, key.size(), key) == 0) return line;
  return "<none>";
}

// A radio of a group chosen the way a click would leave it: the others unchecked.
void ChooseRadio(HWND dlg, int id, std::initializer_list<int> group) {
  // SetCheck works on one control at a time and does not clear the rest of the group, so that is
  // done here. Leaving two radios checked would make it depend on the dialog which one OK reads.
  // The group has to list each radio that may be on at the time.
  for (int other : group)
    if (other != id) SetCheck(dlg, other, false);
  SetCheck(dlg, id, true);
}

// Gives the dialog's window, or null when none with this caption appears within kShort. The
// caption has to be in the language the program was started with, and callers assert the result
// before they touch a control.
HWND OpenDialog(const Klingo& k, int command, const std::string& caption) {
  k.Command(command);
  return k.WaitTop(caption, kShort, true);
}

// A hidden dialog counts as closed too, because its window may outlive the OK for a while. False
// means it was still visible after kShort, for instance because the input was refused.
bool Closed(HWND w) {
  return WaitUntil([&] { return !IsWindow(w) || !IsWindowVisible(w); }, kShort);
}

// Presses OK of a message (dialog or box) and waits until it is gone.
void Dismiss(HWND msg) {
  // A message that stays is recorded as a failure but does not stop the caller, so the test goes
  // on and can still check the rest.
  Click(GetDlgItem(msg, IDOK));
  EXPECT_TRUE(WaitUntil([&] { return !IsWindow(msg); }, kShort));
}

// Index of the next line of the simulated line's log: what comes after is new.
size_t LogEnd(const ProgramDir& dir) { return dir.LogLines().size(); }

// The pixels of a screen rectangle that have this colour.
int PixelsOf(const RECT& r, COLORREF colour) {
  // Reads the screen itself, not the window, so a window lying over the rectangle is what gets
  // counted. The match is exact: smoothed edges of letters have mixed colours and do not count,
  // which is why the tests ask for more than 10 pixels and not for a certain number. Right and
  // bottom are exclusive, as in every RECT.
  HDC screen = GetDC(nullptr);
  int n = 0;
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x)
      if (GetPixel(screen, x, y) == colour) ++n;
  ReleaseDC(nullptr, screen);
  return n;
}

// Height in pixels of a line in the program's list, or -1 when there is no list at the moment or
// it does not answer. The font decides this height, so it serves as the sign from outside that
// another font is in use.
int ListLineHeight(const Klingo& k) {
  HWND list = k.ListBox();
  DWORD_PTR h = 0;
  // The list belongs to another process: a plain SendMessage would hang the test together with a
  // hung program, so this one gives up after 30 seconds.
  if (!list || !SendMessageTimeoutW(list, LB_GETITEMHEIGHT, 0, 0, SMTO_ABORTIFHUNG, 30000, &h)) return -1;
  return static_cast<int>(h);
}

// The list has been made again: another line height, and its lines back.
bool NewListReady(const Klingo& k, int oldHeight, size_t lines) {
  // While the old list is gone and the new one not yet there the height is -1, which h > 0
  // rejects. The count of lines then rejects a list that exists but is still being filled. The old
  // height has to be measured before the change, and a font of equal height would never be
  // reported as ready.
  int h = ListLineHeight(k);
  return h > 0 && h != oldHeight && k.Lines().size() == lines;
}

// The window of the program's thread that has the keyboard focus.
HWND FocusedWindow(HWND anyOfItsWindows) {
  // GetFocus would tell about the test's own thread, so the focus is asked for by the thread that
  // owns the given window. GetGUIThreadInfo fails unless cbSize is set first. Null means that the
  // call failed or that no window of that thread has the focus.
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  if (!GetGUIThreadInfo(GetWindowThreadProcessId(anyOfItsWindows, nullptr), &info)) return nullptr;
  return info.hwndFocus;
}

void ShotOf(HWND w, const std::string& name) {
  // Gives the window a moment to finish painting before the picture is taken. The name is the file
  // name, so two pictures with the same name would overwrite each other.
  Pump(200);
  SaveWindowShot(w, ScreenshotDir() + name + ".bmp");
}

// Adds nothing to KlingoE2E. It gives these tests a suite name of their own and is the base of
// SettingsShots.
class SettingsE2E : public KlingoE2E {};

// ---- general options (300) ----------------------------------------------------------------------------------------

TEST_F(SettingsE2E, GeneralOptionsShowTheSettingsAndOkStoresThemAndReopensTheLine) {
  // The folder is declared before the program here and in the tests below. C++ destroys locals in
  // reverse order, so the Klingo object goes first and the folder it ran from after it.
  ProgramDir dir("opt-ok");
  // Always on top off, init after every call on ($X 63 + 0x80), full height
  dir.Write("Klingo.dat", ConfigFile({"# 0 0 -1 1 1 1023 0", "$N 1", "$P 0|1|", "$H 0", "$X 191"}));
  Klingo k;
  ASSERT_NO_FATAL_FAILURE(StartListening(dir, k, "nolarge"));
  // Measured before the dialog opens, because OK resizes the main window at once and the later
  // check compares the two heights.
  RECT before{};
  GetWindowRect(k.MainWindow(), &before);
  HWND dlg = OpenDialog(k, 300, kOptionsCaption);
  ASSERT_TRUE(dlg) << "no options dialog";

  // What the dialog must make of the records above: the 0 at the end of "# " leaves 220 off, "$H
  // 0" checks 302 and "$N 1" checks 573. Box 240 is off although $X has 0x80 set.
  struct { int id; bool checked; } shown[] = {
      {200, true}, {210, true}, {220, false}, {230, false}, {240, false} /* CAPI 2.0 */,
      {250, true}, {260, true}, {832, true}, {7832, true}, {7833, false},
      {300, false}, {301, false}, {302, true}, {572, false}, {573, true}};
  for (const auto& s : shown) EXPECT_EQ(IsChecked(dlg, s.id), s.checked) << "control " << s.id;
  // The two service radios depend on box 230, which is off here. They are greyed but keep their
  // state: 7832 is checked all the same.
  EXPECT_FALSE(IsEnabled(dlg, 7832));
  EXPECT_FALSE(IsEnabled(dlg, 7833));
  EXPECT_EQ(ControlText(dlg, 268), " CAPI 2.0");
  ShotOf(dlg, "options-en");

  // The dialog has to react to the click itself and enable the radios, before any OK.
  SetCheck(dlg, 230, true);
  EXPECT_TRUE(IsEnabled(dlg, 7832) && IsEnabled(dlg, 7833)) << "the service radios stay disabled";
  ChooseRadio(dlg, 7833, {7832, 7833});
  SetCheck(dlg, 200, false);
  SetCheck(dlg, 220, true);
  ChooseRadio(dlg, 301, {300, 301, 302});
  // Taken just before OK. The start has already logged a LISTEN_REQ, and a search from the
  // beginning of the log would find that one and prove nothing.
  size_t mark = LogEnd(dir);
  Press(dlg, IDOK);
  ASSERT_TRUE(Closed(dlg));

  // the monitor is made again: it listens anew
  EXPECT_TRUE(dir.WaitLog("PUT .*name=LISTEN_REQ", kShort, nullptr, mark)) << "no new LISTEN request";
  // Read while the program still runs: the setting has to act on the open window, not just reach
  // the file.
  EXPECT_TRUE(GetWindowLongA(k.MainWindow(), GWL_EXSTYLE) & WS_EX_TOPMOST) << "not topmost at once";
  RECT after{};
  GetWindowRect(k.MainWindow(), &after);
  EXPECT_LT(after.bottom - after.top, before.bottom - before.top) << "the window keeps its full height";
  Shot("");
  // Exit comes before the records are read, because the program writes its settings on the way
  // out.
  ASSERT_TRUE(k.Exit());
  // The fifth number went from 1 to 0 with box 200 and the seventh from 0 to 1 with box 220. The
  // others must come back as they were written.
  EXPECT_EQ(Record(dir, "# "), "# 0 0 -1 1 0 1023 1");
  EXPECT_EQ(Record(dir, "$H "), "$H 1");
  // 63 + service in the list (0x40); init after every call gone (box 240 was left unchecked);
  // service as number
  EXPECT_EQ(Record(dir, "$X "), "$X 127");
}

// Each group of controls is changed before Cancel, so a value that slips through shows in the
// file: $H would become 2, $N 0, and $X would lose 0x40.
TEST_F(SettingsE2E, GeneralOptionsCancelChangesNothingAndTheInfoCommandShowsItsText) {
  ProgramDir dir("opt-cancel");
  dir.Write("Klingo.dat", ConfigFile({"$N 1", "$P 0|1|", "$H 0", "$X 4223" /* 63 + 0x40 + 0x1000 */}));
  Klingo k;
  ASSERT_NO_FATAL_FAILURE(StartListening(dir, k));
  HWND dlg = OpenDialog(k, 300, kOptionsCaption);
  ASSERT_TRUE(dlg);
  // the service shown as text
  EXPECT_TRUE(IsChecked(dlg, 230));
  EXPECT_TRUE(IsChecked(dlg, 7832));
  EXPECT_TRUE(IsEnabled(dlg, 7832));
  // Switching the service off greys its radios again, the way back from what the test above
  // checks.
  SetCheck(dlg, 230, false);
  EXPECT_FALSE(IsEnabled(dlg, 7833));

  // 782, the information button of other libraries
  PostMessageA(dlg, WM_COMMAND, 782, 0);
  HWND info = k.WaitMessageDialog("Here you can specify which CAPI-interface", kShort);
  ASSERT_TRUE(info) << "no information text";
  EXPECT_EQ(WindowText(info), "Info about Klingo-Guard");
  EXPECT_NE(WindowText(GetDlgItem(info, 101)).find("CAPI20.DLL is accessible (path)."), std::string::npos);
  Dismiss(info);

  ChooseRadio(dlg, 300, {300, 301, 302});
  ChooseRadio(dlg, 572, {572, 573});
  size_t mark = LogEnd(dir);
  Press(dlg, IDCANCEL);
  ASSERT_TRUE(Closed(dlg));
  // That something does not happen cannot be waited for, so the program gets half a second in
  // which an unwanted LISTEN_REQ would show up in the log.
  Pump(500);
  EXPECT_TRUE(dir.LogMatches("name=LISTEN_REQ", mark).empty()) << "Cancel re-created the monitor";
  ASSERT_TRUE(k.Exit());
  EXPECT_EQ(Record(dir, "$H "), "$H 0");
  EXPECT_EQ(Record(dir, "$N "), "$N 1");
  EXPECT_EQ(Record(dir, "$X "), "$X 4223");
}

// The language is read at the start, so the test needs two runs in the same folder: the first
// stores "$N 0", the second has to come up in German.
TEST_F(SettingsE2E, GermanChosenInEnglishTakesEffectAtTheNextStart) {
  ProgramDir dir("opt-language");
  dir.Write("Klingo.dat", ConfigFile({"$N 1", "$P 0|1|"}));
  {
    // The inner block ends the first run and destroys its object before the second program starts
    // on the same Klingo.dat.
    Klingo k;
    ASSERT_NO_FATAL_FAILURE(StartListening(dir, k));
    RECT before{};
    GetWindowRect(k.MainWindow(), &before);
    HWND dlg = OpenDialog(k, 300, kOptionsCaption);
    ASSERT_TRUE(dlg);
    ChooseRadio(dlg, 572, {572, 573});
    Press(dlg, IDOK);
    ASSERT_TRUE(Closed(dlg));
    Pump(300);
    // the window is laid out again, to the size it had (the start adds a pixel each way)
    RECT after{};
    GetWindowRect(k.MainWindow(), &after);
    EXPECT_NEAR(after.right - after.left, before.right - before.left, 1);
    EXPECT_NEAR(after.bottom - after.top, before.bottom - before.top, 1);
    // The caption still has to be the English one here, although 572 (German) was confirmed with
    // OK.
    EXPECT_EQ(WindowText(k.MainWindow()), "Klingo-Guard") << "the library changed under the running program";
    ASSERT_TRUE(k.Exit());
  }
  EXPECT_EQ(Record(dir, "$N "), "$N 0");
  Klingo again;
  ASSERT_NO_FATAL_FAILURE(StartListening(dir, again));
  EXPECT_EQ(WindowText(again.MainWindow()), "Klingo-Wache");
}

TEST_F(SettingsE2E, GeneralOptionsWithoutDriverShowTheCapi20FallbackMessage) {
  // Started by hand and not through StartListening: without a driver no LISTEN request can appear,
  // so waiting for one would fail the test.
  ProgramDir dir("opt-no-driver", ProgramDir::Driver::None);
  dir.Write("Klingo.dat", ConfigFile({"$N 1", "$P 0|1|"}));
  Klingo k;
  ASSERT_TRUE(dir.Complete()) << "missing: " << dir.Missing();
  ASSERT_TRUE(k.Start(dir, "", DriverEnv(true)));
  ASSERT_TRUE(k.WaitMainWindow(kStart));
  // quickly, before the start-up wait gives up on the interface
  HWND dlg = OpenDialog(k, 300, kOptionsCaption);
  ASSERT_TRUE(dlg);
  // With the driver in place the same field reads " CAPI 2.0", as the first test checks.
  EXPECT_EQ(ControlText(dlg, 268), "------");
  ShotOf(dlg, "options-no-driver-en");
  Press(dlg, IDOK);
  HWND msg = k.WaitMessageDialog("CAPI 2.0 is not available", kShort);
  ASSERT_TRUE(msg) << "no fallback message";
  EXPECT_EQ(WindowText(msg), "Info about Klingo-Guard");
  // The whole text is compared, with its leading line feed, so a change of a single word in the
  // library shows here.
  EXPECT_EQ(WindowText(GetDlgItem(msg, 101)),
            "\nCAPI 2.0 is not available. Please make sure that the file CAPI20.DLL is accessible (path). "
            "The Klingo-Guard will utilize the CAPI 1.1 interface.");
  Shot("");
  Dismiss(msg);
  // then the start-up wait ends the program as it always does without an interface
  HWND fatal = k.WaitMessageDialog("Problems !", 60000);
  // The wait for this message is long because the program tries for a while to reach an interface
  // before it gives up.
  ASSERT_TRUE(fatal);
  Dismiss(fatal);
  EXPECT_TRUE(k.WaitExit(kShort));
}

// A failed save shows the save error and keeps the settings in memory: the next save writes them.
TEST_F(SettingsE2E, FailedSaveIsReportedAndTheSettingsStayInMemory) {
  ProgramDir dir("opt-save-fails");
  dir.Write("Klingo.dat", ConfigFile({"$N 1", "$P 0|1|", "$H 0"}));
  Klingo k;
  ASSERT_NO_FATAL_FAILURE(StartListening(dir, k, "nolarge"));
  // an open handle keeps the new file from taking the old one's place
  HANDLE hold = CreateFileA(dir.Path("Klingo.dat").c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                            nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  // What blocks the save is the missing FILE_SHARE_DELETE: Windows then refuses to rename, replace
  // or delete the file while the handle is open. Reading and writing stay allowed, so the program
  // itself can still open it.
  ASSERT_NE(hold, INVALID_HANDLE_VALUE);
  HWND dlg = OpenDialog(k, 300, kOptionsCaption);
  ASSERT_TRUE(dlg);
  ChooseRadio(dlg, 300, {300, 301, 302});
  Press(dlg, IDOK);
  HWND error = k.WaitTop("Errormessage Klingo-Guard", kShort, true);
  ASSERT_TRUE(error) << "no save error";
  std::string said;
  // The box may be up before its controls have their texts, so the children are read again at each
  // poll and appended. Pieces can therefore occur several times in the string, which does not
  // disturb a search. The "|" keeps the texts of two controls from running together.
  WaitUntil([&] {
    for (HWND c = GetWindow(error, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) said += WindowText(c) + "|";
    return said.find("could not be written back") != std::string::npos;
  }, kShort);
  EXPECT_NE(said.find("Emergency: The file Klingo.dat (configuration) could not be written back to the harddisk."),
            std::string::npos) << said;
  Pump(300);
  Shot("");
  Dismiss(error);
  // Released after the error has been dismissed, so that the failed save is over. From here on a
  // save can succeed, which the second half of the test needs.
  CloseHandle(hold);
  EXPECT_EQ(Record(dir, "$H "), "$H 0") << "the old file is not whole";
  // The failed save must not leave its half-finished new file behind.
  EXPECT_FALSE(dir.Has("Klingo.dat.new"));

  dlg = OpenDialog(k, 300, kOptionsCaption);
  ASSERT_TRUE(dlg);
  // The file still says "$H 0" at this point, so a checked 300 can come from memory alone.
  EXPECT_TRUE(IsChecked(dlg, 300)) << "the small size was lost";
  Press(dlg, IDOK);
  ASSERT_TRUE(Closed(dlg));
  // OK saves without waiting for Exit, even though nothing was changed in the dialog this time.
  // Radio 300 is stored as 2.
  EXPECT_TRUE(WaitUntil([&] { return Record(dir, "$H ") == "$H 2"; }, kShort)) << Record(dir, "$H ");
  ASSERT_TRUE(k.Exit());
  EXPECT_EQ(Record(dir, "$H "), "$H 2");
}

// ---- special settings (379) -------------------------------------------------------------------------------------

TEST_F(SettingsE2E, SpecialSettingsNeedAServiceAndInterruptForcesInitAfterEveryCall) {
  // The file has no "$9 " record, so the dialog has to show the default mask. "$8 4" is there to
  // prove that OK leaves a setting alone for which this dialog has no control.
  ProgramDir dir("special");
  dir.Write("Klingo.dat", ConfigFile({"$N 1", "$P 0|1|", kSwitchesDefault, "$8 4"}));
  Klingo k;
  ASSERT_NO_FATAL_FAILURE(StartListening(dir, k));
  HWND dlg = OpenDialog(k, 379, kSpecialCaption);
  ASSERT_TRUE(dlg);
  // CAPI 2.0: template 565; the default mask 0xA2 is speech, Btx and data
  EXPECT_EQ(ControlText(dlg, 402), "a/b-Srv");
  EXPECT_EQ(ControlText(dlg, 413), "Remote");
  // Box 400 + n stands for bit n of the mask. 0xA2 is binary 1010 0010, so 401, 405 and 407 must
  // be checked and the other thirteen not.
  for (int bit = 0; bit < 16; ++bit)
    EXPECT_EQ(IsChecked(dlg, 400 + bit), ((0xA2 >> bit) & 1) != 0) << "box " << 400 + bit;
  EXPECT_TRUE(IsChecked(dlg, 950));
  EXPECT_FALSE(GetDlgItem(dlg, 231)) << "a reject-cause list with the English library";
  ShotOf(dlg, "special-en");

  // Clears the whole mask, which OK has to refuse. The dialog must stay open with the focus on the
  // first box of the group.
  for (int bit = 0; bit < 16; ++bit) SetCheck(dlg, 400 + bit, false);
  Press(dlg, IDOK);
  HWND msg = k.WaitMessageDialog("At least one service must be supplied !", kShort);
  ASSERT_TRUE(msg) << "an empty mask was accepted";
  EXPECT_EQ(WindowText(msg), "Input error");
  Dismiss(msg);
  EXPECT_TRUE(IsWindowVisible(dlg));
  // Polled, because the focus returns to the dialog shortly after the message has gone and not in
  // the same instant.
  EXPECT_TRUE(WaitUntil([&] { return FocusedControl(dlg) == 400; }, kShort)) << FocusedControl(dlg);

  SetCheck(dlg, 401, true);
  SetCheck(dlg, 415, true);
  ChooseRadio(dlg, 951, {950, 951});
  size_t mark = LogEnd(dir);
  Press(dlg, IDOK);
  ASSERT_TRUE(Closed(dlg));
  EXPECT_TRUE(dir.WaitLog("PUT .*name=LISTEN_REQ", kShort, nullptr, mark)) << "no new LISTEN request";
  // saved at once
  EXPECT_TRUE(WaitUntil([&] { return Record(dir, "$9 ") == "$9 32770"; }, kShort)) << Record(dir, "$9 ");
  ASSERT_TRUE(k.Exit());
  EXPECT_EQ(Record(dir, "$8 "), "$8 4");
  // polling off (0x20), init after every call on (0x80)
  EXPECT_EQ(Record(dir, "$X "), "$X 159");
}

TEST_F(SettingsE2E, SpecialSettingsCancelKeepsTheMonitor) {
  ProgramDir dir("special-cancel");
  dir.Write("Klingo.dat", ConfigFile({"$N 1", "$P 0|1|", "$9 162", kSwitchesDefault}));
  Klingo k;
  ASSERT_NO_FATAL_FAILURE(StartListening(dir, k));
  HWND dlg = OpenDialog(k, 379, kSpecialCaption);
  ASSERT_TRUE(dlg);
  // If Cancel stored these, $9 would become 163 (162 plus bit 0) and $X 159, so both records tell.
  SetCheck(dlg, 400, true);
  ChooseRadio(dlg, 951, {950, 951});
  size_t mark = LogEnd(dir);
  Press(dlg, IDCANCEL);
  ASSERT_TRUE(Closed(dlg));
  Pump(500);
  EXPECT_TRUE(dir.LogMatches("name=LISTEN_REQ", mark).empty());
  ASSERT_TRUE(k.Exit());
  EXPECT_EQ(Record(dir, "$9 "), "$9 162");
  EXPECT_EQ(Record(dir, "$X "), "$X 63");
}

// The German library offers the reject causes, and only without CAPI 2.0.
TEST_F(SettingsE2E, GermanSpecialSettingsOfferTheRejectCausesOnlyWithoutCapi20) {
  {
    ProgramDir dir("special-de-capi20");
    dir.Write("Klingo.dat", ConfigFile({"$N 0", "$P 0|1|", kSwitchesDefault, "$8 3"}));
    Klingo k;
    ASSERT_NO_FATAL_FAILURE(StartListening(dir, k));
    HWND dlg = OpenDialog(k, 379, "Spezielle Einstellungen");
    ASSERT_TRUE(dlg);
    // The German template has the control and hides it under CAPI 2.0, whereas the English one
    // lacks it altogether. It therefore has to exist before its visibility is asked for.
    ASSERT_TRUE(GetDlgItem(dlg, 231));
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(dlg, 231))) << "an empty reject-cause list is shown";
    EXPECT_EQ(ControlText(dlg, 402), "a/b-Dienst");
    ShotOf(dlg, "special-de");
    Press(dlg, IDOK);
    ASSERT_TRUE(Closed(dlg));
    ASSERT_TRUE(k.Exit());
    // OK with the hidden, empty list must not overwrite the stored cause with "no selection".
    EXPECT_EQ(Record(dir, "$8 "), "$8 3");
  }
  ProgramDir dir("special-de-no-driver", ProgramDir::Driver::None);
  dir.Write("Klingo.dat", ConfigFile({"$N 0", "$P 0|1|", kSwitchesDefault, "$8 3"}));
  Klingo k;
  ASSERT_TRUE(k.Start(dir, "", DriverEnv(true)));
  ASSERT_TRUE(k.WaitMainWindow(kStart));
  HWND dlg = OpenDialog(k, 379, "Spezielle Einstellungen");
  ASSERT_TRUE(dlg);
  // The two templates differ in this label: 565 has "a/b-Dienst", 560 has it with a full stop.
  // That tells from outside which one was loaded.
  EXPECT_EQ(ControlText(dlg, 402), "a/b-Dienst.") << "not template 560";
  // The causes are listed in the order of their numbers 0 to 8, so the index in the list is the
  // value stored in $8: "$8 3" selects entry 3, and choosing entry 6 must give "$8 6".
  std::vector<std::string> causes = ComboItems(dlg, 231);
  ASSERT_EQ(causes.size(), 9u);
  EXPECT_EQ(causes[0], "0: Anruf ignorieren (klingelt an anderen Geräten weiter)");
  EXPECT_EQ(causes[1], "1: Anruf auslösen (Besetztzeichen)");
  EXPECT_EQ(causes[8], "8: Ziel ist außer Betrieb (wie bei 1)");
  EXPECT_EQ(ComboSelection(dlg, 231), 3);
  EXPECT_EQ(FocusedControl(dlg), 231);
  ShotOf(dlg, "special-de-reject-causes");
  ComboSelect(dlg, 231, 6);
  Press(dlg, IDOK);
  ASSERT_TRUE(Closed(dlg));
  // without an interface the start-up wait ends the program; it saves on its way out
  HWND fatal = k.WaitMessageDialog("Probleme", 60000);
  // The message is dismissed if it comes, but what the test insists on is the end of the program
  // and the saved record.
  if (fatal) Dismiss(fatal);
  EXPECT_TRUE(k.WaitExit(kShort));
  EXPECT_EQ(Record(dir, "$8 "), "$8 6");
}

// ---- data reception (115) -------------------------------------------------------------------------------------------

TEST_F(SettingsE2E, DataReceptionRefusesWhatTheFileCannotKeepAndStoresTheRest) {
  // The record is "$T path|number|flag", shown in fields 120, 121 and box 130. As "|" separates
  // the parts, a text that contains one could not be read back, and the dialog has to refuse it.
  ProgramDir dir("data-reception");
  dir.Write("Klingo.dat", ConfigFile({"$N 1", "$P 0|1|", "$T C:\\Alt|12|0"}));
  Klingo k;
  ASSERT_NO_FATAL_FAILURE(StartListening(dir, k));
  HWND dlg = OpenDialog(k, 115, kDataCaption);
  ASSERT_TRUE(dlg);
  EXPECT_EQ(ControlText(dlg, 120), "C:\\Alt");
  EXPECT_EQ(ControlText(dlg, 121), "12");
  EXPECT_FALSE(IsChecked(dlg, 130));

  // the chooser of the directory
  Press(dlg, 117);
  HWND chooser = k.WaitTop("Empfangspfad festlegen", kShort, true);
  ASSERT_TRUE(chooser) << "no directory chooser";
  Pump(800);  // the folder tree fills in after the window shows
  Shot("chooser");
  // Leaving the chooser with Cancel must not touch the path in field 120, which is checked next.
  PostMessageA(chooser, WM_COMMAND, IDCANCEL, 0);
  ASSERT_TRUE(WaitUntil([&] { return !IsWindow(chooser); }, kShort));
  EXPECT_EQ(ControlText(dlg, 120), "C:\\Alt");

  struct { int field; const char* text; } refused[] = {{120, "C:\\Empfang|neu"}, {121, "0451|999"}};
  // Each round first puts good texts into both fields and then spoils one, so the refusal can only
  // come from that field. The focus must go there with the whole text selected, 14 characters in
  // the first round and 8 in the second, so that typing replaces it.
  for (const auto& r : refused) {
    SetControlText(dlg, 120, "C:\\Empfang");
    SetControlText(dlg, 121, "0451999");
    SetControlText(dlg, r.field, r.text);
    Press(dlg, IDOK);
    HWND msg = k.WaitMessageDialog("cannot be stored in this field", kShort);
    ASSERT_TRUE(msg) << "field " << r.field << " accepted " << r.text;
    EXPECT_EQ(WindowText(msg), "Input error");
    Dismiss(msg);
    EXPECT_TRUE(WaitUntil([&] { return FocusedControl(dlg) == r.field; }, kShort)) << r.field;
    auto sel = EditSelection(dlg, r.field);
    EXPECT_EQ(sel.first, 0);
    EXPECT_EQ(sel.second, static_cast<int>(std::string(r.text).size()));
  }
  SetControlText(dlg, 120, "C:\\Empfang");
  SetControlText(dlg, 121, "0451999");
  SetCheck(dlg, 130, true);
  ShotOf(dlg, "data-reception-en");
  Press(dlg, IDOK);
  ASSERT_TRUE(Closed(dlg));
  ASSERT_TRUE(k.Exit());
  EXPECT_EQ(Record(dir, "$T "), "$T C:\\Empfang|0451999|1");
}

// ---- zero padding (378) -------------------------------------------------------------------------------------------

TEST_F(SettingsE2E, ZeroPaddingOpensOnTheStoredLengthAndMinusOneTakesTheZeroOff) {
  ProgramDir dir("zero-pad");
  dir.Write("Klingo.dat", ConfigFile({"$N 1", "$P 0|1|", kSwitchesNoF12, "$7 8"}));
  Klingo k;
  ASSERT_NO_FATAL_FAILURE(StartListening(dir, k, "nolarge"));
  HWND dlg = OpenDialog(k, 378, kPadCaption);
  ASSERT_TRUE(dlg);
  // The entries are padded to three characters, and the blanks are part of the comparison. Length
  // 8 is entry 3, counted from 0.
  EXPECT_EQ(ComboItems(dlg, 830),
            (std::vector<std::string>{" -1", "  6", "  7", "  8", "  9", " 10", " 11", " 12"}));
  EXPECT_EQ(ComboSelection(dlg, 830), 3);
  EXPECT_EQ(FocusedControl(dlg), 830);
  ShotOf(dlg, "zero-padding-en");
  ComboSelect(dlg, 830, 0);
  Press(dlg, IDOK);
  ASSERT_TRUE(Closed(dlg));
  // -1: a number that begins with "0" loses it
  WaitCallOver(dir, Call(dir, "0451123", "5"));
  ASSERT_TRUE(k.WaitLines(1, kShort));
  // The zero is gone and the column keeps its width here: six digits, three blanks and "->5" make
  // the 12 characters compared.
  EXPECT_EQ(Item(k.Lines(), 0).substr(0, 12), "451123   ->5") << Item(k.Lines(), 0);
  ASSERT_TRUE(k.Exit());
  EXPECT_EQ(Record(dir, "$7 "), "$7 -1");
}

TEST_F(SettingsE2E, ZeroPaddingOfALengthTheListLacksOpensEmptyAndOkStoresMinusOne) {
  ProgramDir dir("zero-pad-3");
  dir.Write("Klingo.dat", ConfigFile({"$N 1", "$P 0|1|", "$7 3"}));
  Klingo k;
  ASSERT_NO_FATAL_FAILURE(StartListening(dir, k));
  HWND dlg = OpenDialog(k, 378, kPadCaption);
  ASSERT_TRUE(dlg);
  // This -1 is the combo box's answer for "nothing selected" and has nothing to do with the entry
  // " -1". It is OK that turns the missing selection into the stored -1.
  EXPECT_EQ(ComboSelection(dlg, 830), -1);
  Press(dlg, IDOK);
  ASSERT_TRUE(Closed(dlg));
  ASSERT_TRUE(k.Exit());
  EXPECT_EQ(Record(dir, "$7 "), "$7 -1");
}

// ---- list font and colours (489) ------------------------------------------------------------------------------------

// The colour dialog of the system, driven through its red, green and blue fields.
bool PickColour(const Klingo& k, HWND owner, int button, int red, int green, int blue) {
  // The button opens a dialog of Windows, whose caption follows the system's language and cannot
  // be searched for. It is recognised by the dialog class, by having control 706, the red field,
  // and by its owner being our dialog.
  Press(owner, button);
  HWND colour = nullptr;
  WaitUntil([&] {
    for (HWND w : k.Windows())
      if (ClassOf(w) == "#32770" && IsWindowVisible(w) && GetDlgItem(w, 706) && GetWindow(w, GW_OWNER) == owner)
        return (colour = w) != nullptr;
    return false;
  }, kShort);
  if (!colour) return false;
  SetControlText(colour, 706, std::to_string(red));
  SetControlText(colour, 707, std::to_string(green));
  SetControlText(colour, 708, std::to_string(blue));
  Press(colour, IDOK);
  return WaitUntil([&] { return !IsWindow(colour); }, kShort);
}

// The font dialog of the system: a face and a size chosen in its lists.
bool PickFont(const Klingo& k, HWND owner, const std::string& size, std::string* face) {
  Press(owner, 220);
  HWND font = nullptr;
  WaitUntil([&] {
    for (HWND w : k.Windows())
      if (ClassOf(w) == "#32770" && IsWindowVisible(w) && GetDlgItem(w, 1136) && GetWindow(w, GW_OWNER) == owner)
        return (font = w) != nullptr;
    return false;
  }, kShort);
  if (!font) return false;
  std::vector<std::string> faces = ComboItems(font, 1136);
  int pick = -1;
  // Takes the first of these faces that is installed, or the first in the list if none is. The
  // caller gets the name through face, because it has to find it again in Klingo.dat.
  for (const char* want : {"Courier New", "Tahoma", "MS Sans Serif"}) {
    auto it = std::find(faces.begin(), faces.end(), want);
    if (it != faces.end()) {
      pick = static_cast<int>(it - faces.begin());
      break;
    }
  }
  if (pick < 0) pick = 0;
  *face = faces.empty() ? "" : faces[pick];
  ComboSelect(font, 1136, pick);
  // The font dialog fills its list of sizes anew for each face, so the sizes are read after the
  // choice has taken effect. A size that is not offered is typed into the field instead.
  Pump(100);
  std::vector<std::string> sizes = ComboItems(font, 1138);
  auto s = std::find(sizes.begin(), sizes.end(), size);
  if (s != sizes.end()) {
    ComboSelect(font, 1138, static_cast<int>(s - sizes.begin()));
  } else {
    SetControlText(font, 1138, size);
  }
  Pump(100);
  Press(font, IDOK);
  return WaitUntil([&] { return !IsWindow(font); }, kShort);
}

TEST_F(SettingsE2E, ListFontChosenInTheFontDialogChangesTheListAtOnceAndSurvivesARestart) {
  ProgramDir dir("list-font");
  dir.Write("Klingo.dat", ConfigFile({"$N 1", "$P 0|1|", kSwitchesNoF12, "0451123|Meier|0|0|-1"}));
  std::string face;
  int chosenHeight = 0;
  {
    Klingo k;
    ASSERT_NO_FATAL_FAILURE(StartListening(dir, k, "nolarge"));
    // One call gives the list a line, which must still be there after the list has been made again
    // with the new font.
    WaitCallOver(dir, Call(dir, "0451123", "5"));
    ASSERT_TRUE(k.WaitLines(1, kShort));
    // Measured before the dialog opens. NewListReady needs the old height to tell the new list
    // from the old one.
    int fixedHeight = ListLineHeight(k);
    HWND dlg = OpenDialog(k, 489, kListCaption);
    ASSERT_TRUE(dlg);
    ASSERT_TRUE(PickFont(k, dlg, "20", &face)) << "the font dialog did not work";
    Press(dlg, IDOK);
    ASSERT_TRUE(Closed(dlg));
    ASSERT_TRUE(WaitUntil([&] { return NewListReady(k, fixedHeight, 1); }, kShort))
        << "the list keeps its line height " << fixedHeight << " or loses its line";
    chosenHeight = ListLineHeight(k);
    EXPECT_GT(chosenHeight, fixedHeight);
    Shot("");
    ASSERT_TRUE(k.Exit());
  }
  std::string q = Record(dir, "$Q ");
  EXPECT_NE(q, "<none>");
  // The face is the last part of the record and may contain blanks, so the end of the line is
  // compared and not a field cut out at a blank.
  EXPECT_EQ(q.substr(q.size() - face.size()), face) << q;
  Klingo again;
  ASSERT_NO_FATAL_FAILURE(StartListening(dir, again, "nolarge"));
  // (the log still holds the first run's LISTEN: wait for the list itself)
  WaitUntil([&] { return ListLineHeight(again) > 0; }, kStart);
  EXPECT_EQ(ListLineHeight(again), chosenHeight) << "the font did not survive the restart";
  Shot("restarted");
}

TEST_F(SettingsE2E, ListColourPaintsTheSampleAndTheListLine) {
  ProgramDir dir("list-colour");
  dir.Write("Klingo.dat", ConfigFile({"$N 1", "$P 0|1|", kSwitchesNoF12, "0451123|Meier|0|0|-1"}));
  Klingo k;
  ASSERT_NO_FATAL_FAILURE(StartListening(dir, k, "nolarge"));
  HWND dlg = OpenDialog(k, 489, kListCaption);
  ASSERT_TRUE(dlg);
  // The place-holder only marks where the sample goes: it is hidden, and the dialog paints at its
  // place. GetWindowRect works on hidden windows too, so its rectangle is used below to look for
  // the sample.
  EXPECT_FALSE(IsWindowVisible(GetDlgItem(dlg, 429))) << "the place-holder is shown";
  ASSERT_TRUE(PickColour(k, dlg, 529, 255, 0, 0)) << "the colour dialog did not work";
  ASSERT_TRUE(PickColour(k, dlg, 531, 0, 0, 255));
  Pump(300);
  RECT phone{}, rejected{};
  GetWindowRect(GetDlgItem(dlg, 429), &phone);
  GetWindowRect(GetDlgItem(dlg, 431), &rejected);
  EXPECT_GT(PixelsOf(phone, RGB(255, 0, 0)), 10) << "no red sample";
  EXPECT_GT(PixelsOf(rejected, RGB(0, 0, 255)), 10) << "no blue sample";
  ShotOf(dlg, "list-colours-en");
  Press(dlg, IDOK);
  ASSERT_TRUE(Closed(dlg));

  // a phone call (service 1) is drawn in red
  WaitCallOver(dir, Call(dir, "0451123", "5", 1));
  ASSERT_TRUE(k.WaitLines(1, kShort));
  HWND list = k.ListBox();
  // Takes the selection off the line, since a selected line may be drawn in the highlight colours
  // and would then show no red.
  SendMessageTimeoutW(list, LB_SETCURSEL, static_cast<WPARAM>(-1), 0, SMTO_ABORTIFHUNG, 30000, nullptr);
  RedrawWindow(list, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  Pump(300);
  RECT item{};
  // The rectangle is filled in by another process. This works because Windows carries the data of
  // standard list box messages across. It comes in coordinates of the list and has to be mapped to
  // the screen before PixelsOf can use it.
  SendMessageTimeoutW(list, LB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&item), SMTO_ABORTIFHUNG, 30000, nullptr);
  MapWindowPoints(list, nullptr, reinterpret_cast<POINT*>(&item), 2);
  EXPECT_GT(PixelsOf(item, RGB(255, 0, 0)), 10) << "the phone call's line is not red";
  Shot("");
  ASSERT_TRUE(k.Exit());
  // A COLORREF has red in its lowest byte: red is 255, blue 255 * 65536 = 16711680. 2147483648
  // (0x80000000) stands where no colour was chosen. The phone colour comes first, the one for
  // rejected calls third.
  EXPECT_EQ(Record(dir, "$V "), "$V 255|2147483648|16711680|2147483648");
}

TEST_F(SettingsE2E, ListDefaultsStoreNoFontAndDefaultColours) {
  ProgramDir dir("list-defaults");
  // Starts with a chosen font and four chosen colours, so that Defaults has something to remove.
  // The first number of $Q is -20 written as an unsigned 32-bit value, and 65280 is pure green.
  // The 0 at the end of $V is a real colour, black, and not the mark for "default".
  dir.Write("Klingo.dat", ConfigFile({"$N 1", "$P 0|1|", kSwitchesNoF12, "0451123|Meier|0|0|-1",
                                      "$Q 4294967276 0 0 0 700 0 0 0 0 3 2 1 49 Courier New",
                                      "$V 255|65280|16711680|0"}));
  Klingo k;
  ASSERT_NO_FATAL_FAILURE(StartListening(dir, k, "nolarge"));
  WaitCallOver(dir, Call(dir, "0451123", "5"));
  ASSERT_TRUE(k.WaitLines(1, kShort));
  int chosen = ListLineHeight(k);
  HWND dlg = OpenDialog(k, 489, kListCaption);
  ASSERT_TRUE(dlg);
  Pump(300);
  RECT data{};
  GetWindowRect(GetDlgItem(dlg, 430), &data);
  EXPECT_GT(PixelsOf(data, RGB(0, 255, 0)), 10) << "the data sample is not green";
  Press(dlg, 140);
  Pump(300);
  // The dialog has not moved, so the rectangle measured before is still right. The green has to go
  // as soon as Defaults is pressed, before OK.
  EXPECT_EQ(PixelsOf(data, RGB(0, 255, 0)), 0) << "the data sample stays green after Defaults";
  Press(dlg, IDOK);
  ASSERT_TRUE(Closed(dlg));
  // the list is made again (the test looks from outside, so it waits for the new one whole)
  EXPECT_TRUE(WaitUntil([&] { return NewListReady(k, chosen, 1); }, kShort)) << "the font stays";
  EXPECT_EQ(FocusedWindow(k.MainWindow()), k.ListBox()) << "the focus is not in the list";
  // saved at once
  EXPECT_EQ(Record(dir, "$Q "), "<none>");
  EXPECT_EQ(Record(dir, "$V "), "$V 2147483648|2147483648|2147483648|2147483648");
  ASSERT_TRUE(k.Exit());
  EXPECT_EQ(Record(dir, "$Q "), "<none>");
}

// ---- the dialogs in both languages, with real data, for people to look at -------------------------------------------

class SettingsShots : public SettingsE2E, public ::testing::WithParamInterface<bool> {};

// Runs once for each language. Apart from the pictures it checks that each dialog opens under its
// caption, that the information text comes, and that the first colour is really painted.
TEST_P(SettingsShots, EveryDialogOpensFilledIn) {
  bool german = GetParam();
  const char* lang = german ? "de" : "en";
  ProgramDir dir(std::string("shots-") + lang);
  dir.Write("Klingo.dat", ConfigFile({german ? "$N 0" : "$N 1", "$P 0|1|", "$X 4223", "$H 1", "$7 10",
                                      "$T C:\\Klingo\\Empfang|0451999|1", "$V 255|32768|16711680|8421376",
                                      "$Q 4294967283 0 0 0 400 0 0 0 0 3 2 1 49 Courier New"}));
  Klingo k;
  ASSERT_NO_FATAL_FAILURE(StartListening(dir, k));
  struct Case {
    int command;
    const char* en;
    const char* de;
    const char* name;
  } cases[] = {
      {300, kOptionsCaption, "Allgemeine Einstellungen", "options"},
      {379, kSpecialCaption, "Spezielle Einstellungen", "special"},
      {115, kDataCaption, kDataCaption, "data-reception"},
      {489, kListCaption, "Listen-Einstellungen", "list-colours"},
      {378, kPadCaption, "Wie die Rufnummer angezeigt wird", "zero-padding"},
  };
  // Each dialog is left with Cancel, so the next one still shows the values of the file written
  // above and the order of the cases does not matter.
  for (const Case& c : cases) {
    HWND dlg = OpenDialog(k, c.command, german ? c.de : c.en);
    ASSERT_TRUE(dlg) << "no dialog for " << c.command;
    ShotOf(dlg, std::string("shot-") + c.name + "-" + lang);
    // Here the button exists and is pressed as a user would. The English test above has to post
    // the command instead.
    if (c.command == 300 && german) {
      // the German library's information button
      ASSERT_TRUE(Press(dlg, 782)) << "no information button";
      HWND info = k.WaitMessageDialog("Hier können Sie angeben, welche CAPI-Schnittstelle", kShort);
      ASSERT_TRUE(info);
      EXPECT_EQ(WindowText(info), "Info zur Klingo-Wache");
      ShotOf(info, "shot-options-info-de");
      Dismiss(info);
    }
    if (c.command == 489) {
      // the samples read the same in every language
      RECT r{};
      GetWindowRect(GetDlgItem(dlg, 429), &r);
      EXPECT_GT(PixelsOf(r, RGB(255, 0, 0)), 10);
    }
    Press(dlg, IDCANCEL);
    ASSERT_TRUE(Closed(dlg));
  }
}

// false is English and true German. The last argument turns the value into the end of the test's
// name, so a report shows the language and not a number.
INSTANTIATE_TEST_SUITE_P(Languages, SettingsShots, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "German" : "English"; });

}  // namespace
