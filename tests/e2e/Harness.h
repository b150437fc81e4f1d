// Drives the real klingo32.exe from outside, the way a user and a peer program see it: a fresh
// program directory with the exe, the language libraries and the simulated line; the program
// started with chosen switches; its windows, list lines and files read across the process
// boundary; the simulated line driven through capisim.in and read back from capisim.log.
// Every wait is bounded and pumps this thread's messages, so a window of the harness (the
// "KlingoEventHandler" peer) keeps receiving while a case waits.
#pragma once

#include <windows.h>

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace e2e {

// Directory of the test program (build/.../bin), with its trailing backslash.
std::string BinDir();
// Root of the scratch space: KLINGO_TEST_WORK when the runner set it, else the current directory.
std::string WorkRoot();

// Polls cond every 20 ms, dispatching waiting messages in between, until it holds or
// timeoutMs passed. Returns the last value of cond.
bool WaitUntil(const std::function<bool()>& cond, DWORD timeoutMs);
// Dispatches messages for ms milliseconds (a pause that keeps the harness's windows alive).
void Pump(DWORD ms);

// Item i of a list read from the program, or "" when the list is shorter (a list read while
// the program is busy may come back short; a wait then simply tries again).
inline std::string Item(const std::vector<std::string>& items, size_t i) {
  return i < items.size() ? items[i] : std::string();
}

std::string ReadFileText(const std::string& path);
// The text of a file the program may be saving. The program writes a new copy beside the
// file ("<name>.new") and then moves it into the file's place, and under Wine that move
// fails while any other handle holds the file open: a test polling the file while the copy
// is there could make the save fail. So the file is read once no new copy is beside it.
std::string ReadSavedFile(const std::string& path);
bool WriteFileText(const std::string& path, const std::string& text);
bool FileExists(const std::string& path);

// Load order of capi2032 for klingo32.exe under Wine (the AppDefaults key of the prefix):
// "native,builtin" takes CAPI2032.DLL of the program directory, "" disables the library. Wine
// reads WINEDLLOVERRIDES from the Unix environment only, so a child's block cannot set it.
bool SetDriverLoadOrder(const char* order);

// Klingo.dat for a case: the records given (each without its line end), CR LF after each.
std::string ConfigFile(const std::vector<std::string>& records);

// A fresh program directory under the work root: klingo32.exe, klingo32e.dll, klingo32d.dll
// and (unless told otherwise) the simulated line's CAPI2032.DLL, copied from the bin folder.
class ProgramDir {
 public:
  enum class Driver { Simulated, None };
  explicit ProgramDir(const std::string& name, Driver driver = Driver::Simulated);
  // A folder that already holds the program (an unpacked release package): nothing is copied
  // or removed. dir ends with a backslash or not.
  struct Existing {};
  ProgramDir(const std::string& dir, Existing);

  const std::string& Dir() const { return dir_; }
  std::string Path(const std::string& file) const { return dir_ + file; }
  bool Has(const std::string& file) const { return FileExists(Path(file)); }
  // A file of the directory, read between the program's saves (ReadSavedFile).
  std::string Read(const std::string& file) const { return ReadSavedFile(Path(file)); }
  void Write(const std::string& file, const std::string& text) const;
  void Remove(const std::string& file) const;
  // True when every file the directory should have was copied.
  bool Complete() const { return complete_; }
  std::string Missing() const { return missing_; }

  // The simulated line: one command appended to capisim.in.
  void Line(const std::string& command) const;
  std::vector<std::string> LogLines() const;
  // Waits for a capisim.log line at index >= from that matches the ECMAScript regex; gives
  // the line and its index. Returns false on time-out.
  bool WaitLog(const std::string& regex, DWORD timeoutMs, std::string* line = nullptr,
               size_t from = 0, size_t* index = nullptr) const;
  // Lines at index >= from that match.
  std::vector<std::string> LogMatches(const std::string& regex, size_t from = 0) const;

 private:
  std::string dir_;
  bool complete_ = true;
  std::string missing_;
};

// The "T=<ms>" time stamp of a capisim.log line, or -1.
long LogTime(const std::string& line);
// The value of "key=" in a capisim.log line, or "" when it has none.
std::string LogField(const std::string& line, const std::string& key);

// One run of klingo32.exe.
class Klingo {
 public:
  Klingo() = default;
  ~Klingo();  // ends a program still running: Exit, then WM_CLOSE, then by force
  Klingo(const Klingo&) = delete;
  Klingo& operator=(const Klingo&) = delete;

  // Starts ProgramDir's exe with the arguments, from another current directory (the work
  // root), with extra environment variables (an empty value removes one).
  bool Start(const ProgramDir& dir, const std::string& args = "",
             const std::map<std::string, std::string>& env = {});
  // Starts a whole command line as it stands (a Run entry's, for one), from the work root.
  bool StartCommandLine(const std::string& commandLine,
                        const std::map<std::string, std::string>& env = {});

  DWORD Pid() const { return pi_.dwProcessId; }
  HANDLE Process() const { return pi_.hProcess; }
  bool Running() const;
  // Waits for the process to end; gives its exit code.
  bool WaitExit(DWORD timeoutMs, DWORD* code = nullptr) const;

  // Top-level windows of this process (visible or not).
  std::vector<HWND> Windows() const;
  // A top-level window of the process whose caption equals caption (class "#32770" for
  // dialogs and message boxes when dialogOnly).
  HWND FindTop(const std::string& caption, bool dialogOnly = false) const;
  HWND WaitTop(const std::string& caption, DWORD timeoutMs, bool dialogOnly = false) const;
  // The main window: the desktop property "hKlingoWnd32", when it names a window of ours.
  HWND MainWindow() const;
  HWND WaitMainWindow(DWORD timeoutMs) const;
  // The caller list: the list box with control id 150 below the main window.
  HWND ListBox() const;
  std::vector<std::string> Lines() const;
  bool WaitLines(size_t count, DWORD timeoutMs) const;

  // Answers the language question of the first start (German: Yes, else No).
  bool AnswerLanguage(bool german, DWORD timeoutMs) const;
  // A modal dialog of the process whose control 101 (the message text) contains part.
  HWND WaitMessageDialog(const std::string& part, DWORD timeoutMs) const;

  void Command(WPARAM id, LPARAM lParam = 0) const;
  // Exit command (110), then waits for the end.
  bool Exit(DWORD timeoutMs = 30000);
  void Kill();

 private:
  PROCESS_INFORMATION pi_{};
};

// Text of a window of another process (WM_GETTEXT works across processes; GetWindowText
// of a foreign control does not).
std::string WindowText(HWND hwnd);
std::string ClassOf(HWND hwnd);
// A child (any depth) with this control id, or null.
HWND FindChild(HWND parent, int id);
// Presses a button by BM_CLICK.
bool Click(HWND button);

// Controls of a dialog of the program, addressed by their ids, the way a user's input
// reaches them: each change sends the notification the dialog listens to (EN_CHANGE comes
// from the edit itself; CBN_SELCHANGE, LBN_SELCHANGE and BN_CLICKED are sent to the dialog).
// All are synchronous (SendMessage with a bounded wait) and false when the control is missing.
bool SetControlText(HWND dialog, int id, const std::string& text);
std::string ControlText(HWND dialog, int id);
bool ComboSelect(HWND dialog, int id, int index);
int ComboSelection(HWND dialog, int id);
std::vector<std::string> ComboItems(HWND dialog, int id);
bool ListSelect(HWND dialog, int id, int index);
int ListSelection(HWND dialog, int id);
// The items of a list box (id of a dialog's child, or the list box itself with id 0).
std::vector<std::string> ListItems(HWND dialog, int id);
// Check boxes and radio buttons: sets the state and sends BN_CLICKED like a click would.
bool SetCheck(HWND dialog, int id, bool checked);
bool IsChecked(HWND dialog, int id);
bool IsEnabled(HWND dialog, int id);
// Presses the button with this id (BM_CLICK, posted: the dialog may open a modal loop).
bool Press(HWND dialog, int id);
// The selection (start, end) of an edit control: where an input check put the cursor.
std::pair<int, int> EditSelection(HWND dialog, int id);
// The control of a dialog that has the keyboard focus (its id), or -1.
int FocusedControl(HWND dialog);
// Copies one window (with its frame) into a PNG-ready BMP file.
bool SaveWindowShot(HWND window, const std::string& path);

// A top-level window of the harness with the caption "KlingoEventHandler": it records the
// lParam of every WM_COMMAND 4711 it receives, and counts the driver's signal message (0x2630
// with 7788 / 112233), which a broadcast brings to every top-level window.
class EventHandlerWindow {
 public:
  EventHandlerWindow();
  ~EventHandlerWindow();
  HWND Hwnd() const { return hwnd_; }
  const std::vector<LPARAM>& Received() const { return received_; }
  int Signals() const { return signals_; }

 private:
  static LRESULT CALLBACK Proc(HWND, UINT, WPARAM, LPARAM);
  HWND hwnd_ = nullptr;
  std::vector<LPARAM> received_;
  int signals_ = 0;
};

// Copies the whole screen into a BMP file (for people to look at; nothing is asserted).
bool SaveScreenshot(const std::string& path);
// Where the screenshots of the cases go: <bin>\..\e2e-screens\ (created).
std::string ScreenshotDir();

}  // namespace e2e
