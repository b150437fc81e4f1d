// Load and soak of the real program on the simulated line (under Wine; tools/bench/load runs
// it). Not a test: it prints figures.
//
//   klingo_load load N RATE        N calls at RATE calls per second, with the driver's signal
//                                  on and then off: calls placed, listed, logged, answered,
//                                  and where the time from the CONNECT_IND being queued to
//                                  the CONNECT_RESP being sent goes (capisim.log): median and
//                                  99th percentile of each step, beside main's and the goal
//   klingo_load burst              60 calls offered at once (deferral off), then 100 calls at
//                                  10 per second ringing 6 s (deferral on): placed, listed,
//                                  logged, fetched and answered
//   klingo_load soak N RATE        N calls at RATE; at the start, every 1000 calls and at the
//                                  end the process's GDI and USER objects, handles and private
//                                  bytes (the list is emptied before each reading, so that
//                                  the calls it holds on purpose do not count)
//
// Every call comes from its own number (load) or from one of 100 numbers (soak, so that the
// directory stays small), rings for one second and ends by itself; the settings answer each
// call at once (no F12 deferral).
#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "Harness.h"

using namespace e2e;

namespace {

const DWORD kStart = 20000;

std::string Number(int i, bool fewNumbers) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "0451%06d", fewNumbers ? i % 100 : i);
  return buf;
}

bool StartProgram(ProgramDir& dir, Klingo& k, bool signal) {
  if (!dir.Complete()) {
    std::printf("missing: %s\n", dir.Missing().c_str());
    return false;
  }
  dir.Write("Klingo.dat", ConfigFile({"$N 1", "$P 0|1|", "$X 61"}));
  dir.Write("Klingo.Act", "# 2 0 1 0 8 0 0 0 0\r\n");  // short alert, no extra display
  dir.Line(std::string("set signal=") + (signal ? "1" : "0"));
  SetDriverLoadOrder("native,builtin");
  if (!k.Start(dir, "nolarge", {})) return false;
  if (!k.WaitMainWindow(kStart)) return false;
  return dir.WaitLog("GET .*LISTEN_CONF num=1", kStart);
}

// Places the calls at the rate, keeping the harness's messages moving.
void PlaceCalls(const ProgramDir& dir, int from, int to, double rate, bool fewNumbers) {
  DWORD t0 = GetTickCount();
  for (int i = from; i < to; ++i) {
    DWORD due = t0 + static_cast<DWORD>((i - from) * 1000.0 / rate);
    while (static_cast<long>(GetTickCount() - due) < 0) Pump(2);
    dir.Line("call " + Number(i, fewNumbers) + " 5 ring=1");
  }
}

// What the line's log says about one call, in its milliseconds.
struct CallTimes {
  long queued = -1;    // the line queued its CONNECT_IND
  long signalled = -1; // the line began to post the signal for it (its NOTE what=signal)
  long fetched = -1;   // the program fetched the CONNECT_IND
  long answered = -1;  // the program's CONNECT_RESP
  long next = -1;      // the program's next fetch for the call (its DISCONNECT_IND): the
                       // pipeline that runs after the answer has ended by then
  std::string plci;
};

long Percentile(std::vector<long> v, double p) {
  if (v.empty()) return -1;
  std::sort(v.begin(), v.end());
  size_t i = static_cast<size_t>(p * (v.size() - 1) + 0.5);
  return v[std::min(i, v.size() - 1)];
}

// The measured figures of one run, and where they come from.
struct Spread {
  std::vector<long> v;
  void Add(long from, long to) {
    if (from >= 0 && to >= 0) v.push_back(to - from);
  }
  std::string Text() const {
    if (v.empty()) return "       -";
    char buf[64];
    std::snprintf(buf, sizeof buf, "%4ld/%4ld", Percentile(v, 0.5), Percentile(v, 0.99));
    return buf;
  }
};

