// Klingo.dat on disk: the writer's lines, the round trip, the migration of the previous
// version, the save error and the crash-safe replace.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/SmallFile.h"
#include "common/CallerEntries.h"
#include "config/MonitorConfig.h"
#include "config_fixture.h"

namespace {

using ConfigFile = ConfigTest;

// Checks how MonitorConfig gets its settings to and from Klingo.dat. A test fills the fields or
// lays a file in the fixture's directory, then saves or loads and compares the text, the fields
// read back and the message boxes collected in boxes. SaveConfig writes only while Changed is set,
// builds the new file beside the old one under the name .new and then replaces it. The later tests
// make each of these steps fail and expect the user's file to survive. WriteText, ReadText and
// FinishLoad cover the same format without a disk.
const char kDefaultFile[] =
    "# 0 0 -1 1 1 1023 1\r\n"
    "$0 Klingo\r\n"
    "$1 Rufnummer\r\n"
    "$3 -1 -1 0 0\r\n"
    "$7 9\r\n"
    "$8 0\r\n"
    "$9 162\r\n"
    "$H 0\r\n"
    "$N 4711\r\n"
    "$O 3\r\n"
    "$P 0|0|\r\n"
    "$R 0|||0\r\n"
    "$S |||\r\n"
    "$T ||0\r\n"
    "$U \r\n"
    "$V 2147483648|2147483648|2147483648|2147483648\r\n"
    "$X 63\r\n";

using testentries::Entry;

TEST_F(ConfigFile, MissingFileGivesDefaultsAndSavingWritesEveryLine) {
  // Loading happens in the constructor. A missing file is a normal first start, so no message box
  // appears.
  MonitorConfig cfg(Dir());
  EXPECT_EQ(DatPath(), cfg.Path);
  EXPECT_EQ(kNotChosen, cfg.Language);
  EXPECT_STREQ("Klingo", cfg.DdeServiceName);
  EXPECT_TRUE(boxes.empty());

  EXPECT_TRUE(cfg.SaveConfig());  // nothing changed: no file
  EXPECT_FALSE(FileExists(DatPath()));

  cfg.Changed = 1;
  EXPECT_TRUE(cfg.SaveConfig());
  // The save clears the flag, so a second call without a new change would write nothing.
  EXPECT_EQ(0, cfg.Changed);
  // Compared byte for byte, including the CR LF line ends and the order of the records.
  EXPECT_EQ(kDefaultFile, ReadFile(DatPath()));
  // The temporary name must be gone once the replace has succeeded.
  EXPECT_FALSE(FileExists(DatPath() + ".new"));
}

TEST_F(ConfigFile, WriterOrderAndFormsOfEveryRecord) {
  MonitorConfig cfg;
  // Written as an unsigned number: -13 becomes 4294967283, that is 2^32 - 13.
  cfg.ListFont.Height = -13;
  cfg.ListFont.Weight = 700;
  cfg.ListFont.CharSet = 255;
  std::strcpy(cfg.ListFont.FaceName, "Arial");
  cfg.WatchedDigits = 0x21;
  cfg.ServiceAsText = 7;  // any non-zero switch is stored as its bit
  // The defaults give 63 (0x3F) on the $X line. Clearing this switch removes 0x04 and
  // ServiceAsText adds 0x1000, which makes 0x103B.
  cfg.PreferCapi20 = 0;
  MSNzuKurzBez own{};
  std::strcpy(own.MSN, "5");
  std::strcpy(own.KurzBez, "Fax");
  own.Dienst = 2;
  std::strcpy(own.Von, "22:00");
  std::strcpy(own.Bis, "6:00");
  cfg.OwnNumbers.Add(own);
  // An own number without an MSN is left out of the file.
  MSNzuKurzBez noNumber{};
  std::strcpy(noNumber.KurzBez, "dropped");
  cfg.OwnNumbers.Add(noNumber);
  cfg.Directory.Add(Entry("0451*", "Kiel", 0, -1, 0));
  // A name that begins with <Anruf is a placeholder for an unknown caller and is not stored.
  cfg.Directory.Add(Entry("0172", "<Anrufer unbekannt>", 0, 0, 0));
  // Entry takes the service, the extra service and then the reject flag, but the line stores the
  // reject flag before the extra service: 1, 2, 1 becomes 1|1|2.
  cfg.Directory.Add(Entry("0190*", "Werbung", 1, 2, 1));

  const std::string text = cfg.WriteText();
  EXPECT_NE(std::string::npos, text.find("# 0 0 -1 1 1 33 1\r\n$0 Klingo\r\n"));
  EXPECT_NE(std::string::npos,
            text.find("$P 0|0|\r\n$Q 4294967283 0 0 0 700 0 0 0 255 0 0 0 0 Arial\r\n$R "));
  EXPECT_NE(std::string::npos, text.find("$X 4155\r\n"));  // 0x103B
  // Compares everything from $X to the end, so an extra line for one of the dropped entries would
  // show up.
  const std::string tail = text.substr(text.find("$X"));
  EXPECT_EQ("$X 4155\r\n"
            "@ 5|Fax|2|0|0|22:00|6:00\r\n"
            "0451*|Kiel|0|0|-1\r\n"
            "0190*|Werbung|1|1|2\r\n",
            tail);
}

TEST_F(ConfigFile, RoundTripKeepsEverySetting) {
  SetScreen(1600, 1200);
  {
    MonitorConfig cfg(Dir());
    cfg.ShowCalledNumber = 0;
    cfg.SaveAllCalls = 0;
    cfg.WatchedDigits = 0x3F0;
    cfg.AlwaysOnTop = 0;
    std::strcpy(cfg.DdeServiceName, "Svc");
    std::strcpy(cfg.DdeTopicName, "Top");
    cfg.IconPos = {100, 200};
    cfg.WindowPos = {-5, 7};
    cfg.ZeroPadFrom = -1;
    cfg.RejectCause = 3;
    cfg.ServiceMask = 0x82;
    cfg.MainWindowSize = 2;
    cfg.Language = 1;
    cfg.DInfoStartMode = 1;
    cfg.DInfoShowTime = 5;
    cfg.DInfoQueryMode = 1;
    std::strcpy(cfg.DInfoPath, "C:\\DINFO");
    cfg.ListFont = ListFontDesc{-13, 0, 10, 20, 400, 1, 1, 1, 2, 3, 4, 5, 6, "Courier New"};
    cfg.DoubleClickAction = 3;
    std::strcpy(cfg.DoubleClickProgram, "prog.exe $R");
    std::strcpy(cfg.DoubleClickComString, "ATD$R");
    // The largest 32-bit value has to survive the trip through decimal text.
    cfg.DoubleClickComPort = 0xFFFFFFFFu;  // no port chosen in the dialog
    std::strcpy(cfg.DdeClientServer, "Server");
    std::strcpy(cfg.DdeClientTopic, "Topic");
    std::strcpy(cfg.DdeClientFormat, "$R $N");
    std::strcpy(cfg.DdeClientItem, "Item");
    std::strcpy(cfg.DataReceiveDirectory, "C:\\in");
    std::strcpy(cfg.DataReceiveNumber, "12");
    cfg.DataReceiveFlag = -4;
    std::strcpy(cfg.SpareText, "spare");
    cfg.ListColors[0] = 0x0000FF;
    cfg.ListColors[3] = 0;
    cfg.DInfoCdMessage = 0;
    cfg.RejectWithF12 = 0;
    // Neither 0 nor 1 on purpose: the file has a single bit for it, so it reads back as 1, like
    // InitAfterEveryCall below.
    cfg.PreferCapi20 = 4711;
    cfg.InitAfterEveryCall = 2;
    cfg.DoubleClickConfirm = 1;
    cfg.DInfoSilentNotFound = 1;
    MSNzuKurzBez own{};
    std::strcpy(own.MSN, "4711");
    std::strcpy(own.KurzBez, "Büro");
    own.Abweisen = 1;
    own.Zeitraum = 3;
    std::strcpy(own.Von, "8:15");
    std::strcpy(own.Bis, "18:00");
    cfg.OwnNumbers.Add(own);
    cfg.Directory.Add(Entry("0451*", "Kiel", 7, -1, 1));
    // Left out of the file because of its name; the pattern in angle brackets plays no part in the
    // name check.
    cfg.Directory.Add(Entry("<Test0123>", "<Anruf>", 0, 0, 0));
    cfg.Directory.Add(Entry("04", "Müller", 1, 1, 0));
    cfg.Changed = 1;
    ASSERT_TRUE(cfg.SaveConfig());
  }
  // Reads the file into a new object, so each value below comes from the disk or from a default.
  MonitorConfig back(Dir());
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(0, back.ShowCalledNumber);
  EXPECT_EQ(0, back.SaveAllCalls);
  EXPECT_EQ(0x3F0, back.WatchedDigits);
  EXPECT_EQ(0, back.AlwaysOnTop);
  EXPECT_STREQ("Svc", back.DdeServiceName);
  EXPECT_STREQ("Top", back.DdeTopicName);
  EXPECT_EQ(100, back.IconPos.x);
  EXPECT_EQ(200, back.IconPos.y);
  EXPECT_EQ(-5, back.WindowPos.x);
  EXPECT_EQ(7, back.WindowPos.y);
  EXPECT_EQ(-1, back.ZeroPadFrom);
  EXPECT_EQ(3, back.RejectCause);
  EXPECT_EQ(0x82, back.ServiceMask);
  EXPECT_EQ(2u, back.MainWindowSize);
  EXPECT_EQ(1u, back.Language);
  EXPECT_EQ(1u, back.DInfoStartMode);
  EXPECT_EQ(5u, back.DInfoShowTime);
  EXPECT_EQ(1u, back.DInfoQueryMode);
  EXPECT_STREQ("C:\\DINFO", back.DInfoPath);
  // Compares the whole structure, including the bytes of FaceName after the terminator, so the
  // reader has to leave those zero. The cast lets the address of the temporary be taken, and it
  // lives until the call ends.
  EXPECT_EQ(0, std::memcmp(&back.ListFont,
                           &static_cast<const ListFontDesc&>(ListFontDesc{
                               -13, 0, 10, 20, 400, 1, 1, 1, 2, 3, 4, 5, 6, "Courier New"}),
                           sizeof(ListFontDesc)));
  EXPECT_EQ(3u, back.DoubleClickAction);
  EXPECT_STREQ("prog.exe $R", back.DoubleClickProgram);
  EXPECT_STREQ("ATD$R", back.DoubleClickComString);
  EXPECT_EQ(0xFFFFFFFFu, back.DoubleClickComPort);
  EXPECT_STREQ("Server", back.DdeClientServer);
  EXPECT_STREQ("Topic", back.DdeClientTopic);
  EXPECT_STREQ("$R $N", back.DdeClientFormat);
  EXPECT_STREQ("Item", back.DdeClientItem);
  EXPECT_STREQ("C:\\in", back.DataReceiveDirectory);
  EXPECT_STREQ("12", back.DataReceiveNumber);
  EXPECT_EQ(-4, back.DataReceiveFlag);
  EXPECT_STREQ("spare", back.SpareText);
  EXPECT_EQ(0x0000FFu, back.ListColors[0]);
  // A colour that was not set keeps its default, which has to stay distinct from 0, a real colour
  // (black) in the entry below.
  EXPECT_EQ(kDefaultListColor, back.ListColors[1]);
  EXPECT_EQ(0u, back.ListColors[3]);
  EXPECT_EQ(0, back.DInfoCdMessage);
  EXPECT_EQ(0, back.RejectWithF12);
  EXPECT_EQ(1u, back.PreferCapi20);  // switches come back as 0 or 1
  EXPECT_EQ(1, back.InitAfterEveryCall);
  EXPECT_EQ(1, back.DoubleClickConfirm);
  EXPECT_EQ(1, back.DInfoSilentNotFound);
  EXPECT_EQ(1, back.CapiPolling);
  EXPECT_EQ(0, back.ServiceAsText);

  ASSERT_EQ(1u, back.OwnNumbers.GetCount());
  const MSNzuKurzBez& own = back.OwnNumbers.Item(0);
  EXPECT_STREQ("4711", own.MSN);
  EXPECT_STREQ("Büro", own.KurzBez);
  EXPECT_EQ(1, own.Abweisen);
  EXPECT_EQ(3, own.Zeitraum);
  EXPECT_STREQ("8:15", own.Von);
  EXPECT_STREQ("18:00", own.Bis);

  ASSERT_EQ(2u, back.Directory.GetCount());  // the "<Anruf" entry is not stored
  const AnruferNamen& kiel = back.Directory.GetAt(0);
  EXPECT_STREQ("0451*", kiel.RufNrMuster);
  EXPECT_EQ(7, kiel.Dienst);
  EXPECT_EQ(-1, kiel.ZusatzDienst);
  EXPECT_EQ(1, kiel.Abweisen);
  EXPECT_STREQ("Müller", back.Directory.GetAt(1).Name);
  EXPECT_EQ(1, back.Directory.GetAt(1).ZusatzDienst);
}

// Texts come from dialogs and from other programs (a DDE poke of a name): a line end or a
// '|' inside one must not shift the fields after it, nor end the reading of the file early.
TEST_F(ConfigFile, TextsWithLineEndsOrBarsReadBackInTheirFields) {
  MonitorConfig cfg;
  // Each unwanted character turns into one blank, so the two bars become single blanks and the two
  // CR LF pairs four in a row.
  cfg.Directory.Add(Entry("0451", "Meier|x|1\r\n\r\nz", 7, -1, 0));
  cfg.Directory.Add(Entry("04|0", "Ham\nburg", 1, 2, 1));
  cfg.Directory.Add(Entry("089", "last", 0, -1, 0));
  std::strcpy(cfg.DoubleClickProgram, "echo $R | clip");
  std::strcpy(cfg.DoubleClickComString, "ATD");
  cfg.DoubleClickComPort = 2;
  // Written as it stands, the second half would form a $1 record of its own and overwrite
  // DdeTopicName.
  std::strcpy(cfg.DdeServiceName, "Svc\r\n$1 x");
  MSNzuKurzBez own{};
  std::strcpy(own.MSN, "5");
  std::strcpy(own.KurzBez, "Fax|7");
  own.Abweisen = 1;
  std::strcpy(own.Von, "8:00");
  std::strcpy(own.Bis, "9:00");
  cfg.OwnNumbers.Add(own);

  const std::string text = cfg.WriteText();
  MonitorConfig back;
  // ReadText takes in the lines and FinishLoad completes the load, without touching the disk.
  back.ReadText(text.data(), text.size());
  back.FinishLoad();
  EXPECT_TRUE(boxes.empty());  // nothing looks like a line of the previous version
  EXPECT_FALSE(back.PreviousForm);
  ASSERT_EQ(3u, back.Directory.GetCount()) << text;
  // The fields after the name prove that nothing shifted: a bar left in the text would have put x
  // in the place of the service.
  const AnruferNamen& meier = back.Directory.GetAt(0);
  EXPECT_STREQ("Meier x 1    z", meier.Name);
  EXPECT_EQ(7, meier.Dienst);
  EXPECT_EQ(0, meier.Abweisen);
  EXPECT_EQ(-1, meier.ZusatzDienst);
  EXPECT_STREQ("04 0", back.Directory.GetAt(1).RufNrMuster);
  EXPECT_STREQ("Ham burg", back.Directory.GetAt(1).Name);
  EXPECT_EQ(2, back.Directory.GetAt(1).ZusatzDienst);
  EXPECT_STREQ("last", back.Directory.GetAt(2).Name);
  EXPECT_STREQ("echo $R   clip", back.DoubleClickProgram);
  EXPECT_STREQ("ATD", back.DoubleClickComString);
  EXPECT_EQ(2u, back.DoubleClickComPort);
  EXPECT_STREQ("Svc  $1 x", back.DdeServiceName);
  // Still the default, so the $1 inside the service name was not taken for a record.
  EXPECT_STREQ("Rufnummer", back.DdeTopicName);
  ASSERT_EQ(1u, back.OwnNumbers.GetCount());
  EXPECT_STREQ("Fax 7", back.OwnNumbers.Item(0).KurzBez);
  EXPECT_EQ(1, back.OwnNumbers.Item(0).Abweisen);
  EXPECT_STREQ("9:00", back.OwnNumbers.Item(0).Bis);
}

// A number poked by another program becomes a pattern. One that begins like a record of the
// file would be read back as that record (here: a program for the double-click action), so
// such an entry stays in memory only.
TEST_F(ConfigFile, PatternsThatLookLikeRecordsAreNotWritten) {
  MonitorConfig cfg;
  // As a directory line this would begin $R 1|calc.exe|, which reads as double-click action 1 with
  // the program calc.exe.
  cfg.Directory.Add(Entry("$R 1", "calc.exe", 0, 0, 0));
  cfg.Directory.Add(Entry("# 1 2 0 0", "x y", 0, 0, 0));
  cfg.Directory.Add(Entry("@ 7", "x", 0, 0, 0));
  cfg.Directory.Add(Entry("0451", "Meier", 0, -1, 0));

  const std::string text = cfg.WriteText();
  MonitorConfig back;
  back.ReadText(text.data(), text.size());
  back.FinishLoad();
  // Each of the next checks looks at a setting that one of the three patterns could have changed
  // had its line been written.
  EXPECT_EQ(0u, back.DoubleClickAction);
  EXPECT_STREQ("", back.DoubleClickProgram);
  EXPECT_EQ(0, back.WindowPos.x);
  EXPECT_EQ(1, back.ShowCalledNumber);
  EXPECT_EQ(0u, back.OwnNumbers.GetCount());
  ASSERT_EQ(1u, back.Directory.GetCount()) << text;
  EXPECT_STREQ("0451", back.Directory.GetAt(0).RufNrMuster);
  EXPECT_EQ(4u, cfg.Directory.GetCount());  // still known during this run
}

TEST_F(ConfigFile, FontLineOnlyWithHeightOrWidth) {
  MonitorConfig cfg;
  cfg.ListFont.Weight = 700;  // height and width 0: the default font
  std::strcpy(cfg.ListFont.FaceName, "Arial");
  EXPECT_EQ(std::string::npos, cfg.WriteText().find("$Q"));
  // One of the two sizes is enough for the $Q line to appear.
  cfg.ListFont.Width = 8;
  EXPECT_NE(std::string::npos, cfg.WriteText().find("$Q 0 8 0 0 700"));
}

TEST_F(ConfigFile, SaveTakesThePositionOfTheMainWindow) {
  MonitorConfig cfg;
  cfg.IconPos = {1, 2};
  cfg.WindowPos = {3, 4};
  // The last argument says whether the window is an icon. If so, the position goes to IconPos and
  // WindowPos keeps its value, otherwise the other way round.
  SetMainWindow(true, 50, 60, true);
  cfg.Changed = 1;
  cfg.SaveConfig();
  EXPECT_EQ(50, cfg.IconPos.x);
  EXPECT_EQ(60, cfg.IconPos.y);
  EXPECT_EQ(3, cfg.WindowPos.x);
  EXPECT_EQ(4, cfg.WindowPos.y);

  SetMainWindow(true, 70, 80, false);
  cfg.Changed = 1;
  cfg.SaveConfig();
  EXPECT_EQ(50, cfg.IconPos.x);
  EXPECT_EQ(70, cfg.WindowPos.x);
  EXPECT_EQ(80, cfg.WindowPos.y);

  SetMainWindow(true, 90, 90, false);
  // The save before has cleared Changed, so this one returns before it asks for the window's
  // position.
  cfg.SaveConfig();  // not changed: nothing, not even the position
  EXPECT_EQ(70, cfg.WindowPos.x);
}

TEST_F(ConfigFile, PreviousVersionIsMigratedOnce) {
  WriteFile(DatPath(), Fixture("previous.dat"));
  {
    MonitorConfig cfg(Dir());
    // The constructor converts the old file and saves it at once. The box has no owner window
    // here, unlike the one for a failed save.
    ASSERT_EQ(1u, boxes.size());
    EXPECT_EQ(MessageOwner::None, boxes[0].owner);
    // The umlauts are single bytes of the Windows code page. The literal is split after \xFC
    // because the b that follows is a hex digit and would be taken into the escape.
    EXPECT_EQ(
        "Achtung: Die Anrufer/Namenzuordnung (in Klingo.dat) ist NICHT abw\xE4rtskompatibel "
        "zur Vorg\xE4ngerversion!\nDie alten Daten werden jetzt \xFC"
        "bernommen und im neuen Format gespeichert.",
        boxes[0].text);
    EXPECT_EQ("Meldung Klingo-Wache", boxes[0].caption);
    EXPECT_EQ(unsigned{kMbOk | kMbIconExclamation}, boxes[0].style);
    // The converted data is already on disk, so nothing is left to save.
    EXPECT_EQ(0, cfg.Changed);
    ASSERT_EQ(2u, cfg.Directory.GetCount());
    // The migrated entries get -1 as their extra service, and the rewritten lines below end in it.
    EXPECT_EQ(-1, cfg.Directory.GetAt(0).ZusatzDienst);
    EXPECT_EQ(120, cfg.WindowPos.x);  // the old '#' line's position
    EXPECT_STREQ("C:\\DINFO", cfg.DInfoPath);
    ASSERT_EQ(1u, cfg.OwnNumbers.GetCount());
    EXPECT_STREQ("Fax", cfg.OwnNumbers.Item(0).KurzBez);
  }
  const std::string rewritten = ReadFile(DatPath());
  EXPECT_NE(std::string::npos, rewritten.find("\r\n0451123|Meier|0|0|-1\r\n"));
  EXPECT_NE(std::string::npos, rewritten.find("\r\n040*|Hamburg|0|0|-1\r\n"));
  // The window position, which the old version kept in its # line, now stands in the $3 record.
  EXPECT_NE(std::string::npos, rewritten.find("$3 -1 -1 120 80\r\n"));
  EXPECT_NE(std::string::npos, rewritten.find("@ 5|Fax|0|0|0|0:00|0:00\r\n"));

  // The boxes add up over a test, so the message from the first load has to go before the second
  // one is judged.
  boxes.clear();
  // The file now has the new form, so a further start converts nothing and stays silent.
  MonitorConfig again(Dir());
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(2u, again.Directory.GetCount());
  EXPECT_EQ(120, again.WindowPos.x);
}

TEST_F(ConfigFile, HandEditedFileIsReadWithoutLoss) {
  WriteFile(DatPath(), Fixture("handedited.dat"));
  MonitorConfig cfg(Dir());
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(0x3FF, cfg.WatchedDigits);
  // An overlong value is shortened instead of spilling over: DdeClientTopic, checked below after a
  // long server name, is still whole.
  EXPECT_STREQ(std::string(31, 'S').c_str(), cfg.DdeServiceName);   // cut at the field
  EXPECT_STREQ(std::string(139, 'C').c_str(), cfg.DdeClientServer);
  EXPECT_STREQ("topic", cfg.DdeClientTopic);
  EXPECT_EQ(std::string(199, 'P'), cfg.DoubleClickProgram);
  EXPECT_EQ(std::string(199, 'Q'), cfg.DoubleClickComString);
  EXPECT_EQ(1u, cfg.DoubleClickComPort);
  EXPECT_EQ(4, cfg.ZeroPadFrom);
  EXPECT_STREQ("Rufnummer", cfg.DdeTopicName);  // "$1 " empty: the default again
  ASSERT_EQ(4u, cfg.Directory.GetCount());
  EXPECT_STREQ("0451*", cfg.Directory.GetAt(0).RufNrMuster);
  EXPECT_STREQ("a very long line", cfg.Directory.GetAt(1).RufNrMuster);
  EXPECT_STREQ("0172", cfg.Directory.GetAt(2).RufNrMuster);
  // The extra service of this entry reads as -1.
  EXPECT_EQ(-1, cfg.Directory.GetAt(2).ZusatzDienst);
  EXPECT_STREQ("last", cfg.Directory.GetAt(3).Name);
}

// What FailingReplace found in the old file, kept here because the hook itself can only return
// success or failure.
std::string g_seenOld;
// Stands in for the last step of a save. It reads the old file at the very moment it would be
// replaced and then reports failure.
bool FailingReplace(const char* temp, const char* final) {
  // The new file is complete beside the old one, and the old one is still whole.
  SmallFile old(final, SmallFile::ModeRead);
  char line[512];
  g_seenOld.clear();
  while (old.ReadLine(line, sizeof line)) g_seenOld += std::string(line) + "\n";
  return false;
}

TEST_F(ConfigFile, FailedReplaceKeepsTheOldFileAndReportsIt) {
  const std::string old = "0451|Alt|0|0|-1\r\n";
  WriteFile(DatPath(), old);
  MonitorConfig cfg(Dir());
  cfg.Directory.Add(Entry("040", "Neu", 0, -1, 0));
  cfg.Changed = 1;
  SetReplaceFileHook(FailingReplace);
  EXPECT_FALSE(cfg.SaveConfig());
  SetReplaceFileHook(nullptr);

  EXPECT_EQ("0451|Alt|0|0|-1\n", g_seenOld);
  EXPECT_EQ(old, ReadFile(DatPath()));
  EXPECT_FALSE(FileExists(DatPath() + ".new"));
  ASSERT_EQ(1u, boxes.size());
  EXPECT_EQ(MessageOwner::MainWindow, boxes[0].owner);
  EXPECT_EQ(
      "Emergency: The file Klingo.dat (configuration) could not be written back to the "
      "harddisk.\nCheck your filesystem (e.g. use 'ScanDisk'). Is the file write protected ?",
      boxes[0].text);
  EXPECT_EQ("Errormessage Klingo-Guard", boxes[0].caption);
  EXPECT_EQ(unsigned{kMbOk | kMbIconExclamation}, boxes[0].style);
  EXPECT_EQ(2u, cfg.Directory.GetCount());
}

// One transient failure (the file held open by an editor or a virus scanner) must not lose
// the pending change: it stays pending until a save succeeds, and the minute save does not
// repeat the message every minute.
TEST_F(ConfigFile, FailedSaveKeepsTheChangePendingAndTellsOncePerSpell) {
  WriteFile(DatPath(), "0451|Alt|0|0|-1\r\n");
  MonitorConfig cfg(Dir());
  cfg.Directory.Add(Entry("040", "Neu", 0, -1, 0));
  cfg.Changed = 1;
  SetReplaceFileHook(FailingReplace);
  EXPECT_FALSE(cfg.SaveConfig());
  EXPECT_EQ(1, cfg.Changed);
  EXPECT_FALSE(cfg.SaveConfig());  // the next minute: tried again, silently
  EXPECT_EQ(1, cfg.Changed);
  EXPECT_EQ(1u, boxes.size());
  cfg.ReportNextSaveFailure();  // Exit: told once more
  EXPECT_FALSE(cfg.SaveConfig());
  EXPECT_EQ(2u, boxes.size());
  SetReplaceFileHook(nullptr);

  // The file is free again: the next save brings the change without another one.
  EXPECT_TRUE(cfg.SaveConfig());
  EXPECT_EQ(0, cfg.Changed);
  EXPECT_NE(std::string::npos, ReadFile(DatPath()).find("040|Neu|0|0|-1"));

  // A new spell of failures is told again.
  cfg.Changed = 1;
  SetReplaceFileHook(FailingReplace);
  EXPECT_FALSE(cfg.SaveConfig());
  SetReplaceFileHook(nullptr);
  EXPECT_EQ(3u, boxes.size());
}

TEST_F(ConfigFile, UncreatableNewFileKeepsTheOldOne) {
  const std::string old = "0451|Alt|0|0|-1\r\n";
  WriteFile(DatPath(), old);
  // A directory of that name blocks the creation even for root, whom missing write permission
  // would not stop.
  ASSERT_EQ(0, mkdir((DatPath() + ".new").c_str(), 0700));  // the new file cannot be made
  MonitorConfig cfg(Dir());
  cfg.Changed = 1;
  EXPECT_FALSE(cfg.SaveConfig());
  EXPECT_EQ(old, ReadFile(DatPath()));
  EXPECT_EQ(1u, boxes.size());
}

TEST_F(ConfigFile, FullDiskDuringTheWriteKeepsTheOldFile) {
  const std::string old = "0451|Alt|0|0|-1\r\n";
  WriteFile(DatPath(), old);
  // The new file lands on a device that is always full: the write itself fails.
  ASSERT_EQ(0, symlink("/dev/full", (DatPath() + ".new").c_str()));
  MonitorConfig cfg(Dir());
  cfg.Changed = 1;
  // Opening /dev/full succeeds and the write fails with "no space left". With buffered output this
  // may show only at the flush or close, so the result of those counts before the old file is
  // replaced.
  EXPECT_FALSE(cfg.SaveConfig());
  EXPECT_EQ(old, ReadFile(DatPath()));
  EXPECT_EQ(1u, boxes.size());
}

// A Klingo.dat that is there but cannot be read at start (held by another program, a disk
// error) gives the defaults for this run, but a save must not put those defaults in place
// of the user's file.
class UnreadableFile : public ConfigTest, public testing::WithParamInterface<const char*> {
 protected:
  // The ASSERT macros in here end only this helper; the test that called it goes on.
  void MakeUnreadable(const std::string& kind) {
    // Opening /proc/self/mem works, but a read starts at address 0, where nothing is mapped, and
    // fails. Any other kind takes the socket branch.
    if (kind == "read_fails") {
      // Opens, but every read fails.
      ASSERT_EQ(0, symlink("/proc/self/mem", DatPath().c_str()));
    } else {
      // Is there, but cannot be opened as a file.
      const int s = socket(AF_UNIX, SOCK_STREAM, 0);
      ASSERT_GE(s, 0);
      sockaddr_un addr{};
      addr.sun_family = AF_UNIX;
      // The strcpy below needs room for the terminator too, so the path has to be shorter than the
      // array.
      ASSERT_LT(DatPath().size(), sizeof addr.sun_path);
      std::strcpy(addr.sun_path, DatPath().c_str());
      ASSERT_EQ(0, bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr));
      // Closing the socket leaves its entry in the directory, and opening that entry as a file
      // fails.
      close(s);
    }
  }
};

