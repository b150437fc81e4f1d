// The rules of the D-Info look-up: the answer file and its field cutter (with damaged files),
// the name taken over, the display time, the show rule, the repeat numbers, the query number
// and the CD check on D-Info's files.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "common/DInfoLines.h"
#include "dinfo/DInfoRules.h"

namespace {

// An entry of the ten fields, as the double writes it.
std::string Entry(const std::string (&f)[10]) { return dinfolines::EntryLine(f); }
// Order matters, as the cutter goes by position: name, first name, title, street, house number,
// postcode, town, area code, number, extension. The town holds the OEM byte for u umlaut, and the
// literal is split because "bec" would otherwise be read as more hex digits.
const std::string kMeier[10] = {"Meier", "Hans", "Dr. med.", "Hauptstr.", "12",
                                "23552", "L\x81" "beck", "0451", "123456", "0"};

// Passing the size keeps NUL bytes inside the file visible to the parser.
DInfoAnswer Parse(const std::string& file) { return ParseDInfoAnswer(file.data(), file.size()); }
std::string File(const std::string& entry) { return dinfolines::FirstLine("0451123456") + "\r\n" + entry + "\r\n"; }

// One file and the six texts expected from it. The ten fields fold into six: street with house
// number, postcode with town, and area code, number and extension as one telephone text.
struct TextsCase {
  const char* name;
  std::string file;
  bool found;
  std::string texts[6];
};

class AnswerFile : public ::testing::TestWithParam<TextsCase> {};

TEST_P(AnswerFile, GivesTheTextsOfTheResult) {
  const TextsCase& c = GetParam();
  DInfoAnswer a = Parse(c.file);
  EXPECT_EQ(c.found, a.found);
  // All six texts are compared even when nothing was found, so leftovers in the unused ones would
  // show.
  for (int i = 0; i < 6; ++i) EXPECT_EQ(c.texts[i], a.texts.text[i]) << "field " << 150 + i;
}

// Replaces one field of the sample entry by index, for example 7 for the area code, and leaves the
// other nine as they are.
std::string WithField(int k, const std::string& value) {
  std::string f[10];
  for (int i = 0; i < 10; ++i) f[i] = kMeier[i];
  f[k] = value;
  return Entry(f);
}

// Stands in the name text when no entry was found; the other five are then empty.
const std::string kNo = dinfo_text::kNoEntry;

// In LongLastFieldIsCut the entry line is held to 512 characters. The entry with an empty last
// field has a closing separator that the cut line never reaches, so size - 1 characters precede
// the sevens and 512 - size + 1 of them fit. A line that breaks off keeps the texts finished
// before the break, and "Haupt" without a house number gives no street. An empty area code drops
// its brackets too. Byte strings with an embedded NUL carry an explicit length, since the literal
// alone would end at the first one.
INSTANTIATE_TEST_SUITE_P(
    Cases, AnswerFile,
    ::testing::Values(
        TextsCase{"AllTenFields", File(Entry(kMeier)), true,
                  {"Meier", "Hans", "Dr. med.", "Hauptstr. 12", "23552 L\xFC" "beck", "(0451) 123456-0"}},
        TextsCase{"EmptyAreaCode", File(WithField(7, "")), true,
                  {"Meier", "Hans", "Dr. med.", "Hauptstr. 12", "23552 L\xFC" "beck", "123456-0"}},
        TextsCase{"LastFieldEndsWithTheLine", File(Entry(kMeier).substr(0, Entry(kMeier).size() - 1)), true,
                  {"Meier", "Hans", "Dr. med.", "Hauptstr. 12", "23552 L\xFC" "beck", "(0451) 123456-0"}},
        TextsCase{"LineEndsAfterField3", File("NAM=Meier;VOR=Hans;ZUSA=Dr.;"), true,
                  {"Meier", "Hans", "Dr.", "", "", ""}},
        TextsCase{"LineEndsInsideField4", File("NAM=Meier;VOR=Hans;ZUSA=Dr.;STRA=Haupt"), true,
                  {"Meier", "Hans", "Dr.", "", "", ""}},
        TextsCase{"LineEndsInsideTheSkip", File("NAM=Meier;VO"), true, {"Meier", "", "", "", "", ""}},
        TextsCase{"OemUmlauts", File(WithField(0, "M\x81ller-\x84\x94\x8E\x99\x9A\xE1")), true,
                  {"M\xFCller-\xE4\xF6\xC4\xD6\xDC\xDF", "Hans", "Dr. med.", "Hauptstr. 12",
                   "23552 L\xFC" "beck", "(0451) 123456-0"}},
        TextsCase{"ControlBytesBecomeBlanks", File("NAM=Me\x01\x7F" "er;VOR=\tH;"), true,
                  {"Me  er", " H", "", "", "", ""}},
        TextsCase{"LfAndLoneCr", "D-Info\nNAM=A;VOR=B;\r", true, {"A", "B", "", "", "", ""}},
        TextsCase{"LongFirstLineIsCutNotSplit", std::string(2000, 'x') + "\r\n" + Entry(kMeier), true,
                  {"Meier", "Hans", "Dr. med.", "Hauptstr. 12", "23552 L\xFC" "beck", "(0451) 123456-0"}},
        TextsCase{"LongLastFieldIsCut", File(WithField(9, std::string(900, '7'))), true,
                  {"Meier", "Hans", "Dr. med.", "Hauptstr. 12", "23552 L\xFC" "beck",
                   "(0451) 123456-" + std::string(512 - WithField(9, "").size() + 1, '7')}},
        TextsCase{"Error", File("ERROR"), false, {kNo, "", "", "", "", ""}},
        TextsCase{"ErrorWithText", File("ERROR;nicht gefunden;"), false, {kNo, "", "", "", "", ""}},
        TextsCase{"EmptyFile", "", false, {kNo, "", "", "", "", ""}},
        TextsCase{"OneLineOnly", dinfolines::FirstLine("0451"), false, {kNo, "", "", "", "", ""}},
        TextsCase{"EmptyFirstLine", "\r\n" + Entry(kMeier) + "\r\n", false, {kNo, "", "", "", "", ""}},
        TextsCase{"EmptySecondLine", "D-Info\r\n\r\n" + Entry(kMeier), false, {kNo, "", "", "", "", ""}},
        TextsCase{"NoSeparator", File("NAM=Meier Hans Hauptstr. 12"), false, {kNo, "", "", "", "", ""}},
        TextsCase{"ShorterThanTheFirstSkip", File("NA;"), false, {kNo, "", "", "", "", ""}},
        TextsCase{"NulByte", File(std::string("NAM=Me\0er;VOR=Hans;", 20)), false, {kNo, "", "", "", "", ""}},
        TextsCase{"Binary", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), false, {kNo, "", "", "", "", ""}}),
    [](const ::testing::TestParamInfo<TextsCase>& info) { return std::string(info.param.name); });

