// The caller-name dialogs' rules: directory lines in both widths, the service text and its
// parsing, the '*' rules of both dialogs, what Klingo.dat cannot hold, the selection after a
// delete, the language-text formatting, and the notes file with its caller column.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <sys/stat.h>

#include "common/CallRecords.h"
#include "common/CallerEntries.h"
#include "dialogs/CallerDialogRules.h"
#include "unit/actions/ActionTestSupport.h"

namespace {

using testentries::Entry;

// The narrow line pads the pattern to 21 characters and the wide one to 28; then come the mark
// ('X' or a blank), one blank and the name. "0451123" is 7 long, so 14 blanks lead to the mark and
// the name starts at offset 23. In the wide line "040*" gets 24 blanks and its name starts at
// offset 30. Both variants keep the mark's place even when it is blank, so names stay aligned.
TEST(DirectoryEntryLine, PadsThePatternToTheColumnOfTheMode) {
  struct Case {
    AnruferNamen entry;
    bool large;
    const char* line;
  } cases[] = {
      {Entry("0451123", "Meier"), false, "0451123                Meier"},
      {Entry("0451123", "Meier", 0, -1, 1), false, "0451123              X Meier"},
      {Entry("0451123", "Meier"), true, "0451123                       Meier"},
      {Entry("040*", "Hamburg", 0, -1, 1), true, "040*                        X Hamburg"},
      // a pattern of the full 21 characters still gets its mark and blank
      {Entry("123456789012345678901", "Long"), false, "123456789012345678901  Long"},
  };
  for (const Case& c : cases) EXPECT_EQ(DirectoryEntryLine(c.entry, c.large), c.line) << c.line;
}

// An additional service of -1 means there is none, which is not the same as 0: (0, -1) gives a
// plain "0" while (0, 0) gives "00/00". Only the pair form pads to two digits. Parsing must return
// the same -1 when the part behind the slash is absent.
TEST(DirectoryService, TextAndParsingOfTheServiceField) {
  EXPECT_EQ(ServiceText(7, -1), "7");
  EXPECT_EQ(ServiceText(0, -1), "0");
  EXPECT_EQ(ServiceText(1, 1), "01/01");
  EXPECT_EQ(ServiceText(0, 0), "00/00");  // what RememberCaller stores

  struct Case {
    const char* text;
    std::int32_t dienst, zusatz;
  } cases[] = {
      {"", 0, -1},     {"7", 7, -1},   {"01/01", 1, 1}, {"1/", 1, -1},
      {"0/5", 0, -1},  // without a service the additional one means nothing
      {"/3", 0, -1},   {"12/34", 12, 34},
  };
  for (const Case& c : cases) {
    // Neither start value is expected by a row, so an output that the parser leaves unwritten
    // fails, also for the empty text.
    std::int32_t d = 99, z = 99;
    ParseDirectoryService(c.text, &d, &z);
    EXPECT_EQ(d, c.dienst) << c.text;
    EXPECT_EQ(z, c.zusatz) << c.text;
  }
  EXPECT_TRUE(DirectoryServiceValid(""));
  EXPECT_TRUE(DirectoryServiceValid("01/01"));
  EXPECT_FALSE(DirectoryServiceValid("1a"));
  // A leading blank or a sign would pass the usual C number conversions, so validity has to be
  // decided on the characters and not on whether a number comes out.
  EXPECT_FALSE(DirectoryServiceValid(" 1"));
  EXPECT_FALSE(DirectoryServiceValid("-1"));
}

// For one caller a '*' must be the very last character. The directory also accepts one that is
// followed by a blank, so "12* " and "12* 3" differ between the two rules. In "1**" the first star
// is followed by another star, which fails both.
TEST(Wildcards, OnlyAtTheEndAndTheDirectoryAlsoBeforeABlank) {
  struct Case {
    const char* number;
    bool oneCaller, directory;
  } cases[] = {
      {"0451123", true, true}, {"0451*", true, true}, {"*", true, true},
      {"12*3", false, false},  {"12* ", false, true}, {"12* 3", false, true},
      {"1**", false, false},   {"*1", false, false},
  };
  for (const Case& c : cases) {
    // The brackets make a trailing blank visible in the failure message, the only difference
    // between "12* " and a plain "12*".
    EXPECT_EQ(WildcardAtEnd(c.number), c.oneCaller) << "[" << c.number << "]";
    EXPECT_EQ(WildcardAtEndOrBlank(c.number), c.directory) << "[" << c.number << "]";
  }
}

TEST(StorableTexts, SeparatorAnywhereAndSettingCharactersAtThePatternStart) {
  EXPECT_TRUE(HoldsFieldSeparator("12|3"));
  EXPECT_TRUE(HoldsFieldSeparator("|"));
  EXPECT_FALSE(HoldsFieldSeparator("Meier, Hamburg"));
  // Only the first character counts: '#', '$' or '@' there makes the pattern look like a setting,
  // while "0451#" and "1$" carry the same characters further on and pass. Even one blank in front,
  // as in " #1", is enough to avoid the match.
  for (const char* p : {"#1", "$0", "@5", "#"}) EXPECT_TRUE(PatternLooksLikeSetting(p)) << p;
  for (const char* p : {"", "0451#", "1$", "*", " #1"}) EXPECT_FALSE(PatternLooksLikeSetting(p)) << p;
  EXPECT_TRUE(NameKeptOutOfFile("<Anrufbeantworter>"));
  // An opening '<' alone does not keep a name out, and neither does similar text in the middle of
  // a name.
  EXPECT_FALSE(NameKeptOutOfFile("<unknown>"));
  EXPECT_FALSE(NameKeptOutOfFile("Anrufer <Anruf"));
}

// The second argument is the number of lines left after the delete, not before it. The position
// stays unless it now lies past the end: 2 with 2 lines left becomes 1, and 0 with none left
// becomes -1, meaning no selection.
TEST(SelectionAfterDelete, SamePositionOrTheNewLastLine) {
  EXPECT_EQ(SelectionAfterDelete(0, 2), 0);   // first of three
  EXPECT_EQ(SelectionAfterDelete(1, 2), 1);   // middle of three
  EXPECT_EQ(SelectionAfterDelete(2, 2), 1);   // last of three
  EXPECT_EQ(SelectionAfterDelete(0, 0), -1);  // the only line
}

TEST(FormatNumbers, FillsIntegerConversionsOnly) {
  const long two[] = {1, 0};
  EXPECT_EQ(FormatNumbers("Service: %02X/%02X", two, 2), "Service: 01/00");
  const long big[] = {7, 255};
  EXPECT_EQ(FormatNumbers("%02X/%02X", big, 2), "07/FF");
  // Values left over are ignored, and "%%" takes none of them: 7 is used and 255 is not.
  EXPECT_EQ(FormatNumbers("%d%%", big, 2), "7%");
  // a conversion without a value, or of another kind, stays text
  EXPECT_EQ(FormatNumbers("%02X %02X %02X", big, 2), "07 FF %02X");
  // In a real printf call "%s" would read and "%n" would write through a number taken for a
  // pointer. Leaving them as text means a language text with a wrong conversion cannot do that.
  EXPECT_EQ(FormatNumbers("%s %n", big, 2), "%s %n");
}

TEST(CalledNumberText, ShortNumbersAreEazDigits) {
  EXPECT_EQ(CalledNumberText("5", "EAZ: %s"), "EAZ: 5");
  EXPECT_EQ(CalledNumberText("", "EAZ: %s"), "???");
  EXPECT_EQ(CalledNumberText("45", "EAZ: %s"), "45");
  EXPECT_EQ(CalledNumberText("5", "EAZ: %d"), "EAZ: %d");  // the number is never a format value
}

// Gives the list that maps the called number "5" to the short name "Fax". The other called numbers
// used below have no entry, which tests the fallback to the number itself.
MSNzuKurzBezPtrDynaArray FaxOnFive() {
  MSNzuKurzBezPtrDynaArray list;
  // The braces initialise the fields that are not set below, so the lookup never sees leftover
  // memory.
  MSNzuKurzBez fax{};
  CopyField(fax.MSN, "5");
  CopyField(fax.KurzBez, "Fax");
  list.Add(fax);
  return list;
}

// The column is built from the caller's number, then "->" with the short name or, without an
// entry, the called number, then " @" with the service. The two switches work independently. An
// empty called number drops the arrow even when it is switched on, so ("", true, true) gives
// "0451123 @7".
TEST(NoteCallerColumn, CalledNumberShortNameAndServiceBySettings) {
  const MSNzuKurzBezPtrDynaArray own = FaxOnFive();
  struct Case {
    const char* gerufen;
    bool showCalled, serviceInList;
    const char* column;
  } cases[] = {
      {"5", true, true, "0451123->Fax @7"},  {"5", false, false, "0451123"},
      {"5", true, false, "0451123->Fax"},    {"5", false, true, "0451123 @7"},
      {"6", true, false, "0451123->6"},      {"", true, true, "0451123 @7"},
  };
  for (const Case& c : cases) {
    AnruferEintrag call = testcalls::Record("0451123", c.gerufen, 7);
    // The settings hold only a pointer to the list, so the list has to outlive them.
    NoteSettings s{c.showCalled, c.serviceInList, &own};
    EXPECT_EQ(NoteCallerColumn(call, s), c.column);
  }
}

// Fixes the time zone and the texts so that the notes file can be compared byte for byte.
class NotesFile : public testsupport::TextsAndScratch {
 protected:
  void SetUp() override {
    // The base set-up has to run as well, since overriding SetUp replaces it.
    TextsAndScratch::SetUp();
    // The time stamp is printed as local time, so without a fixed zone the expected "14:05" would
    // depend on the machine. tzset makes the C library take over the changed variable.
    setenv("TZ", "UTC", 1);
    tzset();
  }
  // The first text heads a new file, the second is the line of one note and the third formats its
  // time. "%-24s" pads caller column and name to 24 characters, and the line ends are written out
  // as "\r\n".
  const NoteTexts texts_{"Klingo-Guard - notes to calls\r\n\r\n", ">>> %-24s %-24s %s\r\n", "%H:%M  %m/%d/%y"};
  const MSNzuKurzBezPtrDynaArray own_ = FaxOnFive();
};

TEST_F(NotesFile, HeaderOnceThenOneLineAndTheNoteAsTypedPerNote) {
  const std::string path = dir_ + "Klingo.txt";
  AnruferEintrag call = testcalls::Record("0451123", "5", 7, "Meier", 0, 851436300);  // 24.12.96 14:05
  const NoteSettings s{true, true, &own_};
  // The note contains "%s" and the next one "%n%s", so either would be altered or worse if the
  // note text were used as a format.
  ASSERT_TRUE(AppendNote(path, call, "calls back 100%s\r\nsecond line", s, texts_));
  CopyField(call.Name, "Meier, Hamburg");
  ASSERT_TRUE(AppendNote(path, call, "%n%s", s, texts_));
  // "0451123->Fax @7" has 15 characters, so 9 blanks of padding and the format's own blank precede
  // the name. The header is there once although AppendNote ran twice, and each note gets a closing
  // "\r\n" of its own.
  EXPECT_EQ(testsupport::ReadFile(path),
            "Klingo-Guard - notes to calls\r\n\r\n"
            ">>> 0451123->Fax @7          Meier                    14:05  12/24/96\r\n"
            "calls back 100%s\r\nsecond line\r\n"
            ">>> 0451123->Fax @7          Meier, Hamburg           14:05  12/24/96\r\n"
            "%n%s\r\n");
}

TEST_F(NotesFile, AFileThatCannotBeOpenedIsReported) {
  // a folder where the file should be: neither opened nor created
  const std::string path = dir_ + "Klingo.txt";
  // A folder blocks opening for everyone, whereas a file without write permission could still be
  // opened by a test run as root.
  ASSERT_EQ(mkdir(path.c_str(), 0755), 0);
  AnruferEintrag call = testcalls::Record("0451123", "5");
  // The list pointer may be null here because the called number is switched off.
  EXPECT_FALSE(AppendNote(path, call, "note", NoteSettings{false, false, nullptr}, texts_));
}

}  // namespace