TEST_P(UnreadableFile, IsNotReplacedByTheDefaults) {
  MakeUnreadable(GetParam());
  struct stat before;
  // lstat, not stat: in the read_fails case the path is a symbolic link, and the link itself is
  // what must not be replaced.
  ASSERT_EQ(0, lstat(DatPath().c_str(), &before));
  MonitorConfig cfg(Dir());
  EXPECT_TRUE(boxes.empty());  // the start itself stays silent
  EXPECT_EQ(kNotChosen, cfg.Language);

  // A user choosing a language is an ordinary change. Saving it would write the defaults for all
  // the other settings over the file that could not be read.
  cfg.Language = 1;
  cfg.Changed = 1;
  EXPECT_FALSE(cfg.SaveConfig());
  ASSERT_EQ(1u, boxes.size());
  EXPECT_EQ(0u, boxes[0].text.find("Emergency: The file Klingo.dat"));
  struct stat after;
  ASSERT_EQ(0, lstat(DatPath().c_str(), &after));
  // A replace would put a different file under the name and so a different inode, even if the
  // contents happened to match.
  EXPECT_EQ(before.st_ino, after.st_ino);  // the very same file is still there
  EXPECT_FALSE(FileExists(DatPath() + ".new"));
}

// The strings reach MakeUnreadable through GetParam; read_fails has to match the comparison there
// exactly.
INSTANTIATE_TEST_SUITE_P(Kinds, UnreadableFile, testing::Values("read_fails", "open_fails"));

