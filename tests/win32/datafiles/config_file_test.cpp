// Klingo.dat on the Windows file functions: read whole, written beside the old file and put
// in its place with MoveFileEx, every line ending in CR LF; a save that cannot be made keeps
// the old file and tells the user.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "DataFilesSupport.h"
#include "common/CallerEntries.h"
#include "config/MonitorConfig.h"

namespace datafiles {
namespace {

using ConfigFileWin32 = ScratchTest;

const char kSaveErrorText[] =
    "Emergency: The file Klingo.dat (configuration) could not be written back to the "
    "harddisk.\nCheck your filesystem (e.g. use 'ScanDisk'). Is the file write protected ?";

using testentries::Entry;

// The directory as one text, a line per entry with every field.
std::string DirectoryText(const MonitorConfig& cfg) {
  std::string out;
  for (unsigned i = 0; i < cfg.Directory.GetCount(); ++i) {
    const AnruferNamen& e = cfg.Directory.GetAt(i);
    out += std::string(e.RufNrMuster) + "|" + e.Name + "|" + std::to_string(e.Dienst) + "|" +
           std::to_string(e.ZusatzDienst) + "|" + std::to_string(e.Abweisen) + "\n";
  }
  return out;
}

// Where a line end is not CR LF: the offset of the first stray CR or LF, or -1.
long StrayLineEnd(const std::string& bytes) {
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\r' && (i + 1 >= bytes.size() || bytes[i + 1] != '\n')) return long(i);
    if (bytes[i] == '\n' && (i == 0 || bytes[i - 1] != '\r')) return long(i);
  }
  return -1;
}

TEST_F(ConfigFileWin32, HandEditedFileRoundTrip) {
  const std::string dat = Dir() + "Klingo.dat";
  const std::string fixture = Fixture("config\\handedited.dat");
  ASSERT_FALSE(fixture.empty());
  WriteBytes(dat, fixture);

  MonitorConfig first(Dir());
  EXPECT_EQ(dat, first.Path);
  // The reader got the file's values, not the defaults.
  EXPECT_EQ(std::string(31, 'S'), first.DdeServiceName);
  EXPECT_STREQ("topic", first.DdeClientTopic);
  EXPECT_EQ(4, first.ZeroPadFrom);
  EXPECT_EQ(1u, first.DoubleClickComPort);
  ASSERT_EQ(4u, first.Directory.GetCount());
  EXPECT_STREQ("0451*", first.Directory.GetAt(0).RufNrMuster);
  EXPECT_STREQ("last", first.Directory.GetAt(3).Name);

  // Values the fixture does not have: a Windows-1252 name, negative numbers, a face name
  // with a blank, an own number.
  first.Directory.Add(Entry("0891*", "Müller", 7, -1, 1));
  first.WindowPos = {-8, 1200};
  first.Language = 1;
  first.ListFont.Height = -13;
  first.ListFont.Weight = 700;
  CopyField(first.ListFont.FaceName, "Courier New");
  MSNzuKurzBez own{};
  CopyField(own.MSN, "12345");
  CopyField(own.KurzBez, "Büro");
  own.Abweisen = 1;
  own.Zeitraum = 1;
  CopyField(own.Von, "8:00");
  CopyField(own.Bis, "17:30");
  first.OwnNumbers.Add(own);
  first.Changed = 1;
  ASSERT_TRUE(first.SaveConfig());

  const std::string bytes = Bytes(dat);
  EXPECT_EQ(first.WriteText(), bytes);
  EXPECT_EQ(-1, StrayLineEnd(bytes));
  ASSERT_GE(bytes.size(), 2u);
  EXPECT_EQ("\r\n", bytes.substr(bytes.size() - 2));
  EXPECT_NE(std::string::npos, bytes.find("\r\n0891*|M\xFCller|7|1|-1\r\n")) << bytes;
  EXPECT_NE(std::string::npos, bytes.find("\r\n@ 12345|B\xFCro|0|1|1|8:00|17:30\r\n")) << bytes;
  EXPECT_FALSE(Present(dat + ".new"));

  MonitorConfig second(Dir());
  EXPECT_EQ(first.WriteText(), second.WriteText());
  EXPECT_EQ(DirectoryText(first), DirectoryText(second));
  EXPECT_EQ(-8, second.WindowPos.x);
  EXPECT_EQ(1200, second.WindowPos.y);
  EXPECT_EQ(-13, second.ListFont.Height);
  EXPECT_STREQ("Courier New", second.ListFont.FaceName);
  ASSERT_EQ(1u, second.OwnNumbers.GetCount());
  EXPECT_STREQ("17:30", second.OwnNumbers.Item(0).Bis);
  EXPECT_EQ(0, second.Changed);
  EXPECT_TRUE(Shown().empty());
}

TEST_F(ConfigFileWin32, PreviousVersionIsRewrittenInPlace) {
  const std::string dat = Dir() + "Klingo.dat";
  const std::string fixture = Fixture("config\\previous.dat");
  ASSERT_FALSE(fixture.empty());
  WriteBytes(dat, fixture);
  std::string written;
  {
    MonitorConfig cfg(Dir());
    ASSERT_EQ(1u, Shown().size());
    EXPECT_EQ(MessageOwner::None, Shown()[0].owner);
    EXPECT_EQ("Meldung Klingo-Wache", Shown()[0].caption);
    ASSERT_EQ(2u, cfg.Directory.GetCount());
    written = cfg.WriteText();
  }
  // The old file was replaced by the new form, and nothing was left beside it.
  const std::string bytes = Bytes(dat);
  EXPECT_EQ(written, bytes);
  EXPECT_NE(std::string::npos, bytes.find("\r\n0451123|Meier|0|0|-1\r\n"));
  EXPECT_NE(std::string::npos, bytes.find("$3 -1 -1 120 80\r\n"));
  EXPECT_FALSE(Present(dat + ".new"));

  Shown().clear();
  MonitorConfig again(Dir());
  EXPECT_TRUE(Shown().empty());
  EXPECT_EQ(2u, again.Directory.GetCount());
}

// What stands in the way of a save, and how it is taken away again.
enum class Obstacle {
  MissingDirectory,     // the program directory is gone
  NewFileCannotBeMade,  // the directory refuses the new file (here: a folder of its name)
  FileHeldOpen,         // another program holds Klingo.dat open (a viewer, a backup)
};

TEST_F(ConfigFileWin32, SaveThatCannotBeMadeKeepsTheOldFileAndTellsTheUser) {
  const struct {
    const char* what;
    Obstacle obstacle;
  } cases[] = {
      {"missing directory", Obstacle::MissingDirectory},
      {"new file cannot be made", Obstacle::NewFileCannotBeMade},
      {"Klingo.dat held open", Obstacle::FileHeldOpen},
  };
  int serial = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string dir = Dir() + "p" + std::to_string(++serial) + "\\";
    const std::string dat = dir + "Klingo.dat";
    const std::string old = "# 0 0 -1 1 1 1023 1\r\n0451|Alt|0|0|-1\r\n";
    HANDLE held = INVALID_HANDLE_VALUE;
    if (c.obstacle != Obstacle::MissingDirectory) {
      ASSERT_TRUE(CreateDirectoryA(dir.c_str(), nullptr));
      WriteBytes(dat, old);
    }
    if (c.obstacle == Obstacle::NewFileCannotBeMade) {
      ASSERT_TRUE(CreateDirectoryA((dat + ".new").c_str(), nullptr));
    }

    MonitorConfig cfg(dir);
    if (c.obstacle == Obstacle::FileHeldOpen) {
      held = CreateFileA(dat.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
      ASSERT_NE(held, INVALID_HANDLE_VALUE);
    }
    Shown().clear();
    cfg.Directory.Add(Entry("040", "Neu", 0, -1, 0));
    cfg.Changed = 1;
    EXPECT_FALSE(cfg.SaveConfig());

    if (c.obstacle == Obstacle::MissingDirectory) {
      EXPECT_FALSE(Present(dir));
    } else {
      EXPECT_EQ(old, Bytes(dat));
    }
    if (c.obstacle != Obstacle::NewFileCannotBeMade) {
      EXPECT_FALSE(Present(dat + ".new"));
    }
    ASSERT_EQ(1u, Shown().size());
    EXPECT_EQ(MessageOwner::MainWindow, Shown()[0].owner);
    EXPECT_EQ(kSaveErrorText, Shown()[0].text);
    EXPECT_EQ("Errormessage Klingo-Guard", Shown()[0].caption);
    EXPECT_EQ(unsigned{kMbOk | kMbIconExclamation}, Shown()[0].style);
    EXPECT_EQ(1, cfg.Changed);  // still pending
    EXPECT_FALSE(cfg.SaveConfig());  // the minute save tries again, without a second message
    EXPECT_EQ(1u, Shown().size());

    // Once the obstacle is gone, the next save goes through, with no further change.
    switch (c.obstacle) {
      case Obstacle::MissingDirectory:
        ASSERT_TRUE(CreateDirectoryA(dir.c_str(), nullptr));
        break;
      case Obstacle::NewFileCannotBeMade:
        ASSERT_TRUE(RemoveDirectoryA((dat + ".new").c_str()));
        break;
      case Obstacle::FileHeldOpen:
        CloseHandle(held);
        break;
    }
    EXPECT_TRUE(cfg.SaveConfig());
    EXPECT_EQ(0, cfg.Changed);
    EXPECT_NE(std::string::npos, Bytes(dat).find("\r\n040|Neu|0|0|-1\r\n"));
    EXPECT_EQ(1u, Shown().size());
  }
}

}  // namespace
}  // namespace datafiles