// The calls of a run by calling number, from the line's log (from index from on).
std::map<std::string, CallTimes> CallsInLog(const ProgramDir& dir, size_t from) {
  std::map<std::string, CallTimes> calls;
  std::map<std::string, std::string> numberOfPlci;
  std::string lastQueued;  // the signal NOTE follows the message it is for
  std::vector<std::string> lines = dir.LogLines();
  for (size_t i = from; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    if (line.find(" CALL app=0 ") != std::string::npos && line.find("state=ringing") != std::string::npos) {
      std::string num = LogField(line, "from");
      calls[num].queued = LogTime(line);
      lastQueued = num;
    } else if (line.find(" what=signal") != std::string::npos) {
      if (!lastQueued.empty() && calls[lastQueued].signalled < 0) calls[lastQueued].signalled = LogTime(line);
      lastQueued.clear();
    } else if (line.find(" GET app=") != std::string::npos) {
      if (line.find(" name=CONNECT_IND ") != std::string::npos) {
        std::string num = LogField(line, "calling");
        calls[num].fetched = LogTime(line);
        calls[num].plci = LogField(line, "plci");
        numberOfPlci[calls[num].plci] = num;
      } else {
        auto it = numberOfPlci.find(LogField(line, "plci"));
        if (it != numberOfPlci.end()) {
          CallTimes& c = calls[it->second];
          if (c.answered >= 0 && c.next < 0) c.next = LogTime(line);
        }
      }
    } else if (line.find(" PUT app=") != std::string::npos && line.find(" name=CONNECT_RESP ") != std::string::npos) {
      auto it = numberOfPlci.find(LogField(line, "plci"));
      if (it != numberOfPlci.end() && calls[it->second].answered < 0) calls[it->second].answered = LogTime(line);
    }
  }
  return calls;
}

// The figures of main before the answer stopped waiting for the pipeline, measured with this
// benchmark on a shared 15-core machine (1000 calls at 10 per second, RelWithDebInfo, win64,
// the line as it was then), and what they must reach.
struct Reference {
  const char* what;
  const char* before;
  const char* goal;
};

int RunLoad(int n, double rate, bool signal) {
  ProgramDir dir(std::string("load-") + (signal ? "signal" : "poll"));
  Klingo k;
  if (!StartProgram(dir, k, signal)) {
    std::printf("the program did not start listening\n");
    return 1;
  }
  size_t logStart = dir.LogLines().size();
  DWORD t0 = GetTickCount();
  PlaceCalls(dir, 0, n, rate, false);
  // every call ends after its second of ringing; give the program time to take the last
  WaitUntil([&] { return dir.LogMatches("CALL app=0 id=c" + std::to_string(n) + " .*state=ended", logStart).size() > 0; },
            60000);
  Pump(2000);
  DWORD elapsed = GetTickCount() - t0;

  std::map<std::string, CallTimes> calls = CallsInLog(dir, logStart);
  int placed = 0, answered = 0;
  Spread total, handOver, lineSignal, toFetch, answer, afterAnswer;
  for (int i = 0; i < n; ++i) {
    auto it = calls.find(Number(i, false));
    if (it == calls.end() || it->second.queued < 0) continue;
    const CallTimes& c = it->second;
    ++placed;
    if (c.answered >= 0) ++answered;
    total.Add(c.queued, c.answered);
    handOver.Add(c.queued, c.fetched);
    lineSignal.Add(c.queued, c.signalled);
    toFetch.Add(c.signalled, c.fetched);
    answer.Add(c.fetched, c.answered);
    afterAnswer.Add(c.answered, c.next);
  }
  size_t listed = k.Lines().size();
  k.Exit();
  std::string tel = dir.Read("Klingo.tel");
  size_t logged = static_cast<size_t>(std::count(tel.begin(), tel.end(), '\n'));
  if (logged > 0) --logged;  // the header
  std::printf("signal %-3s  placed %5d  listed %5zu  logged %5zu  answered %5d  (%d calls in %.1f s)\n",
              signal ? "on" : "off", placed, listed, logged, answered, n, elapsed / 1000.0);
  // Where the time goes, median/99th percentile in ms, each beside what main measured
  // before and the goal.
  const Reference* refs;
  static const Reference kSignal[] = {
      {"queued -> CONNECT_RESP", "18/  37", "median <= 8"},
      {"  queued -> fetched (line's hand-over + window message)", " 6/  13", "faster"},
      {"    queued -> signal (the line)", "   -", ""},
      {"    signal -> fetched (window message, dispatch)", "   -", ""},
      {"  fetched -> CONNECT_RESP (the program's answer)", "11/  29", "median <= 2, p99 <= 10"},
      {"  CONNECT_RESP -> next fetch (pipeline after the answer)", " 1/   5", "(list, log, alert, action)"},
  };
  static const Reference kPoll[] = {
      {"queued -> CONNECT_RESP", "180/ 287", "p99 <= one timer period (150) + answer"},
      {"  queued -> fetched (the timer's poll)", "171/ 277", ""},
      {"    queued -> signal (the line)", "   -", ""},
      {"    signal -> fetched (window message, dispatch)", "   -", ""},
      {"  fetched -> CONNECT_RESP (the program's answer)", " 7/  21", "median <= 2, p99 <= 10"},
      {"  CONNECT_RESP -> next fetch (pipeline after the answer)", " 8/  28", "(and the other calls of the poll)"},
  };
  refs = signal ? kSignal : kPoll;
  const Spread* figures[] = {&total, &handOver, &lineSignal, &toFetch, &answer, &afterAnswer};
  std::printf("  %-58s %-10s %-10s %s\n", "ms, median/p99", "now", "main", "goal");
  for (int i = 0; i < 6; ++i)
    std::printf("  %-58s %-10s %-10s %s\n", refs[i].what, figures[i]->Text().c_str(), refs[i].before, refs[i].goal);
  std::fflush(stdout);
  return placed == n && answered == n && listed == static_cast<size_t>(n) && logged == static_cast<size_t>(n) ? 0 : 1;
}

