// Takes the pictures of the user's guide from the real program on the simulated line: the
// main window with calls, the ring alert with the extra caller display, and every dialog a
// menu command opens, in English and German. Each dialog is found by posting its command to
// the main window and waiting for the windows it opens; a command whose dialog does not exist
// yet opens nothing and is listed as such, so a later run picks up every dialog added since.
//
//   klingo_shots OUTDIR [SETUP]  BMP files OUTDIR\<lang>-<name>.bmp (tools/screenshots makes PNG);
//                                with SETUP, the installer's main page too (<lang>-installer)
#include <windows.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "Harness.h"

using namespace e2e;

namespace {

const DWORD kStart = 20000;

// A menu command and the name of its picture. Some commands first ask a question (yes is
// the answer that leads on to the dialog); every other window is closed with Cancel.
struct Command {
  int id;
  const char* name;
  bool needsLine;   // acts on the selected list line
  DWORD settleMs;   // how long a window after the first is left to work before its picture
};

const Command kCommands[] = {
    {120, "caller-entry", true},       {125, "directory", false},
    {370, "watched-numbers", false},   {372, "own-number-names", false},
    {300, "options", false},           {379, "services-polling", false},
    {115, "data-reception", false},    {375, "dde-settings", false},
    {378, "zero-padding", false},      {392, "call-feed", false},
    {489, "list-font-colours", false},
    {490, "double-click", false},      {450, "ring-alert", false},
    {455, "sounds-programs", false},   {385, "dinfo-settings", false},
    {150, "reset-capi", false, 5000},  {900, "about", false},
    {492, "import", false},            {493, "export", false},
};

std::string g_out;
std::vector<std::string> g_report;

bool SaveShot(HWND w, const std::string& lang, const std::string& name) {
  std::string path = g_out + lang + "-" + name + ".bmp";
  bool ok = SaveWindowShot(w, path);
  g_report.push_back((ok ? "saved   " : "FAILED  ") + lang + "-" + name);
  return ok;
}

// Top-level dialog windows of the program that are visible.
std::vector<HWND> Dialogs(const Klingo& k) {
  std::vector<HWND> out;
  for (HWND w : k.Windows())
    if (IsWindowVisible(w) && ClassOf(w) == "#32770") out.push_back(w);
  return out;
}

HWND WaitNewDialog(const Klingo& k, const std::set<HWND>& seen, DWORD ms) {
  HWND found = nullptr;
  WaitUntil(
      [&] {
        for (HWND w : Dialogs(k))
          if (!seen.count(w)) {
            found = w;
            return true;
          }
        return false;
      },
      ms);
  return found;
}

// Closes a window the way a user leaves it without changing anything.
void Dismiss(HWND w) {
  if (GetDlgItem(w, IDYES))
    Click(GetDlgItem(w, IDYES));  // the question before a dialog (Reset CAPI)
  else if (GetDlgItem(w, IDCANCEL) && IsWindowEnabled(GetDlgItem(w, IDCANCEL)))
    Click(GetDlgItem(w, IDCANCEL));
  else if (GetDlgItem(w, IDOK))
    Click(GetDlgItem(w, IDOK));
  else
    PostMessageA(w, WM_CLOSE, 0, 0);
}

void ShootCommand(const Klingo& k, const Command& c, const std::string& lang) {
  HWND main = k.MainWindow();
  if (c.needsLine) {
    HWND list = k.ListBox();
    SendMessageTimeoutA(list, LB_SETCURSEL, 0, 0, SMTO_ABORTIFHUNG, 2000, nullptr);
  }
  std::set<HWND> seen;
  for (HWND w : Dialogs(k)) seen.insert(w);
  PostMessageA(main, WM_COMMAND, c.id, 0);
  int n = 0;
  // a command may open several windows one after another (a question, the dialog, a message)
  while (HWND w = WaitNewDialog(k, seen, n == 0 ? 3000 : 6000)) {
    seen.insert(w);
    Pump(n > 0 && c.settleMs ? c.settleMs : 400);  // let it paint (the line check: finish)
    SaveShot(w, lang, n == 0 ? c.name : std::string(c.name) + "-" + std::to_string(n + 1));
    Dismiss(w);
    WaitUntil([&] { return !IsWindow(w) || !IsWindowVisible(w); }, 8000);
    ++n;
  }
  if (n == 0) g_report.push_back("none    " + lang + "-" + c.name + " (the command opens no window)");
  // anything left open goes before the next command
  for (HWND w : Dialogs(k)) PostMessageA(w, WM_CLOSE, 0, 0);
  Pump(300);
}

// The import dialog with the preview of an address book (a fixture of the tests, which
// comes into bin\addressbook-fixture with them).
void ShootImportPreview(const Klingo& k, const ProgramDir& dir, const std::string& lang) {
  const std::string file = dir.Path("contacts.vcf");
  if (!CopyFileA((BinDir() + "addressbook-fixture\\contacts21.vcf").c_str(), file.c_str(), FALSE)) {
    g_report.push_back("none    " + lang + "-import-preview (the address-book fixtures are not built)");
    return;
  }
  std::set<HWND> seen;
  for (HWND w : Dialogs(k)) seen.insert(w);
  PostMessageA(k.MainWindow(), WM_COMMAND, 492, 0);
  HWND d = WaitNewDialog(k, seen, 3000);
  if (!d) {
    g_report.push_back("FAILED  " + lang + "-import-preview (no dialog)");
    return;
  }
  SetControlText(d, 1160, "contacts.vcf");
  Press(d, 1163);
  WaitUntil([&] { return ListItems(d, 1167).size() > 0; }, 5000);
  Pump(400);
  SaveShot(d, lang, "import-preview");
  Dismiss(d);
  WaitUntil([&] { return !IsWindow(d) || !IsWindowVisible(d); }, 8000);
}

void ShootLanguage(bool german) {
  std::string lang = german ? "de" : "en";
  ProgramDir dir("shots-" + lang);
  if (!dir.Complete()) {
    g_report.push_back("FAILED  " + lang + ": missing " + dir.Missing());
    return;
  }
  SetDriverLoadOrder("native,builtin");
  dir.Write("Klingo.dat", ConfigFile({german ? "$N 0" : "$N 1", "$3 40 40 40 60", "$X 61",
                                      "0451123|Meier, Hamburg|0|0|-1",
                                      "0401234567|Werbung GmbH|0|1|-1", "0301*|Berlin (Zentrale)|0|0|-1"}));
  dir.Write("Klingo.Act", "# 2 0 1 0 60 0 0 1 0\r\n");  // large extra display, a long alert
  Klingo k;
  if (!k.Start(dir, "nolarge", {}) || !k.WaitMainWindow(kStart) || !dir.WaitLog("GET .*LISTEN_CONF", kStart)) {
    g_report.push_back("FAILED  " + lang + ": the program did not start listening");
    return;
  }
  HWND main = k.MainWindow();
  dir.Line("call 030987654 5 ring=3");
  WaitUntil([&] { return k.Lines().size() >= 1; }, 8000);
  dir.WaitLog("PUT .*name=DISCONNECT_RESP", 15000);
  dir.Line("call 0451123 5 ring=20");
  WaitUntil([&] { return k.Lines().size() >= 2; }, 8000);
  Pump(700);
  // the ring alert: the main window and the extra display while the call rings
  SaveShot(main, lang, "ringing");
  for (HWND w : k.Windows())
    if (w != main && IsWindowVisible(w) && ClassOf(w) == "#32770") {
      SaveShot(w, lang, "extra-display");
      PostMessageA(w, WM_COMMAND, IDCANCEL, 0);
    }
  dir.Line("hangup c2");
  dir.WaitLog("PUT .*name=DISCONNECT_RESP", 15000, nullptr, dir.LogLines().size() > 5 ? dir.LogLines().size() - 5 : 0);
  Pump(1500);
  for (HWND w : Dialogs(k)) PostMessageA(w, WM_COMMAND, IDCANCEL, 0);
  // the end of the alert may have sent the window back to the tray: bring it to the front
  PostMessageA(main, WM_COMMAND, 4455, 0);
  Pump(800);
  SaveShot(main, lang, "main-window");
  for (const Command& c : kCommands) ShootCommand(k, c, lang);
  ShootImportPreview(k, dir, lang);
  k.Exit();
}

// The D-Info result dialog, with our D-Info test double (its files come with the tests into
// bin\ and bin\dinfo-fixture\) answering for an unknown caller.
void ShootDInfoResult(bool german) {
  std::string lang = german ? "de" : "en";
  const char kCdFile[] = "C:\\dinfo.inf";
  std::string fixture = BinDir() + "dinfo-fixture\\";
  ProgramDir dir("shots-dinfo-" + lang);
  std::string folder = dir.Path("D-Info\\");
  CreateDirectoryA(folder.c_str(), nullptr);
  bool ok = dir.Complete() &&
            CopyFileA((BinDir() + "DInfoWin.exe").c_str(), (folder + "DInfoWin.exe").c_str(), FALSE) &&
            CopyFileA((fixture + "program\\dinfo.ini").c_str(), (folder + "dinfo.ini").c_str(), FALSE) &&
            CopyFileA((fixture + "program\\dinfo-table.txt").c_str(), (folder + "dinfo-table.txt").c_str(), FALSE) &&
            CopyFileA((fixture + "cd\\dinfo.inf").c_str(), kCdFile, FALSE);
  if (!ok) {
    g_report.push_back("none    " + lang + "-dinfo-result (the D-Info test double is not built)");
    return;
  }
  SetDriverLoadOrder("native,builtin");
  dir.Write("Klingo.dat", ConfigFile({german ? "$N 0" : "$N 1", "$O 0", "$P 0|0|" + folder + "DInfoWin.exe"}));
  Klingo k;
  if (k.Start(dir, "nolarge", {}) && k.WaitMainWindow(kStart) && dir.WaitLog("GET .*LISTEN_CONF", kStart)) {
    Pump(3000);  // D-Info starts with the monitor
    dir.Line("call 0451123456 5");
    HWND result = k.WaitTop(german ? "D-Info: Eintrag zum Anrufer" : "D-Info: entry of the caller", 20000, true);
    if (result) {
      Pump(500);
      SaveShot(result, lang, "dinfo-result");
      Click(GetDlgItem(result, 2));
      Pump(500);
    } else {
      g_report.push_back("FAILED  " + lang + "-dinfo-result (no result dialog)");
    }
    k.Exit();
  }
  HWND d = FindWindowA(nullptr, "D-Info - Adre\xDF- und Telefoninformation Deutschland");
  if (d) PostMessageA(d, WM_CLOSE, 0, 0);
  Pump(1000);
  DeleteFileA(kCdFile);
}

// The installer in the language chosen in its first question, up to its main page (what to
// install: the program, the start at log-on); then it is ended (nothing is installed before
// the next page).
void ShootInstaller(const std::string& setup, bool german) {
  std::string lang = german ? "de" : "en";
  Klingo k;
  if (!k.StartCommandLine("\"" + setup + "\"")) {
    g_report.push_back("FAILED  " + lang + "-installer (does not start)");
    return;
  }
  std::set<HWND> seen;
  HWND question = WaitNewDialog(k, seen, kStart);
  HWND combo = question ? FindWindowExA(question, nullptr, "ComboBox", nullptr) : nullptr;
  if (!combo) {
    g_report.push_back("FAILED  " + lang + "-installer (no language question)");
    k.Kill();
    return;
  }
  int id = GetDlgCtrlID(combo);
  std::vector<std::string> items = ComboItems(question, id);
  for (size_t i = 0; i < items.size(); ++i)
    if (items[i].find(german ? "Deutsch" : "English") != std::string::npos) ComboSelect(question, id, static_cast<int>(i));
  seen.insert(question);
  Click(GetDlgItem(question, IDOK));
  HWND wizard = WaitNewDialog(k, seen, kStart);
  if (!wizard) {
    g_report.push_back("FAILED  " + lang + "-installer (no wizard)");
    k.Kill();
    return;
  }
  Pump(800);
  Click(GetDlgItem(wizard, IDOK));  // Next: from the welcome page to the main page
  Pump(1200);
  SaveShot(wizard, lang, "installer");
  k.Kill();
  Pump(500);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: klingo_shots OUTDIR [SETUP]\n");
    return 2;
  }
  g_out = argv[1];
  if (!g_out.empty() && g_out.back() != '\\' && g_out.back() != '/') g_out += '\\';
  CreateDirectoryA(g_out.c_str(), nullptr);
  ShootLanguage(false);
  ShootLanguage(true);
  ShootDInfoResult(false);
  ShootDInfoResult(true);
  if (argc > 2) {
    ShootInstaller(argv[2], false);
    ShootInstaller(argv[2], true);
  }
  int failed = 0;
  for (const std::string& line : g_report) {
    std::printf("%s\n", line.c_str());
    if (line.rfind("FAILED", 0) == 0) ++failed;
  }
  return failed == 0 ? 0 : 1;
}
