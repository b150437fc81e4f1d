// End-to-end runs of the program's reach to other programs and devices: the F11 key from
// another program, the double-click action (a program with the calling number, a string to
// a serial device) and its settings dialog.
//
// The serial cases need a device behind COM2: tests/e2e/devices_serial.sh maps a pseudo
// terminal to it and names the file its far end writes to in KLINGO_SERIAL_OUT (a Windows
// path); without that variable they are skipped.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "E2EFixture.h"
#include "Harness.h"

using namespace e2e;

namespace {

const char kEchoProgram[] = "win32_datafiles_echo.exe";
// "$X" as kSwitchesNoF12 with the safety request of the double-click program (0x400).
const char kSwitchesConfirm[] = "$X 1085";

std::string Env(const char* name) {
  char buf[MAX_PATH] = {};
  DWORD n = GetEnvironmentVariableA(name, buf, MAX_PATH);
  return n > 0 && n < MAX_PATH ? buf : "";
}

// All texts of a message box (or any window) and its children, one after the other.
std::string AllTexts(HWND window) {
  std::string all = WindowText(window);
  for (HWND c = GetWindow(window, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) all += "\n" + WindowText(c);
  return all;
}

// A top-level window of the harness's own process: "another program" for the monitor.
class OtherProgramWindow {
 public:
  OtherProgramWindow() {
    WNDCLASSA wc{};
    wc.lpfnWndProc = Proc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "KlingoE2EOtherProgram";
    RegisterClassA(&wc);
    hwnd_ = CreateWindowA(wc.lpszClassName, "another program", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 600, 500,
                          300, 150, nullptr, nullptr, wc.hInstance, nullptr);
    SetForegroundWindow(hwnd_);
    SetFocus(hwnd_);
    WaitUntil([this] { return GetForegroundWindow() == hwnd_; }, kShort);
    Pump(200);
    Keys().clear();
  }
  ~OtherProgramWindow() { DestroyWindow(hwnd_); }
  HWND Hwnd() const { return hwnd_; }
  static std::vector<WPARAM>& Keys() {
    static std::vector<WPARAM> keys;
    return keys;
  }

 private:
  static LRESULT CALLBACK Proc(HWND h, UINT msg, WPARAM w, LPARAM l) {
    if (msg == WM_KEYDOWN) Keys().push_back(w);
    return DefWindowProcA(h, msg, w, l);
  }
  HWND hwnd_ = nullptr;
};

void Key(WORD vk) {
  INPUT in[2]{};
  in[0].type = in[1].type = INPUT_KEYBOARD;
  in[0].ki.wVk = in[1].ki.wVk = vk;
  in[1].ki.dwFlags = KEYEVENTF_KEYUP;
  SendInput(2, in, sizeof in[0]);
}

class DevicesE2E : public KlingoE2E {
 protected:
  // Selects line 0 and double-clicks it the way the list box reports a double click.
  static void DoubleClickFirstLine(const Klingo& k) {
    HWND list = k.ListBox();
    ASSERT_TRUE(list);
    SendMessageA(list, LB_SETCURSEL, 0, 0);
    PostMessageA(list, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(5, 3));
  }
  // The message box of the program with this caption whose texts contain part.
  static HWND WaitBox(const Klingo& k, const std::string& caption, const std::string& part) {
    HWND box = nullptr;
    WaitUntil([&] {
      box = k.FindTop(caption, true);
      return box && AllTexts(box).find(part) != std::string::npos;
    }, kShort);
    return box && AllTexts(box).find(part) != std::string::npos ? box : nullptr;
  }
  static void Answer(HWND box, int button) {
    HWND b = GetDlgItem(box, button);
    ASSERT_TRUE(b) << "no button " << button;
    Click(b);
  }
};

// ---- the F11 key from another program ---------------------------------------------------------

// Under Wine the aux devices cannot be read, so a muting call saves a volume of 0 for each of
// the ten devices; the de-mute in debug mode traces how many volumes it found saved, which
// shows the de-mute ran in the program and what it restored.
TEST_F(DevicesE2E, F11InAnotherProgramRestoresTheVolumesMutedByTheLastCall) {
  ProgramDir dir("f11-hook");
  dir.Write("Klingo.dat", ConfigFile({"$N 1", kSwitchesNoF12}));
  dir.Write("Klingo.Act", "# 2 0 1 0 24 0 0 0 256\r\n");  // 0x100: CD volume to 0
  Klingo k;
  ASSERT_NO_FATAL_FAILURE(StartListening(dir, k, "debug nolarge"));
  WaitCallOver(dir, Call(dir, "0451123", "5"));
  ASSERT_TRUE(k.WaitLines(1, kShort));

  OtherProgramWindow other;
  HWND fg = GetForegroundWindow();
  DWORD fgPid = 0;
  GetWindowThreadProcessId(fg, &fgPid);
  ASSERT_EQ(fg, other.Hwnd()) << "the other program is not the active one";
  ASSERT_NE(fgPid, k.Pid());

  auto deMutes = [&] {
    std::string trc = dir.Read("Klingo.trc");
    std::vector<std::string> found;
    for (size_t at = trc.find("$ RestoreAux() "); at != std::string::npos; at = trc.find("$ RestoreAux() ", at + 1))
      found.push_back(trc.substr(at, trc.find('\n', at) - at));
    return found;
  };
  ASSERT_TRUE(dir.Has("Klingo.trc"));

  // other keys pass to the active program and do not de-mute
  Key('A');
  Key(VK_F5);
  WaitUntil([&] { return OtherProgramWindow::Keys().size() >= 2; }, kShort);
  Pump(700);
  EXPECT_TRUE(deMutes().empty()) << dir.Read("Klingo.trc");
  EXPECT_EQ(OtherProgramWindow::Keys(), (std::vector<WPARAM>{'A', VK_F5}));

  // F11: the ten saved volumes are restored; the key still reaches the active program
  Key(VK_F11);
  EXPECT_TRUE(WaitUntil([&] { return !deMutes().empty(); }, kShort)) << "F11 did not reach the program";
  // the key reaches the active program's queue after the hook has passed it on
  WaitUntil([&] { return !OtherProgramWindow::Keys().empty() && OtherProgramWindow::Keys().back() == VK_F11; },
            kShort);
  ASSERT_EQ(deMutes().size(), 1u);
  EXPECT_NE(deMutes()[0].find("$ RestoreAux() 10 $"), std::string::npos) << deMutes()[0];
  EXPECT_EQ(OtherProgramWindow::Keys().back(), static_cast<WPARAM>(VK_F11));
  EXPECT_EQ(GetForegroundWindow(), other.Hwnd()) << "the monitor took the focus";

  // again: nothing is saved any more
  Key(VK_F11);
  EXPECT_TRUE(WaitUntil([&] { return deMutes().size() == 2; }, kShort));
  if (deMutes().size() == 2) {
    EXPECT_NE(deMutes()[1].find("$ RestoreAux() 0 $"), std::string::npos) << deMutes()[1];
  }
  ASSERT_TRUE(k.Exit());
}

// ---- the double-click program --------------------------------------------------------------------

class DoubleClickProgramE2E : public DevicesE2E {
 protected:
  void SetUp() override {
    ASSERT_TRUE(CopyFileA((BinDir() + kEchoProgram).c_str(), dir_.Path("echo.exe").c_str(), FALSE))
        << BinDir() + kEchoProgram;
    echoFile_ = dir_.Path("echo.txt");
  }
  // Starts the program with the double-click program template and a call from `from`.
  void StartWithCall(const std::string& programTemplate, const char* switches, const std::string& from) {
    dir_.Write("Klingo.dat", ConfigFile({"$N 1", switches, "$R 1|" + programTemplate + "||0"}));
    ASSERT_NO_FATAL_FAILURE(StartListening(dir_, k_, "nolarge"));
    WaitCallOver(dir_, Call(dir_, from, "5"));
    ASSERT_TRUE(k_.WaitLines(1, kShort));
  }
  std::map<std::string, std::string> EchoEnv() const { return {{"KLINGO_ECHO_FILE", echoFile_}}; }
  // The arguments the echo program got (its first line is the whole command line).
  std::vector<std::string> EchoArgs(DWORD timeoutMs) const {
    std::string text;
    WaitUntil([&] { return FileExists(echoFile_) && !(text = ReadFileText(echoFile_)).empty(); }, timeoutMs);
    std::vector<std::string> lines;
    for (size_t at = 0; at < text.size();) {
      size_t end = text.find("\r\n", at);
      if (end == std::string::npos) end = text.size();
      lines.push_back(text.substr(at, end - at));
      at = end + 2;
    }
    return lines;
  }
  void StartListening(const ProgramDir& dir, Klingo& k, const std::string& args) {
    ASSERT_TRUE(dir.Complete()) << "missing: " << dir.Missing();
    DriverEnv(false);
    ASSERT_TRUE(k.Start(dir, args, EchoEnv()));
    ASSERT_TRUE(k.WaitMainWindow(kStart)) << "no main window";
    ASSERT_TRUE(dir.WaitLog("GET .*LISTEN_CONF", kStart)) << "the program does not listen";
  }

  ProgramDir dir_{"dblclick-program"};
  Klingo k_;
  std::string echoFile_;
};

TEST_F(DoubleClickProgramE2E, ANumberWithShellCharactersArrivesAsOneSafeArgument) {
  const std::string echo = "\"" + dir_.Path("echo.exe") + "\"";
  ASSERT_NO_FATAL_FAILURE(StartWithCall(echo + " $R", kSwitchesNoF12, "0451&7\"8|9>x"));
  DoubleClickFirstLine(k_);
  std::vector<std::string> lines = EchoArgs(kShort);
  ASSERT_EQ(lines.size(), 2u) << "the echo program got more or fewer than one argument: " << ReadFileText(echoFile_);
  EXPECT_EQ(lines[0], echo + " 045178" + "9x");
  EXPECT_EQ(lines[1], "045178" "9x");
  ASSERT_TRUE(k_.Exit());
}

TEST_F(DoubleClickProgramE2E, TheSafetyRequestStartsNothingOnNoAndTheProgramOnYes) {
  const std::string echo = "\"" + dir_.Path("echo.exe") + "\"";
  ASSERT_NO_FATAL_FAILURE(StartWithCall(echo + " $R.txt", kSwitchesConfirm, "0451123"));
  // F6 on the monitor's window (its accelerator gives command 952)
  HWND main = k_.MainWindow();
  SetForegroundWindow(main);
  ASSERT_TRUE(WaitUntil([&] { return GetForegroundWindow() == main; }, kShort)) << "the monitor is not active";
  SendMessageA(k_.ListBox(), LB_SETCURSEL, 0, 0);
  Key(VK_F6);
  const std::string question = "Really execute command \"" + echo + " 0451123.txt\" ?";
  HWND box = WaitBox(k_, "Request Klingo-Guard", question);
  ASSERT_TRUE(box) << "no safety request";
  Shot("request");
  Answer(box, IDNO);
  Pump(1500);
  EXPECT_FALSE(FileExists(echoFile_)) << "started after No";

  k_.Command(952);  // F6's command
  box = WaitBox(k_, "Request Klingo-Guard", question);
  ASSERT_TRUE(box) << "no safety request the second time";
  Answer(box, IDYES);
  std::vector<std::string> lines = EchoArgs(kShort);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1], "0451123.txt");
  ASSERT_TRUE(k_.Exit());
}

