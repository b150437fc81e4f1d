// Figures for large caller directories and action lists, each beside its reference: loading
// Klingo.dat at 1 000, 10 000 and 100 000 entries (the look-up index included) against a
// plain read of the same file, the index build alone, loading Klingo.Act, FindCaller with
// the index and with the plain first-match rule, the rebuild of the caller list's lines and
// the save of Klingo.dat. Each figure is the median of several runs.
//
//   bench_monitor [--quick]     --quick: fewer runs and no 100 000-entry FindCaller figures
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "actions/ActionSettings.h"
#include "config/MonitorConfig.h"
#include "monitor/CallListLines.h"
#include "monitor/CallerDirectory.h"
#include "util/UserMessage.h"

namespace {

constexpr int kEntries = 100000;
constexpr int kListLines = 10000;
constexpr int kActions = 10000;
int runs = 7;

using Clock = std::chrono::steady_clock;

// Median over the runs of the seconds one run of fn takes.
double Median(const std::function<void()>& fn) {
  std::vector<double> t;
  for (int i = 0; i < runs; ++i) {
    const auto start = Clock::now();
    fn();
    t.push_back(std::chrono::duration<double>(Clock::now() - start).count());
  }
  std::sort(t.begin(), t.end());
  return t[t.size() / 2];
}

// The same for a function that makes something: what it made is kept until all runs are
// over, so that taking it down again is not part of the figure (a program start does not
// take its directory down either), and every run works on fresh memory as a start does.
template <class T>
double MedianMaking(const std::function<T*()>& make) {
  std::vector<std::unique_ptr<T>> made;
  const double t = Median([&] { made.emplace_back(make()); });
  made.clear();
  return t;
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
void FillDirectory(CallerDirectory& dir, int count, std::vector<std::string>* known,
                   std::mt19937& rng) {
  for (int i = 0; i < count; ++i) {
    AnruferNamen e{};
    std::string pattern = RandomNumber(rng);
    if (i % 10 == 0) pattern = pattern.substr(0, 6 + rng() % 3) + "*";
    std::snprintf(e.RufNrMuster, sizeof e.RufNrMuster, "%s", pattern.c_str());
    std::snprintf(e.Name, sizeof e.Name, "Name %d", i);
    e.Dienst = (i % 25 == 0) ? 7 : 0;
    e.ZusatzDienst = -1;
    dir.Add(e);
    if (known != nullptr && pattern.back() != '*') known->push_back(pattern);
  }
}

int SilentBox(MessageOwner, const char*, const char*, unsigned) { return kIdOk; }

class CountingView : public CallListView {
 public:
  void AddLine(const char*) override { ++lines; }
  void ClearLines() override { lines = 0; }
  int lines = 0;
};

// The reference a load is measured against: the file read from the disk cache and split
// into one string per line, nothing parsed.
std::vector<std::string>* ReadIntoLines(const std::string& path, std::size_t* bytes) {
  auto* lines = new std::vector<std::string>;
  std::ifstream in(path, std::ios::binary);
  std::string line;
  *bytes = 0;
  while (std::getline(in, line)) {
    *bytes += line.size() + 1;
    lines->push_back(line);
  }
  return lines;
}

// The file's bytes into one buffer (the smallest conceivable read, shown for comparison).
std::size_t ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str().size();
}

std::string Verdict(bool ok) { return ok ? "ok" : "OVER"; }

struct LoadFigures {
  double load = 0, raw = 0, bytes = 0;
  std::size_t fileBytes = 0;
  unsigned entries = 0;
};

// Writes Klingo.dat with count entries into dir and measures its load beside the plain read.
LoadFigures MeasureDatLoad(const std::string& dir, int count) {
  std::mt19937 rng(4711u + static_cast<unsigned>(count));
  {
    MonitorConfig cfg;
    FillDirectory(cfg.Directory, count, nullptr, rng);
    cfg.Path = dir + "Klingo.dat";
    cfg.Changed = 1;
    cfg.SaveConfig();
  }
  LoadFigures f;
  const std::string path = dir + "Klingo.dat";
  f.raw = MedianMaking<std::vector<std::string>>([&] { return ReadIntoLines(path, &f.fileBytes); });
  f.bytes = Median([&] { ReadBytes(path); });
  f.load = MedianMaking<MonitorConfig>([&] {
    auto* back = new MonitorConfig(dir);  // reads the file and builds the look-up index
    f.entries = back->Directory.GetCount();
    return back;
  });
  return f;
}

}  // namespace

