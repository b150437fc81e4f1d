// Reading vCard and CSV address books (the quirks of each version and dialect), refusing bad
// files, and the export read back by the import.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

#include <cstdlib>
#include <utility>
#include <vector>

#include "addressbook/AddressExport.h"
#include "addressbook/AddressFiles.h"
#include "addressbook/AddressText.h"
#include "addressbook/Contact.h"
#include "addressbook/ImportPlan.h"
#include "monitor/CallerDirectory.h"

namespace {

using namespace addressbook;

// One contact per line as "name=number/kind,number/kind" (name = EntryName), "!" for broken.
std::string Summary(const AddressBook& book) {
  // Turns a whole book into one string, so that a case can state names, numbers, kinds, order and
  // broken marks in a single comparison. A broken contact without a name reads "!=1/voice", one
  // without numbers "Niemand=".
  std::string out;
  for (const Contact& c : book.contacts) {
    out += c.broken ? "!" : "";
    out += EntryName(c) + "=";
    for (std::size_t k = 0; k < c.phones.size(); ++k) {
      out += (k ? "," : "") + c.phones[k].number + "/" + PhoneKindWord(c.phones[k].kind);
    }
    out += "\n";
  }
  return out;
}

// data is a plain C string and ends at the first zero byte, so UTF-16 input has a test of its own
// below.
struct FileCase {
  const char* label;
  const char* data;
  const char* format;
  const char* expected;  // Summary(); names in Windows-1252
};

class ReadFile : public testing::TestWithParam<FileCase> {};

TEST_P(ReadFile, Contacts) {
  const FileCase& c = GetParam();
  const AddressBook book = ParseAddressBook(c.data);
  EXPECT_EQ(FileProblem::None, book.problem);
  EXPECT_EQ(c.format, book.format);
  EXPECT_EQ(c.expected, Summary(book));
}

// The name comes from N where there is one and otherwise from FN; a fax number stays a fax even
// when marked WORK. One broken card or row is flagged and the rest of the file still counts, as
// "Gut" after "M=XYller" shows. Several numbers in one CSV field are split at ":::". Literals such
// as "Stra\xDF" "er" are in two pieces because a hex escape takes in all hex digits that follow,
// and 'e' is one.
const FileCase kFiles[] = {
    {"vcard21_quoted_printable_latin1",
     "BEGIN:VCARD\r\nVERSION:2.1\r\n"
     "N;CHARSET=ISO-8859-1;ENCODING=QUOTED-PRINTABLE:M=FCller;J=FCrgen;;;\r\n"
     "FN;CHARSET=ISO-8859-1;ENCODING=QUOTED-PRINTABLE:J=FCrgen M=FCller\r\n"
     "TEL;HOME;VOICE:0451 123\r\nTEL;CELL:0170 55\r\nTEL;WORK;FAX:040 9\r\nEND:VCARD\r\n",
     "vCard 2.1", "M\xFCller, J\xFCrgen=0451 123/home,0170 55/cell,040 9/fax\n"},
    {"vcard21_soft_line_break_and_bare_qp",
     "BEGIN:VCARD\nVERSION:2.1\nN;QUOTED-PRINTABLE:Gro=DF;Sabine=\n Marie;;;\nORG:X\n"
     "FN;ENCODING=QUOTED-PRINTABLE:Sabine Marie Gro=\n=DF\nTEL;PREF;WORK:+49 40 1\nEND:VCARD\n",
     "vCard 2.1", "Gro\xDF, Sabine Marie=+49 40 1/work\n"},
    {"vcard21_raw_latin1_bytes",
     "BEGIN:VCARD\r\nVERSION:2.1\r\nN:B\xE4r;Bj\xF6rn\r\nTEL:1\r\nEND:VCARD\r\n", "vCard 2.1",
     "B\xE4r, Bj\xF6rn=1/voice\n"},
    {"vcard30_types_escapes_folding",
     "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Meier\\, Hans\r\nN:Meier;Hans;;Dr.;\r\n"
     "item1.TEL;TYPE=WORK,VOICE:0451 \r\n 123-12\r\nTEL;TYPE=HOME;TYPE=VOICE:0451 2\r\n"
     "TEL;TYPE=cell:0170\r\nEND:VCARD\r\n"
     "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:ACME\\; Co\r\nORG:ACME\\; Co;Sales\r\nTEL;TYPE=FAX:040-1\r\nEND:VCARD\r\n",
     "vCard 3.0", "Meier, Hans=0451 123-12/work,0451 2/home,0170/cell\nACME; Co=040-1/fax\n"},
    {"vcard30_newline_escape_in_name",
     "BEGIN:VCARD\nVERSION:3.0\nFN:Zwei\\nZeilen\nTEL:5\nEND:VCARD\n", "vCard 3.0", "Zwei Zeilen=5/voice\n"},
    {"vcard40_tel_uri",
     "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:J\xC3\xBCrgen M\xC3\xBCller\r\nN:M\xC3\xBCller;J\xC3\xBCrgen;;;\r\n"
     "TEL;VALUE=uri;TYPE=\"voice,work\":tel:+49-451-100;ext=12\r\n"
     "TEL;VALUE=uri;TYPE=cell;PREF=1:tel:+49-170-1\r\nEND:VCARD\r\n",
     "vCard 4.0", "M\xFCller, J\xFCrgen=+49-451-100-12/work,+49-170-1/cell\n"},
    {"vcards_of_two_versions",
     "BEGIN:VCARD\nVERSION:2.1\nN:A;B\nTEL:1\nEND:VCARD\nBEGIN:VCARD\nVERSION:3.0\nN:C;D\nTEL:2\nEND:VCARD\n",
     "vCard 2.1, 3.0", "A, B=1/voice\nC, D=2/voice\n"},
    {"card_without_number",
     "BEGIN:VCARD\nVERSION:3.0\nFN:Niemand\nEND:VCARD\n", "vCard 3.0", "Niemand=\n"},
    {"broken_quoted_printable",
     "BEGIN:VCARD\r\nVERSION:2.1\r\nN;ENCODING=QUOTED-PRINTABLE:M=XYller\r\nTEL:1\r\nEND:VCARD\r\n"
     "BEGIN:VCARD\r\nVERSION:2.1\r\nN:Gut\r\nTEL:2\r\nEND:VCARD\r\n",
     "vCard 2.1", "!=1/voice\nGut=2/voice\n"},
    {"broken_utf8_in_a_utf8_file",
     "BEGIN:VCARD\nVERSION:3.0\nN:M\xC3\xBCller\nTEL:1\nEND:VCARD\n"
     "BEGIN:VCARD\nVERSION:3.0\nN:Bad\xC3(\nTEL:2\nEND:VCARD\n"
     "BEGIN:VCARD\nVERSION:4.0\nN:Sch\xC3\xB6n\nTEL:3\nEND:VCARD\n",
     "vCard 3.0, 4.0", "M\xFCller=1/voice\n!=2/voice\nSch\xF6n=3/voice\n"},
    {"csv_webmail_english",
     "Name,Given Name,Additional Name,Family Name,Nickname,Organization 1 - Name,E-mail 1 - Value,"
     "Phone 1 - Type,Phone 1 - Value,Phone 2 - Type,Phone 2 - Value\r\n"
     "Hans Meier,Hans,,Meier,,ACME,h@x.de,Mobile,+49 170 1 ::: +49 170 2,Work,0451 3\r\n"
     ",,,,,ACME Corp,,Work,040 4,,\r\n",
     "CSV UTF-8", "Meier, Hans=+49 170 1/cell,+49 170 2/cell,0451 3/work\nACME Corp=040 4/work\n"},
    {"csv_webmail_german",
     "\xEF\xBB\xBFName,Vorname,Zweiter Vorname,Nachname,Organisation 1 - Name,Telefon 1 - Typ,Telefon 1 - Wert\n"
     "J\xC3\xBCrgen Stra\xC3\x9F" "er,J\xC3\xBCrgen,,Stra\xC3\x9F" "er,,Privat,030 1\n",
     "CSV UTF-8", "Stra\xDF" "er, J\xFCrgen=030 1/home\n"},
    {"csv_mail_program_english",
     "First Name,Last Name,Display Name,Nickname,Primary Email,Work Phone,Home Phone,Fax Number,Pager Number,Mobile Number\n"
     "Erika,Schulz,Erika Schulz,,e@x.de,040 1,040 2,040 3,,0171 4\n",
     "CSV UTF-8", "Schulz, Erika=040 1/work,040 2/home,040 3/fax,0171 4/cell\n"},
    {"csv_mail_program_german_semicolon_code_page",
     "\"Vorname\";\"Nachname\";\"Firma\";\"Telefon gesch\xE4" "ftlich\";\"Telefon privat\";\"Mobiltelefon\";\"Fax gesch\xE4" "ftlich\"\r\n"
     "\"J\xFCrgen\";\"M\xFCller\";\"M\xFCller; S\xF6hne\";\"0451 1\";;\"0170 2\";\"0451 9\"\r\n"
     ";;\"Firma \"\"Gut\"\" AG\";\"040 5\";;;\r\n",
     "CSV Windows-1252", "M\xFCller, J\xFCrgen=0451 1/work,0170 2/cell,0451 9/fax\nFirma \"Gut\" AG=040 5/work\n"},
    {"csv_quoted_line_break_and_separator",
     "Name,Phone\n\"Meier, Hans\",0451 1\n\"Zwei\nZeilen\",\"040, 2\"\n\n",
     "CSV UTF-8", "Meier, Hans=0451 1/voice\nZwei Zeilen=040, 2/voice\n"},
    {"csv_tab_separated", "Name\tMobile\nA\t1\n", "CSV UTF-8", "A=1/cell\n"},
    {"csv_separator_line_of_a_spreadsheet", "sep=;\r\nName;Telefon\r\n\"A, B\";1\r\n", "CSV UTF-8", "A, B=1/voice\n"},
    {"csv_broken_utf8_field",
     "Name,Phone\nM\xC3\xBCller,1\nB\xC3(d,2\nGut,3\n", "CSV UTF-8", "M\xFCller=1/voice\n!=2/voice\nGut=3/voice\n"},
    {"csv_unterminated_quote", "Name,Phone\nA,1\n\"B,2\n", "CSV UTF-8", "A=1/voice\n!B,2=\n"},
};

INSTANTIATE_TEST_SUITE_P(Cases, ReadFile, testing::ValuesIn(kFiles),
                         [](const testing::TestParamInfo<FileCase>& i) { return std::string(i.param.label); });

TEST(ReadFileUtf16, LittleAndBigEndian) {
  // The length is given because every second byte is zero: 2 bytes of byte order mark, 22 for
  // "Name,Phone" with its line end and 8 for the row make 32. The "1" starts a new literal, since
  // "\01" would be read as one octal escape.
  const std::string le("\xFF\xFE" "N\0a\0m\0e\0,\0P\0h\0o\0n\0e\0\n\0\xFC\0,\0" "1\0\n\0", 32);
  EXPECT_EQ("\xFC=1/voice\n", Summary(ParseAddressBook(le)));
  // Swapping each pair of bytes also turns the mark FF FE into FE FF, which is what announces big
  // endian.
  std::string be = le;
  for (std::size_t i = 0; i < be.size(); i += 2) std::swap(be[i], be[i + 1]);
  EXPECT_EQ("\xFC=1/voice\n", Summary(ParseAddressBook(be)));
}

struct BadCase {
  const char* label;
  // A std::string, since some cases contain zero bytes.
  std::string data;
  FileProblem problem;
};

class BadFile : public testing::TestWithParam<BadCase> {};

// A refused file must leave no contacts at all, so that no part of it can reach the import by
// mistake.
TEST_P(BadFile, IsRefusedAsAWhole) {
  const BadCase& c = GetParam();
  const AddressBook book = ParseAddressBook(c.data);
  EXPECT_EQ(c.problem, book.problem);
  EXPECT_TRUE(book.contacts.empty());
}

// The problems mark different stages. Text that is not a vCard is tried as CSV and needs a name
// and a phone column, for which "Nickname" does not count; otherwise it is NoHeader. A file whose
// form was recognised but which yields nothing, such as a header alone or a card without END, is
// NoContacts. The oversized case is one byte above the limit.
const BadCase kBad[] = {
    {"binary_with_nul", std::string("BEGIN:VCARD\n\0\0\x01", 15), FileProblem::Binary},
    {"binary_controls", std::string(200, '\x01') + "Name,Phone\n", FileProblem::Binary},
    {"too_large", std::string(kMaxAddressFileSize + 1, 'a'), FileProblem::TooLarge},
    {"empty", "", FileProblem::NoContacts},
    {"blank_lines", "\r\n\r\n  \n", FileProblem::NoContacts},
    {"csv_without_phone_column", "Name,E-mail\nA,a@x\n", FileProblem::NoHeader},
    {"csv_without_name_column", "Nickname,Phone\nA,1\n", FileProblem::NoHeader},
    {"plain_text", "Hello, this is a letter.\nRegards\n", FileProblem::NoHeader},
    {"csv_header_only", "Name,Phone\n", FileProblem::NoContacts},
    {"vcard_without_end", "BEGIN:VCARD\nVERSION:3.0\nFN:A\nTEL:1\n", FileProblem::NoContacts},
    {"utf16_lone_surrogate", std::string("\xFF\xFE\x00\xD8", 4), FileProblem::Binary},
};

INSTANTIATE_TEST_SUITE_P(Cases, BadFile, testing::ValuesIn(kBad),
                         [](const testing::TestParamInfo<BadCase>& i) { return std::string(i.param.label); });

// ---- export ----

AnruferNamen Entry(const char* pattern, const char* name) {
  // Zeroes the whole record first, so Dienst and Abweisen are 0. Pattern and name must fit their
  // fields, because strcpy does not check the length.
  AnruferNamen e{};
  std::strcpy(e.RufNrMuster, pattern);
  std::strcpy(e.Name, name);
  // The same value that imported entries carry, as the "0|0|-1" in the fixture test shows.
  e.ZusatzDienst = -1;
  return e;
}

// Runs the same directory through each export format. The names hold the characters that vCard or
// CSV must escape or quote, namely comma, semicolon, quotation mark and backslash, and bytes
// outside ASCII that have to survive the way through UTF-8.
class Export : public testing::TestWithParam<ExportFormat> {
 protected:
  void SetUp() override {
    const char* entries[][2] = {
        {"0451123", "Meier, Hans"},           {"0301*", "Berlin Mitte"},
        {"040555", "M\xFCller; S\xF6hne \"KG\""}, {"*", "Alle"},
        {"0043199", "Wien, Amt, Zentrale"},   {"089", "Back\\slash"},
        {"<unbekannt>", "Unbekannt"},         {"0170", "\x80uro-Stra\xDF" "e 12345678"},
    };
    for (auto& e : entries) dir.Add(Entry(e[0], e[1]));
  }
  CallerDirectory dir;
};

TEST_P(Export, ReadsBackIntoTheImportUnchanged) {
  const ExportResult r = ExportDirectory(dir, GetParam());
  // Eight entries go in: "0301*", "*" and "<unbekannt>" cannot be exported as numbers, which
  // leaves five.
  EXPECT_EQ(5u, r.written);
  EXPECT_EQ(3u, r.leftOut);  // two patterns and a text that is not a number
  EXPECT_TRUE(IsValidUtf8(r.text));
  const AddressBook book = ParseAddressBook(r.text);
  ASSERT_EQ(FileProblem::None, book.problem);
  // Against an empty directory each contact counts as added, so the plan lists everything the
  // export wrote.
  CallerDirectory empty;
  const ImportPreview p = PreviewImport(empty, book, 49);
  EXPECT_EQ(5u, p.added);
  EXPECT_EQ(0u, p.skipped);
  std::string got;
  for (const PlanItem& i : p.items) got += i.number + "|" + i.name + "\n";
  EXPECT_EQ(
      "0451123|Meier, Hans\n040555|M\xFCller; S\xF6hne \"KG\"\n0043199|Wien, Amt, Zentrale\n"
      "089|Back\\slash\n0170|\x80uro-Stra\xDF" "e 12345678\n",
      got);
  // Against the directory it came from, everything is already there.
  const ImportPreview again = PreviewImport(dir, book, 49);
  // "Same" requires number and name to agree, so a single character changed by escaping or
  // conversion would turn up under otherName.
  EXPECT_EQ(5u, again.same);
  EXPECT_EQ(0u, again.added + again.otherName);
}

INSTANTIATE_TEST_SUITE_P(Formats, Export, testing::Values(ExportFormat::VCard30, ExportFormat::Csv));

// Each \xE4 is one byte in the directory but two in UTF-8, so a fold counted in bytes could fall
// between the two halves of a character.
TEST(ExportVCard, LinesAreFoldedWithinUtf8Characters) {
  CallerDirectory dir;
  dir.Add(Entry("1", "\xE4\xE4\xE4\xE4\xE4\xE4\xE4\xE4\xE4\xE4\xE4\xE4\xE4\xE4\xE4\xE4\xE4\xE4\xE4\xE4\xE4\xE4\xE4\xE4\xE4\xE4"));
  dir.Add(Entry("2", "ab"));
  const ExportResult r = ExportDirectory(dir, ExportFormat::VCard30);
  std::size_t start = 0;
  while (start < r.text.size()) {
    const std::size_t end = r.text.find("\r\n", start);
    // Each line must end in CR LF, the last one included. Stopping here also keeps the loop from
    // going on with a position that was not found.
    ASSERT_NE(std::string::npos, end);
    // The limit is in bytes and leaves out the line end.
    EXPECT_LE(end - start, 75u);
    // Checked line by line: the text as a whole could be valid even though a single line ends in
    // half a character.
    EXPECT_TRUE(IsValidUtf8(r.text.substr(start, end - start)));
    start = end + 2;
  }
  // A name without a comma goes whole into the first field of N, and the other four stay empty.
  EXPECT_NE(std::string::npos, r.text.find("BEGIN:VCARD\r\nVERSION:3.0\r\nFN:ab\r\nN:ab;;;;\r\nTEL;TYPE=VOICE:2\r\nEND:VCARD\r\n"));
  EXPECT_EQ(2u, PreviewImport(CallerDirectory(), ParseAddressBook(r.text), 49).added);
}

// ---- files on disk ----

class Files : public testing::Test {
 protected:
  void SetUp() override {
    // An array, not a pointer to a literal, because mkdtemp writes the final name over the X
    // characters.
    char tmpl[] = "/tmp/klingo_ab_XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(tmpl));
    dir = std::string(tmpl) + "/";
  }
  void TearDown() override { std::system(("rm -rf '" + dir + "'").c_str()); }
  // Drops the result of the load, so a failure shows up only as text that differs from the
  // expected one.
  std::string Read(const std::string& path) {
    std::string data;
    LoadAddressFile(path, &data);
    return data;
  }
  std::string dir;
};

TEST_F(Files, LoadWriteAndTheBackupKeptOnce) {
  EXPECT_EQ(FileProblem::Unreadable, ReadAddressFile(dir + "missing.vcf").problem);
  ASSERT_TRUE(WriteFileSafely(dir + "a.csv", "Name,Phone\nA,1\n"));
  EXPECT_EQ(1u, ReadAddressFile(dir + "a.csv").contacts.size());

  const std::string cfg = dir + "Klingo.dat", backup = dir + kBackupName;
  // A missing configuration counts as success, but no backup may appear, as the next line checks.
  // An empty backup made here would later block the real one.
  EXPECT_TRUE(KeepBackupOnce(cfg, backup));  // no configuration yet: nothing to keep
  EXPECT_NE(0, access(backup.c_str(), F_OK));
  ASSERT_TRUE(WriteFileSafely(cfg, "first\r\n"));
  EXPECT_TRUE(KeepBackupOnce(cfg, backup));
  ASSERT_TRUE(WriteFileSafely(cfg, "second\r\n"));
  // The configuration now says "second", but the existing backup is not replaced, and this too is
  // reported as success.
  EXPECT_TRUE(KeepBackupOnce(cfg, backup));
  EXPECT_EQ("first\r\n", Read(backup)) << "the copy from before the first import stays";
}

TEST_F(Files, OverLargeFileIsNotRead) {
  std::string big(kMaxAddressFileSize + 10, 'x');
  ASSERT_TRUE(WriteFileSafely(dir + "big.csv", big));
  // Starts with old content to show that a refused load empties the buffer, so a caller cannot
  // take stale data for the file's.
  std::string data = "old";
  EXPECT_EQ(FileProblem::TooLarge, LoadAddressFile(dir + "big.csv", &data));
  EXPECT_TRUE(data.empty());
}

}  // namespace