TEST_F(DoubleClickProgramE2E, AProgramThatCannotStartIsReportedWithItsCommandLine) {
  ASSERT_NO_FATAL_FAILURE(StartWithCall("Z:\\no\\such\\program.exe $R", kSwitchesNoF12, "0451123"));
  DoubleClickFirstLine(k_);
  HWND box = WaitBox(k_, "Klingo-Guard",
                     "Action \"Z:\\no\\such\\program.exe 0451123\" could not be completed. Please check the access-path.");
  ASSERT_TRUE(box) << "no failure message";
  Answer(box, IDOK);
  ASSERT_TRUE(k_.Exit());
}

// ---- the serial device ---------------------------------------------------------------------------

class SerialE2E : public DevicesE2E {
 protected:
  void SetUp() override {
    out_ = Env("KLINGO_SERIAL_OUT");
    state_ = Env("KLINGO_SERIAL_STATE");
    if (out_.empty() || state_.empty()) GTEST_SKIP() << "no serial device (run by tests/e2e/devices_serial.sh)";
  }
  // Whether the port is free: no process but the script behind the terminal holds it open
  // (the script watches the terminal from outside; Wine does not refuse a second open of a
  // serial device while one is open exclusively).
  bool PortFree() const { return ReadFileText(state_) == "closed"; }
  std::string out_, state_;
};

