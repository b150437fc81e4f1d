// Kill during save: makes the real program save a large Klingo.dat (or Klingo.Act) over and
// over and ends it with TerminateProcess at a random moment of the save, many times. After
// every kill the file must be the old one or the new one, whole: every directory entry (or
// action) reads back. A figure-printing campaign, not a test (tools/bench/killsave runs it).
//
//   klingo_killsave dat N SEED     N kills while Klingo.dat (10 000 entries) is saved
//   klingo_killsave act N SEED     N kills while Klingo.Act (10 000 actions) is saved through
//                                  the ring-alert dialog's OK
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "Harness.h"

using namespace e2e;

namespace {

const DWORD kStart = 30000;
const int kListFlashBox = 827;  // "Listbox flash" of the ring-alert dialog

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find("\r\n", start);
    if (end == std::string::npos) {
      out.push_back(text.substr(start) + "<no line end>");
      break;
    }
    out.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return out;
}

// The records that must survive every save: directory entries of Klingo.dat (lines with '|'
// that are not settings) or the action lines of Klingo.Act (every line but the header).
std::vector<std::string> Records(const std::string& text, bool act) {
  std::vector<std::string> out;
  for (const std::string& l : Lines(text)) {
    if (l.empty()) continue;
    if (act ? l[0] != '#' : (l[0] != '#' && l[0] != '$' && l.find('|') != std::string::npos)) out.push_back(l);
  }
  return out;
}

std::string BigConfig() {
  std::vector<std::string> records = {"$N 1", "$P 0|1|", "$X 61", "$3 100 100 40 60"};
  for (int i = 0; i < 10000; ++i) {
    char line[96];
    std::snprintf(line, sizeof line, "0%09d|Caller %05d, Somewhere|0|0|-1", 301000000 + i, i);
    records.push_back(line);
  }
  return ConfigFile(records);
}

std::string BigActions() {
  std::string text = "# 2 0 1 0 8 0 0 0 0\r\n<other calls>||0|0\r\n<unknown>||0|0\r\n<?? ISDN>||0|0\r\n<rejected>||0|0\r\n";
  for (int i = 0; i < 10000; ++i) {
    char line[128];
    std::snprintf(line, sizeof line, "0451%05d*|C:\\TOOLS\\NOTE%04d.EXE $R|0|0\r\n", i, i);
    text += line;
  }
  return text;
}

// Makes the running program save once and waits for it (the first, clean save).
HWND OpenRingAlertDialog(const Klingo& k) {
  HWND main = k.MainWindow(), dialog = nullptr;
  PostMessageA(main, WM_COMMAND, 450, 0);
  WaitUntil([&] {
    for (HWND w : k.Windows())
      if (w != main && IsWindowVisible(w) && ClassOf(w) == "#32770") dialog = w;
    return dialog != nullptr;
  }, 10000);
  return dialog;
}

