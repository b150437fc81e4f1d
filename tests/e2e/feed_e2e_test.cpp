// End-to-end runs of the call feed: the program on the simulated line serves its calls on a
// TCP port, and clients of the npm package node-fritzbox-callmonitor (written by others, run
// by node on the Linux side, see feed_client.js) read them: inbound and disconnected events
// with the right numbers and times, a rejected caller, overlapping calls; who may connect
// (loopback by default, the allow-list with the network allowed), 16 clients and the 17th,
// a client that never reads, a port that cannot be opened, and the settings dialog.
#include <winsock2.h>
#include <ws2tcpip.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <sstream>
#include <string>
#include <vector>

#include "E2EFixture.h"
#include "Harness.h"

using namespace e2e;

namespace {

constexpr DWORD kNet = 30000;  // a connection or a line on the way (a loaded machine)

// The Linux path of a Windows path (Z: is the root under Wine).
std::string UnixPath(const std::string& windowsPath) {
  using Fn = char*(CDECL*)(LPCWSTR);
  auto fn = reinterpret_cast<Fn>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name")));
  if (fn != nullptr) {
    std::wstring w(windowsPath.begin(), windowsPath.end());
    char* unix = fn(w.c_str());
    if (unix != nullptr) {
      std::string out = unix;
      HeapFree(GetProcessHeap(), 0, unix);
      return out;
    }
  }
  std::string out = windowsPath.size() > 2 && windowsPath[1] == ':' ? windowsPath.substr(2) : windowsPath;
  for (char& c : out)
    if (c == '\\') c = '/';
  return out;
}

// Starts a Linux program (Wine runs it for a Windows process); no handle comes back.
bool StartLinux(const std::string& command) {
  std::vector<char> buf(command.begin(), command.end());
  buf.push_back('\0');
  STARTUPINFOA si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  if (!CreateProcessA(nullptr, buf.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return false;
  if (pi.hProcess) CloseHandle(pi.hProcess);
  if (pi.hThread) CloseHandle(pi.hThread);
  return true;
}

std::string NodeModules() { return BinDir() + "..\\..\\feed-client\\node_modules\\"; }

struct Winsock {
  Winsock() { WSAStartup(MAKEWORD(2, 2), &data); }
  ~Winsock() { WSACleanup(); }
  WSADATA data;
};

// A port nobody uses now (the system's choice for a socket bound to port 0).
unsigned FreePort() {
  Winsock ws;
  SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
  int len = sizeof a;
  getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
  closesocket(s);
  return ntohs(a.sin_port);
}

// node with feed_client.js, driven through its command and answer files. Under Wine a
// Windows process can start a Linux program; it gets no handle to wait on, so the client
// ends itself on "quit" (or after its own time limit).
class FeedClient {
 public:
  explicit FeedClient(const std::string& name) : dir_(WorkRoot() + "feedclient-" + name + "\\") {
    CreateDirectoryA(dir_.c_str(), nullptr);
    DeleteFileA((dir_ + "client.in").c_str());
    DeleteFileA((dir_ + "client.out").c_str());
  }
  ~FeedClient() {
    if (started_) Post("quit");
  }

  // Empty when it runs, else what is missing.
  std::string Start() {
    std::string node;
    for (const char* p : {"Z:\\usr\\bin\\node", "Z:\\usr\\local\\bin\\node"})
      if (FileExists(p)) node = UnixPath(p);
    if (node.empty()) return "node is not installed";
    if (!FileExists(NodeModules() + "node-fritzbox-callmonitor\\index.js"))
      return "node-fritzbox-callmonitor is not installed in " + NodeModules() + " (tools/feed-client-install)";
    std::string d = dir_.substr(0, dir_.size() - 1);
    std::string cmd = node + " " + UnixPath(BinDir() + "feed_client.js") + " " + UnixPath(d) + " " +
                      UnixPath(NodeModules());
    if (!StartLinux(cmd)) return "node could not be started: error " + std::to_string(GetLastError());
    if (!WaitUntil([&] { return !Lines("event started").empty(); }, kStart)) return "feed_client.js does not start";
    started_ = true;
    return "";
  }

  int Post(const std::string& command) {
    const int seq = ++seq_;
    WriteFileText(dir_ + "client.in", ReadFileText(dir_ + "client.in") + std::to_string(seq) + " " + command + "\r\n");
    return seq;
  }
  std::string Send(const std::string& command) {
    const std::string prefix = std::to_string(Post(command)) + " ";
    std::string answer;
    WaitUntil(
        [&] {
          auto l = Lines(prefix);
          if (l.empty()) return false;
          answer = l[0].substr(prefix.size());
          return true;
        },
        kNet);
    return answer;
  }
  bool Connect(const std::string& name, const std::string& host, unsigned port) {
    return Send("connect " + name + " " + host + " " + std::to_string(port)) == "ok";
  }

  // Event lines of one client ("event NAME what ..."), with what after the name.
  std::vector<std::string> Events(const std::string& name, const std::string& what) const {
    std::vector<std::string> out;
    for (const std::string& l : Lines("event " + name + " " + what)) out.push_back(l.substr(7 + name.size()));
    return out;
  }
  bool WaitEvents(const std::string& name, const std::string& what, size_t count, DWORD timeoutMs = kNet) const {
    return WaitUntil([&] { return Events(name, what).size() >= count; }, timeoutMs);
  }

  std::vector<std::string> Lines(const std::string& prefix) const {
    std::vector<std::string> out;
    std::string text = ReadFileText(dir_ + "client.out");
    size_t pos = 0;
    for (size_t nl; (nl = text.find("\r\n", pos)) != std::string::npos; pos = nl + 2) {
      std::string line = text.substr(pos, nl - pos);
      if (line.compare(0, prefix.size(), prefix) == 0) out.push_back(line);
    }
    return out;
  }

 private:
  std::string dir_;
  int seq_ = 0;
  bool started_ = false;
};

std::vector<std::string> Words(const std::string& s) {
  std::istringstream in(s);
  std::vector<std::string> w;
  for (std::string x; in >> x;) w.push_back(x);
  return w;
}

// A Unix time of the client within a minute of now.
bool Recent(const std::string& unixTime) {
  const long t = std::atol(unixTime.c_str());
  return std::labs(static_cast<long>(time(nullptr)) - t) <= 60;
}

class FeedE2E : public KlingoE2E {
 protected:
  void SetUp() override { ASSERT_EQ(client_.Start(), "") << "the real client cannot run"; }
  void TearDown() override {
    for (const std::string& e : client_.Lines("event uncaught")) ADD_FAILURE() << "the client failed: " << e;
  }

  // Klingo.dat with the feed on the port; F12 off, so that a call is ignored at once and ends.
  void Configure(const ProgramDir& dir, const std::vector<std::string>& feedRecords,
                 const std::string& switches = kSwitchesNoF12) {
    std::vector<std::string> records = {"$N 1", "$P 0|1|", switches, "0451123|Meier|0|0|-1",
                                        "0401234567|Werbung|0|1|-1"};
    records.insert(records.end(), feedRecords.begin(), feedRecords.end());
    dir.Write("Klingo.dat", ConfigFile(records));
    dir.Write("Klingo.Act", "# 2 0 1 0 8 0 0 0 0\r\n");  // a short alert, no extra display
  }
  std::string Trace(const ProgramDir& dir) const { return dir.Read("Klingo.trc"); }
  bool WaitTrace(const ProgramDir& dir, const std::string& part, DWORD timeoutMs = kNet) const {
    return WaitUntil([&] { return Trace(dir).find(part) != std::string::npos; }, timeoutMs);
  }
  // The first address of the machine that is not loopback (as Linux names it), or "".
  std::string OtherAddress() {
    std::string a = client_.Send("address");
    return a.compare(0, 3, "ok ") == 0 ? a.substr(3) : "";
  }

  FeedClient client_{::testing::UnitTest::GetInstance()->current_test_info()->name()};
  unsigned port_ = FreePort();
};

// ---- calls as the client sees them ----------------------------------------------------------------

TEST_F(FeedE2E, CallsArriveAsInboundAndDisconnectedEvents) {
  ProgramDir dir("feed-calls");
  Configure(dir, {"$F 1|" + std::to_string(port_) + "|0"});
  Klingo k;
  ASSERT_NO_FATAL_FAILURE(StartListening(dir, k, "nolarge DEBUG"));
  ASSERT_TRUE(client_.Connect("a", "127.0.0.1", port_));
  ASSERT_TRUE(client_.WaitEvents("a", "connected", 1));
  ASSERT_TRUE(WaitTrace(dir, "served (1 now)")) << "the program has not taken the client";

  // a known caller; a number the padding rule changes; a rejected caller
  WaitCallOver(dir, Call(dir, "0451123", "5"));
  ASSERT_TRUE(client_.WaitEvents("a", "disconnected", 1));
  WaitCallOver(dir, Call(dir, "123456789", "7"));
  ASSERT_TRUE(client_.WaitEvents("a", "disconnected", 2));
  dir.Line("call 0401234567 5 ring=30");
  ASSERT_TRUE(client_.WaitEvents("a", "disconnected", 3)) << "the rejected call does not end";
  ASSERT_TRUE(dir.WaitLog("PUT .*name=DISCONNECT_REQ", kShort)) << "the unwanted caller was not cleared";

  const std::vector<std::string> in = client_.Events("a", "inbound");
  const std::vector<std::string> out = client_.Events("a", "disconnected");
  const char* expected[][2] = {{"0451123", "5"}, {"0123456789", "7"}, {"0401234567", "5"}};
  ASSERT_EQ(in.size(), 3u);
  ASSERT_EQ(out.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    auto w = Words(in[i]);  // inbound TIME CALLER CALLED
    ASSERT_EQ(w.size(), 4u) << in[i];
    EXPECT_TRUE(Recent(w[1])) << "time of " << in[i] << ", now " << time(nullptr);
    EXPECT_EQ(w[2], expected[i][0]) << in[i];
    EXPECT_EQ(w[3], expected[i][1]) << in[i];
    auto d = Words(out[i]);  // disconnected START END DURATION CALLER CALLED
    ASSERT_EQ(d.size(), 6u) << out[i];
    EXPECT_EQ(d[1], w[1]) << "the end belongs to its ring: " << out[i];
    EXPECT_TRUE(Recent(d[2])) << out[i];
    EXPECT_GE(std::atol(d[2].c_str()), std::atol(d[1].c_str())) << out[i];
    EXPECT_EQ(d[3], "0") << "the monitor never connects a call itself: " << out[i];
    EXPECT_EQ(d[4], expected[i][0]) << out[i];
    EXPECT_EQ(d[5], expected[i][1]) << out[i];
  }
  // the lines as they came, with the line's name
  auto raw = client_.Events("a", "line");
  ASSERT_GE(raw.size(), 1u);
  EXPECT_NE(raw[0].find(";RING;0;0451123;5;ISDN1;"), std::string::npos) << raw[0];
  EXPECT_EQ(k.Lines().size(), 3u) << "the monitor lists the calls";

  // Disconnect of the client: the program goes on and serves a new one.
  ASSERT_EQ(client_.Send("close a"), "ok");
  ASSERT_TRUE(client_.Connect("b", "localhost", port_)) << "IPv6 or IPv4 loopback, as node resolves it";
  ASSERT_TRUE(client_.WaitEvents("b", "connected", 1));
  WaitCallOver(dir, Call(dir, "0451123", "5"));
  EXPECT_TRUE(client_.WaitEvents("b", "disconnected", 1));
  EXPECT_TRUE(k.Exit());
}

TEST_F(FeedE2E, OverlappingCallsKeepTheirIdsApart) {
  ProgramDir dir("feed-overlap");
  // F12 on: both calls stay with the monitor until their callers hang up
  Configure(dir, {"$F 1|" + std::to_string(port_) + "|0"}, kSwitchesNoConfirm);
  Klingo k;
  ASSERT_NO_FATAL_FAILURE(StartListening(dir, k, "nolarge DEBUG"));
  ASSERT_TRUE(client_.Connect("a", "127.0.0.1", port_));
  ASSERT_TRUE(WaitTrace(dir, "served (1 now)"));
  dir.Line("call 0301111 5 id=x1");
  ASSERT_TRUE(client_.WaitEvents("a", "inbound", 1));
  dir.Line("call 0302222 7 id=x2");
  ASSERT_TRUE(client_.WaitEvents("a", "inbound", 2));
  dir.Line("hangup x1");
  ASSERT_TRUE(client_.WaitEvents("a", "disconnected", 1));
  dir.Line("hangup x2");
  ASSERT_TRUE(client_.WaitEvents("a", "disconnected", 2));
  auto out = client_.Events("a", "disconnected");
  EXPECT_EQ(Words(out[0])[4], "0301111") << out[0];
  EXPECT_EQ(Words(out[1])[4], "0302222") << out[1];
  auto raw = client_.Events("a", "line");
  ASSERT_EQ(raw.size(), 4u);
  EXPECT_NE(raw[0].find(";RING;0;0301111;5;"), std::string::npos) << raw[0];
  EXPECT_NE(raw[1].find(";RING;1;0302222;7;"), std::string::npos) << raw[1];
  EXPECT_NE(raw[2].find(";DISCONNECT;0;0;"), std::string::npos) << raw[2];
  EXPECT_NE(raw[3].find(";DISCONNECT;1;0;"), std::string::npos) << raw[3];
  EXPECT_TRUE(k.Exit());
}

// ---- who may connect ---------------------------------------------------------------------------------

TEST_F(FeedE2E, ByDefaultAnAddressOfTheNetworkIsRefused) {
  const std::string other = OtherAddress();
  if (other.empty()) GTEST_SKIP() << "this machine has no address besides loopback";
  ProgramDir dir("feed-default");
  Configure(dir, {"$F 1|" + std::to_string(port_) + "|0"});
  Klingo k;
  ASSERT_NO_FATAL_FAILURE(StartListening(dir, k, "nolarge DEBUG"));
  ASSERT_TRUE(client_.Connect("net", other, port_));
  ASSERT_TRUE(client_.WaitEvents("net", "closed", 1)) << "a connection to " << other << " is not refused";
  EXPECT_EQ(client_.Events("net", "closed")[0], "closed 0") << "nothing was sent to it";
  EXPECT_TRUE(client_.Events("net", "connected").empty()) << "nothing listens on " << other;
  ASSERT_TRUE(client_.Connect("lo", "127.0.0.1", port_));
  ASSERT_TRUE(client_.WaitEvents("lo", "connected", 1));
  EXPECT_TRUE(k.Exit());
}

TEST_F(FeedE2E, WithTheNetworkAllowedTheListDecides) {
  const std::string other = OtherAddress();
  if (other.empty()) GTEST_SKIP() << "this machine has no address besides loopback";
  const struct {
    const char* name;
    std::string list;
    bool served;
  } phases[] = {{"listed", other + "/32, 198.51.100.0/24", true}, {"unlisted", "198.51.100.0/24, fd00:db8::/64", false}};
  for (const auto& p : phases) {
    SCOPED_TRACE(p.name);
    const unsigned port = FreePort();
    ProgramDir dir(std::string("feed-allow-") + p.name);
    Configure(dir, {"$F 1|" + std::to_string(port) + "|1", "$G " + p.list});
    Klingo k;
    ASSERT_NO_FATAL_FAILURE(StartListening(dir, k, "nolarge DEBUG"));
    const std::string name = std::string("net-") + p.name;
    ASSERT_TRUE(client_.Connect(name, other, port));
    ASSERT_TRUE(client_.Connect(std::string("lo-") + p.name, "127.0.0.1", port));
    ASSERT_TRUE(WaitTrace(dir, "127.0.0.1 served")) << "the own machine is always served";
    if (p.served) {
      ASSERT_TRUE(WaitTrace(dir, other + " served"));
      WaitCallOver(dir, Call(dir, "0451123", "5"));
      EXPECT_TRUE(client_.WaitEvents(name, "disconnected", 1)) << other << " is listed and gets the call";
    } else {
      ASSERT_TRUE(client_.WaitEvents(name, "closed", 1)) << other << " is not listed";
      EXPECT_EQ(client_.Events(name, "closed")[0], "closed 0");
      EXPECT_NE(Trace(dir).find("connection from " + other + " refused: not on the allow-list"), std::string::npos)
          << "the refusal is in the trace";
      WaitCallOver(dir, Call(dir, "0451123", "5"));
      EXPECT_TRUE(client_.WaitEvents(std::string("lo-") + p.name, "disconnected", 1));
    }
    EXPECT_TRUE(k.Exit());
  }
}

// ---- limits ----------------------------------------------------------------------------------------

TEST_F(FeedE2E, SixteenClientsAreServedTheSeventeenthIsClosed) {
  ProgramDir dir("feed-sixteen");
  Configure(dir, {"$F 1|" + std::to_string(port_) + "|0"});
  Klingo k;
  ASSERT_NO_FATAL_FAILURE(StartListening(dir, k, "nolarge DEBUG"));
  for (int i = 1; i <= 16; ++i) ASSERT_TRUE(client_.Connect("c" + std::to_string(i), "127.0.0.1", port_));
  ASSERT_TRUE(WaitTrace(dir, "served (16 now)")) << "16 clients are not taken";
  ASSERT_TRUE(client_.Connect("c17", "127.0.0.1", port_));
  ASSERT_TRUE(client_.WaitEvents("c17", "closed", 1)) << "the 17th stays connected";
  EXPECT_EQ(client_.Events("c17", "closed")[0], "closed 0");
  EXPECT_NE(Trace(dir).find("refused: 16 clients are served"), std::string::npos);
  WaitCallOver(dir, Call(dir, "0451123", "5"));
  auto all = [&] {
    for (int i = 1; i <= 16; ++i)
      if (client_.Events("c" + std::to_string(i), "disconnected").empty()) return false;
    return true;
  };
  WaitUntil(all, kNet);
  for (int i = 1; i <= 16; ++i) {
    const std::string c = "c" + std::to_string(i);
    EXPECT_EQ(client_.Events(c, "inbound").size(), 1u) << c;
    EXPECT_EQ(client_.Events(c, "disconnected").size(), 1u) << c;
    EXPECT_TRUE(client_.Events(c, "closed").empty()) << c;
  }
  EXPECT_TRUE(k.Exit());
}

TEST_F(FeedE2E, AClientThatNeverReadsIsDroppedAnotherGetsEveryLine) {
  ProgramDir dir("feed-slow");
  Configure(dir, {"$F 1|" + std::to_string(port_) + "|0"});
  dir.Line("set signal=1");  // the driver's signal: every message is fetched at once
  Klingo k;
  // no debug trace: at this rate its writing would cost the monitor calls
  ASSERT_NO_FATAL_FAILURE(StartListening(dir, k, "nolarge"));
  // The reader: a plain socket, since with calls this close together the package would merge
  // lines (it takes each piece the socket delivers as one line).
  ASSERT_EQ(client_.Send("rawconnect reader 127.0.0.1 " + std::to_string(port_)), "ok");
  ASSERT_TRUE(client_.WaitEvents("reader", "connected", 1));

  // The client that never reads: feed_stalled.py with a small receive buffer, on the Linux
  // side like the reader.
  const std::string stalledOut = WorkRoot() + "feed-stalled.out";
  DeleteFileA(stalledOut.c_str());
  ASSERT_TRUE(StartLinux("/usr/bin/python3 " + UnixPath(BinDir() + "feed_stalled.py") + " " + std::to_string(port_) + " " +
                         UnixPath(stalledOut) + " 600"));
  ASSERT_TRUE(WaitUntil([&] { return ReadFileText(stalledOut).find("connected") != std::string::npos; }, kNet));
  Pump(500);
  // dropped: the program reset the connection, which the stalled client sees without reading
  auto dropped = [&] { return ReadFileText(stalledOut).find("reset") != std::string::npos; };

  // Calls, 10 a second, until the program gives the stalled client up (64 KiB waiting
  // besides what the system's buffers took: about 1000 calls). The numbers fit the list's
  // widest number column (13): a longer one rebuilds every list line at each call.
  int calls = 0;
  const DWORD t0 = GetTickCount();
  while (calls < 1500 && (calls % 20 != 0 || !dropped())) {
    char caller[32];
    std::snprintf(caller, sizeof caller, "0451%09d", calls);
    dir.Line(std::string("call ") + caller + " 1234567895 ring=1");
    ++calls;
    Pump(90);
  }
  ASSERT_TRUE(WaitUntil(dropped, kNet)) << "not dropped after " << calls << " calls";
  std::printf("dropped within %d calls in %.1f s\n", calls, (GetTickCount() - t0) / 1000.0);
  // A call placed now is listed and reaches the reader as every one before it did.
  WaitCallOver(dir, Call(dir, "0451123", "5"));
  ++calls;
  ASSERT_TRUE(WaitUntil([&] { return !k.Lines().empty() && k.Lines().back().find("0451123") != std::string::npos; }, kNet))
      << "the last call is not listed";
  // every call the monitor listed, its ring and its end, reached the reader
  size_t rings = 0, ends = 0, listed = 0;
  std::vector<std::string> lines;
  WaitUntil(
      [&] {
        lines = client_.Events("reader", "line");
        rings = ends = 0;
        for (const std::string& l : lines) {
          rings += l.find(";RING;") != std::string::npos;
          ends += l.find(";DISCONNECT;") != std::string::npos;
        }
        listed = k.Lines().size();
        return rings == listed && ends == listed;
      },
      kNet);
  EXPECT_EQ(rings, listed) << "placed " << calls;
  EXPECT_EQ(ends, listed);
  ASSERT_FALSE(lines.empty());
  EXPECT_NE(lines.back().find(";DISCONNECT;"), std::string::npos) << lines.back();
  EXPECT_TRUE(client_.Events("reader", "closed").empty());
  std::printf("%d calls placed, %zu listed, the reader got %zu lines\n", calls, listed, lines.size());
  EXPECT_TRUE(k.Exit());
}

// ---- a port that cannot be opened, and the settings dialog --------------------------------------

TEST_F(FeedE2E, APortInUseIsSaidOnceAndTheMonitorGoesOn) {
  Winsock ws;
  SOCKET holder = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(static_cast<u_short>(port_));
  ASSERT_EQ(bind(holder, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  ASSERT_EQ(listen(holder, 4), 0);
  ProgramDir dir("feed-in-use");
  Configure(dir, {"$F 1|" + std::to_string(port_) + "|0"});
  Klingo k;
  ASSERT_TRUE(k.Start(dir, "nolarge", DriverEnv(false)));
  HWND message = k.WaitMessageDialog("could not be opened on port " + std::to_string(port_), kStart);
  ASSERT_NE(message, nullptr) << "no message";
  EXPECT_NE(WindowText(GetDlgItem(message, 101)).find("in use by another program"), std::string::npos)
      << WindowText(GetDlgItem(message, 101));
  Shot("message");
  Click(GetDlgItem(message, IDOK));
  ASSERT_TRUE(dir.WaitLog("GET .*LISTEN_CONF", kStart));
  WaitCallOver(dir, Call(dir, "0451123", "5"));
  EXPECT_TRUE(k.WaitLines(1, kShort)) << "the monitor lists the call";
  EXPECT_EQ(k.WaitMessageDialog("could not be opened", 1000), nullptr) << "said once";
  closesocket(holder);
  EXPECT_TRUE(k.Exit());
}

TEST_F(FeedE2E, TheDialogChecksItsInputAndStartsTheFeed) {
  ProgramDir dir("feed-dialog");
  Configure(dir, {});
  Klingo k;
  ASSERT_NO_FATAL_FAILURE(StartListening(dir, k, "nolarge"));
  k.Command(392);
  HWND d = k.WaitTop("Call feed for the network", kStart, true);
  ASSERT_NE(d, nullptr);
  EXPECT_FALSE(IsChecked(d, 1101)) << "off by default";
  EXPECT_EQ(ControlText(d, 1102), "1012");
  EXPECT_FALSE(IsChecked(d, 1103));
  EXPECT_FALSE(IsEnabled(d, 1102));
  SetCheck(d, 1101, true);
  EXPECT_TRUE(IsEnabled(d, 1102));
  EXPECT_FALSE(IsEnabled(d, 1104)) << "the allow-list only with the network";
  SetCheck(d, 1103, true);
  EXPECT_TRUE(IsEnabled(d, 1104));

  const struct {
    const char* port;
    const char* allow;
    const char* message;
    int field;
    std::pair<int, int> selection;
  } errors[] = {
      {"0", "", "must be a number from 1 to 65535", 1102, {0, 1}},
      {"1012", "", "must name at least one address", 1104, {0, 0}},
      {"1012", "192.168.1.0/24, nas.local", "\"nas.local\" is no IPv4", 1104, {16, 25}},
  };
  for (const auto& e : errors) {
    SCOPED_TRACE(e.message);
    SetControlText(d, 1102, e.port);
    SetControlText(d, 1104, e.allow);
    Press(d, IDOK);
    HWND m = k.WaitMessageDialog(e.message, kShort);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(WindowText(m), "Input error");
    Click(GetDlgItem(m, IDOK));
    ASSERT_TRUE(WaitUntil([&] { return FocusedControl(d) == e.field; }, kShort)) << "focus " << FocusedControl(d);
    EXPECT_EQ(EditSelection(d, e.field), e.selection);
  }
  SetControlText(d, 1102, std::to_string(port_));
  SetControlText(d, 1104, "192.168.1.0/24, fd00::/8");
  SaveWindowShot(d, ScreenshotDir() + "feed-dialog.bmp");
  Press(d, IDOK);
  ASSERT_TRUE(WaitUntil([&] { return !IsWindow(d); }, kShort));
  // on at once, without a restart
  ASSERT_TRUE(client_.Connect("a", "127.0.0.1", port_));
  ASSERT_TRUE(client_.WaitEvents("a", "connected", 1));
  WaitCallOver(dir, Call(dir, "0451123", "5"));
  EXPECT_TRUE(client_.WaitEvents("a", "disconnected", 1));
  EXPECT_TRUE(k.Exit());
  const std::string dat = dir.Read("Klingo.dat");
  EXPECT_NE(dat.find("$F 1|" + std::to_string(port_) + "|1\r\n$G 192.168.1.0/24, fd00::/8\r\n"), std::string::npos)
      << dat;
}

}  // namespace