// ---- the fixtures: what real address books write, imported one after another ----

namespace fixtures {

// What one address book should do to the directory: the counts of its preview, the entries it
// appends, and the existing numbers that get a new name.
struct Expected {
  std::string file;
  unsigned contacts = 0, added = 0, same = 0, other = 0, skipped = 0, under = 0;
  std::vector<std::string> lines;
  std::vector<std::pair<std::string, std::string>> renames;
};

// Reads expected.txt line by line. '@' opens a book with its file name and counts, '~' gives a
// number and its new name, '#' and empty lines are skipped, and any other line is an entry to be
// added. An '@' line must come first, because the others go to the last book opened.
std::vector<Expected> ReadExpected(const std::string& text) {
  std::vector<Expected> out;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find("\r\n", at);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(at, end - at);
    at = end + 2;
    if (line.empty() || line[0] == '#') continue;
    if (line[0] == '@') {
      Expected e;
      // One byte longer than the 63 characters sscanf may store, for the closing zero. Counts
      // missing from the line stay 0.
      char name[64] = {};
      std::sscanf(line.c_str() + 1, "%63[^|]|%u|%u|%u|%u|%u|%u", name, &e.contacts, &e.added, &e.same,
                  &e.other, &e.skipped, &e.under);
      e.file = name;
      out.push_back(e);
    } else if (line[0] == '~') {
      const std::size_t bar = line.find('|');
      // For "~0451|Neu" the bar is at 5, so the number is the 4 characters from position 1 and the
      // name is what follows the bar.
      out.back().renames.emplace_back(line.substr(1, bar - 1), line.substr(bar + 1));
    } else {
      out.back().lines.push_back(line);
    }
  }
  return out;
}

}  // namespace fixtures

