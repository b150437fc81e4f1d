// End-to-end runs of the address-book import and export on the real klingo32.exe: the
// fixtures of tests/data/addressbook (vCard 2.1, 3.0, 4.0, webmail and mail-program CSV in
// English and German) imported one after another through the dialog's controls, the preview's
// counts and lines, Klingo.dat afterwards line by line with its backup, the next call from an
// imported number; files the import refuses; the export read back by python3-vobject and by
// the import.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "E2EFixture.h"
#include "Harness.h"

using namespace e2e;

namespace {

// Control ids as the running program numbers them; the Harness calls address the dialogs' fields
// by these numbers alone, so a renumbered dialog needs the same change here.
constexpr int kImportFile = 1160, kImportCountry = 1162, kImportPreview = 1163, kImportCounts = 1164,
              kImportTake = 1166, kImportList = 1167;
constexpr int kExportFile = 1170, kExportCsv = 1173;
// Looked for both in the text of the message after an import and as a file beside Klingo.dat.
constexpr const char* kBackup = "Klingo-before-import.dat";

// No separator is put between the two parts, so BinDir() has to end in one.
std::string Fixture(const std::string& file) { return BinDir() + "addressbook-fixture\\" + file; }

// What tests/data/addressbook/make_fixtures.py wrote down for each file.
struct Expected {
  // A bare name: it is the source below Fixture() and also the name of the copy in the program's
  // directory.
  std::string file;
  // Same order as the numbers of an '@' line in expected.txt, which ReadExpected fills in by
  // position.
  unsigned contacts = 0, added = 0, same = 0, other = 0, skipped = 0, under = 0;
  // Complete directory lines the import has to append, in file order.
  std::vector<std::string> lines;
  // Number and new name of the entries that change when the names are taken over.
  std::vector<std::pair<std::string, std::string>> renames;
};

// Takes both LF and CRLF. A newline at the end gives no extra element, but empty lines in between
// are kept: "a\r\n\r\nb\n" becomes "a", "", "b".
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> out;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    out.push_back(line);
    at = end + 1;
  }
  return out;
}

// An '@' line opens a record, and the '~' lines (renames) and plain lines (directory entries)
// after it belong to that record until the next '@'. A '~' line therefore needs its '@' line above
// it.
std::vector<Expected> ReadExpected() {
  std::vector<Expected> out;
  for (const std::string& line : SplitLines(ReadFileText(Fixture("expected.txt")))) {
    if (line.empty() || line[0] == '#') continue;
    if (line[0] == '@') {
      Expected e;
      char name[64] = {};
      // %63 leaves room for the terminator in name[64]. Counts missing at the end of the line stay
      // 0 from the initializers of Expected.
      std::sscanf(line.c_str() + 1, "%63[^|]|%u|%u|%u|%u|%u|%u", name, &e.contacts, &e.added, &e.same, &e.other,
                  &e.skipped, &e.under);
      e.file = name;
      out.push_back(e);
    } else if (line[0] == '~') {
      // "~0451|Neu" has its bar at 5, so substr(1, 4) gives "0451" and substr(6) gives "Neu". Only
      // the first bar separates.
      size_t bar = line.find('|');
      out.back().renames.emplace_back(line.substr(1, bar - 1), line.substr(bar + 1));
    } else if (!out.empty()) {
      out.back().lines.push_back(line);
    }
  }
  return out;
}

// The directory lines of Klingo.dat (neither '#', '$' nor '@').
std::vector<std::string> DirectoryLines(const std::string& dat) {
  std::vector<std::string> out;
  // Empty lines go too, and the file's order is kept because the tests compare the result position
  // by position.
  for (const std::string& line : SplitLines(dat))
    if (!line.empty() && line[0] != '#' && line[0] != '$' && line[0] != '@') out.push_back(line);
  return out;
}

HWND WaitDialog(const Klingo& k, const char* caption) { return k.WaitTop(caption, kShort, true); }

// A hidden window counts as gone like a destroyed one. IsWindow is asked first since the handle
// may already be dead.
bool WaitGone(HWND w) {
  return WaitUntil([&] { return !IsWindow(w) || !IsWindowVisible(w); }, kShort);
}

