// Klingo.Act on the Windows side: read through the C library, written beside the old file
// and put in its place with MoveFileEx, CR LF line ends; a save that cannot be made leaves
// the old file whole and is shown to the user with the file's path.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "DataFilesSupport.h"
#include "actions/ActionSettings.h"

namespace datafiles {
namespace {

using ActionFileWin32 = ScratchTest;

TEST_F(ActionFileWin32, CurrentFileRoundTripGivesTheSameBytes) {
  const std::string act = Dir() + "Klingo.Act";
  const std::string fixture = Fixture("actions\\current.act");
  ASSERT_FALSE(fixture.empty());
  WriteBytes(act, fixture);

  ActionSettings first(Dir(), nullptr);
  EXPECT_EQ(act, first.FilePath());
  EXPECT_EQ(1, first.IconCallMode);
  EXPECT_EQ(40, first.AnimationTicks);
  EXPECT_EQ(2, first.ExtraDisplay);
  EXPECT_EQ(257u, first.AlertFlags);
  ASSERT_EQ(7u, first.Actions.GetCount());
  EXPECT_STREQ("<other calls>", first.Actions[0].RufNrMuster);
  EXPECT_STREQ("C:\\SOUNDS\\OTHER.WAV", first.Actions[0].Programm);
  EXPECT_STREQ("0451*->12345", first.Actions[5].RufNrMuster);
  EXPECT_EQ(2, first.Actions[5].ZusatzDienst);

  // The fixture is in the writer's own form, so saving gives its bytes again.
  ASSERT_TRUE(first.SaveActions());
  EXPECT_EQ(fixture, Bytes(act));
  EXPECT_FALSE(Present(act + ".new"));

  // Changes survive the next start.
  ActionEintrag entry{};
  CopyField(entry.RufNrMuster, "0891*");
  CopyField(entry.Programm, "C:\\Programme\\Anzeige.exe $R \"$N\"");
  entry.Dienst = 7;
  entry.ZusatzDienst = -1;
  first.Actions.Add(entry);
  first.AlertFlags = 0xFFFFFFFFu;
  first.ListFlash = -3;
  ASSERT_TRUE(first.SaveActions());
  const std::string bytes = Bytes(act);
  EXPECT_NE(std::string::npos,
            bytes.find("\r\n0891*|C:\\Programme\\Anzeige.exe $R \"$N\"|7|-1\r\n"))
      << bytes;
  EXPECT_EQ(0u, bytes.find("# 1 0 0 -3 40 1 0 2 4294967295\r\n")) << bytes;

  ActionSettings second(Dir(), nullptr);
  EXPECT_EQ(first.WriteActionText(), second.WriteActionText());
  EXPECT_EQ(0xFFFFFFFFu, second.AlertFlags);
  EXPECT_TRUE(Shown().empty());
}

TEST_F(ActionFileWin32, PreviousVersionIsAnnouncedAndRewrittenInPlace) {
  const std::string act = Dir() + "Klingo.Act";
  const std::string fixture = Fixture("actions\\previous.act");
  ASSERT_FALSE(fixture.empty());
  WriteBytes(act, fixture);

  ActionSettings settings(Dir(), nullptr);
  ASSERT_EQ(1u, Shown().size());
  EXPECT_EQ(MessageOwner::None, Shown()[0].owner);
  EXPECT_EQ("- nicht in englisch -", Shown()[0].text);
  EXPECT_EQ("Message from the Klingo-Guard", Shown()[0].caption);
  const std::string bytes = Bytes(act);
  EXPECT_NE(std::string::npos, bytes.find("\r\n0451*|C:\\SOUNDS\\KIEL.WAV|0|-1\r\n")) << bytes;
  EXPECT_NE(std::string::npos, bytes.find("\r\n->5|C:\\BIN\\FAX.EXE $R|0|-1\r\n")) << bytes;
  EXPECT_FALSE(Present(act + ".new"));

  Shown().clear();
  ActionSettings again(Dir(), nullptr);
  EXPECT_TRUE(Shown().empty());
  EXPECT_EQ(settings.WriteActionText(), again.WriteActionText());
}

// Exactly one message, naming the file, for one failed save.
void ExpectOneSaveError(const std::string& path) {
  ASSERT_EQ(1u, Shown().size());
  EXPECT_EQ(MessageOwner::MainWindow, Shown()[0].owner);
  EXPECT_EQ(0, Shown()[0].text.find("Emergency: The file " + path + " (ring alerts and actions) could not"))
      << Shown()[0].text;
  EXPECT_EQ("Errormessage Klingo-Guard", Shown()[0].caption);
  Shown().clear();
}

TEST_F(ActionFileWin32, SaveThatCannotBeMadeLeavesTheOldFileAndIsShown) {
  const std::string act = Dir() + "Klingo.Act";
  const std::string old = "# 2 0 1 0 24 0 0 0 0\r\n<other calls>|OLD.WAV|0|0\r\n";

  // The program directory is gone.
  {
    ActionSettings settings(Dir() + "missing\\", nullptr);
    EXPECT_FALSE(settings.SaveActions());
    EXPECT_FALSE(Present(Dir() + "missing"));
    ExpectOneSaveError(Dir() + "missing\\Klingo.Act");
  }

  // The directory refuses the new file (here: a folder of its name).
  WriteBytes(act, old);
  {
    ActionSettings settings(Dir(), nullptr);
    ASSERT_TRUE(CreateDirectoryA((act + ".new").c_str(), nullptr));
    CopyField(settings.Actions[0].Programm, "NEW.WAV");
    EXPECT_FALSE(settings.SaveActions());
    EXPECT_EQ(old, Bytes(act));
    ExpectOneSaveError(act);
    ASSERT_TRUE(RemoveDirectoryA((act + ".new").c_str()));
  }

  // Another program holds Klingo.Act open: the replace fails, the new file goes again.
  {
    ActionSettings settings(Dir(), nullptr);
    HANDLE held = CreateFileA(act.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    CopyField(settings.Actions[0].Programm, "NEW.WAV");
    EXPECT_FALSE(settings.SaveActions());
    EXPECT_EQ(old, Bytes(act));
    EXPECT_FALSE(Present(act + ".new"));
    ExpectOneSaveError(act);
    CloseHandle(held);

    EXPECT_TRUE(settings.SaveActions());
    EXPECT_NE(std::string::npos, Bytes(act).find("\r\n<other calls>|NEW.WAV|0|0\r\n"));
  }
  EXPECT_TRUE(Shown().empty()) << "a save that succeeds reports nothing";
}

}  // namespace
}  // namespace datafiles
