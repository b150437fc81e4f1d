// The Windows side of running a call's action: WinExec for programs (the caller's number put
// in as the safe rule says), PlaySound for sounds, and the aux volume calls, which on a
// machine without aux devices answer with errors.
#include <windows.h>
#include <mmsystem.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DataFilesSupport.h"
#include "actions/ActionSettings.h"
#include "actions/Win32ActionPlatform.h"

namespace datafiles {
namespace {

const char kEchoProgram[] = "win32_datafiles_echo.exe";

AnruferEintrag Call(const char* rufNr, const char* gerufen, int dienst, const char* name) {
  AnruferEintrag call{};
  CopyField(call.RufNr, rufNr);
  CopyField(call.Gerufen, gerufen);
  CopyField(call.Name, name);
  call.Dienst = dienst;
  call.ZusatzDienst = 0;
  return call;
}

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
    lines.push_back(text.substr(start, end - start));
  return lines;
}

// A hidden top-level window that stands in for the main window.
class HiddenWindow {
 public:
  HiddenWindow()
      : hwnd_(CreateWindowExA(0, "STATIC", "Klingo-Guard", WS_OVERLAPPEDWINDOW, 10, 10, 200, 100,
                              nullptr, nullptr, GetModuleHandleA(nullptr), nullptr)) {}
  ~HiddenWindow() {
    if (hwnd_) DestroyWindow(hwnd_);
  }
  HiddenWindow(const HiddenWindow&) = delete;
  HiddenWindow& operator=(const HiddenWindow&) = delete;
  HWND get() const { return hwnd_; }

 private:
  HWND hwnd_;
};

class ActionPlatformWin32 : public ScratchTest {
 protected:
  void SetUp() override {
    ScratchTest::SetUp();
    echoFile_ = Dir() + "echo.txt";
    SetEnvironmentVariableA("KLINGO_ECHO_FILE", echoFile_.c_str());
  }
  void TearDown() override {
    SetEnvironmentVariableA("KLINGO_ECHO_FILE", nullptr);
    ScratchTest::TearDown();
  }

  // What the helper wrote: its command line, then its arguments. Waits for it a bounded
  // time, since WinExec does not wait for the program.
  std::vector<std::string> EchoedLines() {
    std::string text;
    for (int i = 0; i < 200 && !ReadBytes(echoFile_, &text); ++i) Sleep(50);
    DeleteFileA(echoFile_.c_str());
    return SplitLines(text);
  }