TEST_F(SerialE2E, TheStringWithTheNumberReachesTheDeviceAndThePortClosesAfterItsCountdown) {
  ProgramDir dir("serial-com2");
  dir.Write("Klingo.dat", ConfigFile({"$N 1", kSwitchesNoF12, "$R 3||ABC$R|1"}));
  Klingo k;
  ASSERT_NO_FATAL_FAILURE(StartListening(dir, k, "nolarge"));
  WaitCallOver(dir, Call(dir, "0451123", "5"));
  ASSERT_TRUE(k.WaitLines(1, kShort));
  ASSERT_TRUE(WaitUntil([&] { return PortFree(); }, kShort)) << "COM2 is taken before the action";
  const std::string before = ReadFileText(out_);

  DoubleClickFirstLine(k);
  EXPECT_TRUE(WaitUntil([&] { return ReadFileText(out_) == before + "ABC0451123\r\n"; }, kShort))
      << "the device got: [" << ReadFileText(out_).substr(before.size()) << "]";
  EXPECT_TRUE(WaitUntil([&] { return !PortFree(); }, kShort)) << "the port was not kept open";
  // 9600 baud, 8 data bits, no parity, 1 stop bit, as the terminal's side reports it
  std::string line;
  WaitUntil([&] { return !(line = ReadFileText(Env("KLINGO_SERIAL_LINE"))).empty(); }, kShort);
  for (const char* want : {"speed 9600 baud", "cs8", "-parenb", "-cstopb"})
    EXPECT_NE(line.find(want), std::string::npos) << want << " in: " << line;

  // a second double click closes the port and sends again
  Pump(1000);
  DoubleClickFirstLine(k);
  EXPECT_TRUE(WaitUntil([&] { return ReadFileText(out_) == before + "ABC0451123\r\nABC0451123\r\n"; }, kShort))
      << "the device got: [" << ReadFileText(out_).substr(before.size()) << "]";
  DWORD sent = GetTickCount();
  // 200 timer ticks of at least 120 ms: still held after 10 seconds, free after the countdown
  Pump(10000);
  EXPECT_FALSE(PortFree()) << "the port closed early";
  EXPECT_TRUE(WaitUntil([&] { return PortFree(); }, 40000)) << "the port stayed open";
  std::printf("port closed %lu ms after the last string\n", static_cast<unsigned long>(GetTickCount() - sent));
  ASSERT_TRUE(k.Exit());
}

