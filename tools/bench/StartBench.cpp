// Start-up of the real program on the simulated line (under Wine; tools/bench/startup runs
// it). Not a test: it prints figures.
//
//   klingo_startup [RUNS [ENTRIES...]]     default 3 runs each with 0 and 100 000 entries
//
// For every directory size the program is started RUNS times in a fresh program directory
// whose Klingo.dat holds that many entries. Per start:
//  - start -> LISTEN: from CreateProcess to the first LISTEN_REQ in capisim.log, on this
//    program's clock (the log is read every millisecond), and on to the LISTEN_CONF the line
//    queues for the program (shown, not judged: the start reads a large directory between
//    its LISTEN and the first message it fetches, so that no call waits for it);
//  - in the log's own times (ms since the line was loaded): the line's load to the LISTEN_REQ;
//  - then 21 calls from unknown numbers, one every 400 ms: fetch of the CONNECT_IND to the
//    CONNECT_RESP, and the CONNECT_IND's queueing to the CONNECT_RESP, for the first call and
//    as the median of the 20 after it (both from the log's times).
// The medians over the runs are printed beside their references: start-up with the entries
// at most 1.2 times the empty directory's, the first call as fast as the later ones.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "Harness.h"

using namespace e2e;

namespace {

const DWORD kWait = 60000;
const int kCalls = 21;

double NowMs() {
  static LARGE_INTEGER freq = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return f;
  }();
  LARGE_INTEGER c;
  QueryPerformanceCounter(&c);
  return static_cast<double>(c.QuadPart) * 1000.0 / static_cast<double>(freq.QuadPart);
}

// A directory as an imported list would give it: mostly exact numbers, every tenth a '*'
// prefix, every 25th with a service filter.
std::string DirectoryFile(int entries) {
  std::string text = ConfigFile({"# 0 0 -1 1 1 1023 1", "$N 1", "$P 0|1|", "$X 61"});
  text.reserve(text.size() + static_cast<size_t>(entries) * 36);
  char line[96];
  for (int i = 0; i < entries; ++i) {
    if (i % 10 == 0)
      std::snprintf(line, sizeof line, "0%d%05d*|Prefix %d|0|0|-1\r\n", 30 + i % 60, i / 10, i);
    else
      std::snprintf(line, sizeof line, "0%d%07d|Name %d|%d|0|-1\r\n", 40 + i % 50, i,
                    i, i % 25 == 0 ? 7 : 0);
    text += line;
  }
  return text;
}

struct StartFigures {
  double toListen = -1;  // harness clock, ms
  double toConf = -1;    // to the program's fetch of the LISTEN_CONF, harness clock
  long loadedToListen = -1;  // log times, ms
  long firstFetch = -1, firstQueue = -1;  // the first call
  long laterFetch = -1, laterQueue = -1;  // median of the calls after it
  int answered = 0;
};