// A large file is read with the room counted first: every directory entry and own number
// comes in file order, exactly as when the same lines are read one by one, across the line
// ends the reader accepts, and the index built at the load finds them.
TEST_F(ConfigFile, LargeFileReadsLikeItsLinesOneByOne) {
  std::string file = "# 0 0 -1 1 1 1023 1\r\n$N 1\r\n";
  std::vector<std::string> lines;
  for (int i = 0; i < 5000; ++i) {
    char line[80];
    if (i % 500 == 7) {
      std::snprintf(line, sizeof line, "@ %d|Own %d|0|0|0|0:00|0:00", i % 10, i);
    } else if (i % 10 == 0) {
      std::snprintf(line, sizeof line, "09%d*|Prefix %d|0|%d|-1", i, i, i % 2);
    } else {
      std::snprintf(line, sizeof line, "0451%06d|Name %d|%d|0|%d", i, i, i % 7, i % 3 - 1);
    }
    lines.push_back(line);
    static const char* const kEnds[] = {"\r\n", "\n", "\rX"};  // a CR takes the byte after it
    file += line;
    file += kEnds[i % 3];
  }
  file += "$X 63";  // the last line without a line end
  WriteFile(DatPath(), file);

  MonitorConfig loaded(Dir());
  MonitorConfig oneByOne;
  oneByOne.ReadLine("# 0 0 -1 1 1 1023 1");
  oneByOne.ReadLine("$N 1");
  for (const std::string& line : lines) oneByOne.ReadLine(line.c_str());
  oneByOne.ReadLine("$X 63");

  ASSERT_EQ(oneByOne.Directory.GetCount(), loaded.Directory.GetCount());
  ASSERT_EQ(4990u, loaded.Directory.GetCount());
  for (unsigned i = 0; i < loaded.Directory.GetCount(); ++i) {
    ASSERT_EQ(0, std::memcmp(&oneByOne.Directory.GetAt(i), &loaded.Directory.GetAt(i),
                             sizeof(AnruferNamen)))
        << "entry " << i;
  }
  ASSERT_EQ(10u, loaded.OwnNumbers.GetCount());
  for (unsigned i = 0; i < loaded.OwnNumbers.GetCount(); ++i) {
    EXPECT_EQ(0, std::memcmp(&oneByOne.OwnNumbers.Item(i), &loaded.OwnNumbers.Item(i),
                             sizeof(MSNzuKurzBez)))
        << "own number " << i;
  }
  EXPECT_EQ(1u, loaded.Language);
  EXPECT_EQ(63u & 0x20u ? 1 : 0, loaded.CapiPolling);
  // The index of the load: an exact number, one found through its '*' prefix, an unknown one.
  const AnruferNamen* exact = FindCaller(loaded.Directory, "0451004326", 1, 0);
  const AnruferNamen* prefix = FindCaller(loaded.Directory, "910555", 1, 0);
  ASSERT_NE(nullptr, exact);
  ASSERT_NE(nullptr, prefix);
  EXPECT_STREQ("Name 4326", exact->Name);
  EXPECT_STREQ("Prefix 10", prefix->Name);  // 0910*
  EXPECT_EQ(nullptr, FindCaller(loaded.Directory, "0999", 1, 0));
}