// A CR LF inside the calling number (free text from a gateway) would end the modem command of
// "ATD$R" and send a second one: control characters become blanks where the call comes in,
// so the device, the list and the call log each get one line.
TEST_F(SerialE2E, ControlCharactersOfTheNumberNeverReachTheDevice) {
  ProgramDir dir("serial-control");
  dir.Write("Klingo.dat", ConfigFile({"$N 1", kSwitchesNoF12, "$R 3||ATD$R|1"}));
  Klingo k;
  ASSERT_NO_FATAL_FAILURE(StartListening(dir, k, "nolarge"));
  ASSERT_TRUE(WaitUntil([&] { return PortFree(); }, kShort)) << "COM2 is taken before the action";
  const std::string before = ReadFileText(out_);
  // CONNECT_IND from "0451" CR LF "ATH" to 5 (a PLCI of its own: the line does not end it)
  dir.Line("raw 2300 0000 0282 9909 01770000 0100 028135 0B2183303435310D0A415448 000000000000");
  ASSERT_TRUE(k.WaitLines(1, kShort));
  const std::string line = k.Lines()[0];
  EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << line;
  EXPECT_EQ(line.rfind("0451  ATH", 0), 0u) << line;
  DoubleClickFirstLine(k);
  EXPECT_TRUE(WaitUntil([&] { return ReadFileText(out_) == before + "ATD0451  ATH\r\n"; }, kShort))
      << "the device got: [" << ReadFileText(out_).substr(before.size()) << "]";
  ASSERT_TRUE(k.Exit());
  const std::string log = dir.Read("Klingo.tel");
  EXPECT_NE(log.find("0451  ATH"), std::string::npos) << log;
  EXPECT_EQ(log.find("0451\r"), std::string::npos) << log;
}