int main(int argc, char** argv) {
  const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
  if (quick) runs = 3;
  SetMessageBoxHandler(SilentBox);
  std::printf("cores (hardware threads): %u; median of %d runs\n",
              std::thread::hardware_concurrency(), runs);
#if defined(__SANITIZE_ADDRESS__)
  std::printf("WARNING: built with AddressSanitizer: these figures measure the sanitizer "
              "(configure with -DKLINGO_SANITIZE=OFF -DCMAKE_BUILD_TYPE=Release)\n");
#endif
  std::printf("\n");

  char tmpl[] = "/tmp/klingo-bench-XXXXXX";
  if (mkdtemp(tmpl) == nullptr) return 1;
  const std::string dir = std::string(tmpl) + "/";
  int over = 0;

  // Klingo.dat load (index included) at three sizes, each beside the plain read.
  std::printf("%-44s %10s %10s %8s   %s\n", "Klingo.dat load, index included", "load",
              "read", "load/read", "reference");
  LoadFigures bySize[3];
  const int sizes[3] = {1000, 10000, kEntries};
  for (int k = 0; k < 3; ++k) {
    bySize[k] = MeasureDatLoad(dir, sizes[k]);
    const LoadFigures& f = bySize[k];
    const double ratio = f.load / f.raw;
    char what[80];
    std::snprintf(what, sizeof what, "  %6d entries (%zu kB, %u read)", sizes[k],
                  f.fileBytes / 1024, f.entries);
    const bool ok = sizes[k] != kEntries || ratio <= 3.0;
    std::printf("%-44s %8.3f ms %7.3f ms %8.2fx   %s%s\n", what, f.load * 1e3, f.raw * 1e3,
                ratio, sizes[k] == kEntries ? "<= 3x the read: " : "",
                sizes[k] == kEntries ? Verdict(ok).c_str() : "");
    over += !ok;
  }
  std::printf("  (read = the file split into one string per line; the bytes alone at %d: "
              "%.3f ms)\n",
              kEntries, bySize[2].bytes * 1e3);
  const double growth = bySize[2].load / bySize[1].load;
  std::printf("%-44s %8.2fx    (10x the entries)           <= 15x: %s\n",
              "  growth 10 000 -> 100 000 entries", growth, Verdict(growth <= 15.0).c_str());
  std::printf("%-44s %8.2fx    (10x the entries)\n", "  growth 1 000 -> 10 000 entries",
              bySize[1].load / bySize[0].load);
  over += growth > 15.0;

  // The directory in memory for the rest.
  std::mt19937 rng(4711);
  MonitorConfig cfg;
  std::vector<std::string> known;
  FillDirectory(cfg.Directory, kEntries, &known, rng);

  const double build = Median([&] {
    cfg.Directory.Edit();  // marks the index stale
    cfg.Directory.BuildIndex();
  });
  std::printf("\n%-44s %8.3f ms   (part of the load above: %.0f%%)\n",
              "index build (100 000 entries)", build * 1e3, 100.0 * build / bySize[2].load);
  const double fill = MedianMaking<AnruferNamenPtrDynaArray>([&] {
    auto* a = new AnruferNamenPtrDynaArray;
    const AnruferNamen e{};
    for (int i = 0; i < kEntries; ++i) a->Add(e);
    return a;
  });
  const double filled = MedianMaking<AnruferNamenPtrDynaArray>([&] {
    auto* a = new AnruferNamenPtrDynaArray;
    a->Reserve(kEntries);
    const AnruferNamen e{};
    for (int i = 0; i < kEntries; ++i) a->Add(e);
    return a;
  });
  std::printf("%-44s %8.3f ms   one by one (growth by 10 slots)\n",
              "owning array, 100 000 records", fill * 1e3);
  std::printf("%-44s %8.3f ms   with the room reserved first (as the loaders do)\n", "",
              filled * 1e3);

  // Klingo.Act with a long action list.
  {
    ActionSettings acts(dir, nullptr);
    for (int i = 0; i < kActions; ++i) {
      ActionEintrag e{};
      std::snprintf(e.RufNrMuster, sizeof e.RufNrMuster, "%s", RandomNumber(rng).c_str());
      std::snprintf(e.Programm, sizeof e.Programm, "C:\\SOUNDS\\RING%d.WAV", i);
      e.Dienst = i % 7 == 0 ? 1 : 0;
      e.ZusatzDienst = -1;
      acts.Actions.Add(e);
    }
    acts.SaveActions();
  }
  unsigned actsRead = 0;
  std::size_t actBytes = 0;
  const double actRaw = MedianMaking<std::vector<std::string>>(
      [&] { return ReadIntoLines(dir + "Klingo.Act", &actBytes); });
  const double actLoad = MedianMaking<ActionSettings>([&] {
    auto* acts = new ActionSettings(dir, nullptr);
    actsRead = acts->Actions.GetCount();
    return acts;
  });
  char what[80];
  std::snprintf(what, sizeof what, "Klingo.Act load (%d actions, %zu kB)", kActions,
                actBytes / 1024);
  std::printf("\n%-44s %8.3f ms %7.3f ms %8.2fx   (read; %u entries with the reserved)\n",
              what, actLoad * 1e3, actRaw * 1e3, actLoad / actRaw, actsRead);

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
  long sink = 0;
  const double indexed = Median([&] {
    for (const std::string& q : queries) sink += cfg.Directory.Find(q.c_str(), 1, 0);
  });
  std::printf("\n%-44s %8.3f us per call\n", "FindCaller with the index (100 000)",
              indexed / queries.size() * 1e6);
  if (!quick) {
    const std::size_t linearQueries = 400;
    const double linear = Median([&] {
      for (std::size_t i = 0; i < linearQueries; ++i) {
        sink += FindCallerLinear(cfg.Directory.Entries(), queries[i].c_str(), 1, 0);
      }
    });
    std::printf("%-44s %8.3f us per call\n", "FindCaller by the plain rule",
                linear / linearQueries * 1e6);
    int mismatches = 0;
    for (std::size_t i = 0; i < linearQueries; ++i) {
      const char* q = queries[i].c_str();
      mismatches +=
          cfg.Directory.Find(q, 1, 0) != FindCallerLinear(cfg.Directory.Entries(), q, 1, 0);
    }
    std::printf("  (index and plain rule disagree on %d of %zu numbers)\n", mismatches,
                linearQueries);
    over += mismatches != 0;
  }

  // The caller list: 10k calls, names looked up again as after a change of the directory.
  CountingView view;
  CallListLines listLines(&view, &cfg, "/nonexistent/", false);
  for (int i = 0; i < kListLines; ++i) {
    AnruferEintrag call{};
    std::snprintf(call.RufNr, sizeof call.RufNr, "%s", queries[i % queries.size()].c_str());
    call.Dienst = 1;
    call.Zeit = 1766400000 + i * 60;
    listLines.CallList.Add(call);
  }
  const double relist = Median([&] {
    for (unsigned i = 0; i < listLines.CallList.GetCount(); ++i)
      listLines.CallList.Item(i).Name[0] = '\0';
    listLines.RecalcNumberWidth(-1);
  });
  std::printf("%-44s %8.3f ms (%d lines shown)\n", "rebuild of 10 000 list lines", relist * 1e3,
              view.lines);

  cfg.Path = dir + "Klingo.dat";
  const double save = Median([&] {
    cfg.Changed = 1;
    cfg.SaveConfig();
  });
  std::printf("%-44s %8.3f ms\n", "Klingo.dat save (100 000 entries)", save * 1e3);

  std::system(("rm -rf '" + dir + "'").c_str());
  std::printf("\n%s\n", over == 0 ? "every figure within its reference"
                                  : "SOME FIGURES ARE OVER THEIR REFERENCE");
  return sink == 42 ? 3 : (over == 0 ? 0 : 1);  // sink keeps the look-ups from being dropped
}