// The books are imported one after another into the same directory, so each preview depends on all
// imports before it. Changing the order of the books in expected.txt changes the counts.
TEST(Fixtures, EveryAddressBookGivesItsExpectedEntries) {
  const char* data = std::getenv("KLINGO_TEST_DATA");
  ASSERT_NE(nullptr, data);
  const std::string dir = std::string(data) + "/addressbook/";
  std::string text;
  ASSERT_EQ(FileProblem::None, LoadAddressFile(dir + "expected.txt", &text));
  const std::vector<fixtures::Expected> expected = fixtures::ReadExpected(text);
  ASSERT_EQ(7u, expected.size());

  CallerDirectory directory;
  directory.Add(Entry("0451123", "Meier, Hamburg"));
  directory.Add(Entry("0221*", "K\xF6ln"));
  // Keeps the expected directory as text, starting with the two entries just added, and grows
  // along with the real one.
  std::vector<std::string> want = {"0451123|Meier, Hamburg|0|0|-1", "0221*|K\xF6ln|0|0|-1"};
  for (const fixtures::Expected& e : expected) {
    SCOPED_TRACE(e.file);
    const AddressBook book = ReadAddressFile(dir + e.file);
    // Ends the test, since the counts of all later books build on this import.
    ASSERT_EQ(FileProblem::None, book.problem);
    EXPECT_EQ(e.contacts, book.contacts.size());
    // Must be made before ApplyImport; afterwards the same contacts would already be in the
    // directory and count differently.
    const ImportPreview p = PreviewImport(directory, book, 49);
    EXPECT_EQ(e.added, p.added);
    EXPECT_EQ(e.same, p.same);
    EXPECT_EQ(e.other, p.otherName);
    EXPECT_EQ(e.skipped, p.skipped);
    EXPECT_EQ(e.under, p.underPattern);
    // Existing names are replaced only for books that list renames.
    ApplyImport(directory, p, !e.renames.empty());
    // Added before the renames are applied, at the end of the list, because new entries are
    // expected after those already there.
    want.insert(want.end(), e.lines.begin(), e.lines.end());
    for (const auto& r : e.renames) {
      for (std::string& line : want) {
        // The bar is part of the comparison, so that "0451" does not also match "0451123|...". The
        // line is changed where it stands, as a rename must not move the entry.
        if (line.compare(0, r.first.size() + 1, r.first + "|") == 0)
          line = r.first + "|" + r.second + "|0|0|-1";
      }
    }
  }
  std::vector<std::string> got;
  for (unsigned i = 0; i < directory.GetCount(); ++i) {
    const AnruferNamen& e = directory.GetAt(i);
    got.push_back(std::string(e.RufNrMuster) + "|" + e.Name + "|" + std::to_string(e.Dienst) + "|" +
                  std::to_string(e.Abweisen) + "|" + std::to_string(e.ZusatzDienst));
  }
  // Both lists must be equally long before they are compared by index, and any change of order
  // counts as an error.
  ASSERT_EQ(want.size(), got.size());
  for (std::size_t i = 0; i < want.size(); ++i) EXPECT_EQ(want[i], got[i]) << "line " << i;
}
