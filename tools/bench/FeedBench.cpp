// The call feed's timing on the real program under Wine (tools/bench/feed runs it). Not a
// test: it prints figures.
//
//   klingo_feedbench N RATE    N calls at RATE per second, the driver's signal on, twice:
//                              with the feed on and a client reading it, and with the feed
//                              off. For the first: from the CONNECT_IND being fetched (the
//                              simulated line's log) to the RING line reaching the client,
//                              median and 99th percentile; for both: from the call being
//                              queued and from its CONNECT_IND being fetched to the
//                              CONNECT_RESP, side by side.
//
// The client runs on a thread of its own with a blocking receive, so that each line's time
// is taken when it arrives. The line's log counts milliseconds since the library was loaded
// (GetTickCount64 there); that start is found from the commands the bench writes: each is
// read at most 20 ms after it was written, so the smallest lag over a thousand of them gives
// the start within about a millisecond (the figures err on the late side, never early).
#include <winsock2.h>
#include <ws2tcpip.h>
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Harness.h"

using namespace e2e;

namespace {

const DWORD kStart = 20000;
const unsigned kPort = 21012;

std::string Number(int i) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "0451%06d", i);
  return buf;
}

long Percentile(std::vector<long> v, double p) {
  if (v.empty()) return -1;
  std::sort(v.begin(), v.end());
  size_t i = static_cast<size_t>(p * (v.size() - 1) + 0.5);
  return v[std::min(i, v.size() - 1)];
}

// Reads the feed on its own thread; the arrival tick of each RING line by calling number.
class Reader {
 public:
  bool Connect(unsigned port) {
    s_ = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<u_short>(port));
    for (int i = 0; i < 100; ++i) {
      if (connect(s_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) {
        thread_ = std::thread([this] { Run(); });
        return true;
      }
      Sleep(100);
    }
    return false;
  }
  ~Reader() {
    closesocket(s_);
    if (thread_.joinable()) thread_.join();
  }
  std::map<std::string, ULONGLONG> Rings() {
    std::lock_guard<std::mutex> lock(mutex_);
    return rings_;
  }

 private:
  void Run() {
    char buf[4096];
    std::string rest;
    for (;;) {
      int n = recv(s_, buf, sizeof buf, 0);
      if (n <= 0) return;
      const ULONGLONG now = GetTickCount64();
      rest.append(buf, static_cast<size_t>(n));
      for (size_t nl; (nl = rest.find("\r\n")) != std::string::npos; rest.erase(0, nl + 2)) {
        const std::string line = rest.substr(0, nl);
        size_t at = line.find(";RING;");
        if (at == std::string::npos) continue;
        at = line.find(';', at + 6);  // after the id
        const std::string number = line.substr(at + 1, line.find(';', at + 1) - at - 1);
        std::lock_guard<std::mutex> lock(mutex_);
        rings_.emplace(number, now);
      }
    }
  }
  SOCKET s_ = INVALID_SOCKET;
  std::thread thread_;
  std::mutex mutex_;
  std::map<std::string, ULONGLONG> rings_;
};

struct Figures {
  int placed = 0, listed = 0, answered = 0, rang = 0;
  std::vector<long> queuedToResp, fetchToResp, fetchToRing;
};