// Waits after the click so that the next search for a message does not find this one again.
void Dismiss(HWND message) {
  Click(GetDlgItem(message, IDOK));
  WaitGone(message);
}

// Fills up but never cuts: "0451123" padded to 22 gets 15 spaces, while a longer text comes back
// as it is.
std::string Pad(const std::string& s, size_t width) { return s.size() >= width ? s : s + std::string(width - s.size(), ' '); }

// The name stands in columns 25 to 48 of a call line, hence at most 24 characters; a line that
// ends before that gives "".
std::string NameColumn(const std::string& line) { return line.size() > 25 ? Trim(line.substr(25, 24)) : ""; }

// Windows-1252 to UTF-8 (the names in the read-back of the export).
std::string Utf8(const std::string& text) {
  // Windows-1252 has one byte per character, so the wide buffer needs as many elements as the text
  // has bytes.
  std::wstring wide(text.size(), L'\0');
  int n = MultiByteToWideChar(1252, 0, text.data(), static_cast<int>(text.size()), &wide[0], static_cast<int>(wide.size()));
  // A UTF-16 unit takes at most 3 bytes in UTF-8 (the euro sign, \x80, becomes E2 82 AC), so 4 per
  // unit is enough. The extra 1 keeps the buffer from being empty when n is 0; resize then cuts to
  // the m bytes written.
  std::string out(n * 4 + 1, '\0');
  int m = WideCharToMultiByte(CP_UTF8, 0, wide.data(), n, &out[0], static_cast<int>(out.size()), nullptr, nullptr);
  out.resize(m);
  return out;
}

// The Unix path of a file under Wine (kernel32's wine_get_unix_file_name), or "".
std::string UnixPath(const std::string& path) {
  using Fn = char*(CDECL*)(const WCHAR*);
  // Wine exports it as a cdecl function; the cast goes through void* (FARPROC has no arguments).
  auto fn = reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name")));
  // Only Wine has this export; elsewhere the lookup gives null and the caller gets "".
  if (fn == nullptr) return "";
  // Each byte is widened by itself without a code page, which is correct for ASCII paths.
  std::wstring wide(path.begin(), path.end());
  char* unix = fn(wide.c_str());
  if (unix == nullptr) return "";
  std::string out = unix;
  // The buffer comes from the process heap and belongs to the caller, so it is copied into out
  // first and then freed here.
  HeapFree(GetProcessHeap(), 0, unix);
  return out;
}

// Steps shared by the tests. Preview leaves the dialog open so that a test can read the counts and
// tick boxes; Import then takes that same dialog to its end.
class AddressBook : public KlingoE2E {
 protected:
  void ShotOf(HWND dialog, const std::string& what) {
    SaveWindowShot(dialog, ScreenshotDir() + "addressbook-" + what + ".bmp");
  }

  // Opens the import dialog, previews file and gives the dialog (the preview is shown).
  HWND Preview(const Klingo& k, const std::string& file) {
    // 492 is the menu command of the import dialog, as 493 is that of the export.
    k.Command(492);
    HWND d = WaitDialog(k, "Import address book");
    if (!d) return nullptr;
    std::string before = ControlText(d, kImportCounts);
    SetControlText(d, kImportFile, file);
    Press(d, kImportPreview);
    // The counts text is filled in after the press, so its "New entries:" line is the sign that
    // the preview is ready. A timeout is not reported here; the caller's checks of the counts then
    // fail.
    WaitUntil([&] { return ControlText(d, kImportCounts).find("New entries:") != std::string::npos; }, kShort);
    return d;
  }

  // The preview, OK, and the message that follows; gives the message's text.
  std::string Import(const Klingo& k, HWND d) {
    // EXPECT rather than ASSERT, because gtest's fatal assertions need a function returning void.
    // Without a message the result is "", which fails the callers' text searches.
    Press(d, IDOK);
    EXPECT_TRUE(WaitGone(d)) << "the import dialog stays open";
    HWND msg = k.WaitMessageDialog("Klingo", kShort);
    if (!msg) return "";
    std::string text = WindowText(GetDlgItem(msg, 101));
    Dismiss(msg);
    return text;
  }
};