// The calls of the line from index from on: CONNECT_INDs fetched, and of them those that got
// their answer (a CONNECT_RESP with the indication's number, or the end of the call when
// its caller gave up while it was deferred).
void CountFetched(const ProgramDir& dir, size_t from, int* fetched, int* answered) {
  std::vector<std::string> lines = dir.LogLines();
  std::map<std::string, std::string> numOfPlci;  // fetched CONNECT_IND: plci -> its number
  std::map<std::string, bool> done;
  for (size_t i = from; i < lines.size(); ++i) {
    const std::string& l = lines[i];
    std::string name = LogField(l, "name"), plci = LogField(l, "plci");
    if (l.find(" GET ") != std::string::npos && name == "CONNECT_IND") {
      numOfPlci[plci] = LogField(l, "num");
      done[plci] = false;
    } else if (numOfPlci.count(plci) &&
               ((l.find(" PUT ") != std::string::npos && name == "CONNECT_RESP" && LogField(l, "num") == numOfPlci[plci]) ||
                (l.find(" GET ") != std::string::npos && name == "DISCONNECT_IND"))) {
      done[plci] = true;
    }
  }
  *fetched = static_cast<int>(done.size());
  *answered = 0;
  for (auto& d : done) *answered += d.second ? 1 : 0;
}

