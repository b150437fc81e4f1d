/*
 * Runs klingo32.exe as a separate process and works it from outside, as a user and the telephone
 * line would. A ProgramDir holds the files of one case; commands for the simulated line are
 * appended to its capisim.in, and what happened is read back from capisim.log. Klingo starts the
 * program from that directory, finds its windows and ends it. The free functions then read and set
 * controls through messages with a time bound. Nearly all waiting goes through WaitUntil, which
 * keeps this thread's messages moving. The desktop property hKlingoWnd32 leads to the main window,
 * so commands and list reads have an effect only once it is set.
 */
#include "Harness.h"

#include <cstdio>
#include <cstring>
#include <regex>

namespace e2e {

namespace {

// Callers append a file name directly to the result: "C:\w" becomes "C:\w\", while "C:\w/" stays
// as it is. An empty text stays empty and does not turn into the root directory.
std::string WithSlash(std::string dir) {
  if (!dir.empty() && dir.back() != '\\' && dir.back() != '/') dir += '\\';
  return dir;
}

// cp1252 form of a UTF-16 text: what the ANSI program put into its controls.
std::string Narrow(const wchar_t* text, int len) {
  if (len <= 0) return std::string();
  // The first call only asks for the size. As the length is passed explicitly, neither call counts
  // or writes a terminating null.
  int n = WideCharToMultiByte(1252, 0, text, len, nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(1252, 0, text, len, &out[0], n, nullptr, nullptr);
  return out;
}

// Gives only lines that have their line end: "a\r\nb\nc" yields "a" and "b". So a line's index and
// text stay the same while the log grows, which WaitLog's start index relies on.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    // a line still being written has no line end yet: leave it for the next read
    if (end == std::string::npos) break;
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

}  // namespace

std::string BinDir() {
  char path[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  // The cut comes after the last backslash, which is kept: "C:\t\e2e.exe" gives "C:\t\".
  char* slash = std::strrchr(path, '\\');
  if (slash) slash[1] = '\0';
  return path;
}

std::string WorkRoot() {
  char buf[MAX_PATH] = {};
  DWORD n = GetEnvironmentVariableA("KLINGO_TEST_WORK", buf, MAX_PATH);
  // The call returns 0 for an unset variable and the needed size when the value does not fit; both
  // fall back to the current directory.
  if (n == 0 || n >= MAX_PATH) GetCurrentDirectoryA(MAX_PATH, buf);
  return WithSlash(buf);
}

// Waits for ms milliseconds but goes on dispatching messages. A plain Sleep would leave
// EventHandlerWindow deaf and block a program that sends it a message. Pump(0) still empties the
// queue once.
void Pump(DWORD ms) {
  DWORD start = GetTickCount();
  do {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
    if (GetTickCount() - start >= ms) break;
    // Wakes at once for a new message, otherwise after 10 ms to look at the clock again. The
    // unsigned difference of two tick counts stays right when the counter wraps.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
  } while (GetTickCount() - start < ms);
}

// The condition is tested before any waiting, so one that already holds costs no time, and once
// more when the time is up. It may therefore run many times and must tolerate that.
bool WaitUntil(const std::function<bool()>& cond, DWORD timeoutMs) {
  DWORD start = GetTickCount();
  for (;;) {
    if (cond()) return true;
    if (GetTickCount() - start >= timeoutMs) return cond();
    Pump(20);
  }
}

std::string ReadFileText(const std::string& path) {
  // All three share modes are given so that the file can be read while another process has it open
  // for writing, renames it or deletes it.
  HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                         nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  // A file that is absent or cannot be opened gives the same empty text as an empty file; use
  // FileExists to tell them apart.
  if (h == INVALID_HANDLE_VALUE) return std::string();
  std::string out;
  char buf[4096];
  DWORD got = 0;
  while (ReadFile(h, buf, sizeof buf, &got, nullptr) && got > 0) out.append(buf, got);
  CloseHandle(h);
  return out;
}

std::string ReadSavedFile(const std::string& path) {
  // the new copy is written, flushed and closed before it is moved: while it is there, the
  // move may come at any moment
  const std::string newCopy = path + ".new";
  // For "Klingo.dat" this waits while "Klingo.dat.new" exists. After 30 s the wait ends anyway and
  // the file is read as it stands.
  for (DWORD start = GetTickCount(); FileExists(newCopy) && GetTickCount() - start < 30000;) Sleep(5);
  return ReadFileText(path);
}

bool WriteFileText(const std::string& path, const std::string& text) {
  HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  DWORD done = 0;
  BOOL ok = WriteFile(h, text.data(), static_cast<DWORD>(text.size()), &done, nullptr);
  CloseHandle(h);
  // A write that stores fewer bytes than asked counts as failed. The bytes go out unchanged, so
  // the function serves for bitmaps as well as for text.
  return ok && done == text.size();
}

bool FileExists(const std::string& path) {
  return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// The entry is bound to the program's file name and stays in the registry after the test process
// has ended. Each case that depends on a driver choice has to set it before its start.
bool SetDriverLoadOrder(const char* order) {
  HKEY key = nullptr;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Wine\\AppDefaults\\klingo32.exe\\DllOverrides", 0,
                      nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr) != ERROR_SUCCESS)
    return false;
  LONG r = RegSetValueExA(key, "capi2032", 0, REG_SZ, reinterpret_cast<const BYTE*>(order),
                          static_cast<DWORD>(std::strlen(order) + 1));
  RegCloseKey(key);
  return r == ERROR_SUCCESS;
}

std::string ConfigFile(const std::vector<std::string>& records) {
  std::string out;
  // Every record gets its own line end, the last one too: {"$X 63"} becomes "$X 63\r\n".
  for (const auto& r : records) out += r + "\r\n";
  return out;
}

// ---- program directory ------------------------------------------------------------------

ProgramDir::ProgramDir(const std::string& name, Driver driver) {
  dir_ = WorkRoot() + "prog-" + name + "\\";
  // a directory left by an earlier run of the same case is emptied first
  WIN32_FIND_DATAA fd;
  HANDLE f = FindFirstFileA((dir_ + "*").c_str(), &fd);
  if (f != INVALID_HANDLE_VALUE) {
    do {
      // Only files are deleted; a subdirectory stays with its contents.
      if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) DeleteFileA((dir_ + fd.cFileName).c_str());
    } while (FindNextFileA(f, &fd));
    FindClose(f);
  }
  // When the directory is already there the call fails without effect, and the emptied directory
  // is used again.
  CreateDirectoryA(dir_.c_str(), nullptr);
  std::vector<std::string> files = {"klingo32.exe", "klingo32e.dll", "klingo32d.dll"};
  if (driver == Driver::Simulated) files.push_back("CAPI2032.DLL");
  for (const auto& file : files) {
    // A failed copy does not stop the loop: all missing files are gathered, so that a test can
    // name them together through Missing().
    if (!CopyFileA((BinDir() + file).c_str(), Path(file).c_str(), FALSE)) {
      complete_ = false;
      missing_ += (missing_.empty() ? "" : ", ") + BinDir() + file;
    }
  }
}

// Takes a directory as it is: nothing is emptied or copied, only the three program files are
// looked for. A driver library is not asked for.
ProgramDir::ProgramDir(const std::string& dir, Existing) : dir_(WithSlash(dir)) {
  for (const char* file : {"klingo32.exe", "klingo32e.dll", "klingo32d.dll"}) {
    if (!FileExists(Path(file))) {
      complete_ = false;
      missing_ += (missing_.empty() ? "" : ", ") + Path(file);
    }
  }
}

void ProgramDir::Write(const std::string& file, const std::string& text) const {
  WriteFileText(Path(file), text);
}

void ProgramDir::Remove(const std::string& file) const { DeleteFileA(Path(file).c_str()); }

void ProgramDir::Line(const std::string& command) const {
  // Append access puts each command behind the earlier ones, and the share modes let a reader keep
  // the file open meanwhile. The first command creates the file.
  HANDLE h = CreateFileA(Path("capisim.in").c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                         nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return;
  std::string line = command + "\n";
  DWORD done = 0;
  WriteFile(h, line.data(), static_cast<DWORD>(line.size()), &done, nullptr);
  CloseHandle(h);
}

std::vector<std::string> ProgramDir::LogLines() const { return SplitLines(Read("capisim.log")); }

std::vector<std::string> ProgramDir::LogMatches(const std::string& regex, size_t from) const {
  std::regex re(regex);
  std::vector<std::string> out;
  auto lines = LogLines();
  // The index counts complete lines from the start of the log. A start beyond the last line simply
  // gives no matches.
  for (size_t i = from; i < lines.size(); ++i)
    if (std::regex_search(lines[i], re)) out.push_back(lines[i]);
  return out;
}

// Reads the whole log anew on each try and stops at the first match at or after from. A caller
// that notes 12 lines before it acts passes 12, so older matches cannot satisfy the wait. The
// index given back counts from the start of the file and can serve as the next from. On a timeout,
// line and index keep their old values.
bool ProgramDir::WaitLog(const std::string& regex, DWORD timeoutMs, std::string* line, size_t from,
                         size_t* index) const {
  std::regex re(regex);
  return WaitUntil(
      [&] {
        auto lines = LogLines();
        for (size_t i = from; i < lines.size(); ++i) {
          if (std::regex_search(lines[i], re)) {
            if (line) *line = lines[i];
            if (index) *index = i;
            return true;
          }
        }
        return false;
      },
      timeoutMs);
}

// The number ends at the first character that is not a digit: "T=1500 PUT" gives 1500. A line
// without the "T=" prefix gives -1.
long LogTime(const std::string& line) {
  if (line.compare(0, 2, "T=") != 0) return -1;
  return std::strtol(line.c_str() + 2, nullptr, 10);
}

std::string LogField(const std::string& line, const std::string& key) {
  // The leading space keeps a key from matching the tail of a longer one: "name" is not found in
  // "surname=x". It also means that a field at the very start of the line is not found.
  std::string probe = " " + key + "=";
  size_t at = line.find(probe);
  if (at == std::string::npos) return std::string();
  at += probe.size();
  // The value runs to the next space or the end of the line: with key "cip", "T=5 GET cip=16 x"
  // gives "16". An absent field and an empty one both give an empty text.
  size_t end = line.find(' ', at);
  return line.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

// ---- one run of the program ---------------------------------------------------------------

Klingo::~Klingo() {
  if (!pi_.hProcess) return;
  // Ends the program in three steps, each used only if the one before did not work: the command
  // 110, then WM_CLOSE, then force. The first two need a main window; without one it goes straight
  // to Kill.
  if (Running()) {
    HWND main = MainWindow();
    if (main) {
      PostMessageA(main, WM_COMMAND, 110, 0);
      WaitExit(30000);
    }
    if (Running() && main) {
      PostMessageA(main, WM_CLOSE, 0, 0);
      WaitExit(10000);
    }
    if (Running()) Kill();
  }
  // The handles are closed last, because Running, WaitExit and Kill all work on the process
  // handle.
  CloseHandle(pi_.hThread);
  CloseHandle(pi_.hProcess);
}

bool Klingo::Start(const ProgramDir& dir, const std::string& args,
                   const std::map<std::string, std::string>& env) {
  std::string cmd = "\"" + dir.Path("klingo32.exe") + "\"";
  if (!args.empty()) cmd += " " + args;
  return StartCommandLine(cmd, env);
}

// Use one Klingo object per run: pi_ is overwritten here, and the destructor closes only the
// handles it holds at the end.
bool Klingo::StartCommandLine(const std::string& cmd, const std::map<std::string, std::string>& env) {
  // an earlier run that ended by force may have left its instance mark on the desktop; a mark
  // naming a live window is another instance and stays
  HWND mark = static_cast<HWND>(GetPropA(GetDesktopWindow(), "hKlingoWnd32"));
  if (mark && !IsWindow(mark)) RemovePropA(GetDesktopWindow(), "hKlingoWnd32");
  // CreateProcess takes a writable command line, so it gets a copy of its own with a terminating
  // null.
  std::vector<char> cmdBuf(cmd.begin(), cmd.end());
  cmdBuf.push_back('\0');

  // environment block: ours, with the overrides applied
  std::map<std::string, std::string> vars;
  char* block = GetEnvironmentStringsA();
  for (char* p = block; *p; p += std::strlen(p) + 1) {
    // Searching from the second character splits "=C:=C:\work" into the name "=C:" and the value
    // "C:\work".
    const char* eq = std::strchr(p + 1, '=');  // names such as "=C:" begin with '='
    if (eq) vars[std::string(p, static_cast<size_t>(eq - p))] = eq + 1;
  }
  FreeEnvironmentStringsA(block);
  for (const auto& kv : env) {
    // An override with an empty value removes the variable from the child's environment.
    if (kv.second.empty()) vars.erase(kv.first);
    else vars[kv.first] = kv.second;
  }
  std::string envBlock;
  // The null is added as a character; as a string literal it would add nothing. Two variables give
  // "A=1", null, "B=2", null, and the extra null below closes the block.
  for (const auto& kv : vars) envBlock += kv.first + "=" + kv.second + '\0';
  envBlock += '\0';

  STARTUPINFOA si{};
  si.cb = sizeof si;
  // The program starts in the work root, not in its own directory, so a relative file name in it
  // does not lead to the ProgramDir.
  std::string cwd = WorkRoot();
  BOOL ok = CreateProcessA(nullptr, cmdBuf.data(), nullptr, nullptr, FALSE, 0, &envBlock[0],
                           cwd.c_str(), &si, &pi_);
  if (!ok) {
    // A null process handle is how Running, WaitExit and the destructor recognise that there is no
    // process.
    pi_ = PROCESS_INFORMATION{};
    return false;
  }
  return true;
}

bool Klingo::Running() const {
  return pi_.hProcess && WaitForSingleObject(pi_.hProcess, 0) == WAIT_TIMEOUT;
}

// Messages are still dispatched during the wait, so a program that sends something to a window of
// this thread while closing is not held up. The exit code is written only if the process has
// ended.
bool Klingo::WaitExit(DWORD timeoutMs, DWORD* code) const {
  if (!pi_.hProcess) return false;
  bool ended = WaitUntil([&] { return !Running(); }, timeoutMs);
  if (ended && code) GetExitCodeProcess(pi_.hProcess, code);
  return ended;
}

// Enumeration callbacks: named functions, because a lambda does not convert to the stdcall
// callback type of the 32-bit build.
namespace {

struct WindowsOfProcess {
  DWORD pid;
  std::vector<HWND> out;
};

BOOL CALLBACK CollectProcessWindow(HWND hwnd, LPARAM lp) {
  auto* c = reinterpret_cast<WindowsOfProcess*>(lp);
  DWORD pid = 0;
  GetWindowThreadProcessId(hwnd, &pid);
  if (pid == c->pid) c->out.push_back(hwnd);
  return TRUE;
}

BOOL CALLBACK FindCallerList(HWND hwnd, LPARAM lp) {
  // The control id alone is not enough, as other child windows may carry it too; the class must be
  // a list box, compared without regard to case.
  if (GetDlgCtrlID(hwnd) == 150 && _stricmp(ClassOf(hwnd).c_str(), "ListBox") == 0) {
    *reinterpret_cast<HWND*>(lp) = hwnd;
    return FALSE;
  }
  return TRUE;
}

struct ChildById {
  int id;
  HWND found;
};

BOOL CALLBACK FindChildById(HWND hwnd, LPARAM lp) {
  auto* c = reinterpret_cast<ChildById*>(lp);
  if (GetDlgCtrlID(hwnd) == c->id) {
    c->found = hwnd;
    return FALSE;
  }
  return TRUE;
}

}  // namespace

std::vector<HWND> Klingo::Windows() const {
  WindowsOfProcess ctx{pi_.dwProcessId, {}};
  EnumWindows(CollectProcessWindow, reinterpret_cast<LPARAM>(&ctx));
  return ctx.out;
}

HWND Klingo::FindTop(const std::string& caption, bool dialogOnly) const {
  for (HWND w : Windows()) {
    // #32770 is the system's window class for dialogs. Testing it first also spares the message
    // that reading a caption costs.
    if (dialogOnly && ClassOf(w) != "#32770") continue;
    if (WindowText(w) == caption) return w;
  }
  return nullptr;
}

HWND Klingo::WaitTop(const std::string& caption, DWORD timeoutMs, bool dialogOnly) const {
  HWND found = nullptr;
  // The end of the process stops the wait as well, so a program that has died gives a null result
  // at once and not only after the full time.
  WaitUntil([&] { return (found = FindTop(caption, dialogOnly)) != nullptr || !Running(); }, timeoutMs);
  return found;
}

HWND Klingo::MainWindow() const {
  HWND w = static_cast<HWND>(GetPropA(GetDesktopWindow(), "hKlingoWnd32"));
  // The property may name a window that is gone or that belongs to another instance; both count as
  // no main window for this run.
  if (!w || !IsWindow(w)) return nullptr;
  DWORD pid = 0;
  GetWindowThreadProcessId(w, &pid);
  return pid == pi_.dwProcessId ? w : nullptr;
}

HWND Klingo::WaitMainWindow(DWORD timeoutMs) const {
  HWND w = nullptr;
  WaitUntil([&] { return (w = MainWindow()) != nullptr || !Running(); }, timeoutMs);
  return w;
}

HWND Klingo::ListBox() const {
  HWND main = MainWindow();
  if (!main) return nullptr;
  HWND found = nullptr;
  EnumChildWindows(main, FindCallerList, reinterpret_cast<LPARAM>(&found));
  return found;
}

std::vector<std::string> Klingo::Lines() const {
  std::vector<std::string> out;
  HWND list = ListBox();
  if (!list) return out;
  DWORD_PTR count = 0;
  if (!SendMessageTimeoutW(list, LB_GETCOUNT, 0, 0, SMTO_ABORTIFHUNG, 30000, &count)) return out;
  for (int i = 0; i < static_cast<int>(count); ++i) {
    DWORD_PTR len = 0;
    SendMessageTimeoutW(list, LB_GETTEXTLEN, i, 0, SMTO_ABORTIFHUNG, 30000, &len);
    // LB_ERR is negative, for instance when the list has become shorter since the count was taken.
    // As an unsigned size it would ask for a huge buffer.
    if (static_cast<LONG_PTR>(len) < 0) len = 0;
    std::vector<wchar_t> buf(len + 2, L'\0');
    DWORD_PTR got = 0;
    // the text comes back as UTF-16 across processes, whatever the list's own form is
    SendMessageTimeoutW(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(buf.data()), SMTO_ABORTIFHUNG,
                        30000, &got);
    if (static_cast<LONG_PTR>(got) < 0) got = 0;
    out.push_back(Narrow(buf.data(), static_cast<int>(got)));
  }
  return out;
}

bool Klingo::WaitLines(size_t count, DWORD timeoutMs) const {
  return WaitUntil([&] { return Lines().size() >= count; }, timeoutMs);
}

bool Klingo::AnswerLanguage(bool german, DWORD timeoutMs) const {
  HWND box = WaitTop("Sprache Klingo-Wache / Language Klingo-Guard", timeoutMs, true);
  if (!box) return false;
  // Yes stands for German and No for English. True means that the click was posted, not that the
  // box has closed.
  return Click(GetDlgItem(box, german ? IDYES : IDNO));
}

// Looks for part anywhere in the text of control 101 in a visible dialog. A null result means that
// the time ran out or the program ended.
HWND Klingo::WaitMessageDialog(const std::string& part, DWORD timeoutMs) const {
  HWND found = nullptr;
  WaitUntil(
      [&] {
        for (HWND w : Windows()) {
          if (ClassOf(w) != "#32770" || !IsWindowVisible(w)) continue;
          HWND text = GetDlgItem(w, 101);
          if (text && WindowText(text).find(part) != std::string::npos) {
            found = w;
            return true;
          }
        }
        return !Running();
      },
      timeoutMs);
  return found;
}

void Klingo::Command(WPARAM id, LPARAM lParam) const {
  HWND main = MainWindow();
  // Posted, not sent: a command that opens a modal dialog would otherwise hold the test until that
  // dialog closes.
  if (main) PostMessageA(main, WM_COMMAND, id, lParam);
}

bool Klingo::Exit(DWORD timeoutMs) {
  if (!Running()) return true;
  Command(110);
  return WaitExit(timeoutMs);
}

void Klingo::Kill() {
  if (Running()) {
    TerminateProcess(pi_.hProcess, 99);
    WaitForSingleObject(pi_.hProcess, 30000);
  }
  // A killed program cannot remove its own mark from the desktop. The wait above comes first, so
  // that its window is gone by the time of this test.
  HWND mark = static_cast<HWND>(GetPropA(GetDesktopWindow(), "hKlingoWnd32"));
  if (mark && !IsWindow(mark)) RemovePropA(GetDesktopWindow(), "hKlingoWnd32");
}

// ---- windows of another process ---------------------------------------------------------------

std::string WindowText(HWND hwnd) {
  if (!hwnd) return std::string();
  wchar_t buf[2048] = {};
  DWORD_PTR got = 0;
  // The bound keeps a hanging program from hanging the test; a window that does not answer gives
  // an empty text. Text beyond 2047 characters is cut off.
  if (!SendMessageTimeoutW(hwnd, WM_GETTEXT, 2048, reinterpret_cast<LPARAM>(buf), SMTO_ABORTIFHUNG, 30000,
                           &got))
    return std::string();
  return Narrow(buf, static_cast<int>(wcslen(buf)));
}

std::string ClassOf(HWND hwnd) {
  char buf[256] = {};
  GetClassNameA(hwnd, buf, sizeof buf);
  return buf;
}

HWND FindChild(HWND parent, int id) {
  ChildById ctx{id, nullptr};
  // EnumChildWindows also visits nested children, whereas GetDlgItem sees only direct ones. The
  // first match ends the search.
  EnumChildWindows(parent, FindChildById, reinterpret_cast<LPARAM>(&ctx));
  return ctx.found;
}

bool Click(HWND button) {
  if (!button) return false;
  // A click that was sent would return only after the program had handled it, which for a button
  // that opens a modal dialog means after that dialog.
  PostMessageA(button, BM_CLICK, 0, 0);
  return true;
}

// ---- dialog controls of another process -------------------------------------------------------

namespace {

// Gives 0 when the message was not answered in time. Since 0 can also be a real answer, a caller
// that must know the difference passes ok.
LRESULT SendBounded(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, bool* ok = nullptr) {
  DWORD_PTR result = 0;
  BOOL sent = SendMessageTimeoutW(hwnd, msg, wp, lp, SMTO_ABORTIFHUNG, 30000, &result);
  if (ok) *ok = sent != 0;
  return static_cast<LRESULT>(result);
}

void NotifyParent(HWND dialog, HWND control, int id, WORD code) {
  // Controls do not notify their parent when a message changes their selection or check state.
  // This sends the WM_COMMAND that a user's action would cause, with the id in the low word and
  // the code in the high word.
  SendBounded(dialog, WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(control));
}

std::wstring Wide(const std::string& s) {
  if (s.empty()) return std::wstring();
  int n = MultiByteToWideChar(1252, 0, s.data(), static_cast<int>(s.size()), nullptr, 0);
  std::wstring w(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(1252, 0, s.data(), static_cast<int>(s.size()), &w[0], n);
  return w;
}

}  // namespace

bool SetControlText(HWND dialog, int id, const std::string& text) {
  HWND c = GetDlgItem(dialog, id);
  if (!c) return false;
  std::wstring w = Wide(text);
  bool ok = false;
  SendBounded(c, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(w.c_str()), &ok);
  return ok;
}

std::string ControlText(HWND dialog, int id) { return WindowText(GetDlgItem(dialog, id)); }

bool ComboSelect(HWND dialog, int id, int index) {
  HWND c = GetDlgItem(dialog, id);
  if (!c) return false;
  SendBounded(c, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
  // The notification must follow the change, because the dialog may read the new selection while
  // handling it.
  NotifyParent(dialog, c, id, CBN_SELCHANGE);
  return true;
}

int ComboSelection(HWND dialog, int id) {
  HWND c = GetDlgItem(dialog, id);
  return c ? static_cast<int>(SendBounded(c, CB_GETCURSEL, 0, 0)) : -1;
}

std::vector<std::string> ComboItems(HWND dialog, int id) {
  std::vector<std::string> items;
  HWND c = GetDlgItem(dialog, id);
  if (!c) return items;
  int n = static_cast<int>(SendBounded(c, CB_GETCOUNT, 0, 0));
  for (int i = 0; i < n; ++i) {
    wchar_t buf[1024] = {};
    // Entries that would not fit the buffer with their null are left out, so a position in the
    // result can then differ from the index in the box.
    if (SendBounded(c, CB_GETLBTEXTLEN, i, 0) >= 1023) continue;
    SendBounded(c, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(buf));
    items.push_back(Narrow(buf, static_cast<int>(wcslen(buf))));
  }
  return items;
}

bool ListSelect(HWND dialog, int id, int index) {
  HWND c = GetDlgItem(dialog, id);
  if (!c) return false;
  SendBounded(c, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
  NotifyParent(dialog, c, id, LBN_SELCHANGE);
  return true;
}

int ListSelection(HWND dialog, int id) {
  HWND c = GetDlgItem(dialog, id);
  return c ? static_cast<int>(SendBounded(c, LB_GETCURSEL, 0, 0)) : -1;
}

std::vector<std::string> ListItems(HWND dialog, int id) {
  std::vector<std::string> items;
  // With id 0 the handle passed as dialog is taken as the list itself, which suits a list box
  // found in some other way.
  HWND c = id == 0 ? dialog : GetDlgItem(dialog, id);
  if (!c) return items;
  int n = static_cast<int>(SendBounded(c, LB_GETCOUNT, 0, 0));
  for (int i = 0; i < n; ++i) {
    wchar_t buf[1024] = {};
    if (SendBounded(c, LB_GETTEXTLEN, i, 0) >= 1023) continue;
    // LB_GETTEXT across processes gives UTF-16 even through the A form: ask in W
    SendBounded(c, LB_GETTEXT, i, reinterpret_cast<LPARAM>(buf));
    items.push_back(Narrow(buf, static_cast<int>(wcslen(buf))));
  }
  return items;
}

bool SetCheck(HWND dialog, int id, bool checked) {
  HWND c = GetDlgItem(dialog, id);
  if (!c) return false;
  // The state is set outright and not toggled, so a second call with the same value leaves it
  // alone; the parent is notified each time.
  SendBounded(c, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
  NotifyParent(dialog, c, id, BN_CLICKED);
  return true;
}

bool IsChecked(HWND dialog, int id) {
  HWND c = GetDlgItem(dialog, id);
  return c && SendBounded(c, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

bool IsEnabled(HWND dialog, int id) {
  HWND c = GetDlgItem(dialog, id);
  return c && IsWindowEnabled(c);
}

bool Press(HWND dialog, int id) { return Click(GetDlgItem(dialog, id)); }

std::pair<int, int> EditSelection(HWND dialog, int id) {
  HWND c = GetDlgItem(dialog, id);
  if (!c) return {-1, -1};
  LRESULT r = SendBounded(c, EM_GETSEL, 0, 0);
  // Both positions come packed in one value: with the third to fifth characters selected it is
  // 0x00050002, giving {2, 5}. The end lies behind the last selected character, and equal numbers
  // mean a bare caret.
  return {LOWORD(r), HIWORD(r)};
}

int FocusedControl(HWND dialog) {
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  // GetFocus would tell only about this thread, so the focus is asked from the thread that owns
  // the dialog.
  DWORD thread = GetWindowThreadProcessId(dialog, nullptr);
  if (!GetGUIThreadInfo(thread, &info) || !info.hwndFocus) return -1;
  if (!IsChild(dialog, info.hwndFocus)) return -1;
  // an edit inside a combo box has the focus for the box
  HWND f = info.hwndFocus;
  if (GetParent(f) != dialog && IsChild(dialog, GetParent(f))) f = GetParent(f);
  return GetDlgCtrlID(f);
}

// ---- the peer window ----------------------------------------------------------------------------

EventHandlerWindow::EventHandlerWindow() {
  // The window class is registered once per process and shared by all later objects.
  static ATOM cls = 0;
  if (!cls) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = Proc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "KlingoE2EPeer";
    cls = RegisterClassA(&wc);
  }
  hwnd_ = CreateWindowExA(0, "KlingoE2EPeer", "KlingoEventHandler", WS_OVERLAPPED, 0, 0, 100, 60, nullptr,
                          nullptr, GetModuleHandleA(nullptr), nullptr);
  // Messages that arrive during creation find no object yet, hence the null tests in Proc. The
  // window keeps the object's address, so the object must stay in place while the window lives.
  SetWindowLongPtrA(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

EventHandlerWindow::~EventHandlerWindow() {
  if (hwnd_) DestroyWindow(hwnd_);
}

LRESULT CALLBACK EventHandlerWindow::Proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  // Proc runs on the thread that created the window, while that thread pumps or waits in a send.
  // The lists and counters therefore need no lock, but they change only at those times.
  if (msg == WM_COMMAND && LOWORD(wp) == 4711) {
    auto* self = reinterpret_cast<EventHandlerWindow*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    if (self) self->received_.push_back(lp);
    return 0;
  }
  // Counted only if the message number and both parameters match; anything else goes to the
  // default handling.
  if (msg == 0x2630 && wp == 7788 && lp == 112233) {
    auto* self = reinterpret_cast<EventHandlerWindow*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    if (self) ++self->signals_;
    return 0;
  }
  return DefWindowProcA(hwnd, msg, wp, lp);
}

// ---- screenshots ----------------------------------------------------------------------------------

std::string ScreenshotDir() {
  // BinDir ends with a backslash, so the pictures land in a directory beside the one of the test
  // program.
  std::string dir = BinDir() + "..\\e2e-screens\\";
  CreateDirectoryA(dir.c_str(), nullptr);
  return dir;
}

namespace {

bool SaveScreenRect(const std::string& path, int x, int y, int w, int h) {
  if (w <= 0 || h <= 0) return false;
  HDC screen = GetDC(nullptr);
  HDC mem = CreateCompatibleDC(screen);
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof bi.bmiHeader;
  bi.bmiHeader.biWidth = w;
  bi.bmiHeader.biHeight = h;  // bottom-up, as a BMP file stores it
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 24;
  bi.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP dib = CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  bool ok = false;
  if (dib) {
    HGDIOBJ old = SelectObject(mem, dib);
    BitBlt(mem, 0, 0, w, h, screen, x, y, SRCCOPY);
    // The bitmap is taken out of the device context because one that is still selected cannot be
    // deleted.
    SelectObject(mem, old);
    // GDI may collect its drawing calls; without the flush the memory behind bits could be read
    // before the copy has reached it.
    GdiFlush();
    // Each row of a bitmap fills up to a multiple of four bytes: 5 pixels need 15 bytes and take
    // 16.
    DWORD stride = ((static_cast<DWORD>(w) * 3 + 3) & ~3u);
    DWORD size = stride * static_cast<DWORD>(h);
    BITMAPFILEHEADER fh{};
    fh.bfType = 0x4D42;
    fh.bfOffBits = sizeof fh + sizeof bi.bmiHeader;
    // The two headers take 14 + 40 = 54 bytes, so a picture of 5 by 2 pixels makes a file of 54 +
    // 32 = 86 bytes.
    fh.bfSize = fh.bfOffBits + size;
    bi.bmiHeader.biSizeImage = size;
    std::string data(reinterpret_cast<const char*>(&fh), sizeof fh);
    data.append(reinterpret_cast<const char*>(&bi.bmiHeader), sizeof bi.bmiHeader);
    data.append(static_cast<const char*>(bits), size);
    ok = WriteFileText(path, data);
    DeleteObject(dib);
  }
  DeleteDC(mem);
  ReleaseDC(nullptr, screen);
  return ok;
}

}  // namespace

bool SaveScreenshot(const std::string& path) {
  return SaveScreenRect(path, 0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
}

bool SaveWindowShot(HWND window, const std::string& path) {
  RECT r{};
  if (!window || !GetWindowRect(window, &r)) return false;
  // The picture is copied from the screen, not from the window, so the window is first made to
  // repaint and then given a moment. Whatever covers it appears in the picture.
  RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  Pump(100);
  return SaveScreenRect(path, r.left, r.top, r.right - r.left, r.bottom - r.top);
}

}  // namespace e2e
