// End-to-end runs of the program's DDE server and client against a peer program of our own
// (dde_peer.exe, bare DDEML, a separate process): requests, the one hot link, pokes that name
// callers or clear the value, the "F12" execute on the simulated line, the client's poke on
// every call; and the DDE parameter dialog with the moment its settings take effect.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "E2EFixture.h"
#include "Harness.h"

using namespace e2e;

namespace {

// "$X" values: F12 off (a call is ignored at once), and with DdeWithName (0x100) or
// DdeAllCalledNumbers (0x200).
constexpr const char* kNoF12WithName = "$X 317";
constexpr const char* kNoF12AllCalled = "$X 573";

// One run of dde_peer.exe with its own command and answer files.
class DdePeer {
 public:
  explicit DdePeer(const std::string& name) : dir_(WorkRoot() + "peer-" + name + "\\") {
    CreateDirectoryA(dir_.c_str(), nullptr);
    DeleteFileA((dir_ + "peer.in").c_str());
    DeleteFileA((dir_ + "peer.out").c_str());
  }
  ~DdePeer() {
    if (pi_.hProcess == nullptr) return;
    if (WaitForSingleObject(pi_.hProcess, 0) == WAIT_TIMEOUT) {
      Send("quit", 3000);
      if (WaitForSingleObject(pi_.hProcess, 30000) == WAIT_TIMEOUT) TerminateProcess(pi_.hProcess, 1);
    }
    CloseHandle(pi_.hProcess);
    CloseHandle(pi_.hThread);
  }

  bool Start() {
    // without the trailing backslash, which would escape the closing quote
    std::string cmd = "\"" + BinDir() + "dde_peer.exe\" \"" + dir_.substr(0, dir_.size() - 1) + "\"";
    std::vector<char> buf(cmd.begin(), cmd.end());
    buf.push_back('\0');
    STARTUPINFOA si{};
    si.cb = sizeof si;
    if (!CreateProcessA(nullptr, buf.data(), nullptr, nullptr, FALSE, 0, nullptr, dir_.c_str(), &si, &pi_))
      return false;
    return WaitUntil([&] { return !Lines("event started").empty(); }, kStart);
  }

  // Sends one command and gives its answer ("" on time-out).
  std::string Send(const std::string& command, DWORD timeoutMs = 10000) {
    return Answer(Post(command), timeoutMs);
  }
  // Sends one command without waiting; gives its number for Answer.
  int Post(const std::string& command) {
    const int seq = ++seq_;
    std::string in = ReadFileText(dir_ + "peer.in") + std::to_string(seq) + " " + command + "\r\n";
    WriteFileText(dir_ + "peer.in", in);
    return seq;
  }
  // The answer to command seq ("" on time-out).
  std::string Answer(int seq, DWORD timeoutMs = 30000) const {
    const std::string prefix = std::to_string(seq) + " ";
    std::string answer;
    WaitUntil(
        [&] {
          std::vector<std::string> l = Lines(prefix);
          if (l.empty()) return false;
          answer = l[0].substr(prefix.size());
          return true;
        },
        timeoutMs);
    return answer;
  }

  // Ends the peer as a program ends: its conversations go with DdeUninitialize.
  bool Quit() {
    if (Send("quit") != "ok") return false;
    return WaitForSingleObject(pi_.hProcess, kShort) == WAIT_OBJECT_0;
  }

  // Answer lines that begin with prefix.
  std::vector<std::string> Lines(const std::string& prefix) const {
    std::vector<std::string> out;
    std::string text = ReadFileText(dir_ + "peer.out");
    size_t pos = 0;
    for (size_t nl; (nl = text.find("\r\n", pos)) != std::string::npos; pos = nl + 2) {
      std::string line = text.substr(pos, nl - pos);
      if (line.compare(0, prefix.size(), prefix) == 0) out.push_back(line);
    }
    return out;
  }
  // Waits until there are at least count lines beginning with prefix.
  bool WaitLines(const std::string& prefix, size_t count, DWORD timeoutMs) const {
    return WaitUntil([&] { return Lines(prefix).size() >= count; }, timeoutMs);
  }