// Calls offered in a burst: placed (queued by the line), listed, logged, answered.
int RunBurst(const char* dirName, const char* name, const char* switches, int n, double rate, const char* ring) {
  ProgramDir dir(std::string("burst-") + dirName);
  if (!dir.Complete()) {
    std::printf("missing: %s\n", dir.Missing().c_str());
    return 1;
  }
  dir.Write("Klingo.dat", ConfigFile({"$N 1", "$P 0|1|", switches}));
  dir.Write("Klingo.Act", "# 2 0 1 0 8 0 0 0 0\r\n");
  dir.Line("set signal=1");
  SetDriverLoadOrder("native,builtin");
  Klingo k;
  if (!k.Start(dir, "nolarge", {}) || !k.WaitMainWindow(kStart) || !dir.WaitLog("GET .*LISTEN_CONF num=1", kStart)) {
    std::printf("the program did not start listening\n");
    return 1;
  }
  size_t from = dir.LogLines().size();
  if (rate <= 0) {
    // All in one moment: the line takes them after its pause, in one go.
    dir.Line("sleep 1");
    for (int i = 0; i < n; ++i) dir.Line("call 0302" + std::to_string(1000 + i) + " 6 ring=" + ring);
  } else {
    DWORD t0 = GetTickCount();
    for (int i = 0; i < n; ++i) {
      DWORD due = t0 + static_cast<DWORD>(i * 1000.0 / rate);
      while (static_cast<long>(GetTickCount() - due) < 0) Pump(2);
      dir.Line("call 0302" + std::to_string(1000 + i) + " 6 ring=" + ring);
    }
  }
  WaitUntil([&] { return !dir.LogMatches("CALL app=0 id=c" + std::to_string(n) + " .*state=ended", from).empty(); },
            120000);
  Pump(5000);  // the ringing phase ends, the last answers go out
  int placed = static_cast<int>(dir.LogMatches("CALL app=0 .*state=ringing", from).size());
  int fetched = 0, answered = 0;
  CountFetched(dir, from, &fetched, &answered);
  size_t overflows = dir.LogMatches("ERR app=[1-9][0-9]* what=queue-full", from).size();
  size_t registrations = dir.LogMatches("NOTE app=[0-9]+ what=register .*result=0x0000", from).size();
  size_t listed = k.Lines().size();
  k.Exit();
  std::string tel = dir.Read("Klingo.tel");
  size_t logged = static_cast<size_t>(std::count(tel.begin(), tel.end(), '\n'));
  if (logged > 0) --logged;
  std::printf("%-44s placed %4d  listed %4zu  logged %4zu  fetched %4d  answered %4d  "
              "(messages lost %zu, registered again %zu)\n",
              name, placed, listed, logged, fetched, answered, overflows, registrations);
  std::fflush(stdout);
  return placed == n && listed == static_cast<size_t>(n) && logged == static_cast<size_t>(n) && answered == fetched ? 0 : 1;
}

// Under Wine a Windows process is a Linux process too; its /proc entry (Z:\proc) gives the
// memory and the file handles that Wine's own counters do not report for another process.
struct UnixFigures {
  long pid = -1;
  long privateKb = -1, rssKb = -1, threads = -1, fds = -1;
};

long Field(const std::string& text, const std::string& key) {
  size_t at = text.find(key);
  return at == std::string::npos ? -1 : std::atol(text.c_str() + at + key.size());
}

UnixFigures FiguresOf(const std::string& programDir) {
  UnixFigures f;
  WIN32_FIND_DATAA fd;
  HANDLE find = FindFirstFileA("Z:\\proc\\*", &fd);
  if (find == INVALID_HANDLE_VALUE) return f;
  do {
    if (fd.cFileName[0] < '0' || fd.cFileName[0] > '9') continue;
    std::string base = std::string("Z:\\proc\\") + fd.cFileName + "\\";
    std::string cmd = ReadFileText(base + "cmdline");
    std::replace(cmd.begin(), cmd.end(), '\0', ' ');
    if (cmd.find("klingo32.exe") == std::string::npos || cmd.find(programDir) == std::string::npos) continue;
    f.pid = std::atol(fd.cFileName);
    std::string rollup = ReadFileText(base + "smaps_rollup");
    long clean = Field(rollup, "Private_Clean:"), dirty = Field(rollup, "Private_Dirty:");
    if (clean >= 0 && dirty >= 0) f.privateKb = clean + dirty;
    std::string status = ReadFileText(base + "status");
    f.rssKb = Field(status, "VmRSS:");
    f.threads = Field(status, "Threads:");
    long fds = 0;
    WIN32_FIND_DATAA e;
    HANDLE h = FindFirstFileA((base + "fd\\*").c_str(), &e);
    if (h != INVALID_HANDLE_VALUE) {
      do
        if (e.cFileName[0] != '.') ++fds;
      while (FindNextFileA(h, &e));
      FindClose(h);
      f.fds = fds;
    }
    break;
  } while (FindNextFileA(find, &fd));
  FindClose(find);
  return f;
}

