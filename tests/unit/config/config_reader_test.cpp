// The reader of Klingo.dat, record by record, on text in memory.
#include <gtest/gtest.h>

#include <string>

#include "config/MonitorConfig.h"
#include "config_fixture.h"

namespace {

// Tests that load a second text build a fresh MonitorConfig, because values left in cfg by the
// first Read would hide whether a field kept its start value.
class ConfigReader : public ConfigTest {
 protected:
  // Runs both steps of a load. Tests with their own MonitorConfig call ReadText directly and add
  // FinishLoad only where they check icon positions.
  void Read(const std::string& text) {
    cfg.ReadText(text.data(), text.size());
    cfg.FinishLoad();
  }
  MonitorConfig cfg;
};

TEST_F(ConfigReader, DefaultsOfAFirstStart) {
  // Empty text leaves every field at its start value. Other tests rely on these when a short
  // record must leave a field alone, for example 9 for ZeroPadFrom or 0x3FF (1023) for
  // WatchedDigits.
  Read("");
  EXPECT_EQ(1, cfg.ShowCalledNumber);
  EXPECT_EQ(1, cfg.SaveAllCalls);
  EXPECT_EQ(0x3FF, cfg.WatchedDigits);
  EXPECT_STREQ("Klingo", cfg.DdeServiceName);
  EXPECT_STREQ("Rufnummer", cfg.DdeTopicName);
  EXPECT_EQ(-1, cfg.IconPos.x);
  EXPECT_EQ(-1, cfg.IconPos.y);
  EXPECT_EQ(9, cfg.ZeroPadFrom);
  EXPECT_EQ(0xA2, cfg.ServiceMask);
  EXPECT_EQ(kNotChosen, cfg.Language);
  EXPECT_EQ(kNotChosen, cfg.PreferCapi20);
  EXPECT_EQ(3u, cfg.DInfoStartMode);
  EXPECT_EQ(kDefaultListColor, cfg.ListColors[3]);
  EXPECT_EQ(1, cfg.DInfoCdMessage);
  EXPECT_EQ(0, cfg.ListFont.Height);
  EXPECT_EQ(0u, cfg.Directory.GetCount());
  EXPECT_EQ(0u, cfg.OwnNumbers.GetCount());
  EXPECT_EQ(0, cfg.Changed);
  EXPECT_TRUE(boxes.empty());
}

TEST_F(ConfigReader, HashLineWithAllAndWithSomeValues) {
  // After '#' come x, y, the window state, ShowCalledNumber, SaveAllCalls, WatchedDigits and
  // AlwaysOnTop, so 7 lands in WatchedDigits.
  Read("# 0 0 -1 0 0 7 0\r\n");
  EXPECT_EQ(0, cfg.ShowCalledNumber);
  EXPECT_EQ(0, cfg.SaveAllCalls);
  EXPECT_EQ(7, cfg.WatchedDigits);
  EXPECT_EQ(0, cfg.AlwaysOnTop);
  EXPECT_EQ(0, cfg.WindowPos.x);

  MonitorConfig part;
  const std::string text = "# 1 2 -1 0\r\n";
  part.ReadText(text.data(), text.size());
  // The fourth value ends at the line end instead of a blank and is still taken.
  EXPECT_EQ(0, part.ShowCalledNumber);
  EXPECT_EQ(1, part.SaveAllCalls);  // no further blank: the rest keeps its defaults
  EXPECT_EQ(0x3FF, part.WatchedDigits);
}

TEST_F(ConfigReader, LegacyWindowPositionAndIconClamp) {
  // SetUp leaves the width at 0, for which the ScreenSize fake returns false, so the size has to
  // be set before the load for the clamp to have limits.
  SetScreen(1024, 768);
  // State 0 sends 100/200 to the window position and leaves the icon position at -1.
  Read("# 100 200 0 1 1 1023 1\r\n");
  EXPECT_EQ(100, cfg.WindowPos.x);
  EXPECT_EQ(200, cfg.WindowPos.y);
  EXPECT_EQ(-1, cfg.IconPos.x);

  MonitorConfig icon;
  std::string text = "# 5000 -7 1 1 1 1023 1\r\n";
  icon.ReadText(text.data(), text.size());
  icon.FinishLoad();
  // The limits are 1024 - 32 = 992 and 768 - 32 = 736. The y of -7 also ends at 736, so a value
  // below 0 goes to the far edge and not to 0.
  EXPECT_EQ(992, icon.IconPos.x);  // legacy state 1 goes to the icon position, then clamped
  EXPECT_EQ(736, icon.IconPos.y);

  // A stored position wins over the legacy one; the window position is never clamped.
  MonitorConfig stored;
  // $3 holds icon x, icon y, window x and window y. The legacy 10/10 would fit the screen, so
  // 992/736 can only come from the clamped 5000/5000 of $3.
  text = "# 10 10 1 1 1 1023 1\r\n$3 5000 5000 -3000 9000\r\n";
  stored.ReadText(text.data(), text.size());
  stored.FinishLoad();
  EXPECT_EQ(992, stored.IconPos.x);
  EXPECT_EQ(736, stored.IconPos.y);
  EXPECT_EQ(-3000, stored.WindowPos.x);
  EXPECT_EQ(9000, stored.WindowPos.y);
}

TEST_F(ConfigReader, IconPositionOnScreenAndNoneStoredStay) {
  SetScreen(1024, 768);
  // The pair -1/-1 is the mark for no position and is exempt from the clamp that moves other
  // negative values such as -7.
  Read("$3 -1 -1 4 5\r\n");
  EXPECT_EQ(-1, cfg.IconPos.x);  // none stored: not clamped
  EXPECT_EQ(-1, cfg.IconPos.y);
  MonitorConfig on;
  // Both ends of the allowed range are themselves allowed: 992 is the largest x on a 1024 screen
  // and 0 the smallest y.
  const std::string text = "$3 992 0 0 0\r\n";
  on.ReadText(text.data(), text.size());
  on.FinishLoad();
  EXPECT_EQ(992, on.IconPos.x);
  EXPECT_EQ(0, on.IconPos.y);
}

TEST_F(ConfigReader, TextAndNumberRecords) {
  // $0 and $1 take the text after the blank, while $T, $S and $V split it at the bars and $U drops
  // what follows the first bar. The "$R" inside $S is plain text, since a record letter counts
  // only at the start of a line.
  Read("$0 KlingoX\r\n$1 Topic\r\n$7 -1\r\n$8 3\r\n$9 4294967295\r\n$H 2\r\n$N 1\r\n"
       "$O 0\r\n$U spare|cut\r\n$T C:\\recv|0815|-2\r\n$S srv|top|fmt $R|item\r\n"
       "$V 255|65280|4294967295\r\n");
  EXPECT_STREQ("KlingoX", cfg.DdeServiceName);
  EXPECT_STREQ("Topic", cfg.DdeTopicName);
  // A negative number is a valid value here and replaces the default 9.
  EXPECT_EQ(-1, cfg.ZeroPadFrom);
  EXPECT_EQ(3, cfg.RejectCause);
  EXPECT_EQ(0xFFFF, cfg.ServiceMask);  // a 16-bit mask keeps the low bits
  EXPECT_EQ(2u, cfg.MainWindowSize);
  EXPECT_EQ(1u, cfg.Language);
  EXPECT_EQ(0u, cfg.DInfoStartMode);
  EXPECT_STREQ("spare", cfg.SpareText);
  EXPECT_STREQ("C:\\recv", cfg.DataReceiveDirectory);
  EXPECT_STREQ("0815", cfg.DataReceiveNumber);
  EXPECT_EQ(-2, cfg.DataReceiveFlag);
  EXPECT_STREQ("srv", cfg.DdeClientServer);
  EXPECT_STREQ("top", cfg.DdeClientTopic);
  EXPECT_STREQ("fmt $R", cfg.DdeClientFormat);
  EXPECT_STREQ("item", cfg.DdeClientItem);
  EXPECT_EQ(255u, cfg.ListColors[0]);
  EXPECT_EQ(65280u, cfg.ListColors[1]);
  // Colours keep all 32 bits, whereas the same number in $9 is cut to 0xFFFF.
  EXPECT_EQ(0xFFFFFFFFu, cfg.ListColors[2]);
  EXPECT_EQ(kDefaultListColor, cfg.ListColors[3]);  // missing field keeps its value
}

TEST_F(ConfigReader, DInfoRecordInBothForms) {
  // Without bars the whole text is the path and both numbers are 0; the longer form puts show time
  // and query mode before the path.
  Read("$P C:\\DINFO\r\n");
  EXPECT_STREQ("C:\\DINFO", cfg.DInfoPath);
  EXPECT_EQ(0u, cfg.DInfoShowTime);
  EXPECT_EQ(0u, cfg.DInfoQueryMode);

  MonitorConfig full;
  const std::string text = "$P 5|1|C:\\DINFO\r\n";
  full.ReadText(text.data(), text.size());
  EXPECT_EQ(5u, full.DInfoShowTime);
  EXPECT_EQ(1u, full.DInfoQueryMode);
  EXPECT_STREQ("C:\\DINFO", full.DInfoPath);
}

TEST_F(ConfigReader, FontRecord) {
  // Thirteen numbers and then the face name, which runs to the line end and so may contain blanks.
  // Height is written unsigned: 4294967283 is 2^32 - 13 and reads back as -13. CharSet is the
  // ninth number, and 300 - 256 leaves 44.
  Read("$Q 4294967283 0 0 0 700 1 0 0 300 3 2 1 49 Courier New\r\n");
  EXPECT_EQ(-13, cfg.ListFont.Height);
  EXPECT_EQ(700, cfg.ListFont.Weight);
  EXPECT_EQ(1, cfg.ListFont.Italic);
  EXPECT_EQ(44, cfg.ListFont.CharSet);  // the low 8 bits of 300
  EXPECT_EQ(49, cfg.ListFont.PitchAndFamily);
  EXPECT_STREQ("Courier New", cfg.ListFont.FaceName);

  MonitorConfig partial;
  // A record that stops after height and width is accepted; the other numbers stay 0 and the face
  // name stays empty.
  const std::string text = "$Q 12 6\r\n";
  partial.ReadText(text.data(), text.size());
  EXPECT_EQ(12, partial.ListFont.Height);
  EXPECT_EQ(6, partial.ListFont.Width);
  EXPECT_EQ(0, partial.ListFont.Weight);
  EXPECT_STREQ("", partial.ListFont.FaceName);
}

TEST_F(ConfigReader, DoubleClickRecord) {
  // The fields are action, program, COM string and COM port. The program keeps its blank and its
  // "$R" unchanged, as nothing is substituted while reading.
  Read("$R 1|notepad $R|ATD|2\r\n");
  EXPECT_EQ(1u, cfg.DoubleClickAction);
  EXPECT_STREQ("notepad $R", cfg.DoubleClickProgram);
  EXPECT_STREQ("ATD", cfg.DoubleClickComString);
  EXPECT_EQ(2u, cfg.DoubleClickComPort);

  MonitorConfig shortForm;
  // Fields missing at the end stay empty or 0.
  const std::string text = "$R 3|prog\r\n";
  shortForm.ReadText(text.data(), text.size());
  EXPECT_EQ(3u, shortForm.DoubleClickAction);
  EXPECT_STREQ("prog", shortForm.DoubleClickProgram);
  EXPECT_STREQ("", shortForm.DoubleClickComString);
  EXPECT_EQ(0u, shortForm.DoubleClickComPort);
}

TEST_F(ConfigReader, SwitchWordSetsAndClearsEveryBit) {
  // The word writes cleared bits as well as set ones: DInfoCdMessage starts at 1 and must become
  // 0.
  Read("$X 0\r\n");
  for (std::int32_t v : {cfg.DInfoCdMessage, cfg.RejectWithF12, cfg.AutoColumnAlign,
                         cfg.ConfirmReject, cfg.CapiPolling, cfg.ServiceInList,
                         cfg.InitAfterEveryCall, cfg.DdeWithName, cfg.DdeAllCalledNumbers,
                         cfg.DoubleClickConfirm, cfg.DInfoSilentNotFound, cfg.ServiceAsText}) {
    EXPECT_EQ(0, v);
  }
  // Checked apart from the loop because it is compared as unsigned, and a braced list in a
  // range-for needs one element type.
  EXPECT_EQ(0u, cfg.PreferCapi20);

  MonitorConfig all;
  // 8191 is 2^13 - 1, thirteen set bits: one for each of the twelve switches in the loop and one
  // for PreferCapi20. A new switch in the word needs a larger number here.
  const std::string text = "$X 8191\r\n";
  all.ReadText(text.data(), text.size());
  for (std::int32_t v : {all.DInfoCdMessage, all.RejectWithF12, all.AutoColumnAlign,
                         all.ConfirmReject, all.CapiPolling, all.ServiceInList,
                         all.InitAfterEveryCall, all.DdeWithName, all.DdeAllCalledNumbers,
                         all.DoubleClickConfirm, all.DInfoSilentNotFound, all.ServiceAsText}) {
    EXPECT_EQ(1, v);
  }
  EXPECT_EQ(1u, all.PreferCapi20);
}

TEST_F(ConfigReader, SingleValueSwitchRecords) {
  Read("$2 1\r\n$4 1\r\n$5 1\r\n$6 5\r\n$I 0\r\n$J 0\r\n$K 0\r\n$L 0\r\n$M 0\r\n");
  EXPECT_EQ(1, cfg.DdeAllCalledNumbers);
  EXPECT_EQ(1, cfg.DdeWithName);
  EXPECT_EQ(1, cfg.InitAfterEveryCall);
  // The number is stored as it stands, 5 and not 1, unlike the switch word, which yields only 0 or
  // 1.
  EXPECT_EQ(5, cfg.ServiceInList);
  EXPECT_EQ(0, cfg.CapiPolling);
  EXPECT_EQ(0, cfg.ConfirmReject);
  EXPECT_EQ(0, cfg.AutoColumnAlign);
  EXPECT_EQ(0u, cfg.PreferCapi20);
  EXPECT_EQ(0, cfg.RejectWithF12);
}

TEST_F(ConfigReader, IgnoresUnknownAndShortRecords) {
  // Each line fails in its own way: an unknown letter, no value after $7, no blank after "@5", no
  // bar, a '$' line with a bar but no record, and $3 with a blank but no numbers. None of them
  // stops the reading or changes a value.
  Read("$Z 5\r\n$7\r\n@5\r\nno bar here\r\n$|\r\n$3 \r\n");
  EXPECT_EQ(9, cfg.ZeroPadFrom);
  EXPECT_EQ(0u, cfg.OwnNumbers.GetCount());
  EXPECT_EQ(0u, cfg.Directory.GetCount());  // not even "$|" becomes an entry
  EXPECT_EQ(-1, cfg.IconPos.x);
}

TEST_F(ConfigReader, OwnNumberLines) {
  // The fields are number, short name, Dienst, Abweisen, Zeitraum, Von and Bis. Four of the seven
  // lines count; the empty number, the "@x" line and the number without a name are skipped. "@5
  // Fax alt" is the older form, a digit directly after '@' and then the name.
  Read("@ 4711|Büro|1|1|2|8:00|17:30\r\n"
       "@5 Fax alt\r\n"
       "@ 12|Lang|0|0|0|22:00|123456\r\n"
       "@ |empty number|0|0|0|0:00|0:00\r\n"
       "@x no digit\r\n"
       "@ 99\r\n"
       "@ 0123456789012345678901234|abcdefghijklmnopqrstuvwxyz|7\r\n");
  ASSERT_EQ(4u, cfg.OwnNumbers.GetCount());
  const MSNzuKurzBez& a = cfg.OwnNumbers.Item(0);
  EXPECT_STREQ("4711", a.MSN);
  EXPECT_STREQ("Büro", a.KurzBez);
  EXPECT_EQ(1, a.Dienst);
  EXPECT_EQ(1, a.Abweisen);
  EXPECT_EQ(2, a.Zeitraum);
  EXPECT_STREQ("8:00", a.Von);
  EXPECT_STREQ("17:30", a.Bis);
  const MSNzuKurzBez& b = cfg.OwnNumbers.Item(1);  // the previous version's form
  EXPECT_STREQ("5", b.MSN);
  EXPECT_STREQ("Fax alt", b.KurzBez);
  EXPECT_STREQ("0:00", b.Von);
  EXPECT_STREQ("0:00", b.Bis);
  const MSNzuKurzBez& c = cfg.OwnNumbers.Item(2);
  EXPECT_STREQ("22:00", c.Von);
  EXPECT_STREQ("0:00", c.Bis);  // a "to" of 6 characters or more is not taken
  const MSNzuKurzBez& d = cfg.OwnNumbers.Item(3);  // cut at the fields
  // The 25 characters of the number are cut to 21 and the 26 of the name to 23, ending at 'w'. The
  // rest is dropped up to the bar, so the 7 after it still reaches Dienst.
  EXPECT_STREQ("012345678901234567890", d.MSN);
  EXPECT_STREQ("abcdefghijklmnopqrstuvw", d.KurzBez);
  EXPECT_EQ(7, d.Dienst);
}

TEST_F(ConfigReader, DirectoryLines) {
  // The entries keep the order of the file, which the indexes below depend on. An empty number is
  // accepted here, unlike in an own-number line.
  Read("0451*|Kiel|0|0|-1\r\n"
       "0451123|Meier|7|1|2\r\n"
       "040|Hamburg|1\r\n"
       "0123456789012345678901234|abcdefghijklmnopqrstuvwxyz0123|0|0|0\r\n"
       "|leer|0|0|-1\r\n");
  ASSERT_EQ(5u, cfg.Directory.GetCount());
  const AnruferNamen& b = cfg.Directory.GetAt(1);
  EXPECT_STREQ("0451123", b.RufNrMuster);
  EXPECT_STREQ("Meier", b.Name);
  EXPECT_EQ(7, b.Dienst);
  EXPECT_EQ(1, b.Abweisen);  // the reject flag stands before the additional service
  EXPECT_EQ(2, b.ZusatzDienst);
  const AnruferNamen& c = cfg.Directory.GetAt(2);
  EXPECT_EQ(1, c.Dienst);
  EXPECT_EQ(0, c.Abweisen);
  EXPECT_EQ(-1, c.ZusatzDienst);  // missing numbers keep their start values
  const AnruferNamen& d = cfg.Directory.GetAt(3);
  EXPECT_STREQ("012345678901234567890", d.RufNrMuster);   // 21 characters
  // The name in the file has 30 characters, so "0123" is lost.
  EXPECT_STREQ("abcdefghijklmnopqrstuvwxyz", d.Name);     // 26 characters from the file
  EXPECT_STREQ("", cfg.Directory.GetAt(4).RufNrMuster);
  // "040|Hamburg|1" has just one number, yet that is enough for a line not to count as the
  // previous form.
  EXPECT_FALSE(cfg.PreviousForm);
  // The number looked up has no leading 0, but the stored "0451*" matches it: the 0 is left out of
  // account and '*' covers the "999".
  EXPECT_STREQ("Kiel", FindCaller(cfg.Directory, "451999", 1, 0)->Name);
}

TEST_F(ConfigReader, PreviousFormDirectoryLine) {
  MonitorConfig prev;
  // Only number and name, with no third field: this sets PreviousForm, and the three numbers keep
  // their start values 0, -1 and 0.
  const std::string text = "0451123|Meier\r\n";
  prev.ReadText(text.data(), text.size());
  ASSERT_EQ(1u, prev.Directory.GetCount());
  const AnruferNamen& e = prev.Directory.GetAt(0);
  EXPECT_STREQ("Meier", e.Name);
  EXPECT_EQ(0, e.Dienst);
  EXPECT_EQ(-1, e.ZusatzDienst);
  EXPECT_EQ(0, e.Abweisen);
  EXPECT_TRUE(prev.PreviousForm);
}

struct SplitCase {
  // Becomes part of the test name, so it has to be unique and may hold only letters, digits and
  // underscores.
  const char* name;
  std::string text;
  unsigned entries;  // directory entries read
};

// Lets GoogleTest print the case name in its messages instead of the raw bytes of the struct.
std::ostream& operator<<(std::ostream& os, const SplitCase& c) { return os << c.name; }

// Not derived from ConfigTest, so neither the scratch directory nor the fake desktop is set up;
// the test calls ReadText alone.
class LineSplitting : public testing::TestWithParam<SplitCase> {};

TEST_P(LineSplitting, ReadsTheExpectedLines) {
  MonitorConfig cfg;
  cfg.ReadText(GetParam().text.data(), GetParam().text.size());
  // Directory entries stand in for lines: a line that was read whole and has its bars adds one
  // entry.
  EXPECT_EQ(GetParam().entries, cfg.Directory.GetCount());
}

// CR LF has to count as one line end; taken as two, it would make an empty line and stop the
// reading after the first entry. In "overlong_line" the dropped rest still contains bars and would
// add a third entry if it were read as a line. "overlong_exactly_512" is 510 + 2 characters, one
// over the limit; it has no bar and adds nothing, so the 1 shows that the line after it is still
// read.
const SplitCase kSplits[] = {
    {"crlf", "1|a|0|0|0\r\n2|b|0|0|0\r\n", 2},
    {"lf_only", "1|a|0|0|0\n2|b|0|0|0\n", 2},
    {"no_final_line_end", "1|a|0|0|0\r\n2|b|0|0|0", 2},
    {"empty_line_ends_reading", "1|a|0|0|0\r\n\r\n2|b|0|0|0\r\n", 1},
    {"lf_lf_ends_reading", "1|a|0|0|0\n\n2|b|0|0|0\n", 1},
    // A CR takes the byte after it along, whatever it is.
    {"cr_takes_next_byte", "1|a|0|0|0\rX2|b|0|0|0\r\n", 2},
    {"cr_alone_at_end", "1|a|0|0|0\r", 1},
    // The rest of a line beyond 511 characters is dropped, it is no line of its own.
    {"overlong_line", "1|" + std::string(600, 'n') + "|x|0|0\r\n2|b|0|0|0\r\n", 2},
    {"overlong_exactly_512", std::string(510, '#') + "xy\r\n2|b|0|0|0\r\n", 1},
};
INSTANTIATE_TEST_SUITE_P(Lines, LineSplitting, testing::ValuesIn(kSplits),
                         [](const testing::TestParamInfo<SplitCase>& i) { return i.param.name; });

}  // namespace