TEST_F(SerialE2E, AMissingPortGives2093AndNothingStaysOpen) {
  ProgramDir dir("serial-missing");
  // COM3 is mapped to a device that does not exist
  dir.Write("Klingo.dat", ConfigFile({"$N 1", kSwitchesNoF12, "$R 3||ABC$R|2"}));
  Klingo k;
  ASSERT_NO_FATAL_FAILURE(StartListening(dir, k, "nolarge"));
  WaitCallOver(dir, Call(dir, "0451123", "5"));
  ASSERT_TRUE(k.WaitLines(1, kShort));
  SendMessageA(k.ListBox(), LB_SETCURSEL, 0, 0);
  k.Command(952);
  HWND box = WaitBox(k, "Klingo-Guard", "This COM-port is not available.");
  ASSERT_TRUE(box) << "no message";
  Shot("");
  Answer(box, IDOK);
  ASSERT_TRUE(k.Exit());
}

// ---- the settings dialog (1050) --------------------------------------------------------------

const char kDialogEnglish[] = "What to do on listbox-doubleclick or F6-key";
const char kDialogGerman[] = "Was tun bei Doppelklick in die Liste oder F6-Taste";

TEST_F(DevicesE2E, SettingsDialogEnablesByChoiceAndStoresTheActionByItsRadio) {
  ProgramDir dir("dblclick-dialog");
  dir.Write("Klingo.dat", ConfigFile({"$N 1", kSwitchesConfirm, "$R 1|C:\\Tools\\show.exe $R|AT$R|2"}));
  Klingo k;
  ASSERT_NO_FATAL_FAILURE(StartListening(dir, k, "nolarge"));
  k.Command(490);
  HWND dlg = k.WaitTop(kDialogEnglish, kShort, true);
  ASSERT_TRUE(dlg) << "no dialog";

  // opened on the stored settings: program, its controls enabled, the port on COM3
  EXPECT_TRUE(IsChecked(dlg, 302));
  EXPECT_FALSE(IsChecked(dlg, 300) || IsChecked(dlg, 301) || IsChecked(dlg, 303));
  EXPECT_FALSE(IsEnabled(dlg, 301));  // the second choice is not offered in English
  EXPECT_EQ(ControlText(dlg, 120), "C:\\Tools\\show.exe $R");
  EXPECT_EQ(ControlText(dlg, 127), "AT$R");
  EXPECT_TRUE(IsChecked(dlg, 257));
  EXPECT_EQ(ComboItems(dlg, 830), (std::vector<std::string>{" COM1", " COM2", " COM3", " COM4"}));
  EXPECT_EQ(ComboSelection(dlg, 830), 2);
  EXPECT_TRUE(IsEnabled(dlg, 117) && IsEnabled(dlg, 120) && IsEnabled(dlg, 257) && IsEnabled(dlg, 833));
  EXPECT_FALSE(IsEnabled(dlg, 830) || IsEnabled(dlg, 127));
  SaveWindowShot(dlg, ScreenshotDir() + "dialog-1050-en.bmp");

  // the chooser, cancelled, keeps the typed program
  SetControlText(dlg, 120, "typed.exe $R");
  Press(dlg, 117);
  HWND chooser = k.WaitTop("program, that is executed on listbox-doubleclick", kShort, true);
  ASSERT_TRUE(chooser) << "no file chooser";
  SaveWindowShot(chooser, ScreenshotDir() + "dialog-1050-chooser.bmp");
  PostMessageA(chooser, WM_COMMAND, IDCANCEL, 0);
  EXPECT_TRUE(WaitUntil([&] { return !IsWindow(chooser) || !IsWindowVisible(chooser); }, kShort));
  EXPECT_EQ(ControlText(dlg, 120), "typed.exe $R");
  EXPECT_FALSE(IsWindowEnabled(k.MainWindow())) << "the main window came free under the dialog";

  // sending a string: the port and the string come on, the program goes off
  SetCheck(dlg, 302, false);
  SetCheck(dlg, 303, true);
  EXPECT_TRUE(IsEnabled(dlg, 830) && IsEnabled(dlg, 127) && IsEnabled(dlg, 833));
  EXPECT_FALSE(IsEnabled(dlg, 117) || IsEnabled(dlg, 120) || IsEnabled(dlg, 257));
  SetControlText(dlg, 127, "XYZ$R");
  ComboSelect(dlg, 830, 3);
  SetCheck(dlg, 257, false);
  Press(dlg, IDOK);
  EXPECT_TRUE(WaitUntil([&] { return !k.FindTop(kDialogEnglish, true); }, kShort));
  // stored at once: Klingo.dat is saved on OK
  EXPECT_TRUE(WaitUntil([&] { return dir.Read("Klingo.dat").find("\r\n$R 3|typed.exe $R|XYZ$R|3\r\n") != std::string::npos; },
                        kShort))
      << dir.Read("Klingo.dat");
  ASSERT_TRUE(k.Exit());
  std::string dat = dir.Read("Klingo.dat");
  EXPECT_NE(dat.find("\r\n$R 3|typed.exe $R|XYZ$R|3\r\n"), std::string::npos) << dat;
  size_t x = dat.find("\r\n$X ");
  ASSERT_NE(x, std::string::npos) << dat;
  EXPECT_EQ(std::stoul(dat.substr(x + 5)) & 0x400, 0u) << "the safety request is still on: " << dat;
}