long MedianOf(std::vector<long> v) {
  if (v.empty()) return -1;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

double MedianOf(std::vector<double> v) {
  if (v.empty()) return -1;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

bool RunOnce(int entries, int run, StartFigures* out) {
  ProgramDir dir("startup-" + std::to_string(entries) + "-" + std::to_string(run));
  if (!dir.Complete()) {
    std::printf("missing: %s\n", dir.Missing().c_str());
    return false;
  }
  dir.Write("Klingo.dat", DirectoryFile(entries));
  dir.Write("Klingo.Act", "# 2 0 1 0 8 0 0 0 0\r\n");  // short alert, no extra display
  dir.Line("set signal=1");
  SetDriverLoadOrder("native,builtin");

  Klingo k;
  const double t0 = NowMs();
  if (!k.Start(dir, "nolarge", {})) return false;
  // The log is small until the LISTEN: read it every millisecond.
  for (;;) {
    const std::string log = dir.Read("capisim.log");
    if (out->toListen < 0 && log.find(" name=LISTEN_REQ ") != std::string::npos)
      out->toListen = NowMs() - t0;
    if (log.find(" name=LISTEN_CONF ") != std::string::npos) {
      out->toConf = NowMs() - t0;
      break;
    }
    if (NowMs() - t0 > kWait || !k.Running()) return false;
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
    Sleep(1);
  }
  if (!dir.WaitLog("GET .*LISTEN_CONF", kWait)) return false;
  k.WaitMainWindow(kWait);

  const size_t from = dir.LogLines().size();
  for (int i = 0; i < kCalls; ++i) {
    char number[32];
    std::snprintf(number, sizeof number, "0999%06d", 100 * run + i);
    dir.Line(std::string("call ") + number + " 5 ring=1");
    Pump(400);
  }
  WaitUntil([&] { return dir.LogMatches("PUT app=1 name=CONNECT_RESP", from).size() >= kCalls; },
            kWait);
  Pump(1500);

  struct Times {
    long queued = -1, fetched = -1, answered = -1;
  };
  std::map<std::string, Times> byNumber;
  std::map<std::string, std::string> numberOfPlci;
  long loaded = -1;
  for (const std::string& line : dir.LogLines()) {
    if (loaded < 0 && line.find(" what=loaded ") != std::string::npos) loaded = LogTime(line);
    if (out->loadedToListen < 0 && line.find(" name=LISTEN_REQ ") != std::string::npos &&
        loaded >= 0)
      out->loadedToListen = LogTime(line) - loaded;
    if (line.find(" CALL app=0 ") != std::string::npos && line.find("state=ringing") != std::string::npos) {
      Times& t = byNumber[LogField(line, "from")];
      if (t.queued < 0) t.queued = LogTime(line);
    } else if (line.find(" GET app=1 name=CONNECT_IND ") != std::string::npos) {
      const std::string num = LogField(line, "calling");
      byNumber[num].fetched = LogTime(line);
      numberOfPlci[LogField(line, "plci")] = num;
    } else if (line.find(" PUT app=1 name=CONNECT_RESP ") != std::string::npos) {
      auto it = numberOfPlci.find(LogField(line, "plci"));
      if (it != numberOfPlci.end() && byNumber[it->second].answered < 0)
        byNumber[it->second].answered = LogTime(line);
    }
  }
  std::vector<long> fetch, queue;
  for (int i = 0; i < kCalls; ++i) {
    char number[32];
    std::snprintf(number, sizeof number, "0999%06d", 100 * run + i);
    const Times& t = byNumber[number];
    if (t.answered < 0 || t.fetched < 0 || t.queued < 0) continue;
    ++out->answered;
    if (i == 0) {
      out->firstFetch = t.answered - t.fetched;
      out->firstQueue = t.answered - t.queued;
    } else {
      fetch.push_back(t.answered - t.fetched);
      queue.push_back(t.answered - t.queued);
    }
  }
  out->laterFetch = MedianOf(fetch);
  out->laterQueue = MedianOf(queue);
  k.Exit(kWait);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  int runs = argc > 1 ? std::atoi(argv[1]) : 3;
  if (runs <= 0) runs = 3;
  std::vector<int> sizes;
  for (int i = 2; i < argc; ++i) sizes.push_back(std::atoi(argv[i]));
  if (sizes.empty()) sizes = {0, 100000};
  SYSTEM_INFO si{};
  GetSystemInfo(&si);
  std::printf("start-up: %d runs per directory size (%lu processors)\n", runs,
              si.dwNumberOfProcessors);
  std::printf("%10s %16s %12s %18s %22s %22s %9s\n", "entries", "start->LISTEN", "->CONF",
              "line load->LISTEN", "1st call fetch/queue", "later fetch/queue", "answered");
  std::fflush(stdout);

  double empty = -1;
  int bad = 0;
  for (int entries : sizes) {
    std::vector<double> toListen, toConf;
    std::vector<long> loadedToListen, firstFetch, firstQueue, laterFetch, laterQueue;
    int answered = 0, calls = 0;
    for (int r = 0; r < runs; ++r) {
      StartFigures f;
      if (!RunOnce(entries, r, &f)) {
        std::printf("%10d  the program did not start listening (run %d)\n", entries, r + 1);
        ++bad;
        continue;
      }
      toListen.push_back(f.toListen);
      toConf.push_back(f.toConf);
      loadedToListen.push_back(f.loadedToListen);
      if (f.firstFetch >= 0) firstFetch.push_back(f.firstFetch);
      if (f.firstQueue >= 0) firstQueue.push_back(f.firstQueue);
      laterFetch.push_back(f.laterFetch);
      laterQueue.push_back(f.laterQueue);
      answered += f.answered;
      calls += kCalls;
    }
    const double start = MedianOf(toListen);
    if (entries == 0) empty = start;
    std::printf("%10d %13.0f ms %9.0f ms %15ld ms %12ld / %4ld ms %12ld / %4ld ms %5d/%d\n",
                entries, start, MedianOf(toConf), MedianOf(loadedToListen), MedianOf(firstFetch), MedianOf(firstQueue),
                MedianOf(laterFetch), MedianOf(laterQueue), answered, calls);
    if (entries != 0 && empty > 0) {
      const double ratio = start / empty;
      std::printf("%10s start-up %.2fx the empty directory's        <= 1.2x: %s\n", "", ratio,
                  ratio <= 1.2 ? "ok" : "OVER");
      bad += ratio > 1.2;
    }
    const long first = MedianOf(firstQueue), later = MedianOf(laterQueue);
    // "as fast": within the later calls' own spread of a few milliseconds
    const bool same = first >= 0 && later >= 0 && first <= later + 5;
    std::printf("%10s first call %ld ms, later calls %ld ms (queued->CONNECT_RESP)  as fast: %s\n",
                "", first, later, same ? "ok" : "SLOWER");
    bad += !same;
    std::fflush(stdout);
  }
  return bad == 0 ? 0 : 1;
}