// ---- every fixture, one after another ---------------------------------------------------

TEST_F(AddressBook, EveryFixtureIsImportedAndTheNextCallShowsItsName) {
  const std::vector<Expected> expected = ReadExpected();
  // Guards the loops below, which would pass without checking anything on an empty list, and the
  // later use of expected[2].
  ASSERT_EQ(expected.size(), 7u) << "expected.txt of the fixtures";
  ProgramDir dir("ab-import");
  const std::string original =
      ConfigFile({"$N 1", "$P 0|1|", kSwitchesNoF12, "0451123|Meier, Hamburg|0|0|-1", "0221*|K\xF6ln|0|0|-1"});
  dir.Write("Klingo.dat", original);
  for (const Expected& e : expected) ASSERT_TRUE(CopyFileA(Fixture(e.file).c_str(), dir.Path(e.file).c_str(), FALSE)) << e.file;
  Klingo k;
  ASSERT_NO_FATAL_FAILURE(StartListening(dir, k, "nolarge"));

  // A model of the directory that grows along with the program's own. The imports build on each
  // other in one Klingo.dat, so the counts in expected.txt hold only for the order of the files
  // there.
  std::vector<std::string> want = DirectoryLines(original);
  for (const Expected& e : expected) {
    SCOPED_TRACE(e.file);
    // a name without a folder is looked for in the program's directory
    HWND d = Preview(k, e.file);
    ASSERT_TRUE(d) << "no import dialog";
    const std::string counts = ControlText(d, kImportCounts);
    const std::vector<std::string> got = SplitLines(counts);
    // Fatal because got[0] to got[4] are read next.
    ASSERT_GE(got.size(), 5u) << counts;
    // Compared from the first colon on; what stands before it is left open.
    EXPECT_EQ(got[0].substr(got[0].find(':')), ": " + std::to_string(e.contacts) + " contacts") << counts;
    EXPECT_EQ(got[1], "New entries: " + std::to_string(e.added));
    EXPECT_EQ(got[2], "Already there with the same name: " + std::to_string(e.same) + " (left alone)");
    EXPECT_EQ(got[3], "There with another name: " + std::to_string(e.other));
    EXPECT_EQ(got[4], "Numbers skipped: " + std::to_string(e.skipped));
    const std::string under = "Behind a '*' pattern of yours that comes first: " + std::to_string(e.under);
    // Checks both directions: the line has to be there when the count is above 0 and must be
    // absent when it is 0.
    EXPECT_EQ(counts.find(under) != std::string::npos, e.under > 0) << counts;
    const std::vector<std::string> items = ListItems(d, kImportList);
    // The list stops at 200 rows, so 150 + 30 + 10 + 20 = 210 numbers would still show 200.
    // e.under is not part of the sum, as it adds no rows.
    EXPECT_EQ(items.size(), std::min<size_t>(200, e.added + e.same + e.other + e.skipped));
    ASSERT_FALSE(items.empty());
    const std::string first = e.lines.empty() ? "" : e.lines[0].substr(0, e.lines[0].find('|'));
    if (e.file == "contacts21.vcf") {
      // The number column is 22 characters wide, so the number is padded to that width before
      // comparing.
      EXPECT_EQ(items[0].substr(0, 22), Pad(first, 22)) << items[0];
      EXPECT_NE(items[0].find("new"), std::string::npos) << items[0];
      // skipped numbers are listed as the file wrote them, with the reason
      bool letters = false, noNumber = false;
      // The two rows may stand anywhere in the list. rfind(text, 0) == 0 means "starts with".
      for (const std::string& item : items) {
        letters = letters || (item.rfind("040 555-ABC", 0) == 0 && item.find("skipped (not dialable)") != std::string::npos);
        noNumber = noNumber || (item.find("Ohnenummer, Otto") != std::string::npos && item.find("skipped (no number)") != std::string::npos);
      }
      EXPECT_TRUE(letters && noNumber);
      ShotOf(d, "import-preview-en");
    }
    // Ticked only where expected.txt lists renames; for the other files the message has to say 0
    // names taken over.
    if (!e.renames.empty()) SetCheck(d, kImportTake, true);
    const std::string message = Import(k, d);
    EXPECT_NE(message.find(std::to_string(e.added) + " entries added, " + std::to_string(e.renames.size()) +
                           " names taken over."),
              std::string::npos)
        << message;
    EXPECT_NE(message.find(kBackup), std::string::npos) << message;
    // Appended before the renames are applied, so that a rename also reaches lines this file has
    // just added.
    want.insert(want.end(), e.lines.begin(), e.lines.end());
    // A renamed entry keeps its place in the directory. The bar belongs to the comparison so that
    // "0451" does not match "0451123|...".
    for (const auto& r : e.renames)
      for (std::string& line : want)
        if (line.compare(0, r.first.size() + 1, r.first + "|") == 0) line = r.first + "|" + r.second + "|0|0|-1";
  }
  // the backup is the file from before the first import, also after the later ones
  EXPECT_EQ(dir.Read(kBackup), original);

  // saved at once: Klingo.dat holds every entry before the program ends
  EXPECT_EQ(DirectoryLines(dir.Read("Klingo.dat")).size(), want.size());

  // the next call from an imported number shows its name (a number of the 4.0 file)
  const std::string number = expected[2].lines[0].substr(0, expected[2].lines[0].find('|'));
  // Cuts out what lies between the number and "|0|0|-1". For "0451123|Meier, Hamburg|0|0|-1" the
  // tail is found at 22, and 22 - 7 - 1 = 14 is the length of the name.
  const std::string name = expected[2].lines[0].substr(number.size() + 1, expected[2].lines[0].find("|0|0|-1") - number.size() - 1);
  WaitCallOver(dir, Call(dir, number, "5"));
  ASSERT_TRUE(k.WaitLines(1, kShort));
  EXPECT_EQ(NameColumn(k.Lines()[0]), name.substr(0, 24)) << k.Lines()[0];
  Shot("after-import");
  ASSERT_TRUE(k.Exit());

  // Read again after the exit, now comparing content and order; the check while the program ran
  // compared only the number of lines.
  const std::vector<std::string> got = DirectoryLines(dir.Read("Klingo.dat"));
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) EXPECT_EQ(got[i], want[i]) << "directory line " << i;
  EXPECT_EQ(dir.Read("Klingo.dat").find("$C"), std::string::npos) << "the own country stayed 49";
}

