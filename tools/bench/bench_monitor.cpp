// Figures for large caller directories: FindCaller with the index and with the plain
// first-match rule, the rebuild of the caller list's lines, and loading and saving
// Klingo.dat. Each figure is the median of several runs.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "config/MonitorConfig.h"
#include "monitor/CallListLines.h"
#include "monitor/CallerDirectory.h"
#include "util/UserMessage.h"

namespace {

constexpr int kEntries = 100000;
constexpr int kListLines = 10000;
constexpr int kRuns = 5;

using Clock = std::chrono::steady_clock;

// Median over kRuns of the seconds one run of fn takes.
double Median(const std::function<void()>& fn) {
  std::vector<double> t;
  for (int i = 0; i < kRuns; ++i) {
    const auto start = Clock::now();
    fn();
    t.push_back(std::chrono::duration<double>(Clock::now() - start).count());
  }
  std::sort(t.begin(), t.end());
  return t[t.size() / 2];
}

std::string RandomNumber(std::mt19937& rng) {
  static const char* const kAreas[] = {"030", "040", "0451", "089", "0221", "0172", "0160",
                                       "04321", "069", "0711"};
  std::string s = kAreas[rng() % 10];
  const int len = 5 + static_cast<int>(rng() % 4);
  for (int i = 0; i < len; ++i) s += static_cast<char>('0' + rng() % 10);
  return s;
}

// An imported list: mostly exact numbers, some '*' prefixes, a few service filters.
void FillDirectory(CallerDirectory& dir, std::vector<std::string>& known, std::mt19937& rng) {
  for (int i = 0; i < kEntries; ++i) {
    AnruferNamen e{};
    std::string pattern = RandomNumber(rng);
    if (i % 10 == 0) pattern = pattern.substr(0, 6 + rng() % 3) + "*";
    std::snprintf(e.RufNrMuster, sizeof e.RufNrMuster, "%s", pattern.c_str());
    std::snprintf(e.Name, sizeof e.Name, "Name %d", i);
    e.Dienst = (i % 25 == 0) ? 7 : 0;
    e.ZusatzDienst = -1;
    dir.Add(e);
    if (pattern.back() != '*') known.push_back(pattern);
  }
}

int SilentBox(MessageOwner, const char*, const char*, unsigned) { return kIdOk; }

class CountingView : public CallListView {
 public:
  void AddLine(const char*) override { ++lines; }
  void ClearLines() override { lines = 0; }
  int lines = 0;
};

}  // namespace

int main() {
  SetMessageBoxHandler(SilentBox);
  std::mt19937 rng(4711);
  std::printf("cores (hardware threads): %u\n", std::thread::hardware_concurrency());
  std::printf("directory: %d entries; median of %d runs\n\n", kEntries, kRuns);

  MonitorConfig cfg;
  std::vector<std::string> known;
  FillDirectory(cfg.Directory, known, rng);

  // Queries: half numbers of the directory (from any position, found with and without the
  // trunk zero), half unknown numbers.
  std::vector<std::string> queries;
  for (int i = 0; i < 20000; ++i) {
    if (i % 2 == 0) {
      std::string n = known[rng() % known.size()];
      if (i % 4 == 0) n = n.substr(1);
      queries.push_back(n);
    } else {
      queries.push_back("0999" + std::to_string(rng() % 10000000));
    }
  }

  const double build = Median([&] {
    cfg.Directory.Edit();  // marks the index stale
    cfg.Directory.Find("0", 1, 0);
  });
  std::printf("index build (%d entries):         %10.3f ms\n", kEntries, build * 1e3);

  long sink = 0;
  const double indexed = Median([&] {
    for (const std::string& q : queries) sink += cfg.Directory.Find(q.c_str(), 1, 0);
  });
  std::printf("FindCaller with the index:         %10.3f us per call\n",
              indexed / queries.size() * 1e6);

  const std::size_t linearQueries = 400;
  const double linear = Median([&] {
    for (std::size_t i = 0; i < linearQueries; ++i) {
      sink += FindCallerLinear(cfg.Directory.Entries(), queries[i].c_str(), 1, 0);
    }
  });
  std::printf("FindCaller by the plain rule:      %10.3f us per call\n",
              linear / linearQueries * 1e6);

  int mismatches = 0;
  for (std::size_t i = 0; i < linearQueries; ++i) {
    const char* q = queries[i].c_str();
    mismatches += cfg.Directory.Find(q, 1, 0) != FindCallerLinear(cfg.Directory.Entries(), q, 1, 0);
  }
  std::printf("  (index and plain rule disagree on %d of %zu numbers)\n", mismatches,
              linearQueries);

  // The caller list: 10k calls, names looked up again as after a change of the directory.
  CountingView view;
  CallListLines lines(&view, &cfg, "/nonexistent/", false);
  for (int i = 0; i < kListLines; ++i) {
    AnruferEintrag call{};
    std::snprintf(call.RufNr, sizeof call.RufNr, "%s", queries[i % queries.size()].c_str());
    call.Dienst = 1;
    call.Zeit = 1766400000 + i * 60;
    lines.CallList.Add(call);
  }
  const double relist = Median([&] {
    for (unsigned i = 0; i < lines.CallList.GetCount(); ++i) lines.CallList.Item(i).Name[0] = '\0';
    lines.RecalcNumberWidth(-1);
  });
  std::printf("rebuild of %d list lines:       %10.3f ms (%d lines shown)\n", kListLines,
              relist * 1e3, view.lines);

  // Klingo.dat with the whole directory.
  char tmpl[] = "/tmp/klingo-bench-XXXXXX";
  if (mkdtemp(tmpl) == nullptr) return 1;
  const std::string dir = std::string(tmpl) + "/";
  cfg.Path = dir + "Klingo.dat";
  const double save = Median([&] {
    cfg.Changed = 1;
    cfg.SaveConfig();
  });
  unsigned loaded = 0;
  const double load = Median([&] {
    MonitorConfig back(dir);
    loaded = back.Directory.GetCount();
  });
  std::printf("Klingo.dat save (%d entries):     %10.3f ms\n", kEntries, save * 1e3);
  std::printf("Klingo.dat load (%d entries):     %10.3f ms (%u entries read)\n", kEntries,
              load * 1e3, loaded);
  // Part of the load: the owning array grows by a fixed step, so filling it copies the
  // slot buffer again and again.
  const double fill = Median([&] {
    AnruferNamenPtrDynaArray a;
    const AnruferNamen e{};
    for (int i = 0; i < kEntries; ++i) a.Add(e);
  });
  std::printf("  filling the owning array alone:  %10.3f ms\n", fill * 1e3);
  std::system(("rm -rf '" + dir + "'").c_str());
  return sink == 42 ? 2 : 0;  // keeps the look-ups from being optimised away
}