 private:
  std::string dir_;
  PROCESS_INFORMATION pi_{};
  int seq_ = 0;
};

class DdeE2E : public KlingoE2E {
 protected:
  // Starts the program on the line and a peer connected to its DDE service.
  void StartWithPeer(const ProgramDir& dir, Klingo& k, DdePeer& peer,
                     const std::string& service = "Klingo", const std::string& topic = "Rufnummer") {
    ASSERT_NO_FATAL_FAILURE(StartListening(dir, k, "nolarge"));
    ASSERT_TRUE(peer.Start()) << "dde_peer.exe does not start";
    ASSERT_EQ(peer.Send("connect " + service + " " + topic), "ok");
  }

  // A call that the program ignores at once (F12 off), waited for until it is over.
  void CallAndWait(const ProgramDir& dir, const std::string& from, const std::string& to = "5") {
    WaitCallOver(dir, Call(dir, from, to));
  }
};

// ---- requests ------------------------------------------------------------------------------------

struct RequestCase {
  const char* name;
  const char* switches;
  const char* anyItem;    // the answer for an ordinary item
  const char* numberName; // the answer for "RufNrName"
};

class DdeRequest : public DdeE2E, public ::testing::WithParamInterface<RequestCase> {};

TEST_P(DdeRequest, AnswersTheLastCallerInEitherTextFormat) {
  const RequestCase& c = GetParam();
  ProgramDir dir(std::string("dde-request-") + c.name);
  dir.Write("Klingo.dat", ConfigFile({"$N 1", "$P 0|1|", c.switches, "0451123|Meier|0|0|-1"}));
  Klingo k;
  DdePeer peer(std::string("request-") + c.name);
  ASSERT_NO_FATAL_FAILURE(StartWithPeer(dir, k, peer));
  EXPECT_EQ(peer.Send("request Rufnummer 1"), "ok \\0") << "empty before the first call";
  CallAndWait(dir, "0451123");
  EXPECT_EQ(peer.Send("request Rufnummer 1"), std::string("ok ") + c.anyItem + "\\0");
  EXPECT_EQ(peer.Send("request AnyItem 7"), std::string("ok ") + c.anyItem + "\\0");
  EXPECT_EQ(peer.Send("request RufNrName 1"), std::string("ok ") + c.numberName + "\\0");
  EXPECT_EQ(peer.Send("request rufnrname 7"), std::string("ok ") + c.numberName + "\\0");
  EXPECT_EQ(peer.Send("request Rufnummer 13"), "refused") << "CF_UNICODETEXT";
  // a caller the directory does not know is served as the number alone
  CallAndWait(dir, "030987654");
  EXPECT_EQ(peer.Send("request RufNrName 1").substr(0, 12), "ok 030987654");
}

INSTANTIATE_TEST_SUITE_P(
    Settings, DdeRequest,
    ::testing::Values(RequestCase{"NumberOnly", kSwitchesNoF12, "0451123", "0451123|Meier"},
                      RequestCase{"WithName", kNoF12WithName, "0451123|Meier", "0451123|Meier"},
                      RequestCase{"AllCalled", kNoF12AllCalled, "0451123->5", "0451123->5|Meier"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- the hot link --------------------------------------------------------------------------------

TEST_F(DdeE2E, OneHotLinkGetsEveryCallASecondOnlyAfterTheFirstStops) {
  ProgramDir dir("dde-hotlink");
  dir.Write("Klingo.dat", ConfigFile({"$N 1", "$P 0|1|", kNoF12WithName, "0451123|Meier|0|0|-1"}));
  Klingo k;
  DdePeer first("hotlink-1"), second("hotlink-2");
  ASSERT_NO_FATAL_FAILURE(StartWithPeer(dir, k, first));
  ASSERT_TRUE(second.Start());
  ASSERT_EQ(second.Send("connect Klingo Rufnummer"), "ok");

  ASSERT_EQ(first.Send("advise Rufnummer 1"), "ok");
  EXPECT_EQ(second.Send("advise Rufnummer 1"), "refused") << "a second hot link";
  EXPECT_EQ(second.Send("advise OtherItem 1"), "refused") << "a second hot link on another item";
  EXPECT_EQ(second.Send("advise OtherItem 13"), "refused") << "a format that is not text";

  CallAndWait(dir, "0451123");
  ASSERT_TRUE(first.WaitLines("event advise", 1, kShort)) << "no advise data for the first call";
  CallAndWait(dir, "030987654");
  ASSERT_TRUE(first.WaitLines("event advise", 2, kShort)) << "no advise data for the second call";
  auto data = first.Lines("event advise");
  EXPECT_EQ(data[0], "event advise Rufnummer 0451123|Meier\\0");
  EXPECT_EQ(data[1], "event advise Rufnummer 030987654\\0");
  EXPECT_TRUE(second.Lines("event advise").empty());

  ASSERT_EQ(first.Send("unadvise Rufnummer 1"), "ok");
  ASSERT_EQ(second.Send("advise RufNrName 7"), "ok") << "the link is free again";
  CallAndWait(dir, "0451123");
  ASSERT_TRUE(second.WaitLines("event advise", 1, kShort));
  EXPECT_EQ(second.Lines("event advise")[0], "event advise RufNrName 0451123|Meier\\0");
  Pump(300);
  EXPECT_EQ(first.Lines("event advise").size(), 2u) << "the stopped link got data";
}

TEST_F(DdeE2E, HotLinkOfAClientThatEndsWithoutStoppingItIsFreed) {
  ProgramDir dir("dde-hotlink-end");
  dir.Write("Klingo.dat", ConfigFile({"$N 1", "$P 0|1|", kSwitchesNoF12}));
  Klingo k;
  DdePeer first("hotlink-end-1"), second("hotlink-end-2");
  ASSERT_NO_FATAL_FAILURE(StartWithPeer(dir, k, first));
  ASSERT_EQ(first.Send("advise Rufnummer 1"), "ok");
  ASSERT_TRUE(first.Quit());
  ASSERT_TRUE(second.Start());
  ASSERT_EQ(second.Send("connect Klingo Rufnummer"), "ok");
  EXPECT_EQ(second.Send("advise Rufnummer 1"), "ok") << "the link of the ended client is still held";
  CallAndWait(dir, "0451123");
  ASSERT_TRUE(second.WaitLines("event advise", 1, kShort));
  EXPECT_EQ(second.Lines("event advise")[0], "event advise Rufnummer 0451123\\0");
}

// ---- pokes -----------------------------------------------------------------------------------------

TEST_F(DdeE2E, PokeNamesTheCallerAndKlingoDatKeepsItOnlyAsADirectoryLine) {
  ProgramDir dir("dde-poke");
  dir.Write("Klingo.dat", ConfigFile({"$N 1", "$P 0|1|", kSwitchesNoF12, "0451555|Old|0|1|-1"}));
  Klingo k;
  DdePeer peer("poke");
  ASSERT_NO_FATAL_FAILURE(StartWithPeer(dir, k, peer));
  EXPECT_EQ(peer.Send("poke RufNrNameNeu 1 0451555|Schulz"), "ack");
  EXPECT_EQ(peer.Send("poke RufNrNameNeu 1 0451666 Lehmann"), "refused") << "no '|'";
  EXPECT_EQ(peer.Send("poke RufNrNameNeu 1 |Lehmann"), "refused") << "no number";
  EXPECT_EQ(peer.Send("poke RufNrNameNeu 2 0451777|Lehmann"), "refused") << "not text";
  // a name with line ends and bars cannot become records of the file
  EXPECT_EQ(peer.Send("poke rufnrnameneu 1 0451888|A\\r\\n$R 1|cmd.exe|x|0\\0"), "ack");

  CallAndWait(dir, "0451555");
  ASSERT_TRUE(k.WaitLines(1, kShort));
  EXPECT_EQ(Trim(Item(k.Lines(), 0).substr(25, 24)), "Schulz") << Item(k.Lines(), 0);
  EXPECT_EQ(peer.Send("request RufNrName 1"), "ok 0451555|Schulz\\0");
  Shot("");

  ASSERT_TRUE(k.Exit());
  std::string dat = dir.Read("Klingo.dat");
  // the poke cleared the reject mark of the exact entry
  EXPECT_NE(dat.find("\r\n0451555|Schulz|0|0|-1\r\n"), std::string::npos) << dat;
  EXPECT_NE(dat.find("\r\n0451888|A  $R 1 cmd.exe x 0|0|0|0\r\n"), std::string::npos) << dat;
  EXPECT_EQ(dat.find("\r\n$R 1"), std::string::npos) << dat;
  EXPECT_EQ(dat.find("Lehmann"), std::string::npos) << dat;
}

// The poke names exactly one number: a number holding '*' is refused, so it can neither add a
// pattern that names every caller nor rename (and clear the reject mark of) a block rule.
TEST_F(DdeE2E, PokeWithAWildcardInTheNumberIsRefused) {
  ProgramDir dir("dde-poke-wildcard");
  dir.Write("Klingo.dat", ConfigFile({"$N 1", "$P 0|1|", kSwitchesNoF12, "0451123|Meier|0|0|-1",
                                      "0180*|Hotline|0|1|-1"}));
  Klingo k;
  DdePeer peer("poke-wildcard");
  ASSERT_NO_FATAL_FAILURE(StartWithPeer(dir, k, peer));
  EXPECT_EQ(peer.Send("poke RufNrNameNeu 1 0*|x"), "refused");
  EXPECT_EQ(peer.Send("poke RufNrNameNeu 1 0180*|x"), "refused");
  EXPECT_EQ(peer.Send("poke RufNrNameNeu 1 0451555|Schulz"), "ack");
  CallAndWait(dir, "0451123");
  ASSERT_TRUE(k.WaitLines(1, kShort));
  EXPECT_EQ(Trim(k.Lines()[0].substr(25, 24)), "Meier") << k.Lines()[0];
  ASSERT_TRUE(k.Exit());
  std::string dat = dir.Read("Klingo.dat");
  EXPECT_NE(dat.find("\r\n0180*|Hotline|0|1|-1\r\n"), std::string::npos) << dat;
  EXPECT_NE(dat.find("\r\n0451555|Schulz|0|0|0\r\n"), std::string::npos) << dat;
  EXPECT_EQ(dat.find("|x|"), std::string::npos) << dat;
}

TEST_F(DdeE2E, EmptyPokeClearsTheValueOtherDataIsRefused) {
  ProgramDir dir("dde-clear");
  dir.Write("Klingo.dat", ConfigFile({"$N 1", "$P 0|1|", kNoF12WithName, "0451123|Meier|0|0|-1"}));
  Klingo k;
  DdePeer peer("clear");
  ASSERT_NO_FATAL_FAILURE(StartWithPeer(dir, k, peer));
  CallAndWait(dir, "0451123");
  ASSERT_EQ(peer.Send("request Rufnummer 1"), "ok 0451123|Meier\\0");
  EXPECT_EQ(peer.Send("poke Rufnummer 1 something"), "refused");
  EXPECT_EQ(peer.Send("request Rufnummer 1"), "ok 0451123|Meier\\0");
  EXPECT_EQ(peer.Send("poke0 Rufnummer 1"), "ack");
  EXPECT_EQ(peer.Send("request Rufnummer 1"), "ok \\0");
  EXPECT_EQ(peer.Send("request RufNrName 1"), "ok \\0");
}

// OEM text is the DOS code page: an umlaut goes out and comes in converted (u-umlaut is 0xFC
// in the Windows code page, 0x81 in the OEM one; a-umlaut 0xE4 and 0x84).
TEST_F(DdeE2E, OemTextIsConvertedBothWays) {
  ProgramDir dir("dde-oem");
  dir.Write("Klingo.dat", ConfigFile({"$N 1", "$P 0|1|", kNoF12WithName, "0451123|M\xFCller|0|0|-1"}));
  Klingo k;
  DdePeer peer("oem");
  ASSERT_NO_FATAL_FAILURE(StartWithPeer(dir, k, peer));
  CallAndWait(dir, "0451123");
  EXPECT_EQ(peer.Send("request Rufnummer 1"), "ok 0451123|M\\xFCller\\0");
  EXPECT_EQ(peer.Send("request Rufnummer 7"), "ok 0451123|M\\x81ller\\0");
  EXPECT_EQ(peer.Send("poke RufNrNameNeu 7 0451555|J\\x84ger"), "ack");
  ASSERT_TRUE(k.Exit());
  std::string dat = dir.Read("Klingo.dat");
  EXPECT_NE(dat.find("\r\n0451555|J\xE4ger|0|0|0\r\n"), std::string::npos) << dat;
}

// ---- execute ---------------------------------------------------------------------------------------

TEST_F(DdeE2E, ExecuteF12RejectsTheRingingCallWithoutAskingOtherCommandsAreRefused) {
  ProgramDir dir("dde-execute");
  // F12 on, with the confirmation question: the DDE reject must not ask
  dir.Write("Klingo.dat", ConfigFile({"$N 1", "$P 0|1|", kSwitchesDefault}));
  Klingo k;
  DdePeer peer("execute");
  ASSERT_NO_FATAL_FAILURE(StartWithPeer(dir, k, peer));
  EXPECT_EQ(peer.Send("execute Hello"), "refused");
  EXPECT_EQ(peer.Send("execute F1"), "refused");
  // No call rings: acknowledged, and nothing goes to the line.
  size_t idle = dir.LogLines().size();
  EXPECT_EQ(peer.Send("execute F12"), "ack");
  Pump(1000);
  EXPECT_TRUE(dir.LogMatches("PUT ", idle).empty()) << dir.LogMatches("PUT ", idle)[0];
  size_t at = Call(dir, "0451123", "5");
  ASSERT_TRUE(k.WaitLines(1, kShort));
  Pump(300);
  EXPECT_TRUE(dir.LogMatches("PUT .*name=CONNECT_RESP", at).empty()) << "answered before the execute";
  EXPECT_EQ(peer.Send("execute f12"), "ack");
  std::string resp;
  size_t respAt = 0;
  ASSERT_TRUE(dir.WaitLog("PUT .*name=CONNECT_RESP", kShort, &resp, at, &respAt));
  EXPECT_EQ(LogField(resp, "reject"), "0") << resp;
  EXPECT_TRUE(dir.WaitLog("PUT .*name=DISCONNECT_REQ", kShort, nullptr, respAt));
  EXPECT_FALSE(k.FindTop("Request Klingo-Guard", true)) << "the DDE reject asked";
  // The rejected call's line carries the mark; once the call has ended F12 finds nothing.
  EXPECT_TRUE(WaitUntil([&] { auto l = k.Lines(); return l.size() == 1 && Trim(l[0].substr(0, 24)) == "0451123  ->5 X"; },
                        30000))
      << (k.Lines().empty() ? "" : k.Lines()[0]);
  ASSERT_TRUE(dir.WaitLog("PUT .*name=DISCONNECT_RESP", 30000, nullptr, respAt));
  size_t ended = dir.LogLines().size();
  EXPECT_EQ(peer.Send("execute F12"), "ack");
  Pump(1000);
  EXPECT_TRUE(dir.LogMatches("PUT ", ended).empty()) << dir.LogMatches("PUT ", ended)[0];
}

// ---- the client ------------------------------------------------------------------------------------

TEST_F(DdeE2E, ClientPokesTheFormattedLineToTheItemNamedLikeTheTopic) {
  ProgramDir dir("dde-client");
  dir.Write("Klingo.dat",
            ConfigFile({"$N 1", "$P 0|1|", kSwitchesNoF12, "$S KlingoPeer|Calls|$R;$M|", "0451123|Meier|0|0|-1"}));
  DdePeer peer("client");
  ASSERT_TRUE(peer.Start());
  ASSERT_EQ(peer.Send("serve KlingoPeer Calls"), "ok");
  Klingo k;
  ASSERT_NO_FATAL_FAILURE(StartListening(dir, k));
  CallAndWait(dir, "0451123", "5");
  ASSERT_TRUE(peer.WaitLines("event poke", 1, kShort)) << "no poke";
  // format 1, without a terminating zero
  EXPECT_EQ(peer.Lines("event poke")[0], "event poke Calls Calls 1 0451123;5");
  CallAndWait(dir, "030987654", "12345");
  ASSERT_TRUE(peer.WaitLines("event poke", 2, kShort)) << "no poke for the second call";
  EXPECT_EQ(peer.Lines("event poke")[1], "event poke Calls Calls 1 030987654;12345");
}

// A client pointed at the program's own service: its poke (data to an ordinary item) is
// refused by the program's own server, and the call goes on at once.
TEST_F(DdeE2E, ClientPokingTheProgramsOwnServiceDoesNotHang) {
  ProgramDir dir("dde-client-self");
  dir.Write("Klingo.dat", ConfigFile({"$N 1", "$P 0|1|", kSwitchesNoF12, "$S Klingo|Rufnummer|$R;$M|"}));
  Klingo k;
  ASSERT_NO_FATAL_FAILURE(StartListening(dir, k, "nolarge"));
  for (int i = 0; i < 2; ++i) {
    size_t at = Call(dir, "0451123", "5");
    ASSERT_TRUE(dir.WaitLog("PUT .*name=CONNECT_RESP", kShort, nullptr, at)) << "the call hangs in the poke";
    WaitCallOver(dir, at);
  }
  EXPECT_TRUE(k.WaitLines(2, kShort));
}

// The text of a message box of the program (its static text child).
std::string BoxText(HWND box) {
  std::string text;
  for (HWND c = GetWindow(box, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
    if (ClassOf(c) == "Static") text += WindowText(c);
  return text;
}

TEST_F(DdeE2E, ClientServerMissingAtTheFirstCallIsNotTriedAgainAndDebugModeSaysSo) {
  ProgramDir dir("dde-client-missing");
  dir.Write("Klingo.dat", ConfigFile({"$N 1", "$P 0|1|", kSwitchesNoF12, "$S KlingoPeer|Calls|$R|"}));
  Klingo k;
  ASSERT_NO_FATAL_FAILURE(StartListening(dir, k, "debug"));
  size_t at = Call(dir, "0451123", "5");
  HWND box = k.WaitTop("Klingo-Wart: Debug-Message", kShort, true);
  ASSERT_TRUE(box) << "no debug message";
  EXPECT_EQ(BoxText(box).substr(0, 48), "DDE-Client: Server: KlingoPeer, topic: Calls ist") << BoxText(box);
  Click(GetDlgItem(box, IDOK));
  ASSERT_TRUE(WaitUntil([&] { return !IsWindow(box); }, kShort));
  WaitCallOver(dir, at);

  // the server comes later: this run does not connect again
  DdePeer peer("client-missing");
  ASSERT_TRUE(peer.Start());
  ASSERT_EQ(peer.Send("serve KlingoPeer Calls"), "ok");
  at = Call(dir, "030987654", "5");
  box = k.WaitTop("Klingo-Wart: Debug-Message", kShort, true);
  ASSERT_TRUE(box) << "no debug message at the second call";
  Click(GetDlgItem(box, IDOK));
  WaitCallOver(dir, at);
  Pump(500);
  EXPECT_TRUE(peer.Lines("event poke").empty());
}

// In debug mode every event of the server shows a message box; the peer's transaction
// waits for it and then gets its answer.
TEST_F(DdeE2E, DebugModeShowsTheServersEvents) {
  ProgramDir dir("dde-debug");
  dir.Write("Klingo.dat", ConfigFile({"$N 1", "$P 0|1|", kSwitchesNoF12}));
  Klingo k;
  ASSERT_NO_FATAL_FAILURE(StartListening(dir, k, "debug"));
  DdePeer peer("debug");
  ASSERT_TRUE(peer.Start());
  struct Step {
    const char* command;
    const char* message;
    const char* answer;
    const char* then = nullptr;  // a second message of the same event
  } steps[] = {
      {"connect Klingo Rufnummer", "DDE-connection to Server|Topic Klingo|Rufnummer confirmed!", "ok"},
      {"request Rufnummer 1", "DDE-Request: answer to topic Rufnummer: ", "ok \\0"},
      {"request Rufnummer 2", "DDE-Request: wrong dataformat", "refused"},
      {"poke RufNrNameNeu 1 0451555|Schulz", "DDE-Poke: Nr: 0451555, name: Schulz", "ack"},
      {"poke0 Rufnummer 1", "DDE-Server Poke: Reset DDE-Rufnummer und Namen", "ack"},
      {"advise Rufnummer 1", "DDE-AdviseLink created", "ok"},
      {"unadvise Rufnummer 1", "DDE-AdviseStop", "ok", "DDE-AdviseLink delete"},
      {"execute Hello", "DDE-Execute - unknown command", "refused"},
  };
  for (const Step& step : steps) {
    const int seq = peer.Post(step.command);
    HWND box = k.WaitTop("Klingo-Wart: Debug-Message", kShort, true);
    ASSERT_TRUE(box) << "no debug message for " << step.command;
    EXPECT_EQ(BoxText(box), step.message) << step.command;
    Click(GetDlgItem(box, IDOK));
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(box); }, kShort));
    if (step.then != nullptr) {
      HWND more = k.WaitTop("Klingo-Wart: Debug-Message", kShort, true);
      ASSERT_TRUE(more) << "no second message for " << step.command;
      EXPECT_EQ(BoxText(more), step.then) << step.command;
      Click(GetDlgItem(more, IDOK));
      ASSERT_TRUE(WaitUntil([&] { return !IsWindow(more); }, kShort));
    }
    EXPECT_EQ(peer.Answer(seq), step.answer) << step.command;
  }
}

// ---- the DDE parameter dialog ---------------------------------------------------------------------

const char* kDdeCaption = "DDE-parameter adjust";

TEST_F(DdeE2E, DialogRefusesAnEmptyTopicTheClientWorksAtOnceTheServiceAfterARestart) {
  ProgramDir dir("dde-dialog");
  dir.Write("Klingo.dat", ConfigFile({"$N 1", "$P 0|1|", kSwitchesNoF12}));
  DdePeer peer("dialog");
  Klingo k;
  ASSERT_NO_FATAL_FAILURE(StartWithPeer(dir, k, peer));
  ASSERT_EQ(peer.Send("serve KlingoPeer Calls"), "ok");

  k.Command(375);
  HWND dlg = k.WaitTop(kDdeCaption, kShort, true);
  ASSERT_TRUE(dlg) << "no DDE dialog";
  EXPECT_EQ(ControlText(dlg, 110), "Klingo");
  EXPECT_EQ(ControlText(dlg, 120), "Rufnummer");
  EXPECT_FALSE(IsChecked(dlg, 130));
  EXPECT_FALSE(IsChecked(dlg, 457));
  EXPECT_EQ(ControlText(dlg, 453), "");

  // a topic name is required, even with a complete client
  ASSERT_TRUE(SetControlText(dlg, 120, ""));
  ASSERT_TRUE(SetControlText(dlg, 453, "KlingoPeer"));
  ASSERT_TRUE(SetControlText(dlg, 454, "Calls"));
  ASSERT_TRUE(SetControlText(dlg, 981, "Line"));
  ASSERT_TRUE(SetControlText(dlg, 458, "\"$R\",\"$M\",$N"));
  ASSERT_TRUE(Press(dlg, IDOK));
  HWND msg = k.WaitMessageDialog("server-name and topic-name must be supplied", kShort);
  ASSERT_TRUE(msg) << "no input error";
  EXPECT_EQ(WindowText(msg), "Input error");
  Click(GetDlgItem(msg, IDOK));
  ASSERT_TRUE(WaitUntil([&] { return !IsWindow(msg); }, kShort));
  ASSERT_TRUE(IsWindow(dlg)) << "the dialog closed on an empty topic";

  ASSERT_TRUE(SetControlText(dlg, 110, "KlingoNew"));
  ASSERT_TRUE(SetControlText(dlg, 120, "Nummer"));
  ASSERT_TRUE(SetCheck(dlg, 457, true));
  SaveWindowShot(dlg, ScreenshotDir() + "dde-dialog-700-en.bmp");
  ASSERT_TRUE(Press(dlg, IDOK));
  ASSERT_TRUE(WaitUntil([&] { return !IsWindow(dlg) || !IsWindowVisible(dlg); }, kShort));

  // the client works at the next call; the server keeps its names for this run
  CallAndWait(dir, "0451123", "5");
  ASSERT_TRUE(peer.WaitLines("event poke", 1, kShort)) << "the new client does not poke";
  EXPECT_EQ(peer.Lines("event poke")[0], "event poke Calls Line 1 \"0451123\",\"5\",<unknown>");
  EXPECT_EQ(peer.Send("request Rufnummer 1"), "ok 0451123\\0") << "the old server goes on";
  EXPECT_EQ(peer.Send("connect KlingoNew Nummer 500").substr(0, 4), "fail");

  ASSERT_TRUE(k.Exit());
  std::string dat = dir.Read("Klingo.dat");
  EXPECT_NE(dat.find("\r\n$0 KlingoNew\r\n$1 Nummer\r\n"), std::string::npos) << dat;
  EXPECT_NE(dat.find("\r\n$S KlingoPeer|Calls|\"$R\",\"$M\",$N|Line\r\n"), std::string::npos) << dat;
  size_t x = dat.find("\r\n$X ");
  ASSERT_NE(x, std::string::npos) << dat;
  const unsigned long switches = std::stoul(dat.substr(x + 5));
  EXPECT_EQ(switches & 0x300, 0x100u) << "with name on, all called numbers off: " << switches;

  // after a restart the new names are offered (on a fresh line: capisim.in would replay)
  dir.Remove("capisim.in");
  dir.Remove("capisim.log");
  Klingo again;
  ASSERT_NO_FATAL_FAILURE(StartListening(dir, again));
  EXPECT_EQ(peer.Send("connect KlingoNew Nummer"), "ok");
  EXPECT_EQ(peer.Send("connect Klingo Rufnummer 500").substr(0, 4), "fail");
}

TEST_F(DdeE2E, GermanDialogShot) {
  ProgramDir dir("dde-dialog-de");
  dir.Write("Klingo.dat", ConfigFile({"$N 0", "$P 0|1|", kNoF12WithName,
                                      "$S KlingoPeer|Anrufe|\"$R\",\"$M\"|Zeile"}));
  Klingo k;
  ASSERT_NO_FATAL_FAILURE(StartListening(dir, k));
  k.Command(375);
  HWND dlg = k.WaitTop("DDE-Parameter einstellen", kShort, true);
  ASSERT_TRUE(dlg) << "no German DDE dialog";
  EXPECT_EQ(ControlText(dlg, 454), "Anrufe");
  EXPECT_TRUE(IsChecked(dlg, 457));
  SaveWindowShot(dlg, ScreenshotDir() + "dde-dialog-700-de.bmp");
  // Cancel changes nothing
  ASSERT_TRUE(SetControlText(dlg, 110, "Changed"));
  ASSERT_TRUE(Press(dlg, IDCANCEL));
  ASSERT_TRUE(WaitUntil([&] { return !IsWindow(dlg) || !IsWindowVisible(dlg); }, kShort));
  ASSERT_TRUE(k.Exit());
  EXPECT_EQ(dir.Read("Klingo.dat").find("Changed"), std::string::npos);
}

}  // namespace
