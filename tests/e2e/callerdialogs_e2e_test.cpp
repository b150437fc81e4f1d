// End-to-end runs of the caller-name and own-number dialogs on the real klingo32.exe: F2 on
// a call-list line with its note in Klingo.txt, F3 on the whole directory, the watched
// digits, and the own numbers (the MSN list with CAPI 2.0, the EAZ names without a driver).
// The dialogs are driven through their control ids; what changed is read from the list
// lines, Klingo.dat, Klingo.txt and the simulated line.
#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "E2EFixture.h"
#include "Harness.h"
#include "monitor/AnruferEintrag.h"

using namespace e2e;

namespace {

// Controls only one dialog has, in both languages: how a case tells the dialogs apart.
constexpr int kCallerDialog = 628;      // 300: the "call to" text
constexpr int kDirectoryDialog = 456;   // 520: Info
constexpr int kDigitsDialog = 209;      // 600: EAZ 9
constexpr int kEazNamesDialog = 119;    // 750: the name of digit 9
constexpr int kOwnNumbersDialog = 435;  // 760: the period list

// Tests compare the start of Klingo.txt with this text and begin reading notes at its length, so
// the first note has to follow it directly.
constexpr const char* kNotesHeader = "Klingo-Guard - notes to calls\r\n\r\n";

// A visible dialog of the program with a control of this id.
HWND WaitDialogWith(const Klingo& k, int id, DWORD timeoutMs = kShort) {
  // Stays null when no dialog turns up in time, so callers assert the handle before they touch its
  // controls.
  HWND found = nullptr;
  WaitUntil(
      [&] {
        // The window list is fetched anew on each poll, because the dialog usually appears only
        // some time after the command that opens it.
        for (HWND w : k.Windows())
          if (ClassOf(w) == "#32770" && IsWindowVisible(w) && GetDlgItem(w, id)) {
            found = w;
            return true;
          }
        // A program that has ended can open no dialog. This stops the wait early, and the caller
        // gets null instead of sitting out the full timeout.
        return !k.Running();
      },
      timeoutMs);
  return found;
}

// A hidden window counts as gone, just like a destroyed one. The result tells whether that
// happened within the timeout, so callers assert it where later steps need the dialog closed.
bool WaitGone(HWND w) {
  return WaitUntil([&] { return !IsWindow(w) || !IsWindowVisible(w); }, kShort);
}

// Visible message dialogs (control 101 holds the text).
int MessageDialogs(const Klingo& k) {
  // ExpectInputError uses the count twice: one while the message is up, and zero after it was
  // dismissed.
  int n = 0;
  for (HWND w : k.Windows())
    if (ClassOf(w) == "#32770" && IsWindowVisible(w) && GetDlgItem(w, 101)) ++n;
  return n;
}

// The visible text of a system message box (its static text).
std::string MessageBoxText(HWND box) {
  // The texts of all static children are joined in window order, so callers search the result for
  // a fragment instead of comparing it as a whole.
  std::string text;
  for (HWND c = GetWindow(box, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
    if (_stricmp(ClassOf(c).c_str(), "Static") == 0) text += WindowText(c);
  return text;
}

// The outcome of the wait is dropped here. A message that stays open shows up only in the caller's
// next check.
void Dismiss(HWND message) {
  Click(GetDlgItem(message, IDOK));
  WaitGone(message);
}

// An input error: pressing the button shows the text once under "Input error"; afterwards
// the field has the focus with its whole text selected, and the dialog is still open.
void ExpectInputError(const Klingo& k, HWND dialog, int button, const std::string& text, int field,
                      const std::string& caption = "Input error", const std::string& shot = "") {
  // The helper runs in loops over tables of cases, where each failure would report the same line.
  // The trace adds the expected text and so names the row.
  SCOPED_TRACE("expected message: " + text);
  Press(dialog, button);
  // The text may be a fragment: the test without a driver passes only the quoted bar, which fits
  // the message in both languages.
  HWND msg = k.WaitMessageDialog(text, kShort);
  // A fatal assertion leaves only this function, not the test. That is why callers wrap the call
  // in ASSERT_NO_FATAL_FAILURE; otherwise the next row would run against a dialog in an unknown
  // state.
  ASSERT_TRUE(msg) << "no message";
  EXPECT_EQ(WindowText(msg), caption);
  EXPECT_EQ(MessageDialogs(k), 1);
  if (!shot.empty()) SaveWindowShot(msg, ScreenshotDir() + "callerdialogs-" + shot + ".bmp");
  Dismiss(msg);
  // Polled, since the dismissed message may take a moment to go. A further message that stays up
  // keeps the count above zero until the timeout.
  EXPECT_TRUE(WaitUntil([&] { return MessageDialogs(k) == 0; }, kShort)) << "a second message";
  EXPECT_TRUE(IsWindowVisible(dialog)) << "the dialog closed";
  // The focus comes back to the dialog only after the message has closed, so it is waited for. The
  // selection is read after that, once the field really has the focus.
  EXPECT_TRUE(WaitUntil([&] { return FocusedControl(dialog) == field; }, kShort))
      << "focus on " << FocusedControl(dialog) << ", expected " << field;
  // The expected selection runs from 0 to the length of what the field holds now: (0, 4) for
  // "12*3" and (0, 0) for an emptied field.
  int length = static_cast<int>(ControlText(dialog, field).size());
  EXPECT_EQ(EditSelection(dialog, field), std::make_pair(0, length)) << "field " << field;
}

// Text that already fills the width comes back uncut, so a longer name would shift the columns
// behind it. Pad("07*", 21) adds 18 blanks.
std::string Pad(const std::string& s, size_t width) { return s.size() >= width ? s : s + std::string(width - s.size(), ' '); }

// The lines of Klingo.dat of one kind: '@' own numbers, or (0) directory lines.
std::vector<std::string> DatRecords(const ProgramDir& dir, char kind) {
  // Lines are collected in file order, because the tests compare the order of the records as well
  // as their content. Any marker works as the kind; the watched-digits test passes '#'.
  std::vector<std::string> out;
  std::string dat = dir.Read("Klingo.dat");
  size_t at = 0;
  while (at < dat.size()) {
    size_t end = dat.find("\r\n", at);
    // A last line without a line end still counts. Setting the position two past the end then
    // finishes the loop.
    if (end == std::string::npos) end = dat.size();
    std::string line = dat.substr(at, end - at);
    at = end + 2;
    // Empty lines have to go before the marker test, which reads the first character.
    if (line.empty()) continue;
    // Directory lines have no marker of their own. They are recognised by starting with none of
    // these three, which is also why the dialogs refuse numbers that begin with one.
    bool record = line[0] == '#' || line[0] == '$' || line[0] == '@';
    if (kind == 0 ? !record : line[0] == kind) out.push_back(line);
  }
  return out;
}

// The note's time text for "now" (or up to a minute and a half back).
bool NoteTimeNear(const std::string& text) {
  // The text has only minutes, so the steps must be shorter than a minute to skip none. At
  // 10:02:10 the four tries give 10:02, 10:01, 10:01 and 10:00.
  for (int back = 0; back <= 90; back += 30) {
    time_t t = time(nullptr) - back;
    char buf[64];
    strftime(buf, sizeof buf, "%H:%M  %m/%d/%y", localtime(&t));
    if (text == buf) return true;
  }
  return false;
}

// One note as the file holds it: the caller line and the note; the time is checked apart.
void ExpectNote(const std::string& text, size_t* at, const std::string& column, const std::string& name,
                const std::string& note) {
  // The head is 54 characters long: 4 for the arrows, 24 for the column, a blank, 24 for the name
  // and another blank. The time text starts right behind it and runs to the line end.
  std::string head = ">>> " + Pad(column, 24) + " " + Pad(name, 24) + " ";
  // Fatal, because the offsets below make sense only once the head has matched. The position moves
  // on only past parts that were verified, so the next call starts exactly at the next note.
  ASSERT_EQ(text.substr(*at, head.size()), head) << text;
  size_t eol = text.find("\r\n", *at);
  ASSERT_NE(eol, std::string::npos) << text;
  EXPECT_TRUE(NoteTimeNear(text.substr(*at + head.size(), eol - *at - head.size()))) << text;
  *at = eol + 2;
  // The note is compared by its length and not up to the next line end, because it may contain
  // line breaks itself, as "first\r\nnote" does.
  ASSERT_EQ(text.substr(*at, note.size() + 2), note + "\r\n") << text;
  *at += note.size() + 2;
}

void SelectLine(const Klingo& k, int index) {
  SendMessageTimeoutA(k.ListBox(), LB_SETCURSEL, static_cast<WPARAM>(index), 0, SMTO_ABORTIFHUNG, 30000, nullptr);
}

// The caller column takes 24 characters and a blank, so the name starts at 25 and is 24 wide. The
// length test keeps substr from throwing on a shorter line, which yields an empty name.
std::string NameColumn(const std::string& line) { return line.size() > 25 ? Trim(line.substr(25, 24)) : ""; }

// Shared base of the plain tests and of both parameterised suites below. It adds only the
// screenshot naming and the way to open F2's dialog; starting the program and simulating calls
// come from the fixture it derives from.
class CallerDialogs : public KlingoE2E {
 protected:
  void ShotOf(HWND dialog, const std::string& what) {
    SaveWindowShot(dialog, ScreenshotDir() + "callerdialogs-" + what + ".bmp");
  }
  // Opens F2's dialog on list line index.
  HWND OpenCaller(const Klingo& k, int index) {
    // The line has to be selected before the command goes out, since the command itself carries no
    // line index and the dialog opens for the selected line.
    SelectLine(k, index);
    k.Command(120);
    return WaitDialogWith(k, kCallerDialog);
  }
};

// ---- the user's way: F2 names the unknown caller, F3 adds a pattern --------------------------

TEST_F(CallerDialogs, F2NamesTheUnknownCallerAndF3AddsAPatternForTheNextCall) {
  ProgramDir dir("cd-story");
  dir.Write("Klingo.dat", ConfigFile({"$N 1", "$P 0|1|", kSwitchesNoF12, "0451123|Meier|0|0|-1",
                                      "08912|Abel|0|0|-1", "0891*|Abel|0|0|-1", "0401234567|Zorro|0|1|-1"}));
  Klingo k;
  ASSERT_NO_FATAL_FAILURE(StartListening(dir, k, "nolarge"));
  WaitCallOver(dir, Call(dir, "030987654", "5"));
  ASSERT_TRUE(k.WaitLines(1, kShort));
  EXPECT_EQ(NameColumn(Item(k.Lines(), 0)), "<unknown>");

  // F2: the placeholder name is selected for typing over
  HWND d = OpenCaller(k, 0);
  ASSERT_TRUE(d) << "F2 opens no dialog";
  EXPECT_EQ(ControlText(d, 110), "030987654");
  EXPECT_EQ(ControlText(d, 120), "<unknown>");
  EXPECT_EQ(ControlText(d, 628), "EAZ: 5");
  EXPECT_EQ(ControlText(d, 145), "Service: 01/00");
  EXPECT_EQ(ControlText(d, 924), "");
  EXPECT_FALSE(IsChecked(d, 724));
  EXPECT_TRUE(WaitUntil([&] { return FocusedControl(d) == 120; }, kShort)) << FocusedControl(d);
  EXPECT_EQ(EditSelection(d, 120), std::make_pair(0, 9));
  SetControlText(d, 120, "Schulze, Berlin");
  SetControlText(d, 140, "Asked for the offer: 10%s off");
  ShotOf(d, "story-300-en");
  Press(d, IDOK);
  ASSERT_TRUE(WaitGone(d));
  EXPECT_TRUE(WaitUntil([&] { return NameColumn(Item(k.Lines(), 0)) == "Schulze, Berlin"; }, kShort)) << Item(k.Lines(), 0);

  std::string notes = dir.Read("Klingo.txt");
  ASSERT_EQ(notes.substr(0, std::strlen(kNotesHeader)), kNotesHeader) << notes;
  size_t at = std::strlen(kNotesHeader);
  ASSERT_NO_FATAL_FAILURE(ExpectNote(notes, &at, "030987654->5", "Schulze, Berlin", "Asked for the offer: 10%s off"));
  EXPECT_EQ(at, notes.size());

  // the next call from that number has the name at once
  WaitCallOver(dir, Call(dir, "030987654", "5"));
  ASSERT_TRUE(k.WaitLines(2, kShort));
  EXPECT_EQ(NameColumn(Item(k.Lines(), 1)), "Schulze, Berlin");

  // F3: by name, the longer number first among equal names; the last line selected
  k.Command(125);
  d = WaitDialogWith(k, kDirectoryDialog);
  ASSERT_TRUE(d) << "F3 opens no dialog";
  std::vector<std::string> want = {Pad("08912", 21) + "  Abel", Pad("0891*", 21) + "  Abel",
                                   Pad("0451123", 21) + "  Meier", Pad("030987654", 21) + "  Schulze, Berlin",
                                   Pad("0401234567", 21) + "X Zorro"};
  EXPECT_EQ(ListItems(d, 110), want);
  EXPECT_EQ(ListSelection(d, 110), 4);
  EXPECT_EQ(ControlText(d, 121), "0401234567");
  EXPECT_EQ(ControlText(d, 120), "Zorro");
  EXPECT_EQ(ControlText(d, 413), "0");
  EXPECT_TRUE(IsChecked(d, 724));
  EXPECT_TRUE(WaitUntil([&] { return FocusedControl(d) == 110; }, kShort)) << FocusedControl(d);
  ListSelect(d, 110, 3);
  EXPECT_EQ(ControlText(d, 121), "030987654");
  EXPECT_EQ(ControlText(d, 413), "00/00");  // remembered callers carry additional service 0
  EXPECT_FALSE(IsChecked(d, 724));

  SetControlText(d, 121, "0301*");
  SetControlText(d, 120, "Berlin Office");
  SetControlText(d, 413, "0");
  Press(d, 220);
  ASSERT_TRUE(WaitUntil([&] { return ListItems(d, 110).size() == 6; }, kShort));
  EXPECT_EQ(Item(ListItems(d, 110), 5), Pad("0301*", 21) + "  Berlin Office");
  EXPECT_EQ(ListSelection(d, 110), 5);
  ShotOf(d, "story-520-en");
  Press(d, IDOK);
  ASSERT_TRUE(WaitGone(d));

  // the new pattern names the next call
  WaitCallOver(dir, Call(dir, "0301234", "5"));
  ASSERT_TRUE(k.WaitLines(3, kShort));
  EXPECT_EQ(NameColumn(Item(k.Lines(), 2)), "Berlin Office");

  ASSERT_TRUE(k.Exit());
  // closing F3 left the directory in matching order: patterns descending
  std::vector<std::string> lines = {"08912|Abel|0|0|-1",          "0891*|Abel|0|0|-1",
                                    "0451123|Meier|0|0|-1",       "0401234567|Zorro|0|1|-1",
                                    "030987654|Schulze, Berlin|0|0|0", "0301*|Berlin Office|0|0|-1"};
  EXPECT_EQ(DatRecords(dir, 0), lines);
}

// ---- the one-caller dialog: its checks, the look-up answer, the notes file ----------------

TEST_F(CallerDialogs, F2InputErrorsSelectTheirFieldAndAForeignLookUpAnswerIsIgnored) {
  ProgramDir dir("cd-f2-errors");
  dir.Write("Klingo.dat", ConfigFile({"$N 1", "$P 0|1|", kSwitchesNoF12, "0451123|Meier|0|1|-1"}));
  Klingo k;
  ASSERT_NO_FATAL_FAILURE(StartListening(dir, k, "nolarge"));
  WaitCallOver(dir, Call(dir, "0451123", "45"));
  ASSERT_TRUE(k.WaitLines(1, kShort));
  const std::string line = Item(k.Lines(), 0);
  HWND d = OpenCaller(k, 0);
  ASSERT_TRUE(d);
  // a rejected caller, a called number of two digits; the focus is not moved to the name
  EXPECT_EQ(ControlText(d, 628), "45");
  EXPECT_EQ(ControlText(d, 924), "(rejected)");
  EXPECT_TRUE(IsChecked(d, 724));

  struct Case {
    const char* number;
    const char* name;
    const char* text;
    int field;
  } cases[] = {
      {"", "Meier", "You must supply a number !", 110},
      {"12*3", "Meier", "wildcards '*' only valid at the end of the number !", 110},
      {"12* ", "Meier", "wildcards '*' only valid at the end of the number !", 110},
      {"12|3", "Meier", "The character '|' cannot be stored in Klingo.dat !", 110},
      {"#123", "Meier", "A number must not begin with '#', '$' or '@' !", 110},
      {"0451123", "", "You must supply a name !", 120},
      {"0451123", "Mei|er", "The character '|' cannot be stored in Klingo.dat !", 120},
      {"0451123", "<Anrufbeantworter>", "A name beginning with '<Anruf' is not stored in Klingo.dat !", 120},
  };
  for (const Case& c : cases) {
    SetControlText(d, 110, c.number);
    SetControlText(d, 120, c.name);
    ASSERT_NO_FATAL_FAILURE(ExpectInputError(k, d, IDOK, c.text, c.field));
  }

  // the look-up of the typed number needs one that begins with a digit
  for (const char* number : {"", "x123"}) {
    SetControlText(d, 110, number);
    PostMessageA(d, WM_COMMAND, 352, 0);
    HWND msg = k.WaitMessageDialog("You must supply a number !", kShort);
    ASSERT_TRUE(msg) << "look-up of [" << number << "]";
    Dismiss(msg);
    EXPECT_TRUE(WaitUntil([&] { return FocusedControl(d) == 110; }, kShort));
  }
  // with a number but no directory CD (D-Info not set up): the CD message and no query
  SetControlText(d, 110, "0451123");
  PostMessageA(d, WM_COMMAND, 352, 0);
  HWND cd = k.WaitTop("Errormessage Klingo-Guard", kShort, true);
  ASSERT_TRUE(cd) << "no directory-CD message";
  EXPECT_NE(MessageBoxText(cd).find("Die D-Info CD wurde nicht gefunden."), std::string::npos) << MessageBoxText(cd);
  Dismiss(cd);
  EXPECT_TRUE(IsWindowVisible(d));
  SetControlText(d, 110, "0451123");

  // a caller record placed in the program's memory by another program and sent with 1462: the
  // dialog takes a looked-up name only from the main window, inside the program
  const std::string nameBefore = ControlText(d, 120);
  AnruferEintrag found{};
  CopyField(found.RufNr, "0451123");
  CopyField(found.Name, "Meier, Hamburg");
  void* remote = VirtualAllocEx(k.Process(), nullptr, sizeof found, MEM_COMMIT, PAGE_READWRITE);
  ASSERT_TRUE(remote);
  ASSERT_TRUE(WriteProcessMemory(k.Process(), remote, &found, sizeof found, nullptr));
  DWORD_PTR r = 0;
  SendMessageTimeoutA(d, WM_COMMAND, 1462, reinterpret_cast<LPARAM>(remote), SMTO_ABORTIFHUNG, 30000, &r);
  EXPECT_EQ(ControlText(d, 120), nameBefore);
  VirtualFreeEx(k.Process(), remote, 0, MEM_RELEASE);

  // Cancel changes nothing and writes no note
  SetControlText(d, 140, "not kept");
  Press(d, IDCANCEL);
  ASSERT_TRUE(WaitGone(d));
  EXPECT_EQ(Item(k.Lines(), 0), line);
  EXPECT_FALSE(dir.Has("Klingo.txt"));
  ASSERT_TRUE(k.Exit());
  EXPECT_EQ(DatRecords(dir, 0), std::vector<std::string>{"0451123|Meier|0|1|-1"});
}

TEST_F(CallerDialogs, NotesGetOneHeaderAndANoteThatCannotBeWrittenKeepsTheDialogOpen) {
  ProgramDir dir("cd-notes");
  // the service in the list (0x40 of "$X"), the own number 5 named Fax
  dir.Write("Klingo.dat", ConfigFile({"$N 1", "$P 0|1|", "$X 125", "@ 5|Fax|0|0|0|0:00|0:00",
                                      "0451123|Meier|0|0|-1"}));
  Klingo k;
  ASSERT_NO_FATAL_FAILURE(StartListening(dir, k, "nolarge"));
  WaitCallOver(dir, Call(dir, "0451123", "5", 2));  // a data call: service 7
  ASSERT_TRUE(k.WaitLines(1, kShort));
  HWND d = OpenCaller(k, 0);
  ASSERT_TRUE(d);
  EXPECT_EQ(ControlText(d, 145), "Service: 07/00");
  EXPECT_EQ(ControlText(d, 628), "EAZ: 5");
  SetControlText(d, 140, "first\r\nnote");
  Press(d, IDOK);
  ASSERT_TRUE(WaitGone(d));

  // the notes file held open by another program
  HANDLE lock = CreateFileA(dir.Path("Klingo.txt").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(lock, INVALID_HANDLE_VALUE);
  const std::string before = Item(k.Lines(), 0);
  d = OpenCaller(k, 0);
  ASSERT_TRUE(d);
  SetControlText(d, 120, "Meier, Hamburg");
  SetControlText(d, 140, "second 100%s");
  ASSERT_NO_FATAL_FAILURE(ExpectInputError(k, d, IDOK,
                                           "Klingo.txt.\nThe entry is not changed yet",
                                           140, "Errormessage Klingo-Guard", "note-not-written-en"));
  EXPECT_EQ(ControlText(d, 140), "second 100%s");
  EXPECT_EQ(Item(k.Lines(), 0), before) << "the entry changed without its note";
  ShotOf(d, "300-note-en");
  CloseHandle(lock);
  Press(d, IDOK);
  ASSERT_TRUE(WaitGone(d));
  EXPECT_TRUE(WaitUntil([&] { return NameColumn(Item(k.Lines(), 0)) == "Meier, Hamburg"; }, kShort)) << Item(k.Lines(), 0);

  std::string notes = dir.Read("Klingo.txt");
  ASSERT_EQ(notes.substr(0, std::strlen(kNotesHeader)), kNotesHeader) << notes;
  size_t at = std::strlen(kNotesHeader);
  ASSERT_NO_FATAL_FAILURE(ExpectNote(notes, &at, "0451123->Fax @7", "Meier", "first\r\nnote"));
  ASSERT_NO_FATAL_FAILURE(ExpectNote(notes, &at, "0451123->Fax @7", "Meier, Hamburg", "second 100%s"));
  EXPECT_EQ(at, notes.size());
  ASSERT_TRUE(k.Exit());
}

TEST_F(CallerDialogs, AFailedSaveIsShownAndTheChangeStaysForTheNextSave) {
  ProgramDir dir("cd-save-fails");
  dir.Write("Klingo.dat", ConfigFile({"$N 1", "$P 0|1|", kSwitchesNoF12, "0451123|Meier|0|0|-1"}));
  Klingo k;
  ASSERT_NO_FATAL_FAILURE(StartListening(dir, k, "nolarge"));
  WaitCallOver(dir, Call(dir, "0451123", "5"));
  ASSERT_TRUE(k.WaitLines(1, kShort));
  // an open handle keeps the new file from taking the old one's place
  HANDLE hold = CreateFileA(dir.Path("Klingo.dat").c_str(), GENERIC_READ,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0,
                            nullptr);
  ASSERT_NE(hold, INVALID_HANDLE_VALUE);
  HWND d = OpenCaller(k, 0);
  ASSERT_TRUE(d);
  SetControlText(d, 120, "Meier, Hamburg");
  Press(d, IDOK);
  HWND box = k.WaitTop("Errormessage Klingo-Guard", kShort, true);
  ASSERT_TRUE(box) << "no save error";
  EXPECT_NE(MessageBoxText(box).find("Emergency: The file Klingo.dat"), std::string::npos) << MessageBoxText(box);
  Dismiss(box);
  CloseHandle(hold);
  EXPECT_TRUE(WaitUntil([&] { return NameColumn(Item(k.Lines(), 0)) == "Meier, Hamburg"; }, kShort)) << Item(k.Lines(), 0);
  EXPECT_EQ(DatRecords(dir, 0), std::vector<std::string>{"0451123|Meier|0|0|-1"});
  // the next save writes what the failed one could not
  k.Command(125);
  d = WaitDialogWith(k, kDirectoryDialog);
  ASSERT_TRUE(d);
  Press(d, IDOK);
  ASSERT_TRUE(WaitGone(d));
  EXPECT_TRUE(WaitUntil([&] { return DatRecords(dir, 0) == std::vector<std::string>{"0451123|Meier, Hamburg|0|0|-1"}; },
                        kShort));
  ASSERT_TRUE(k.Exit());
}

// ---- the whole directory ------------------------------------------------------------------

TEST_F(CallerDialogs, DirectoryDialogChecksChangesDeletesAndStaysOpenOnEscape) {
  ProgramDir dir("cd-directory");
  dir.Write("Klingo.dat", ConfigFile({"$N 1", "$P 0|1|", "0451123|Meier|0|0|-1", "07*|Data|7|0|-1",
                                      "040|Hamburg|1|1|1"}));
  Klingo k;
  ASSERT_NO_FATAL_FAILURE(StartListening(dir, k, "nolarge"));
  k.Command(125);
  HWND d = WaitDialogWith(k, kDirectoryDialog);
  ASSERT_TRUE(d);
  std::vector<std::string> want = {Pad("07*", 21) + "  Data", Pad("040", 21) + "X Hamburg",
                                   Pad("0451123", 21) + "  Meier"};
  EXPECT_EQ(ListItems(d, 110), want);
  ListSelect(d, 110, 0);
  EXPECT_EQ(ControlText(d, 413), "7");
  ListSelect(d, 110, 1);
  EXPECT_EQ(ControlText(d, 413), "01/01");
  EXPECT_TRUE(IsChecked(d, 724));

  // Escape and the close command are refused
  PostMessageA(d, WM_COMMAND, IDCANCEL, 0);
  PostMessageA(d, WM_CLOSE, 0, 0);
  Pump(300);
  EXPECT_TRUE(IsWindowVisible(d)) << "Escape closed the directory";

  struct Case {
    const char* number;
    const char* name;
    const char* service;
    const char* text;
    int field;
  } cases[] = {
      {"", "X", "", "You must supply a number !", 121},
      {"12*3", "X", "", "wildcards '*' only valid at the end of the number !", 121},
      {"1|2", "X", "", "The character '|' cannot be stored in Klingo.dat !", 121},
      {"$12", "X", "", "A number must not begin with '#', '$' or '@' !", 121},
      {"@5", "X", "", "A number must not begin with '#', '$' or '@' !", 121},
      {"123", "", "", "You must supply a name !", 120},
      {"123", "A|B", "", "The character '|' cannot be stored in Klingo.dat !", 120},
      {"123", "<Anruf", "", "A name beginning with '<Anruf' is not stored in Klingo.dat !", 120},
      {"123", "Name", "1a", "Invalid service !", 413},
  };
  for (const Case& c : cases) {
    SetControlText(d, 121, c.number);
    SetControlText(d, 120, c.name);
    SetControlText(d, 413, c.service);
    ASSERT_NO_FATAL_FAILURE(ExpectInputError(k, d, 220, c.text, c.field));
  }
  EXPECT_EQ(ListItems(d, 110).size(), 3u) << "a refused entry was added";

  // a '*' followed by a blank is accepted here, and kept as typed
  SetControlText(d, 121, "12* ");
  SetControlText(d, 120, "Blank");
  SetControlText(d, 413, "");
  SetCheck(d, 724, false);
  Press(d, 220);
  ASSERT_TRUE(WaitUntil([&] { return ListItems(d, 110).size() == 4; }, kShort));
  EXPECT_EQ(ListSelection(d, 110), 3);
  EXPECT_EQ(ControlText(d, 413), "0");

  // Change rebuilds the line in place
  ListSelect(d, 110, 0);
  SetControlText(d, 120, "Daten");
  SetControlText(d, 413, "01/02");
  Press(d, 113);
  ASSERT_TRUE(WaitUntil([&] { return Item(ListItems(d, 110), 0) == Pad("07*", 21) + "  Daten"; }, kShort));
  EXPECT_EQ(ListSelection(d, 110), 0);

  // Delete asks; only Yes deletes
  ListSelect(d, 110, 3);
  Press(d, 140);
  HWND ask = k.WaitTop("Confirmation", kShort, true);
  ASSERT_TRUE(ask);
  EXPECT_NE(MessageBoxText(ask).find("Really want to erase this entry ?"), std::string::npos);
  Click(GetDlgItem(ask, IDNO));
  ASSERT_TRUE(WaitGone(ask));
  EXPECT_EQ(ListItems(d, 110).size(), 4u);
  Press(d, 140);
  ask = k.WaitTop("Confirmation", kShort, true);
  ASSERT_TRUE(ask);
  Click(GetDlgItem(ask, IDYES));
  ASSERT_TRUE(WaitGone(ask));
  // the last line went: the new last one is selected and shown
  ASSERT_TRUE(WaitUntil([&] { return ListItems(d, 110).size() == 3; }, kShort));
  EXPECT_EQ(ListSelection(d, 110), 2);
  EXPECT_EQ(ControlText(d, 121), "0451123");

  // Info
  Press(d, 456);
  HWND info = k.WaitMessageDialog("With a number template of  '1234*' for example the name will be shown", kShort);
  ASSERT_TRUE(info);
  EXPECT_EQ(WindowText(info), "Information about the caller number");
  EXPECT_NE(WindowText(GetDlgItem(info, 101)).find("the first matching item is displayed."), std::string::npos);
  Dismiss(info);

  Press(d, IDOK);
  ASSERT_TRUE(WaitGone(d));
  ASSERT_TRUE(k.Exit());
  std::vector<std::string> lines = {"07*|Daten|1|0|2", "0451123|Meier|0|0|-1", "040|Hamburg|1|1|1"};
  EXPECT_EQ(DatRecords(dir, 0), lines);
}

// The directory dialog shows the entries by name, but a call arriving meanwhile is still
// matched in the directory's own order: Meier is not taken for the rejected Kiel pattern.
TEST_F(CallerDialogs, CallsWhileTheDirectoryIsOpenAreMatchedInPatternOrder) {
  ProgramDir dir("cd-directory-open");
  dir.Write("Klingo.dat", ConfigFile({"$N 1", "$P 0|1|", kSwitchesNoF12, "0451123|Meier|0|0|-1",
                                      "0451*|Kiel|0|1|-1"}));
  Klingo k;
  ASSERT_NO_FATAL_FAILURE(StartListening(dir, k, "nolarge"));
  k.Command(125);
  HWND d = WaitDialogWith(k, kDirectoryDialog);
  ASSERT_TRUE(d);
  EXPECT_EQ(ListItems(d, 110), (std::vector<std::string>{Pad("0451*", 21) + "X Kiel", Pad("0451123", 21) + "  Meier"}));
  WaitCallOver(dir, Call(dir, "0451123", "5"));
  ASSERT_TRUE(k.WaitLines(1, kShort));
  EXPECT_EQ(NameColumn(k.Lines()[0]), "Meier") << k.Lines()[0];
  EXPECT_EQ(k.Lines()[0].find(" X"), std::string::npos) << k.Lines()[0];
  Press(d, IDOK);
  ASSERT_TRUE(WaitGone(d));
  ASSERT_TRUE(k.Exit());
  EXPECT_EQ(DatRecords(dir, 0), (std::vector<std::string>{"0451123|Meier|0|0|-1", "0451*|Kiel|0|1|-1"}));
}

TEST_F(CallerDialogs, EmptyListsOfferNoChangeOrDeleteAndTheOnlyLineCanGo) {
  ProgramDir dir("cd-empty");
  dir.Write("Klingo.dat", ConfigFile({"$N 1", "$P 0|1|"}));
  Klingo k;
  ASSERT_NO_FATAL_FAILURE(StartListening(dir, k, "nolarge"));
  k.Command(125);
  HWND d = WaitDialogWith(k, kDirectoryDialog);
  ASSERT_TRUE(d);
  EXPECT_TRUE(ListItems(d, 110).empty());
  EXPECT_FALSE(IsEnabled(d, 140));
  EXPECT_FALSE(IsEnabled(d, 113));
  // With nothing to choose from, the focus starts in the name field; a filled directory starts in
  // the list.
  EXPECT_TRUE(WaitUntil([&] { return FocusedControl(d) == 120; }, kShort)) << FocusedControl(d);
  SetControlText(d, 121, "0451*");
  SetControlText(d, 120, "Kiel");
  Press(d, 220);
  ASSERT_TRUE(WaitUntil([&] { return ListItems(d, 110).size() == 1; }, kShort));
  EXPECT_TRUE(IsEnabled(d, 140));
  EXPECT_TRUE(IsEnabled(d, 113));
  // deleting the only line leaves nothing selected and the fields as they were
  Press(d, 140);
  HWND ask = k.WaitTop("Confirmation", kShort, true);
  ASSERT_TRUE(ask);
  Click(GetDlgItem(ask, IDYES));
  ASSERT_TRUE(WaitGone(ask));
  ASSERT_TRUE(WaitUntil([&] { return ListItems(d, 110).empty(); }, kShort));
  // With no line left there is nothing to move the selection to, so -1 is correct here and the
  // fields keep the deleted entry's text.
  EXPECT_EQ(ListSelection(d, 110), -1);
  EXPECT_EQ(ControlText(d, 121), "0451*");
  EXPECT_EQ(ControlText(d, 120), "Kiel");
  Press(d, IDOK);
  ASSERT_TRUE(WaitGone(d));

  k.Command(372);
  d = WaitDialogWith(k, kOwnNumbersDialog);
  ASSERT_TRUE(d);
  EXPECT_TRUE(ListItems(d, 110).empty());
  EXPECT_FALSE(IsEnabled(d, 140));
  EXPECT_FALSE(IsEnabled(d, 113));
  EXPECT_EQ(ComboSelection(d, 435), 0);
  Press(d, IDCANCEL);
  ASSERT_TRUE(WaitGone(d));
  ASSERT_TRUE(k.Exit());
  // Kiel was added and deleted within one visit to the dialog, so it must not show up in the file
  // either.
  EXPECT_TRUE(DatRecords(dir, 0).empty());
  EXPECT_TRUE(DatRecords(dir, '@').empty());
}

// ---- own numbers ----------------------------------------------------------------------------

TEST_F(CallerDialogs, OwnNumberListNamesAndRejectsTheNextCallAndCancelKeepsIt) {
  ProgramDir dir("cd-own-numbers");
  dir.Write("Klingo.dat", ConfigFile({"$N 1", "$P 0|1|", "@ 4711235|Office|0|1|1|8:00|17:00",
                                      "@ 4711239|Home|1|0|0|0:00|0:00"}));
  Klingo k;
  ASSERT_NO_FATAL_FAILURE(StartListening(dir, k, "nolarge"));
  k.Command(372);  // CAPI 2.0: the MSN list
  HWND d = WaitDialogWith(k, kOwnNumbersDialog);
  ASSERT_TRUE(d) << "no own-number list";
  EXPECT_EQ(ListItems(d, 110), (std::vector<std::string>{"4711235      X Office", "4711239        Home"}));
  EXPECT_EQ(ComboItems(d, 435), (std::vector<std::string>{" Every day from", " Monday to Friday from",
                                                            " Mo-Fr (weekend 24hours) from",
                                                            " Only Saturday and Sunday from"}));
  EXPECT_EQ(ListSelection(d, 110), 1);
  EXPECT_EQ(ControlText(d, 121), "4711239");
  EXPECT_EQ(ControlText(d, 413), "1");
  EXPECT_FALSE(IsChecked(d, 724));
  EXPECT_FALSE(IsEnabled(d, 435));
  EXPECT_FALSE(IsEnabled(d, 783));
  EXPECT_FALSE(IsEnabled(d, 674));
  EXPECT_TRUE(WaitUntil([&] { return FocusedControl(d) == 121; }, kShort)) << FocusedControl(d);
  ListSelect(d, 110, 0);
  EXPECT_TRUE(IsChecked(d, 724));
  EXPECT_TRUE(IsEnabled(d, 784));
  EXPECT_EQ(ComboSelection(d, 435), 1);
  EXPECT_EQ(ControlText(d, 783), "8:00");
  EXPECT_EQ(ControlText(d, 784), "17:00");
  ShotOf(d, "760-en");

  // the reject box: off disables the period, on sets the whole day
  SetCheck(d, 724, false);
  EXPECT_FALSE(IsEnabled(d, 435));
  EXPECT_EQ(ControlText(d, 783), "8:00");
  SetCheck(d, 724, true);
  EXPECT_TRUE(IsEnabled(d, 435));
  EXPECT_EQ(ControlText(d, 783), "0:00");
  EXPECT_EQ(ControlText(d, 784), "0:00");

  struct Case {
    const char* number;
    const char* name;
    const char* service;
    const char* from;
    const char* to;
    const char* text;
    int field;
  } cases[] = {
      {"", "Fax", "", "0:00", "0:00", "You must supply at least one (last) digit of your number !", 121},
      {"5", "Fax", "x", "0:00", "0:00", "Invalid service !", 413},
      {"5|", "Fax", "", "0:00", "0:00", "The character '|' cannot be stored in Klingo.dat !", 121},
      {"5", "F|ax", "", "0:00", "0:00", "The character '|' cannot be stored in Klingo.dat !", 120},
      {"5", "Fax", "", "7", "0:00", "VON-Zeitangabe (HH:MM)!", 783},
      {"5", "Fax", "", "24:00", "0:00", "VON-Zeitangabe (HH:MM)!", 783},
      {"5", "Fax", "", "0:00", "12:60", "BIS-Zeitangabe (HH:MM)!", 784},
      {"5", "Fax", "", "0:00", "7:0|", "BIS-Zeitangabe (HH:MM)!", 784},
  };
  for (const Case& c : cases) {
    SetControlText(d, 121, c.number);
    SetControlText(d, 120, c.name);
    SetControlText(d, 413, c.service);
    SetControlText(d, 783, c.from);
    SetControlText(d, 784, c.to);
    ASSERT_NO_FATAL_FAILURE(ExpectInputError(k, d, 220, c.text, c.field));
  }
  // 23:59 passes; then the whole day for the new number 5
  SetControlText(d, 121, "5");
  SetControlText(d, 120, "Fax");
  SetControlText(d, 413, "");
  ComboSelect(d, 435, 0);
  SetControlText(d, 783, "23:59");
  SetControlText(d, 784, "0:00");
  Press(d, 220);
  ASSERT_TRUE(WaitUntil([&] { return ListItems(d, 110).size() == 3; }, kShort));
  EXPECT_EQ(Item(ListItems(d, 110), 2), "5            X Fax");
  EXPECT_EQ(ListSelection(d, 110), 2);
  SetControlText(d, 783, "0:00");
  Press(d, 113);
  Pump(300);
  EXPECT_EQ(MessageDialogs(k), 0) << "Change refused the whole day";

  // Change with the box off keeps the stored period
  ListSelect(d, 110, 0);
  SetCheck(d, 724, false);
  Press(d, 113);
  ASSERT_TRUE(WaitUntil([&] { return Item(ListItems(d, 110), 0) == "4711235        Office"; }, kShort));
  // Delete the middle line: the selection stays at its place
  ListSelect(d, 110, 1);
  Press(d, 140);
  ASSERT_TRUE(WaitUntil([&] { return ListItems(d, 110).size() == 2; }, kShort));
  EXPECT_EQ(ListSelection(d, 110), 1);
  EXPECT_EQ(ControlText(d, 121), "5");
  Press(d, IDOK);
  ASSERT_TRUE(WaitGone(d));
  EXPECT_TRUE(WaitUntil([&] {
    return DatRecords(dir, '@') ==
           std::vector<std::string>{"@ 4711235|Office|0|0|1|8:00|17:00", "@ 5|Fax|0|1|0|0:00|0:00"};
  }, kShort)) << dir.Read("Klingo.dat");

  // the next call to 5 carries the short name and is rejected by the period
  size_t at = Call(dir, "0451999", "5");
  std::string resp;
  size_t respAt = 0;
  ASSERT_TRUE(dir.WaitLog("PUT .*name=CONNECT_RESP", kShort, &resp, at, &respAt));
  EXPECT_EQ(LogField(resp, "reject"), "0") << resp;
  EXPECT_TRUE(dir.WaitLog("PUT .*name=DISCONNECT_REQ", kShort, nullptr, respAt)) << "not cleared";
  ASSERT_TRUE(k.WaitLines(1, kShort));
  // the list was empty when the dialog rebuilt it: the column width starts from this number
  EXPECT_EQ(Trim(Item(k.Lines(), 0).substr(0, 24)), "0451999->Fax");
  WaitCallOver(dir, at);

  // Cancel leaves the list as it was
  k.Command(372);
  d = WaitDialogWith(k, kOwnNumbersDialog);
  ASSERT_TRUE(d);
  Press(d, 140);
  Press(d, 140);
  ASSERT_TRUE(WaitUntil([&] { return ListItems(d, 110).empty(); }, kShort));
  EXPECT_FALSE(IsEnabled(d, 140));
  EXPECT_FALSE(IsEnabled(d, 113));
  Press(d, IDCANCEL);
  ASSERT_TRUE(WaitGone(d));
  k.Command(372);
  d = WaitDialogWith(k, kOwnNumbersDialog);
  ASSERT_TRUE(d);
  EXPECT_EQ(ListItems(d, 110).size(), 2u);
  Press(d, IDCANCEL);
  ASSERT_TRUE(WaitGone(d));
  ASSERT_TRUE(k.Exit());
  EXPECT_EQ(DatRecords(dir, '@'),
            (std::vector<std::string>{"@ 4711235|Office|0|0|1|8:00|17:00", "@ 5|Fax|0|1|0|0:00|0:00"}));
}

TEST_F(CallerDialogs, WatchedDigitsLeaveOutTheUncheckedDigit) {
  ProgramDir dir("cd-digits");
  dir.Write("Klingo.dat", ConfigFile({"$N 1", "$P 0|1|"}));
  Klingo k;
  ASSERT_NO_FATAL_FAILURE(StartListening(dir, k));
  k.Command(370);
  HWND d = WaitDialogWith(k, kDigitsDialog);
  ASSERT_TRUE(d);
  // Controls 200 to 209 stand for the digits 0 to 9. A configuration without a '#' record starts
  // with all of them watched.
  for (int id = 200; id <= 209; ++id) EXPECT_TRUE(IsChecked(d, id)) << id;
  ShotOf(d, "600-en");
  SetCheck(d, 205, false);
  Press(d, IDOK);
  ASSERT_TRUE(WaitGone(d));
  // The digits are stored as bits: all ten give 1023, and without digit 5, which is worth 32, 991
  // remain.
  EXPECT_TRUE(WaitUntil([&] { return DatRecords(dir, '#') == std::vector<std::string>{"# 0 0 -1 1 1 991 1"}; }, kShort))
      << dir.Read("Klingo.dat");
  size_t at = Call(dir, "0451123", "5");
  std::string resp;
  ASSERT_TRUE(dir.WaitLog("PUT .*name=CONNECT_RESP", kShort, &resp, at));
  // The call is ignored, not rejected, so other devices on the line can still take it, and no list
  // line appears.
  EXPECT_EQ(LogField(resp, "reject"), "1") << resp;
  Pump(300);
  EXPECT_TRUE(k.Lines().empty());

  // no digit at all is accepted too
  k.Command(370);
  d = WaitDialogWith(k, kDigitsDialog);
  ASSERT_TRUE(d);
  // The reopened dialog reads the saved digits back, so digit 5 comes up unchecked.
  EXPECT_FALSE(IsChecked(d, 205));
  for (int id = 200; id <= 209; ++id) SetCheck(d, id, false);
  Press(d, IDOK);
  ASSERT_TRUE(WaitGone(d));
  ASSERT_TRUE(k.Exit());
  // With no bit set the sum is 0, and this is stored as it is, not replaced by the default of all
  // digits.
  EXPECT_EQ(DatRecords(dir, '#'), std::vector<std::string>{"# 0 0 -1 1 1 0 1"});
}

// ---- without a driver: the EAZ names, which keep the MSN entries ----------------------------

struct LanguageCase {
  // Goes into the directory, screenshot and test names, and is compared with "de" to choose the
  // expected texts, so it must be a plain word.
  const char* name;
  const char* record;  // "$N ..."
};

// Runs each case once per language. Without a CAPI driver the same menu command opens the ten
// digit names instead of the MSN list.
class EazNamesWithoutDriver : public CallerDialogs, public ::testing::WithParamInterface<LanguageCase> {};

TEST_P(EazNamesWithoutDriver, NameTheDigitsAndKeepEveryMsnWithItsPeriod) {
  const LanguageCase& c = GetParam();
  ProgramDir dir(std::string("cd-eaz-") + c.name, ProgramDir::Driver::None);
  dir.Write("Klingo.dat", ConfigFile({c.record, "$P 0|1|", "@ 4711235|Office|0|1|1|8:00|17:00",
                                      "@ 5|Fax|0|1|3|22:00|6:00", "@ 5|Data|7|0|0|0:00|0:00"}));
  ASSERT_TRUE(dir.Complete()) << "missing: " << dir.Missing();
  Klingo k;
  ASSERT_TRUE(k.Start(dir, "nolarge", DriverEnv(true)));
  ASSERT_TRUE(k.WaitMainWindow(kStart));
  // the start-up wait gives a few seconds before it reports the missing driver
  k.Command(372);
  HWND d = WaitDialogWith(k, kEazNamesDialog);
  ASSERT_TRUE(d) << "no EAZ names dialog";
  for (int digit = 0; digit < 10; ++digit) EXPECT_EQ(ControlText(d, 110 + digit), digit == 5 ? "Fax" : "") << digit;
  // a '|' would split the own number's record
  SetControlText(d, 117, "Fax|Modem");
  const std::string caption = std::string(c.name) == "de" ? "Eingabefehler" : "Input error";
  ASSERT_NO_FATAL_FAILURE(ExpectInputError(k, d, IDOK, "'|'", 117, caption));
  SetControlText(d, 117, "");
  SetControlText(d, 115, "Telefax");
  SetControlText(d, 119, "Modem");
  ShotOf(d, std::string("750-") + c.name);
  Press(d, IDOK);
  ASSERT_TRUE(WaitGone(d));
  std::vector<std::string> want = {"@ 4711235|Office|0|1|1|8:00|17:00", "@ 5|Telefax|0|1|3|22:00|6:00",
                                   "@ 5|Data|7|0|0|0:00|0:00"};
  for (int digit : {0, 1, 2, 3, 4, 6, 7, 8, 9})
    want.push_back("@ " + std::to_string(digit) + "|" + (digit == 9 ? "Modem" : "") + "|0|0|0|0:00|0:00");
  EXPECT_TRUE(WaitUntil([&] { return DatRecords(dir, '@') == want; }, kShort)) << dir.Read("Klingo.dat");
  HWND fatal = k.WaitMessageDialog("", 60000);
  if (fatal) Dismiss(fatal);
  EXPECT_TRUE(k.WaitExit(kShort));
  EXPECT_EQ(DatRecords(dir, '@'), want);
}

INSTANTIATE_TEST_SUITE_P(Language, EazNamesWithoutDriver,
                         ::testing::Values(LanguageCase{"en", "$N 1"}, LanguageCase{"de", "$N 0"}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- every dialog with real data, for people to look at, in both languages -----------------

class DialogShots : public CallerDialogs, public ::testing::WithParamInterface<LanguageCase> {};

// Mainly produces pictures; the checks guard the path to each dialog and the few texts that depend
// on the language. Every dialog is filled from the same configuration, so the pictures of both
// languages can be compared.
TEST_P(DialogShots, EveryDialogFilled) {
  const LanguageCase& c = GetParam();
  ProgramDir dir(std::string("cd-shots-") + c.name);
  dir.Write("Klingo.dat", ConfigFile({c.record, "$P 0|1|", kSwitchesNoF12, "@ 4711235|Office|0|1|1|8:00|17:00",
                                      "@ 5|Fax|7|0|0|0:00|0:00", "0451123|Meier, Hamburg|0|1|-1",
                                      "0401234567|Werbung GmbH|0|1|-1", "0891*|M\xfcnchen B\xfcro|1|1|-1"}));
  Klingo k;
  ASSERT_NO_FATAL_FAILURE(StartListening(dir, k, "nolarge"));
  WaitCallOver(dir, Call(dir, "0451123", "5"));
  ASSERT_TRUE(k.WaitLines(1, kShort));
  const std::string lang = c.name;

  HWND d = OpenCaller(k, 0);
  ASSERT_TRUE(d);
  EXPECT_EQ(ControlText(d, 924), lang == "de" ? "(abgewiesen)" : "(rejected)");
  // The literal is split after the escape because 'c' is a hex digit and would otherwise be read
  // as part of it. "M\xfcnchen" and "B\xfcro" need no split, as 'n' and 'r' are none.
  SetControlText(d, 140, lang == "de" ? "Ruft wegen des Angebots zur\xfc" "ck." : "Will call back about the offer.");
  ShotOf(d, "300-" + lang);
  // Emptied on purpose to bring up the input error, so that it gets its picture too.
  SetControlText(d, 110, "");
  Press(d, IDOK);
  HWND msg = k.WaitMessageDialog(lang == "de" ? "eine Rufnummer angeben !" : "You must supply a number !",
                                 kShort);
  ASSERT_TRUE(msg);
  ShotOf(msg, "300-error-" + lang);
  Dismiss(msg);
  Press(d, IDCANCEL);
  ASSERT_TRUE(WaitGone(d));

  k.Command(125);
  d = WaitDialogWith(k, kDirectoryDialog);
  ASSERT_TRUE(d);
  ShotOf(d, "520-" + lang);
  // Closed with OK, since this dialog refuses Cancel; the other dialogs here are cancelled and
  // leave the configuration as it was.
  Press(d, IDOK);
  ASSERT_TRUE(WaitGone(d));

  k.Command(370);
  d = WaitDialogWith(k, kDigitsDialog);
  ASSERT_TRUE(d);
  SetCheck(d, 203, false);
  ShotOf(d, "600-" + lang);
  Press(d, IDCANCEL);
  ASSERT_TRUE(WaitGone(d));

  k.Command(372);
  d = WaitDialogWith(k, kOwnNumbersDialog);
  ASSERT_TRUE(d);
  // Office is the entry with a reject period, so selecting it fills and enables the period
  // controls for the picture.
  ListSelect(d, 110, 0);
  ShotOf(d, "760-" + lang);
  Press(d, IDCANCEL);
  ASSERT_TRUE(WaitGone(d));
  ASSERT_TRUE(k.Exit());
}

INSTANTIATE_TEST_SUITE_P(Language, DialogShots,
                         ::testing::Values(LanguageCase{"en", "$N 1"}, LanguageCase{"de", "$N 0"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