Figures Run(int n, double rate, bool feed) {
  Figures f;
  ProgramDir dir(std::string("feedbench-") + (feed ? "on" : "off"));
  if (!dir.Complete()) {
    std::printf("missing: %s\n", dir.Missing().c_str());
    return f;
  }
  std::vector<std::string> records = {"$N 1", "$P 0|1|", "$X 61"};
  if (feed) records.push_back("$F 1|" + std::to_string(kPort) + "|0");
  dir.Write("Klingo.dat", ConfigFile(records));
  dir.Write("Klingo.Act", "# 2 0 1 0 8 0 0 0 0\r\n");
  dir.Line("set signal=1");
  SetDriverLoadOrder("native,builtin");
  Klingo k;
  if (!k.Start(dir, "nolarge", {}) || !k.WaitMainWindow(kStart) || !dir.WaitLog("GET .*LISTEN_CONF num=1", kStart)) {
    std::printf("the program did not start listening\n");
    return f;
  }
  Reader reader;
  if (feed && !reader.Connect(kPort)) {
    std::printf("no connection to the feed\n");
    return f;
  }
  Pump(500);
  // the calls at the rate, each command's writing time kept
  std::map<std::string, ULONGLONG> written;
  const ULONGLONG t0 = GetTickCount64();
  for (int i = 0; i < n; ++i) {
    const ULONGLONG due = t0 + static_cast<ULONGLONG>(i * 1000.0 / rate);
    while (GetTickCount64() < due) Pump(1);
    written[Number(i)] = GetTickCount64();
    dir.Line("call " + Number(i) + " 5 ring=1");
  }
  WaitUntil([&] { return dir.LogMatches("CALL app=0 id=c" + std::to_string(n) + " .*state=ended").size() > 0; }, 60000);
  Pump(2000);

  // the line's times: command read, queued, fetched, answered
  long lagMax = -1000000;  // the largest (write tick - read time): the library's start
  std::map<std::string, long> queued, fetched, answered;
  std::map<std::string, std::string> numberOfPlci;
  for (const std::string& line : dir.LogLines()) {
    const long t = LogTime(line);
    size_t cmd = line.find(" cmd=\"call ");
    if (cmd != std::string::npos) {
      const std::string num = line.substr(cmd + 11, line.find(' ', cmd + 11) - cmd - 11);
      auto w = written.find(num);
      if (w != written.end()) lagMax = std::max(lagMax, static_cast<long>(w->second) - t);
    } else if (line.find(" CALL app=0 ") != std::string::npos && line.find("state=ringing") != std::string::npos) {
      queued[LogField(line, "from")] = t;
    } else if (line.find(" GET app=1 name=CONNECT_IND ") != std::string::npos) {
      const std::string num = LogField(line, "calling");
      fetched[num] = t;
      numberOfPlci[LogField(line, "plci")] = num;
    } else if (line.find(" PUT app=1 name=CONNECT_RESP ") != std::string::npos) {
      auto it = numberOfPlci.find(LogField(line, "plci"));
      if (it != numberOfPlci.end() && answered.count(it->second) == 0) answered[it->second] = t;
    }
  }
  const std::map<std::string, ULONGLONG> rings = reader.Rings();
  for (int i = 0; i < n; ++i) {
    const std::string num = Number(i);
    if (queued.count(num) == 0) continue;
    ++f.placed;
    if (answered.count(num) != 0) {
      ++f.answered;
      f.queuedToResp.push_back(answered[num] - queued[num]);
      if (fetched.count(num) != 0) f.fetchToResp.push_back(answered[num] - fetched[num]);
    }
    auto r = rings.find(num);
    if (r != rings.end() && fetched.count(num) != 0) {
      ++f.rang;
      f.fetchToRing.push_back(static_cast<long>(r->second) - lagMax - fetched[num]);
    }
  }
  f.listed = static_cast<int>(k.Lines().size());
  k.Exit();
  return f;
}

}  // namespace

int main(int argc, char** argv) {
  const int n = argc > 1 ? std::atoi(argv[1]) : 1000;
  const double rate = argc > 2 ? std::atof(argv[2]) : 10.0;
  WSADATA data;
  WSAStartup(MAKEWORD(2, 2), &data);
  const Figures on = Run(n, rate, true);
  const Figures off = Run(n, rate, false);
  std::printf("%d calls at %.0f per second, the driver's signal on\n", n, rate);
  std::printf("feed on : placed %d  listed %d  answered %d  RING lines received %d\n", on.placed, on.listed,
              on.answered, on.rang);
  std::printf("          CONNECT_IND fetched -> RING line at the client: median %ld ms  p99 %ld ms  max %ld ms\n",
              Percentile(on.fetchToRing, 0.5), Percentile(on.fetchToRing, 0.99),
              on.fetchToRing.empty() ? -1 : *std::max_element(on.fetchToRing.begin(), on.fetchToRing.end()));
  std::printf("feed off: placed %d  listed %d  answered %d\n", off.placed, off.listed, off.answered);
  std::printf("CONNECT_RESP            feed on            feed off\n");
  std::printf("  queued -> RESP   median %4ld p99 %4ld   median %4ld p99 %4ld  (ms)\n", Percentile(on.queuedToResp, 0.5),
              Percentile(on.queuedToResp, 0.99), Percentile(off.queuedToResp, 0.5), Percentile(off.queuedToResp, 0.99));
  std::printf("  fetched -> RESP  median %4ld p99 %4ld   median %4ld p99 %4ld  (ms)\n", Percentile(on.fetchToResp, 0.5),
              Percentile(on.fetchToResp, 0.99), Percentile(off.fetchToResp, 0.5), Percentile(off.fetchToResp, 0.99));
  std::fflush(stdout);
  WSACleanup();
  return on.rang == n && on.answered == n && off.answered == n ? 0 : 1;
}