// The program's start reads the directory's entries only when it first uses them: every other
// record at once, the entries then exactly as a load of everything gives them, in front of
// anything added before that first use.
TEST_F(ConfigFile, DirectoryReadLaterGivesTheSameEntries) {
  std::string file = "# 0 0 -1 1 1 1023 1\r\n$N 1\r\n@ 5|Fax|0|0|0|0:00|0:00\r\n";
  for (int i = 0; i < 300; ++i) file += "0451" + std::to_string(1000 + i) + "|N" + std::to_string(i) + "|0|0|-1\r\n";
  file += "040*|Hamburg|0|1|-1\r\n$X 0\r\n\r\n0999|after the empty line|0|0|-1\r\n";
  WriteFile(DatPath(), file);

  MonitorConfig now(Dir());
  MonitorConfig later(Dir(), MonitorConfig::DirectoryLoad::Later);
  EXPECT_TRUE(later.Directory.FillPending());
  EXPECT_EQ(1u, later.Language);  // the settings and own numbers are there at once
  EXPECT_EQ(0, later.CapiPolling);
  ASSERT_EQ(1u, later.OwnNumbers.GetCount());
  EXPECT_STREQ("Fax", later.OwnNumbers.Item(0).KurzBez);
  EXPECT_FALSE(later.PreviousForm);

  AnruferEintrag call{};
  std::snprintf(call.RufNr, sizeof call.RufNr, "%s", "0777");
  std::snprintf(call.Name, sizeof call.Name, "%s", "New");
  RememberCaller(later.Directory, call);  // the first use: the entries come first
  EXPECT_FALSE(later.Directory.FillPending());
  ASSERT_EQ(now.Directory.GetCount() + 1, later.Directory.GetCount());
  ASSERT_EQ(302u, later.Directory.GetCount());
  for (unsigned i = 0; i < now.Directory.GetCount(); ++i) {
    ASSERT_EQ(0, std::memcmp(&now.Directory.GetAt(i), &later.Directory.GetAt(i), sizeof(AnruferNamen)))
        << "entry " << i;
  }
  EXPECT_STREQ("New", later.Directory.GetAt(301).Name);
  EXPECT_STREQ("Hamburg", FindCaller(later.Directory, "040123", 1, 0)->Name);
  EXPECT_EQ(1, later.Changed);
  EXPECT_TRUE(later.SaveConfig());
  MonitorConfig back(Dir());
  EXPECT_EQ(302u, back.Directory.GetCount());

  // Nothing read before a save: the save writes every entry all the same.
  WriteFile(DatPath(), file);
  {
    MonitorConfig untouched(Dir(), MonitorConfig::DirectoryLoad::Later);
    untouched.Changed = 1;
    EXPECT_TRUE(untouched.SaveConfig());
  }
  EXPECT_EQ(301u, MonitorConfig(Dir()).Directory.GetCount());
}