// An answer counts only for the number its first line names, as a whole number: one that
// names another caller (the next query's answer, already written), a longer or a shorter
// number, or no first line at all, is not this query's.
TEST(DInfoAnswerFor, FirstLineMustNameTheAskedNumber) {
  const std::string entry = Entry(kMeier);
  // The named number is 0451123456 in most cases, and the near misses differ from it by one digit
  // at either end. A plain substring search would accept the shorter ones, and also the empty
  // number, which is contained in any text.
  struct Case {
    const char* what;
    std::string file;
    const char* number;
    bool is;
  } cases[] = {
      {"its own answer", File(entry), "0451123456", true},
      {"lone LF line end", dinfolines::FirstLine("030555123") + "\n" + entry, "030555123", true},
      {"the number at the line's end, no line end", "R;030555123", "030555123", true},
      {"another caller's answer", File(entry), "030555123", false},
      {"a number that only begins the named one", File(entry), "045112345", false},
      {"a number that only ends the named one", File(entry), "451123456", false},
      {"a longer number than the named one", File(entry), "04511234567", false},
      {"empty file", "", "0451123456", false},
      {"empty first line", "\r\n" + entry, "0451123456", false},
      {"the number only in the entry line", "D-Info\r\nNAM=0451123456;", "0451123456", false},
      {"no number asked", File(entry), "", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.is, DInfoAnswerIsFor(c.file.data(), c.file.size(), c.number)) << c.what;
  // A null buffer is refused even though the size claims 10 bytes.
  EXPECT_FALSE(DInfoAnswerIsFor(nullptr, 10, "0451123456"));
}

// A field counts once its label fits in the line, even if no value follows. The labels have
// different lengths: four characters for "NAM=" and "VOR=", five for "ZUSA=".
TEST(DInfoFields, CutterTellsHowManyFieldsItFound) {
  std::string f[kDInfoFieldCount];
  EXPECT_EQ(10, CutDInfoFields(Entry(kMeier), f));
  EXPECT_EQ("0", f[9]);
  EXPECT_EQ(0, CutDInfoFields("NAM", f));
  // The array still held "Meier" from the first call, so the cutter must clear old values even
  // when it finds no field.
  EXPECT_EQ("", f[0]);
  EXPECT_EQ(1, CutDInfoFields("NAM=", f));  // an empty first field that ends with the line
  EXPECT_EQ(2, CutDInfoFields("NAM=;VOR=", f));
  // The line is 10 characters long and a third value would start at 10 + 5 = 15, past its end.
  // With "ZUSA=" present it starts exactly at the end and counts as empty.
  EXPECT_EQ(2, CutDInfoFields("NAM=;VOR=;", f));  // the third would begin behind the line
  EXPECT_EQ(3, CutDInfoFields("NAM=;VOR=;ZUSA=", f));
}

// The inputs come as name, then first name, while the expected text puts the first name in front.
struct NameCase {
  std::string name, firstName, expected;
};
class TakeOverName : public ::testing::TestWithParam<NameCase> {};
TEST_P(TakeOverName, FollowsTheLengthRule) {
  EXPECT_EQ(GetParam().expected, DInfoTakeOverName(GetParam().name, GetParam().firstName));
}
// The length that decides includes the blank between the names. 13 + 1 + 13 = 27 still joins them
// and is then cut to 20, leaving six letters of the name; 13 + 1 + 14 = 28 drops the first name.
// Without a first name no blank is added, and the cut to 20 applies to a lone name as well.
INSTANTIATE_TEST_SUITE_P(
    Cases, TakeOverName,
    ::testing::Values(NameCase{"Meier", "Hans", "Hans Meier"}, NameCase{"Meier", "", "Meier"},
                      // 27 characters together: kept, then cut to 20
                      NameCase{"Schmidt-Lehmann", "Karl-Otto", "Karl-Otto Schmidt-Le"},
                      NameCase{std::string(13, 'n'), std::string(13, 'v'), std::string(13, 'v') + " nnnnnn"},
                      // 28 characters together: the name alone
                      NameCase{std::string(14, 'n'), std::string(13, 'v'), std::string(14, 'n')},
                      NameCase{std::string(30, 'n'), "Hans", std::string(20, 'n')},
                      NameCase{"Mustermann-Schulze GmbH", "", "Mustermann-Schulze G"},
                      NameCase{"", "", ""}));

// Index 0 means no limit, and index 1 takes its seconds from the tick count. From index 2 on the
// time is the index less one, so 2 gives 1 second and 31 gives 30.
TEST(DInfoDisplayTime, FollowsTheIndex) {
  struct {
    unsigned index;
    int ticks;
    bool limited;
    unsigned seconds;
  } cases[] = {{0, 24, false, 0}, {1, 24, true, 4}, {1, 26, true, 4}, {1, 30, true, 4},
               {1, 1, true, 0},   {2, 24, true, 1}, {5, 24, true, 4}, {31, 24, true, 30}};
  for (const auto& c : cases) {
    // A value that no case expects, so a limited case that failed to write its result would be
    // noticed.
    unsigned seconds = 777;
    EXPECT_EQ(c.limited, DInfoDisplaySeconds(c.index, c.ticks, &seconds)) << c.index << "/" << c.ticks;
    // Without a limit the seconds carry no meaning and are not compared.
    if (c.limited) {
      EXPECT_EQ(c.seconds, seconds) << c.index << "/" << c.ticks;
    }
  }
}

// Two conditions must hold together. The query found an entry, or it has used three repeats and is
// not silent; and at most seven windows are open. A hit is shown even in silent mode, but with
// eight open it is suppressed too.
TEST(DInfoShow, FoundOrAfterTheLastRepeatAndNotTooMany) {
  struct {
    bool found;
    int attempts;
    bool silent;
    int open;
    bool shown;
  } cases[] = {{true, 0, false, 1, true},   {true, 0, true, 1, true},    {false, 0, false, 1, false},
               {false, 2, false, 1, false}, {false, 3, false, 1, true},  {false, 3, true, 1, false},
               {true, 0, false, 7, true},   {true, 0, false, 8, false}, {false, 3, false, 8, false}};
  for (const auto& c : cases)
    EXPECT_EQ(c.shown, DInfoShowResult(c.found, c.attempts, c.silent, c.open))
        << c.found << " " << c.attempts << " " << c.silent << " " << c.open;
}

// Each repeat guesses a switchboard by ending the number in 0. The first only replaces the last
// digit, and later ones drop a digit before doing so: 0301234567, 0301234560, 030123450, 03012340.
// A number already ending in 0 skips the first step and so gets one repeat fewer. Three digits are
// the shortest result, which is why 0451 stops at 040 and 045 has no repeat.
TEST(DInfoRepeat, TriesTheSwitchboardThreeTimes) {
  struct {
    const char* start;
    std::vector<std::string> repeats;
  } cases[] = {{"0301234567", {"0301234560", "030123450", "03012340"}},
               {"0301234560", {"030123450", "03012340"}},
               {"0451", {"0450", "040"}},
               {"0450", {"040"}},
               {"045", {}}};
  for (const auto& c : cases) {
    std::string number = c.start;
    // The function advances both the number and this counter, so they must be kept together from
    // one call to the next.
    int attempts = 0;
    std::vector<std::string> got;
    while (DInfoNextQuery(&number, &attempts)) got.push_back(number);
    EXPECT_EQ(c.repeats, got) << c.start;
  }
  std::string number = "0301234567";
  // With the three repeats used up, the call must refuse and leave the number as it was.
  int attempts = 3;
  EXPECT_FALSE(DInfoNextQuery(&number, &attempts));
  EXPECT_EQ("0301234567", number);
}

// The length limit is 21 digits, and 22 are refused. One foreign character rejects the whole text
// instead of being skipped: a semicolon, which separates fields in the answer lines, a blank, or a
// placeholder such as "<unknown>".
TEST(DInfoQuery, OnlyPlainNumbersAreAsked) {
  EXPECT_TRUE(DInfoQueryNumber("0451123"));
  EXPECT_TRUE(DInfoQueryNumber("123456789012345678901"));
  EXPECT_FALSE(DInfoQueryNumber("1234567890123456789012"));
  EXPECT_FALSE(DInfoQueryNumber(""));
  EXPECT_FALSE(DInfoQueryNumber(nullptr));
  EXPECT_FALSE(DInfoQueryNumber("0451;R;0"));
  EXPECT_FALSE(DInfoQueryNumber("<unknown>"));
  EXPECT_FALSE(DInfoQueryNumber("0451 123"));
}

// A small file system for the CD check: path -> first line (reads obey the maximum).
std::map<std::string, std::string> g_files;
// The read limits in call order; the CD check reads dinfo.ini first and dinfo.inf second.
std::vector<std::size_t> g_maxima;
bool FakeFirstLine(const std::string& path, std::size_t maxChars, std::string* line) {
  // Noted before the look-up, so that a read of a missing file is counted as well.
  g_maxima.push_back(maxChars);
  auto it = g_files.find(path);
  // A missing file and an empty first line fail alike, and the output stays as it was.
  if (it == g_files.end() || it->second.empty()) return false;
  *line = it->second.substr(0, maxChars);
  return true;
}

// The directory of the program path leads to dinfo.ini, whose first two characters name the drive,
// and dinfo.inf in that drive's root must carry the mark. "D:\DINFO\DATEN" therefore leads to
// "D:\dinfo.inf". The mark may stand anywhere in the part that is read: 80 blanks in front push it
// out of reach. A program path without a directory ends the search even though a dinfo.ini exists,
// and so do bytes that form no drive.
TEST(DInfoCd, FollowsDInfoIniToTheVersionMark) {
  struct {
    const char* name;
    std::string program;
    std::map<std::string, std::string> files;
    bool present;
    // Empty when no drive was found; otherwise the path that was tried, even if that file is
    // missing or has the wrong mark.
    std::string inf;
  } cases[] = {
      {"CdWithMark", "C:\\DINFO\\DInfoWin.exe", {{"C:\\DINFO\\dinfo.ini", "D:\\DINFO\\DATEN"}, {"D:\\dinfo.inf", "DInfo/3.0 Deutschland"}}, true, "D:\\dinfo.inf"},
      {"DriveWithoutBackslash", "C:\\DINFO\\DInfo95.exe", {{"C:\\DINFO\\dinfo.ini", "E:"}, {"E:\\dinfo.inf", "x DInfo/3.1"}}, true, "E:\\dinfo.inf"},
      {"NoIni", "C:\\DINFO\\DInfoWin.exe", {{"D:\\dinfo.inf", "DInfo/3.0"}}, false, ""},
      {"EmptyIni", "C:\\DINFO\\DInfoWin.exe", {{"C:\\DINFO\\dinfo.ini", ""}, {"\\dinfo.inf", "DInfo/3.0"}}, false, ""},
      {"NoCd", "C:\\DINFO\\DInfoWin.exe", {{"C:\\DINFO\\dinfo.ini", "D:\\"}}, false, "D:\\dinfo.inf"},
      {"OtherVersion", "C:\\DINFO\\DInfoWin.exe", {{"C:\\DINFO\\dinfo.ini", "D:\\"}, {"D:\\dinfo.inf", "DInfo/2.5"}}, false, "D:\\dinfo.inf"},
      {"MarkBeyondTheLine", "C:\\DINFO\\DInfoWin.exe", {{"C:\\DINFO\\dinfo.ini", "D:\\"}, {"D:\\dinfo.inf", std::string(80, ' ') + "DInfo/3.0"}}, false, "D:\\dinfo.inf"},
      {"PathWithoutDirectory", "DInfoWin.exe", {{"dinfo.ini", "D:\\"}, {"D:\\dinfo.inf", "DInfo/3.0"}}, false, ""},
      {"EmptyPath", "", {{"dinfo.ini", "D:\\"}, {"D:\\dinfo.inf", "DInfo/3.0"}}, false, ""},
      {"NotText", "C:\\DINFO\\DInfoWin.exe", {{"C:\\DINFO\\dinfo.ini", std::string("\x01\xff\0D:\\", 6)}, {"\x01\xff\\dinfo.inf", "DInfo/3.0"}}, false, ""},
  };
  for (const auto& c : cases) {
    // Both globals are set anew for each case, or files and limits of the previous one would leak
    // into it.
    g_files = c.files;
    g_maxima.clear();
    // The marker text must be gone afterwards, which shows that the path is written on failure
    // too.
    std::string inf = "untouched";
    EXPECT_EQ(c.present, DInfoCdPresent(c.program, &FakeFirstLine, &inf)) << c.name;
    EXPECT_EQ(c.inf, inf) << c.name;
    // Cases that stop early make fewer reads, so each limit is checked only if its read took
    // place.
    if (!g_maxima.empty()) {
      EXPECT_EQ(100u, g_maxima[0]) << c.name;
    }
    if (g_maxima.size() > 1) {
      EXPECT_EQ(80u, g_maxima[1]) << c.name;
    }
  }
}

// The entries follow the same index rule as the display time: index 2 is one second, and the last
// index gives 30. Numbers are padded to four places so that the list lines up, and one second
// takes the singular.
TEST(DInfoSettingsTexts, ListAndStatus) {
  EXPECT_EQ(" keine Zeitbegrenzung", DInfoShowTimeEntry(0));
  EXPECT_EQ(" solange wie Anruf-Animation", DInfoShowTimeEntry(1));
  EXPECT_EQ("   1 Sekunde anzeigen", DInfoShowTimeEntry(2));
  EXPECT_EQ("   2 Sekunden anzeigen", DInfoShowTimeEntry(3));
  EXPECT_EQ("  30 Sekunden anzeigen", DInfoShowTimeEntry(kDInfoShowTimeEntries - 1));
  EXPECT_EQ("D-Info l\xE4uft, CD ist eingelegt", DInfoStatusText(true, true));
  EXPECT_EQ("D-Info ist nicht aktiv, CD ist nicht verf\xFC" "gbar", DInfoStatusText(false, false));
}

}  // namespace