  std::string echoFile_;
};

TEST_F(ActionPlatformWin32, StartedProgramGetsTheCallersNumberMadeSafe) {
  const std::string echo = BinDir() + kEchoProgram;
  ASSERT_TRUE(Present(echo)) << echo;
  Win32ActionPlatform platform;
  ActionSettings settings(Dir(), &platform);
  ASSERT_GE(settings.Actions.GetCount(), 4u);
  CopyField(settings.Actions[0].Programm, ("\"" + echo + "\" $R $M $D $N").c_str());

  const struct {
    const char* what;
    AnruferEintrag call;
    std::vector<std::string> args;
  } cases[] = {
      {"plain number", Call("0451123", "12345", 1, "Meier"), {"0451123", "12345", "1", "MEIER"}},
      // Blanks, quotes, backslashes and the interpreter's operators from the network are left
      // out: the number stays one argument and cannot end the quoted program name.
      {"number with blanks, quotes and operators",
       Call("04\"51 &x|y<z>^'\\", "1 2\"3", 7, "Meier"), {"0451XYZ", "123", "7", "MEIER"}},
      // Names come from outside too (a DDE poke): one argument, never an option.
      {"name with a blank", Call("0451", "5", 1, "Meier Co"), {"0451", "5", "1", "MEIERCO"}},
      {"name like an option", Call("0451", "5", 1, "/c \"x\" & calc"), {"0451", "5", "1", "CXCALC"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Shown().clear();
    settings.ExecuteAction(c.call);
    EXPECT_TRUE(Shown().empty()) << Shown()[0].text;
    const std::vector<std::string> lines = EchoedLines();
    ASSERT_FALSE(lines.empty()) << "the program did not run";
    EXPECT_EQ(c.args, std::vector<std::string>(lines.begin() + 1, lines.end()))
        << "command line: " << lines[0];
  }
}

TEST_F(ActionPlatformWin32, ProgramStart) {
  Win32ActionPlatform platform;
  EXPECT_GT(platform.StartProgram("cmd.exe /c exit"), 31u);
  EXPECT_LE(platform.StartProgram("C:\\NOWHERE\\MISSING.EXE 0451"), 31u);
  EXPECT_LE(platform.StartProgram(""), 31u);
}

TEST_F(ActionPlatformWin32, MissingProgramIsReportedOverTheShownMainWindow) {
  HiddenWindow main;
  ASSERT_NE(main.get(), nullptr);
  ShowWindow(main.get(), SW_MINIMIZE);
  Win32ActionPlatform platform(main.get());
  ActionSettings settings(Dir(), &platform);
  CopyField(settings.Actions[0].Programm, "c:\\nowhere\\missing.exe $R");

  settings.ExecuteAction(Call("0451123", "12345", 1, "Meier"));
  ASSERT_EQ(1u, Shown().size());
  EXPECT_EQ(MessageOwner::MainWindow, Shown()[0].owner);
  EXPECT_EQ("Action \"C:\\NOWHERE\\MISSING.EXE 0451123\" could not be completed. "
            "Please check the access-path.",
            Shown()[0].text);
  EXPECT_EQ("Klingo-Guard", Shown()[0].caption);
  EXPECT_EQ(unsigned{kMbOk}, Shown()[0].style);
  EXPECT_TRUE(IsWindowVisible(main.get()));
  EXPECT_FALSE(IsIconic(main.get())) << "shown normally before the message";

  // An existing program: nothing to report.
  Shown().clear();
  CopyField(settings.Actions[0].Programm, "cmd.exe /c exit $R");
  settings.ExecuteAction(Call("0451123", "12345", 1, "Meier"));
  EXPECT_TRUE(Shown().empty());
}

// FAILS while the fault stands: PlaySound with SND_ASYNC answers TRUE at once, also for a
// file that is not there (it looks for the file only in its own thread), so a sound file
// that was moved or deleted is never reported to the user. The platform has to look for the
// file itself before it plays it.
TEST_F(ActionPlatformWin32, MissingSoundFileIsReported) {
  Win32ActionPlatform platform;
  const std::string missing = Dir() + "MISSING.WAV";
  ASSERT_FALSE(Present(missing));
  EXPECT_FALSE(platform.PlaySoundFile(missing.c_str()))
      << "a sound file that is not there must fail (no default sound)";

  ActionSettings settings(Dir(), &platform);
  CopyField(settings.Actions[0].Programm, missing.c_str());
  settings.ExecuteAction(Call("0451123", "12345", 1, "Meier"));
  ASSERT_EQ(1u, Shown().size()) << "the missing sound is reported";
  EXPECT_NE(std::string::npos, Shown()[0].text.find("MISSING.WAV"));
  PlaySoundA(nullptr, nullptr, 0);
}

TEST_F(ActionPlatformWin32, MutingWithoutAuxDevices) {
  Win32ActionPlatform platform;
  if (auxGetNumDevs() == 0) {
    // Every device answers with an error: nothing is read.
    for (unsigned device = 0; device < ActionSettings::kAuxDevices; ++device) {
      std::uint32_t volume = 0x12345678u;
      EXPECT_FALSE(platform.GetAuxVolume(device, &volume)) << device;
      EXPECT_EQ(0x12345678u, volume) << device;
    }
  }
  ActionSettings settings(Dir(), &platform);
  settings.MuteAux();
  ASSERT_EQ(ActionSettings::kAuxDevices, settings.SavedVolumes.GetCount());
  if (auxGetNumDevs() == 0) {
    for (unsigned device = 0; device < ActionSettings::kAuxDevices; ++device)
      EXPECT_EQ(0, settings.SavedVolumes[device]) << device;
  }
  settings.MuteAux();
  EXPECT_EQ(ActionSettings::kAuxDevices, settings.SavedVolumes.GetCount());
  settings.RestoreAux();
  EXPECT_EQ(0u, settings.SavedVolumes.GetCount());
  settings.RestoreAux();
  EXPECT_EQ(0u, settings.SavedVolumes.GetCount());
}

}  // namespace
}  // namespace datafiles