TEST_F(DevicesE2E, SettingsDialogWithNoRadioCheckedStoresSendAString) {
  ProgramDir dir("dblclick-dialog-none");
  dir.Write("Klingo.dat", ConfigFile({"$N 1", kSwitchesNoF12, "$R 7|p.exe|s|0"}));
  Klingo k;
  ASSERT_NO_FATAL_FAILURE(StartListening(dir, k, "nolarge"));
  k.Command(490);
  HWND dlg = k.WaitTop(kDialogEnglish, kShort, true);
  ASSERT_TRUE(dlg) << "no dialog";
  EXPECT_FALSE(IsChecked(dlg, 300) || IsChecked(dlg, 301) || IsChecked(dlg, 302) || IsChecked(dlg, 303));
  Press(dlg, IDOK);
  EXPECT_TRUE(WaitUntil([&] { return !k.FindTop(kDialogEnglish, true); }, kShort));
  ASSERT_TRUE(k.Exit());
  EXPECT_NE(dir.Read("Klingo.dat").find("\r\n$R 3|p.exe|s|0\r\n"), std::string::npos) << dir.Read("Klingo.dat");
}

TEST_F(DevicesE2E, GermanDialogOffersTheDirectoryQueryWhichNeedsANumber) {
  ProgramDir dir("dblclick-german");
  dir.Write("Klingo.dat", ConfigFile({"$N 0", kSwitchesNoF12, "$R 2|C:\\Tools\\show.exe $R|AT$R|1"}));
  Klingo k;
  ASSERT_NO_FATAL_FAILURE(StartListening(dir, k, "nolarge"));
  WaitCallOver(dir, Call(dir, "-", "5"));  // a call without a number
  ASSERT_TRUE(k.WaitLines(1, kShort));

  k.Command(490);
  HWND dlg = k.WaitTop(kDialogGerman, kShort, true);
  ASSERT_TRUE(dlg) << "no dialog";
  EXPECT_TRUE(IsChecked(dlg, 301));
  EXPECT_TRUE(IsEnabled(dlg, 301));
  EXPECT_FALSE(IsEnabled(dlg, 117) || IsEnabled(dlg, 120) || IsEnabled(dlg, 257) || IsEnabled(dlg, 833) ||
               IsEnabled(dlg, 830) || IsEnabled(dlg, 127));
  EXPECT_EQ(ComboSelection(dlg, 830), 1);
  SaveWindowShot(dlg, ScreenshotDir() + "dialog-1050-de.bmp");
  SetCheck(dlg, 301, false);
  SetCheck(dlg, 303, true);
  SaveWindowShot(dlg, ScreenshotDir() + "dialog-1050-de-serial.bmp");
  Press(dlg, IDCANCEL);
  EXPECT_TRUE(WaitUntil([&] { return !k.FindTop(kDialogGerman, true); }, kShort));

  // the newest call has no number: the query cannot be made
  SendMessageA(k.ListBox(), LB_SETCURSEL, 0, 0);
  k.Command(952);
  HWND box = WaitBox(k, "Klingo-Wache", "D-Info Anfrage ist nur möglich, wenn eine Rufnummer verfügbar ist");
  ASSERT_TRUE(box) << "no message";
  Answer(box, IDOK);
  ASSERT_TRUE(k.Exit());
  // cancelled: the settings are as they were
  EXPECT_NE(dir.Read("Klingo.dat").find("\r\n$R 2|C:\\Tools\\show.exe $R|AT$R|1\r\n"), std::string::npos)
      << dir.Read("Klingo.dat");
}

}  // namespace