// Windows and their children owned by the process: the USER objects we can see from outside.
size_t CountWindows(HWND w) {
  size_t n = 1;
  for (HWND c = GetWindow(w, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) n += CountWindows(c);
  return n;
}

void PrintResources(const Klingo& k, const ProgramDir& dir, int calls) {
  DWORD gdi = GetGuiResources(k.Process(), GR_GDIOBJECTS);
  DWORD user = GetGuiResources(k.Process(), GR_USEROBJECTS);
  PROCESS_MEMORY_COUNTERS_EX mem{};
  mem.cb = sizeof mem;
  GetProcessMemoryInfo(k.Process(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&mem), sizeof mem);
  size_t windows = 0;
  for (HWND w : k.Windows()) windows += CountWindows(w);
  // the program directory's name as the Linux side shows it in the command line
  std::string name = dir.Dir();
  if (!name.empty() && name.back() == '\\') name.pop_back();
  name = name.substr(name.find_last_of('\\') + 1);
  UnixFigures u = FiguresOf(name);
  std::printf("after %6d calls: GetGuiResources GDI %lu USER %lu, private bytes %zu (Windows view); "
              "windows %zu; Linux process %ld: private %ld kB, RSS %ld kB, threads %ld, open files %ld\n",
              calls, gdi, user, static_cast<size_t>(mem.PrivateUsage), windows, u.pid, u.privateKb, u.rssKb,
              u.threads, u.fds);
  std::fflush(stdout);
}

int RunSoak(int n, double rate) {
  ProgramDir dir("soak");
  Klingo k;
  if (!StartProgram(dir, k, true)) {
    std::printf("the program did not start listening\n");
    return 1;
  }
  HWND main = k.MainWindow();
  PrintResources(k, dir, 0);
  size_t logStart = dir.LogLines().size();
  for (int done = 0; done < n;) {
    int next = std::min(n, done + 1000);
    PlaceCalls(dir, done, next, rate, true);
    WaitUntil([&] { return dir.LogMatches("CALL app=0 id=c" + std::to_string(next) + " .*state=ended", logStart).size() > 0; },
              60000);
    Pump(1500);
    size_t listed = k.Lines().size();
    PostMessageA(main, WM_COMMAND, 127, 0);  // delete the list: its lines are wanted, not a leak
    Pump(500);
    std::printf("  %zu of %d calls listed;  ", listed, next - done);
    PrintResources(k, dir, next);
    done = next;
  }
  k.Exit();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || (argc < 4 && std::string(argv[1]) != "burst")) {
    std::fprintf(stderr, "usage: klingo_load load|soak N RATE, or klingo_load burst\n");
    return 2;
  }
  std::string mode = argv[1];
  int n = argc > 2 ? std::atoi(argv[2]) : 0;
  double rate = argc > 3 ? std::atof(argv[3]) : 0;
  if (mode != "burst" && (n <= 0 || rate <= 0)) return 2;
  SYSTEM_INFO si{};
  GetSystemInfo(&si);
  std::printf("%s: %d calls at %.1f per second (%lu processors)\n", mode.c_str(), n, rate, si.dwNumberOfProcessors);
  if (mode == "load") {
    int rc = RunLoad(n, rate, true);
    rc |= RunLoad(n, rate, false);
    return rc;
  }
  if (mode == "soak") return RunSoak(n, rate);
  if (mode == "burst") {
    int rc = RunBurst("at-once", "60 at once, deferral off", "$X 61", 60, 0, "10");
    rc |= RunBurst("ringing", "100 at 10/s ringing 6 s, deferral on", "$X 63", 100, 10, "6");
    return rc;
  }
  return 2;
}