// ---- what the import refuses: nothing changes --------------------------------------------

TEST_F(AddressBook, RefusedFilesAndInputsChangeNothing) {
  ProgramDir dir("ab-refused");
  const std::string original = ConfigFile({"$N 1", "$P 0|1|", "0451123|Meier, Hamburg|0|0|-1"});
  dir.Write("Klingo.dat", original);
  // The length is given because the text contains NUL bytes, at which it would otherwise end: 13
  // bytes up to the line break, 3 NULs and 2 more make 18.
  dir.Write("binary.vcf", std::string("BEGIN:VCARD\r\n\0\0\0\x01\x02", 18));
  dir.Write("noheader.csv", "Nickname,E-mail\r\nAnna,anna@example.org\r\n");
  // The 12 bytes of the header line put the file just above the limit of 16 MiB.
  dir.Write("large.csv", "Name,Phone\r\n" + std::string(16 * 1024 * 1024, 'a'));
  Klingo k;
  ASSERT_NO_FATAL_FAILURE(StartListening(dir, k, "nolarge"));
  // text is searched for in the message, and field is the control that must have the focus once
  // the message is closed. The last case has two faults, a binary file and a bad country code, and
  // expects the country to be reported, so that check comes first.
  const struct {
    const char* file;
    const char* country;
    const char* text;
    int field;
  } cases[] = {
      {"binary.vcf", "49", "This is not a text file", kImportFile},
      {"noheader.csv", "49", "no header line", kImportFile},
      {"large.csv", "49", "larger than 16 MiB", kImportFile},
      {"missing.vcf", "49", "could not be read", kImportFile},
      {"", "49", "You must supply a file name", kImportFile},
      {"binary.vcf", "049", "own country code must be 1 to 3 digits", kImportCountry},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    k.Command(492);
    HWND d = WaitDialog(k, "Import address book");
    ASSERT_TRUE(d);
    SetControlText(d, kImportFile, c.file);
    SetControlText(d, kImportCountry, c.country);
    Press(d, IDOK);  // OK without a preview first shows the preview (here: the refusal)
    HWND msg = k.WaitMessageDialog(c.text, kShort);
    ASSERT_TRUE(msg) << "no message";
    EXPECT_EQ(WindowText(msg), "Input error");
    // The country is compared too because the last case uses binary.vcf as well.
    if (std::string(c.file) == "binary.vcf" && std::string(c.country) == "49") ShotOf(msg, "refused-en");
    Dismiss(msg);
    EXPECT_TRUE(IsWindowVisible(d)) << "the dialog closed";
    EXPECT_TRUE(WaitUntil([&] { return FocusedControl(d) == c.field; }, kShort)) << FocusedControl(d);
    // Cancelled so that the next round starts with a fresh dialog.
    Press(d, IDCANCEL);
    ASSERT_TRUE(WaitGone(d));
  }
  ASSERT_TRUE(k.Exit());
  // Compared as a whole after the exit, so a change made while closing would show as well.
  EXPECT_EQ(dir.Read("Klingo.dat"), original);
  EXPECT_FALSE(dir.Has(kBackup));
}