bool SaveOnce(const Klingo& k, bool act) {
  HWND main = k.MainWindow();
  if (act) {
    HWND dialog = OpenRingAlertDialog(k);
    if (!dialog) {
      std::printf("the ring-alert dialog did not open\n");
      return false;
    }
    SendMessageTimeoutA(dialog, WM_COMMAND, IDOK, 0, SMTO_ABORTIFHUNG, 20000, nullptr);
  } else {
    SetWindowPos(main, nullptr, 60, 60, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    Pump(50);
    SendMessageTimeoutA(main, WM_QUERYENDSESSION, 0, 0, SMTO_ABORTIFHUNG, 20000, nullptr);
  }
  return true;
}

int Run(bool act, int kills, unsigned seed) {
  std::mt19937 random(seed);
  ProgramDir dir(std::string(act ? "killsave-act-" : "killsave-dat-") + std::to_string(seed));
  if (!dir.Complete()) {
    std::printf("missing: %s\n", dir.Missing().c_str());
    return 1;
  }
  dir.Write("Klingo.dat", BigConfig());
  if (act) dir.Write("Klingo.Act", BigActions());
  const char* file = act ? "Klingo.Act" : "Klingo.dat";
  SetDriverLoadOrder("native,builtin");
  // One save without a kill gives the records as the program writes them.
  {
    Klingo k;
    if (!k.Start(dir, "nolarge", {}) || !k.WaitMainWindow(kStart)) {
      std::printf("the program did not start\n");
      return 1;
    }
    if (!SaveOnce(k, act)) return 1;
    k.Exit(20000);
  }
  const std::vector<std::string> expected = Records(dir.Read(file), act);

  int oldKept = 0, newWhole = 0, broken = 0, noSave = 0, midWrite = 0;
  unsigned maxDelay = act ? 40 : 120;  // about the length of one save under Wine here
  for (int i = 0; i < kills; ++i) {
    std::string before = dir.Read(file);
    Klingo k;
    if (!k.Start(dir, "nolarge", {}) || !k.WaitMainWindow(kStart)) {
      std::printf("kill %d: the program did not start\n", i);
      return 1;
    }
    HWND main = k.MainWindow();
    HWND dialog = nullptr;
    if (act) {
      // the ring-alert dialog's OK writes Klingo.Act
      dialog = OpenRingAlertDialog(k);
      if (!dialog) {
        std::printf("kill %d: the ring-alert dialog did not open\n", i);
        return 1;
      }
    } else {
      // a moved window is a change; the question before a shut-down saves it
      SetWindowPos(main, nullptr, 100 + static_cast<int>(random() % 200), 100 + static_cast<int>(random() % 200), 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      Pump(50);
    }
    unsigned delay = random() % maxDelay;
    if (act) {
      // a change, so that the new file differs from the old one: "Listbox flash" turns over
      SendMessageTimeoutA(GetDlgItem(dialog, kListFlashBox), BM_CLICK, 0, 0, SMTO_ABORTIFHUNG, 5000, nullptr);
      PostMessageA(dialog, WM_COMMAND, IDOK, 0);
    }
    else
      PostMessageA(main, WM_QUERYENDSESSION, 0, 0);
    Sleep(delay);
    TerminateProcess(k.Process(), 9);
    WaitForSingleObject(k.Process(), 5000);
    k.Kill();
    std::string after = dir.Read(file);
    // a new file left beside the old one: the kill came while it was being written
    if (dir.Has(std::string(file) + ".new")) {
      ++midWrite;
      dir.Remove(std::string(file) + ".new");
    }
    if (after == before) {
      ++oldKept;
      // the save may not have begun yet; still counts as the old file kept
      if (delay < 5) ++noSave;
    } else if (Records(after, act) == expected && after.size() >= 2 && after.compare(after.size() - 2, 2, "\r\n") == 0) {
      ++newWhole;
    } else {
      ++broken;
      std::vector<std::string> got = Records(after, act);
      size_t first = 0;
      while (first < got.size() && first < expected.size() && got[first] == expected[first]) ++first;
      std::printf("kill %d after %u ms: %s is neither the old nor a whole new file (%zu bytes, %zu records, "
                  "first difference at record %zu: '%s')\n",
                  i, delay, file, after.size(), got.size(), first, first < got.size() ? got[first].c_str() : "");
      dir.Write(file, before);  // go on from a good file
    }
    if ((i + 1) % 100 == 0) {
      std::printf("  %4d kills: old kept %d, new whole %d, broken %d\n", i + 1, oldKept, newWhole, broken);
      std::fflush(stdout);
    }
  }
  std::printf("%s: %d kills (seed %u): the old file kept %d times (%d of them while the new file was being "
              "written), a whole new file %d times, broken %d; every file read back to all %zu records\n",
              file, kills, seed, oldKept, midWrite, newWhole, broken, expected.size());
  return broken == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: klingo_killsave dat|act N SEED\n");
    return 2;
  }
  std::string what = argv[1];
  int n = std::atoi(argv[2]);
  unsigned seed = static_cast<unsigned>(std::strtoul(argv[3], nullptr, 10));
  if ((what != "dat" && what != "act") || n <= 0) return 2;
  return Run(what == "act", n, seed);
}