// A line of the previous version's form among the entries: the migration needs them at the
// start, so they are read at once, the message shown and the file rewritten as without the
// later reading.
TEST_F(ConfigFile, PreviousFormIsMigratedAtOnceAlsoWhenTheDirectoryComesLater) {
  WriteFile(DatPath(), Fixture("previous.dat"));
  MonitorConfig cfg(Dir(), MonitorConfig::DirectoryLoad::Later);
  EXPECT_FALSE(cfg.Directory.FillPending());
  EXPECT_TRUE(cfg.PreviousForm);
  EXPECT_EQ(2u, cfg.Directory.GetCount());
  ASSERT_EQ(1u, boxes.size());
  EXPECT_EQ("Meldung Klingo-Wache", boxes[0].caption);
  EXPECT_EQ(2u, cfg.Directory.GetCount());
  EXPECT_NE(std::string::npos, ReadFile(DatPath()).find("\r\n0451123|Meier|0|0|-1\r\n"));
}

TEST_F(ConfigFile, SaveIntoAMissingDirectoryReportsTheError) {
  // Loading from the missing directory counts as a missing file and stays silent, so the one box
  // comes from the save, which cannot create its new file.
  MonitorConfig cfg(Dir() + "missing/");
  cfg.Changed = 1;
  EXPECT_FALSE(cfg.SaveConfig());
  EXPECT_EQ(1u, boxes.size());
}

}  // namespace