// ---- the export, read back by python3-vobject and by the import ------------------------------

TEST_F(AddressBook, ExportReadsBackInVobjectAndInTheImport) {
  // Five plain numbers and two '*' patterns. The names hold commas, a semicolon, quotes and
  // non-ASCII letters, which the formats must escape or encode. The literal ending in \xDF is
  // split because the "e" after it would be read as a further hex digit.
  const std::vector<std::string> entries = {
      "0451123|Meier, Hamburg|0|0|-1",    "0301*|Berlin (Zentrale)|0|0|-1", "040555|M\xFCller; S\xF6hne \"KG\"|0|0|-1",
      "0043199|Wien, Amt, Zentrale|7|0|-1", "*|Alle|0|0|-1",               "0170555|\x80uro-Stra\xDF" "e|0|1|-1",
      "089123|Gro\xDF, J\xFCrgen|0|0|-1",
  };
  // The five entries that must be exported, in directory order; the read-back and the round trip
  // are both checked against this list.
  const std::vector<std::pair<std::string, std::string>> exact = {
      {"0451123", "Meier, Hamburg"}, {"040555", "M\xFCller; S\xF6hne \"KG\""}, {"0043199", "Wien, Amt, Zentrale"},
      {"0170555", "\x80uro-Stra\xDF" "e"}, {"089123", "Gro\xDF, J\xFCrgen"}};
  ProgramDir dir("ab-export");
  std::vector<std::string> records = {"$N 1", "$P 0|1|"};
  records.insert(records.end(), entries.begin(), entries.end());
  dir.Write("Klingo.dat", ConfigFile(records));
  Klingo k;
  ASSERT_NO_FATAL_FAILURE(StartListening(dir, k, "nolarge"));
  for (bool csv : {false, true}) {
    k.Command(493);
    HWND d = WaitDialog(k, "Export directory");
    ASSERT_TRUE(d) << "no export dialog";
    SetControlText(d, kExportFile, "export");  // the format's extension is added
    // The first round ticks nothing and expects export.vcf, so it also relies on vCard being the
    // preset format.
    if (csv) SetCheck(d, kExportCsv, true);
    if (!csv) ShotOf(d, "export-en");
    Press(d, IDOK);
    ASSERT_TRUE(WaitGone(d));
    HWND msg = k.WaitMessageDialog("entries written", kShort);
    ASSERT_TRUE(msg);
    const std::string text = WindowText(GetDlgItem(msg, 101));
    EXPECT_NE(text.find("5 entries written to " + dir.Path(csv ? "export.csv" : "export.vcf")), std::string::npos) << text;
    EXPECT_NE(text.find("2 patterns and other entries that are not plain numbers were left out."), std::string::npos) << text;
    Dismiss(msg);
  }
  ASSERT_TRUE(k.Exit());
  ASSERT_TRUE(dir.Has("export.vcf") && dir.Has("export.csv"));
  // 3 bytes of UTF-8 byte order mark and 12 of header line make the 15.
  EXPECT_EQ(dir.Read("export.csv").substr(0, 15), "\xEF\xBB\xBFName,Phone\r\n");

  // python3-vobject and Python's csv module read every name and number back. Wine starts a
  // Linux program given by its Unix path, but without a process handle: the script's result
  // file is what tells it has finished.
  const std::string script = UnixPath(Fixture("vobject_readback.py"));
  const std::string result = dir.Path("readback.txt");
  ASSERT_FALSE(script.empty()) << "no Unix path under this Wine";
  // Z: is Wine's drive for the Unix root. The script runs as a Linux program, so its arguments are
  // Unix paths; they are joined without quotes and must contain no spaces.
  std::string command = "Z:\\usr\\bin\\python3 " + script + " " + UnixPath(dir.Path("export.vcf")) + " " +
                        UnixPath(dir.Path("export.csv")) + " " + UnixPath(result);
  STARTUPINFOA si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  ASSERT_TRUE(CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
      << command;
  if (pi.hProcess) CloseHandle(pi.hProcess);
  if (pi.hThread) CloseHandle(pi.hThread);
  ASSERT_TRUE(WaitUntil([&] { return FileExists(result); }, 60000)) << "no result from " << command;
  std::vector<std::string> want;
  for (const auto& e : exact) {
    const std::string name = Utf8(e.second);
    // Only the first ", " divides the name: "Wien, Amt, Zentrale" gives "Wien" and "Amt,
    // Zentrale". A name without one stands whole in the first part and leaves the second empty.
    const size_t comma = name.find(", ");
    want.push_back("vcf|" + e.first + "|" + name + "|" + (comma == std::string::npos ? name : name.substr(0, comma)) +
                   "|" + (comma == std::string::npos ? "" : name.substr(comma + 2)));
  }
  // A second loop, since the result file lists all vcf rows before the csv rows.
  for (const auto& e : exact) want.push_back("csv|" + e.first + "|" + Utf8(e.second));
  std::vector<std::string> got = SplitLines(ReadFileText(result));
  while (!got.empty() && got.back().empty()) got.pop_back();
  ASSERT_EQ(got.size(), want.size()) << ReadFileText(result);
  for (size_t i = 0; i < want.size(); ++i) EXPECT_EQ(got[i], want[i]) << "read-back line " << i;

  // and the import reads both files back unchanged into an empty directory
  ProgramDir back("ab-roundtrip");
  back.Write("Klingo.dat", ConfigFile({"$N 1", "$P 0|1|"}));
  CopyFileA(dir.Path("export.vcf").c_str(), back.Path("export.vcf").c_str(), FALSE);
  CopyFileA(dir.Path("export.csv").c_str(), back.Path("export.csv").c_str(), FALSE);
  Klingo k2;
  ASSERT_NO_FATAL_FAILURE(StartListening(back, k2, "nolarge"));
  HWND d = Preview(k2, "export.vcf");
  ASSERT_TRUE(d);
  // The newline belongs to the search so that a count such as 50 does not match.
  EXPECT_NE(ControlText(d, kImportCounts).find("New entries: 5\n"), std::string::npos) << ControlText(d, kImportCounts);
  // Has to be carried out before the CSV preview, which expects these five entries to be there
  // already.
  Import(k2, d);
  d = Preview(k2, "export.csv");
  ASSERT_TRUE(d);
  const std::string counts = ControlText(d, kImportCounts);
  // Also shows that both formats carry identical names: one that differed would count as "There
  // with another name" instead.
  EXPECT_NE(counts.find("New entries: 0\nAlready there with the same name: 5"), std::string::npos) << counts;
  const std::string message = Import(k2, d);
  EXPECT_NE(message.find("Nothing was changed: every number is already there."), std::string::npos) << message;
  ASSERT_TRUE(k2.Exit());
  std::vector<std::string> wantLines;
  // Each line ends in 0|0|-1, although 0043199 and 0170555 had other values at the start: the
  // exported files carry only name and number.
  for (const auto& e : exact) wantLines.push_back(e.first + "|" + e.second + "|0|0|-1");
  EXPECT_EQ(DirectoryLines(back.Read("Klingo.dat")), wantLines);
}

}  // namespace
