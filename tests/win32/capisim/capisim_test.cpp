// The simulated line as an application sees it: a small client of its own (not the program's
// link code) loads a fresh copy of CAPI2032.DLL in a directory per test, drives it through
// capisim.in and checks every message it receives with the independent decoder.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "StandardDecoder.h"

namespace {

using Bytes = std::vector<uint8_t>;

// These signatures must match the library's exports exactly. APIENTRY matters in a 32-bit build,
// where a wrong calling convention would upset the stack.
typedef DWORD(APIENTRY* RegisterFn)(DWORD, DWORD, DWORD, DWORD, DWORD*);
typedef DWORD(APIENTRY* ReleaseFn)(DWORD);
typedef DWORD(APIENTRY* PutFn)(DWORD, PVOID);
typedef DWORD(APIENTRY* GetFn)(DWORD, PVOID*);
typedef DWORD(APIENTRY* WaitFn)(DWORD);
typedef DWORD(APIENTRY* TextFn)(char*);
typedef DWORD(APIENTRY* VersionFn)(DWORD*, DWORD*, DWORD*, DWORD*);
typedef DWORD(APIENTRY* InstalledFn)(void);
typedef DWORD(APIENTRY* ProfileFn)(PVOID, DWORD);

// The trailing backslash is kept, so callers append a file name directly.
std::string ExeDir() {
  char path[MAX_PATH];
  DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string s(path, n);
  return s.substr(0, s.find_last_of('\\') + 1);
}

std::string WorkRoot() {
  char buf[MAX_PATH];
  DWORD n = GetEnvironmentVariableA("KLINGO_TEST_WORK", buf, MAX_PATH);
  // The call returns 0 when the variable is unset and the needed size when the buffer is too
  // small, so both cases fall through to the current directory.
  if (n && n < MAX_PATH) return std::string(buf) + "\\";
  n = GetCurrentDirectoryA(MAX_PATH, buf);
  return std::string(buf, n) + "\\";
}

// A file that cannot be opened reads as empty, so a log not yet written counts as size 0. Binary
// mode keeps the sizes equal to byte offsets, which logStart relies on.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// GetProcAddress gives a generic pointer; the entry point's own type is cast through void*.
template <class F>
F Entry(HMODULE h, const char* name) {
  return reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(h, name)));
}

// The entry points of the loaded library. Load may be called again after FreeLibrary and then
// replaces every pointer; it succeeds only if all ten exports are found.
struct Driver {
  HMODULE module = nullptr;
  RegisterFn Register = nullptr;
  ReleaseFn Release = nullptr;
  PutFn Put = nullptr;
  GetFn Get = nullptr;
  WaitFn WaitForSignal = nullptr;
  TextFn Manufacturer = nullptr, Serial = nullptr;
  VersionFn Version = nullptr;
  InstalledFn Installed = nullptr;
  ProfileFn Profile = nullptr;

  bool Load(const std::string& path) {
    module = LoadLibraryA(path.c_str());
    if (!module) return false;
    Register = Entry<RegisterFn>(module, "CAPI_REGISTER");
    Release = Entry<ReleaseFn>(module, "CAPI_RELEASE");
    Put = Entry<PutFn>(module, "CAPI_PUT_MESSAGE");
    Get = Entry<GetFn>(module, "CAPI_GET_MESSAGE");
    WaitForSignal = Entry<WaitFn>(module, "CAPI_WAIT_FOR_SIGNAL");
    Manufacturer = Entry<TextFn>(module, "CAPI_GET_MANUFACTURER");
    Serial = Entry<TextFn>(module, "CAPI_GET_SERIAL_NUMBER");
    Version = Entry<VersionFn>(module, "CAPI_GET_VERSION");
    Installed = Entry<InstalledFn>(module, "CAPI_INSTALLED");
    Profile = Entry<ProfileFn>(module, "CAPI_GET_PROFILE");
    return Register && Release && Put && Get && WaitForSignal && Manufacturer && Serial &&
           Version && Installed && Profile;
  }
};

// The library is loaded once per process (a second copy by another path would be the same
// module): every test starts with "reset", looks only at the log written since, and releases
// its applications at the end.
Driver capi;
// Set once by SetUpTestSuite and ending in a backslash. It holds the library's copy, the command
// file and the log.
std::string dir;

// Commands go to the simulator through capisim.in, and results come back on two ways: CAPI
// messages, taken with Next, and log lines, found with WaitLog. The simulator works on its own
// time, so a test waits for one of the two before it relies on a command having taken effect.
class SimLine : public ::testing::Test {
 protected:
  // Numbers this client's requests; a confirmation carries the same number back. Responses use the
  // number of their indication instead.
  uint16_t number = 1;
  size_t logStart = 0;
  std::vector<uint32_t> apps;

  static void SetUpTestSuite() {
    if (capi.module) return;
    dir = WorkRoot() + "capisim-line\\";
    CreateDirectoryA(dir.c_str(), nullptr);
    // Old commands and the old log go before the library is loaded, so that nothing from an
    // earlier run is carried out or matched.
    DeleteFileA((dir + "capisim.in").c_str());
    DeleteFileA((dir + "capisim.log").c_str());
    ASSERT_TRUE(CopyFileA((ExeDir() + "CAPI2032.DLL").c_str(), (dir + "CAPI2032.DLL").c_str(), FALSE))
        << "copy of " << ExeDir() << "CAPI2032.DLL, error " << GetLastError();
    ASSERT_TRUE(capi.Load(dir + "CAPI2032.DLL")) << "error " << GetLastError();
    char path[MAX_PATH];
    // A successful load does not prove which file was taken: the loader can supply a module of the
    // same name from elsewhere, so the path is compared.
    DWORD n = GetModuleFileNameA(capi.module, path, MAX_PATH);
    ASSERT_EQ(std::string(path, n), dir + "CAPI2032.DLL") << "the copy in the test directory";
  }

  void SetUp() override {
    ASSERT_TRUE(capi.module);
    // Measured before "reset" is sent. Taken afterwards, the offset could already lie behind the
    // line that WaitLog looks for.
    logStart = ReadFile(dir + "capisim.log").size();
    Send("reset");
    WaitLog("cmd=reset");
  }

  void TearDown() override {
    // The result is ignored on purpose: a test may have released its application itself, and a
    // second release only returns an error.
    for (uint32_t a : apps) capi.Release(a);
  }

  void Send(const std::string& command) {
    // Appending keeps earlier commands in place, and the stream's destructor writes the line out
    // before Send returns.
    std::ofstream out(dir + "capisim.in", std::ios::binary | std::ios::app);
    out << command << "\n";
  }

  std::string Log() {
    std::string all = ReadFile(dir + "capisim.log");
    return all.size() > logStart ? all.substr(logStart) : std::string();
  }

  // Waits until a log line matches; the line is returned (empty on time-out).
  std::string WaitLog(const std::string& pattern, DWORD ms = 30000) {
    // The pattern may match anywhere in a line, and each pass starts again at the test's first
    // line. A pattern must therefore name an id or a state that an earlier line does not have.
    std::regex re(pattern);
    DWORD start = GetTickCount();
    do {
      std::istringstream in(Log());
      std::string line;
      while (std::getline(in, line))
        if (std::regex_search(line, re)) return line;
      // The unsigned difference in the loop's condition stays right when the tick counter wraps.
      Sleep(10);
    } while (GetTickCount() - start < ms);
    // This marks the test as failed but does not leave it; the caller goes on with an empty line.
    ADD_FAILURE() << "no log line matched: " << pattern << "\nlog:\n" << Log();
    return "";
  }

  uint32_t Register() {
    DWORD id = 0xDEAD;
    DWORD r = capi.Register(2048, 1, 3, 2048, &id);
    EXPECT_EQ(r, 0u) << "CAPI_REGISTER";
    // Only granted ids are kept, as TearDown releases every id in the list.
    if (r == 0) apps.push_back(id);
    return id;
  }

  DWORD Put(const Bytes& message) {
    Bytes copy = message;  // the driver may keep nothing of it
    // The application id is read from the message's own header, low byte first: 02 01 means
    // 0x0102. Tests that need an id different from the header call capi.Put directly.
    return capi.Put(uint32_t(copy[2] | (copy[3] << 8)), copy.data());
  }

  // Expects an empty queue, since the very next message must be the confirmation. The length 26 is
  // 8 for the header, four 4-byte values and two empty structs of one byte each.
  void Listen(uint32_t app, uint32_t cipMask = 0x1FFF03FF, uint32_t infoMask = 0x3F) {
    ASSERT_EQ(Put(CapiBytes(app, 0x05, 0x80, number++).D(1).D(infoMask).D(cipMask).D(0).Empty().Empty().Done(26)), 0u);
    CapiMsg conf = Next(app);
    ASSERT_EQ(conf.name, "LISTEN_CONF");
    ASSERT_EQ(conf.N("info"), 0u);
  }

  // The next message for the application within ms, read by the independent decoder.
  CapiMsg Next(uint32_t app, DWORD ms = 3000) {
    DWORD start = GetTickCount();
    do {
      PVOID p = nullptr;
      DWORD r = capi.Get(app, &p);
      if (r == 0) {
        // Decoded at once into a CapiMsg with its own strings and vectors, because the message
        // itself stays in the driver's memory and a later CAPI_GET_MESSAGE may reuse it.
        CapiMsg m = ReadCapi(static_cast<const uint8_t*>(p));
        EXPECT_TRUE(m.ok) << m.name << ": " << m.error;
        EXPECT_EQ(m.app, app) << m.name;
        return m;
      }
      // 0x1104 means that the queue is empty, the one result besides 0 that is expected while
      // waiting.
      EXPECT_EQ(r, 0x1104u) << "CAPI_GET_MESSAGE";
      Sleep(5);
    } while (GetTickCount() - start < ms);
    ADD_FAILURE() << "no message for application " << app << " within " << ms << " ms\nlog:\n" << Log();
    // An empty message makes the caller's checks fail as well: its name is "" and N gives all ones
    // for any key.
    return CapiMsg();
  }

  // True when nothing arrives for the application within ms.
  bool Quiet(uint32_t app, DWORD ms = 300) {
    // Watches for the whole time, so each success costs ms milliseconds. An unexpected message is
    // taken from the queue and named in the failure.
    DWORD start = GetTickCount();
    do {
      PVOID p = nullptr;
      if (capi.Get(app, &p) == 0) {
        ADD_FAILURE() << "unexpected " << ReadCapi(static_cast<const uint8_t*>(p)).name;
        return false;
      }
      Sleep(10);
    } while (GetTickCount() - start < ms);
    return true;
  }

  // Answers in the program's own layouts.
  void ConnectResp(uint32_t app, const CapiMsg& ind, uint16_t reject, bool bProtocol = false) {
    // Without the B protocol the message has 8 + 4 + 2 + 1 + 4 = 19 bytes, the 1300 in the log's
    // hex. With it, the struct takes 1 + 9 bytes instead of one, which makes 28.
    CapiBytes b(app, 0x02, 0x83, ind.number);
    b.D(uint32_t(ind.N("plci"))).W(reject);
    // Three 16-bit protocol numbers, low byte first (1, 1, 0), followed by three empty
    // configuration structs.
    if (bProtocol) b.S({1, 0, 1, 0, 0, 0, 0, 0, 0});
    else b.Empty();
    ASSERT_EQ(Put(b.Empty().Empty().Empty().Empty().Done()), 0u);
  }
  void Resp(uint32_t app, const CapiMsg& ind) {
    CapiBytes b(app, ind.command, 0x83, ind.number);
    // FACILITY_RESP repeats the selector and adds an empty struct, 15 bytes in all; DATA_B3_RESP
    // returns the handle of the data block. Other responses carry just the address here.
    if (ind.command == 0x80) {
      b.D(uint32_t(ind.N("address"))).W(uint16_t(ind.N("selector"))).Empty();
    } else if (ind.command == 0x86) {
      b.D(uint32_t(ind.N("ncci"))).W(uint16_t(ind.N("handle")));
    } else {
      // The PLCI is used if the indication has one, otherwise the NCCI. The count is needed
      // because N would give all ones for a missing key.
      b.D(uint32_t(ind.n.count("plci") ? ind.N("plci") : ind.N("ncci")));
    }
    ASSERT_EQ(Put(b.Done()), 0u);
  }
  uint16_t DisconnectReq(uint32_t app, uint32_t plci) {
    uint16_t n = number++;
    // Three spare bytes follow the empty struct and count in the length: 8 + 4 + 1 + 3 = 16,
    // logged as "extra=3 hex=1000".
    EXPECT_EQ(Put(CapiBytes(app, 0x04, 0x80, n).D(plci).Empty().Raw({0, 0, 0}).Done()), 0u);
    return n;
  }
  uint16_t ConnectReq(uint32_t app) {
    // The line check's test call: speech to 1111111 with B protocol 1/1/0, one spare byte.
    uint16_t n = number++;
    Bytes called = {0x80, '1', '1', '1', '1', '1', '1', '1'};
    EXPECT_EQ(Put(CapiBytes(app, 0x02, 0x80, n).D(1).W(1).S(called).Empty().Empty().Empty()
                      .S({1, 0, 1, 0, 0, 0, 0, 0, 0}).Empty().Empty().Empty().Empty().Raw({0, 0}).Done()),
              0u);
    return n;
  }
};

// Lets struct contents be compared with string literals; zero bytes are kept.
std::string Str(const Bytes& v) { return std::string(v.begin(), v.end()); }

TEST_F(SimLine, CallIgnoredHereIsAnsweredElsewhere) {
  uint32_t a = Register(), b = Register();
  EXPECT_NE(a, b);
  Listen(a);
  Listen(b);
  Send("call 0451123 5");
  CapiMsg ia = Next(a), ib = Next(b);
  ASSERT_EQ(ia.name, "CONNECT_IND");
  ASSERT_EQ(ib.name, "CONNECT_IND");
  // Both applications see the same call, each under a PLCI of its own.
  EXPECT_NE(ia.N("plci"), ib.N("plci"));
  EXPECT_EQ(ia.N("plci") & 0xFF, 1u) << "controller 1";
  EXPECT_EQ(ia.N("cip"), 1u);
  // The literal is split because "\x815" would be read as a single escape. The calling number
  // below has two octets before its digits, the called number one.
  EXPECT_EQ(Str(ia.s["called"]), "\x81" "5");
  EXPECT_EQ(Str(ia.s["calling"]), "\x21\x81" "0451123");
  EXPECT_EQ(Str(ia.s["bc"]), "\x80\x90\xA3");

  // Ignoring ends the call for this application alone, with reason 0; the other keeps its PLCI and
  // goes on ringing.
  ConnectResp(a, ia, 1);  // ignore
  CapiMsg da = Next(a);
  ASSERT_EQ(da.name, "DISCONNECT_IND");
  EXPECT_EQ(da.N("plci"), ia.N("plci"));
  EXPECT_EQ(da.N("reason"), 0u);
  Resp(a, da);
  EXPECT_TRUE(Quiet(b)) << "the call rings on for b";

  // A call sent without id= is known as c1, c2 and so on.
  Send("answer c1");
  CapiMsg db = Next(b);
  ASSERT_EQ(db.name, "DISCONNECT_IND");
  EXPECT_EQ(db.N("reason"), 0x349Au);
  Resp(b, db);
  EXPECT_TRUE(Quiet(a));
  WaitLog("CALL app=0 id=c1 state=ended by=elsewhere reason=0x349A");
  // The logged bytes begin with the length, low byte first: 1300 is 19, a CONNECT_RESP without B
  // protocol.
  WaitLog("PUT app=" + std::to_string(a) + " name=CONNECT_RESP num=" + std::to_string(ia.number) +
          " plci=0x[0-9A-F]+ reject=1 .* hex=1300");
}

TEST_F(SimLine, CallIgnoredThenTheCallerHangsUp) {
  uint32_t a = Register(), b = Register();
  Listen(a);
  Listen(b);
  Send("call 0451123 5 id=first");
  CapiMsg ia = Next(a), ib = Next(b);
  ConnectResp(a, ia, 1);
  // Takes and answers the DISCONNECT_IND that follows the ignore; left in the queue, it would
  // break the Quiet check for a below.
  Resp(a, Next(a));
  Send("hangup first");
  CapiMsg db = Next(b);
  ASSERT_EQ(db.name, "DISCONNECT_IND");
  EXPECT_EQ(db.N("plci"), ib.N("plci"));
  EXPECT_EQ(db.N("reason"), 0x3490u);
  Resp(b, db);
  EXPECT_TRUE(Quiet(a));
  WaitLog("CALL app=0 id=first state=ended by=caller reason=0x3490");
}

TEST_F(SimLine, CallAcceptedAndClearedByDisconnectReq) {
  uint32_t a = Register(), b = Register();
  Listen(a);
  Listen(b);
  Send("call 0451123 5");
  CapiMsg ia = Next(a), ib = Next(b);
  ConnectResp(a, ia, 0, true);  // 28 bytes with B protocol 1/1/0
  CapiMsg act = Next(a);
  ASSERT_EQ(act.name, "CONNECT_ACTIVE_IND");
  EXPECT_EQ(act.N("plci"), ia.N("plci"));
  Resp(a, act);
  // Accepting on one application clears the call for the others that were offered it, with 0x3304
  // rather than a network cause.
  CapiMsg lost = Next(b);
  EXPECT_EQ(lost.name, "DISCONNECT_IND");
  EXPECT_EQ(lost.N("reason"), 0x3304u) << "another application got the call";
  Resp(b, lost);

  uint16_t sent = DisconnectReq(a, uint32_t(ia.N("plci")));
  // The order is fixed: first the confirmation with the request's number, then the indication that
  // the connection is gone.
  CapiMsg conf = Next(a);
  ASSERT_EQ(conf.name, "DISCONNECT_CONF");
  EXPECT_EQ(conf.number, sent);
  EXPECT_EQ(conf.N("info"), 0u);
  CapiMsg ind = Next(a);
  ASSERT_EQ(ind.name, "DISCONNECT_IND");
  EXPECT_EQ(ind.N("reason"), 0u);
  Resp(a, ind);
  // Waits until the last response is logged; the log is then read only once, and must hold the
  // whole exchange.
  WaitLog("PUT app=" + std::to_string(a) + " name=DISCONNECT_RESP");

  // The whole exchange as the log has it, in order.
  static const char* const expected[] = {
      "GET CONNECT_IND",        "PUT CONNECT_RESP", "GET CONNECT_ACTIVE_IND",
      "PUT CONNECT_ACTIVE_RESP", "PUT DISCONNECT_REQ", "GET DISCONNECT_CONF",
      "GET DISCONNECT_IND",     "PUT DISCONNECT_RESP"};
  std::vector<std::string> seen;
  std::istringstream in(Log());
  std::string line;
  // The space after the application's id keeps application 1 from matching 11. LISTEN messages are
  // left out below because they belong to the set-up.
  std::regex re("^T=\\d+ (PUT|GET) app=" + std::to_string(a) + " name=(\\w+) ");
  std::smatch m;
  while (std::getline(in, line))
    if (std::regex_search(line, m, re) && m[2] != "LISTEN_REQ" && m[2] != "LISTEN_CONF")
      seen.push_back(m[1].str() + " " + m[2].str());
  EXPECT_EQ(seen, std::vector<std::string>(std::begin(expected), std::end(expected)));
  WaitLog("PUT app=" + std::to_string(a) + " name=DISCONNECT_REQ .* extra=3 hex=1000");
}

TEST_F(SimLine, CallRejected) {
  uint32_t a = Register();
  Listen(a);
  Send("call 0451123 5");
  CapiMsg ia = Next(a);
  ConnectResp(a, ia, 3);  // user busy
  CapiMsg d = Next(a);
  EXPECT_EQ(d.name, "DISCONNECT_IND");
  // The rejecting application sees reason 0. The network cause appears only in the log, where
  // reject 3 gives cause 0x91 and the reason 0x3491.
  EXPECT_EQ(d.N("reason"), 0u);
  Resp(a, d);
  WaitLog("CALL app=" + std::to_string(a) + " id=c1 state=rejected .*reject=3 cause=0x91");
  WaitLog("CALL app=0 id=c1 state=ended by=reject reason=0x3491");
}

TEST_F(SimLine, CallForAServiceTheApplicationDoesNotListenTo) {
  uint32_t a = Register();
  // Bit n of the mask stands for CIP value n, so only CIP 16 is let through and CIP 1 is offered
  // to nobody.
  Listen(a, 1u << 16);  // telephony only
  Send("call 0451123 5 cip=1");
  // Waiting for the ringing line first gives the Quiet check its meaning: the call has been
  // handled by then, not merely sent.
  WaitLog("CALL app=0 id=c1 state=ringing .*cip=1 .*offered=none");
  EXPECT_TRUE(Quiet(a));
  Send("call 0451123 5 cip=16");
  CapiMsg ind = Next(a);
  EXPECT_EQ(ind.name, "CONNECT_IND");
  EXPECT_EQ(ind.N("cip"), 16u);
  EXPECT_EQ(Str(ind.s["hlc"]), "\x91\x81");
}

TEST_F(SimLine, OutgoingCallsForTheChannelCheck) {
  uint32_t a = Register(), check = Register();
  Listen(a);  // with the cause in its info mask
  Send("channels free busy");
  // The outcomes must be in place before the first request, as they are given to outgoing calls in
  // turn: the first free, the second busy.
  WaitLog("cmd=\"channels free busy\"");
  ConnectReq(a);
  CapiMsg c1 = Next(a);
  ASSERT_EQ(c1.name, "CONNECT_CONF");
  EXPECT_EQ(c1.N("info"), 0u);
  ConnectReq(a);
  CapiMsg c2 = Next(a);
  ASSERT_EQ(c2.name, "CONNECT_CONF");
  // A busy channel is confirmed just like a free one. It shows only afterwards, first as INFO_IND
  // with the cause, then as DISCONNECT_IND.
  EXPECT_EQ(c2.N("info"), 0u);
  CapiMsg cause = Next(a);
  ASSERT_EQ(cause.name, "INFO_IND");
  EXPECT_EQ(cause.N("plci"), c2.N("plci"));
  EXPECT_EQ(cause.N("info-number"), 0x0008u);
  EXPECT_EQ(Str(cause.s["element"]), "\x8A\xA2");
  Resp(a, cause);
  CapiMsg busy = Next(a);
  ASSERT_EQ(busy.name, "DISCONNECT_IND");
  // The low byte is the cause's second octet: 0xA2 gives 0x34A2.
  EXPECT_EQ(busy.N("reason"), 0x34A2u);
  Resp(a, busy);
  EXPECT_TRUE(Quiet(a, 500)) << "the free channel's call stays in its set-up phase";
  DisconnectReq(a, uint32_t(c1.N("plci")));
  EXPECT_EQ(Next(a).name, "DISCONNECT_CONF");
  CapiMsg end = Next(a);
  EXPECT_EQ(end.name, "DISCONNECT_IND");
  Resp(a, end);

  Send("channels noplci free");
  WaitLog("cmd=\"channels noplci free\"");
  // This application never sent a LISTEN_REQ; placing calls does not need one. The new "channels"
  // command starts the outcomes again at channel 1.
  ConnectReq(check);
  CapiMsg refused = Next(check);
  EXPECT_EQ(refused.N("info"), 0x2003u);
  EXPECT_EQ(refused.N("plci"), 1u) << "the controller, as there is no PLCI";
  ConnectReq(check);
  EXPECT_EQ(Next(check).N("info"), 0u) << "channel 2 is free";
  WaitLog("CALL app=" + std::to_string(check) + " id=o\\d+ state=noplci .*channel=1 outcome=noplci");
  WaitLog("CALL app=" + std::to_string(check) + " id=o\\d+ state=dialing .*channel=2 outcome=free");
}

TEST_F(SimLine, InfoAndDtmfReachTheConnectedApplication) {
  uint32_t a = Register();
  Listen(a, 0x1FFF03FF, 0x7F);  // charging information too
  Send("call 0451123 5");
  CapiMsg ind = Next(a);
  Send("info c1 datetime=24.12.26 18:00");
  CapiMsg dt = Next(a);
  ASSERT_EQ(dt.name, "INFO_IND");
  EXPECT_EQ(dt.N("info-number"), 0x0029u);
  EXPECT_EQ(Str(dt.s["element"]), "24.12.26 18:00");
  Resp(a, dt);
  ConnectResp(a, ind, 0, true);
  Resp(a, Next(a));
  Send("info c1 units=7");
  CapiMsg units = Next(a);
  EXPECT_EQ(units.N("info-number"), 0x4000u);
  // The length 4 is given because the literal holds zero bytes. The units are a 32-bit number, low
  // byte first.
  EXPECT_EQ(Str(units.s["element"]), std::string("\x07\0\0\0", 4));
  Resp(a, units);
  Send("info c1 cause=0x90");
  EXPECT_EQ(Str(Next(a).s["element"]), "\x80\x90");
  Send("dtmf c1 123#");
  CapiMsg f = Next(a);
  ASSERT_EQ(f.name, "FACILITY_IND");
  EXPECT_EQ(f.N("selector"), 1u);
  // Without a B3 connection the digits are reported on the PLCI.
  EXPECT_EQ(f.N("address"), ind.N("plci"));
  EXPECT_EQ(Str(f.s["parameter"]), "123#");
  Resp(a, f);
  WaitLog("PUT app=" + std::to_string(a) + " name=FACILITY_RESP .* hex=0F00");

  // With a B3 connection, data arrive and the DTMF digits come on the NCCI.
  Send("b3 c1");
  CapiMsg b3 = Next(a);
  ASSERT_EQ(b3.name, "CONNECT_B3_IND");
  // Built by hand because CONNECT_B3_RESP needs a reject value and an empty struct after the NCCI,
  // which Resp does not write.
  ASSERT_EQ(Put(CapiBytes(a, 0x82, 0x83, b3.number).D(uint32_t(b3.N("ncci"))).W(0).Empty().Done()), 0u);
  CapiMsg b3a = Next(a);
  EXPECT_EQ(b3a.name, "CONNECT_B3_ACTIVE_IND");
  Resp(a, b3a);
  Send("data c1 48616C6C6F");
  CapiMsg data = Next(a);
  ASSERT_EQ(data.name, "DATA_B3_IND");
  EXPECT_EQ(data.N("data-length"), 5u);
  // A 32-bit pointer fits the message's Data field; a 64-bit one comes in Data64, with Data left
  // 0.
  uint64_t address = sizeof(void*) > 4 ? data.N("data64") : data.N("data");
  if (sizeof(void*) > 4) {
    EXPECT_EQ(data.N("data"), 0u) << "Data64 carries the pointer";
  }
  // Read before the response, since DATA_B3_RESP gives the block back to the driver. The hex
  // 48616C6C6F is the five letters.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(uintptr_t(address)), 5), "Hallo");
  Resp(a, data);
  Send("hangup c1");
  // The hang-up clears the layers from the top: the B3 connection first, and the PLCI once that is
  // answered.
  CapiMsg down = Next(a);
  EXPECT_EQ(down.name, "DISCONNECT_B3_IND");
  Resp(a, down);
  CapiMsg gone = Next(a);
  EXPECT_EQ(gone.name, "DISCONNECT_IND");
  EXPECT_EQ(gone.N("reason"), 0x3490u);
}

TEST_F(SimLine, RawBytesAreDeliveredWithEachApplicationsId) {
  uint32_t a = Register(), b = Register();
  // The header's second word, 0000 here, is replaced by each receiver's id. The rest arrives as
  // written, low bytes first: length 14, DISCONNECT_IND, number 5, PLCI 0x101, reason 0x3490. No
  // LISTEN is needed for it.
  Send("raw 0E00 0000 0482 0500 01010000 9034");
  for (uint32_t app : {a, b}) {
    CapiMsg m = Next(app);
    EXPECT_EQ(m.name, "DISCONNECT_IND");
    EXPECT_EQ(m.app, app);
    EXPECT_EQ(m.number, 5u);
    EXPECT_EQ(m.N("reason"), 0x3490u);
  }
  Send("manufacturer 01000000 41564D00 13");
  CapiMsg manu = Next(a);
  EXPECT_EQ(manu.name, "MANUFACTURER_IND");
  EXPECT_EQ(manu.N("controller"), 1u);
}

TEST_F(SimLine, BadInputGetsTheStandardResults) {
  uint32_t a = Register();
  Bytes listen = CapiBytes(a, 0x05, 0x80, 9).D(1).D(0).D(0).D(0).Empty().Empty().Done();
  Bytes shortMsg = listen;
  // A length of 10 ends inside the first parameter, so the message is refused at once and no
  // confirmation follows.
  shortMsg[0] = 10;
  EXPECT_EQ(capi.Put(a, shortMsg.data()), 0x1102u);
  Bytes unknown = listen;
  unknown[4] = 0x77;
  EXPECT_EQ(capi.Put(a, unknown.data()), 0x1102u);
  // The header still carries the valid id, so the refusal comes from the id passed as the
  // argument.
  EXPECT_EQ(capi.Put(a + 7, listen.data()), 0x1101u);
  EXPECT_EQ(capi.Put(a, nullptr), 0x1102u);
  PVOID p = reinterpret_cast<PVOID>(0x1);
  EXPECT_EQ(capi.Get(a + 7, &p), 0x1101u);
  EXPECT_EQ(capi.Get(a, &p), 0x1104u);
  // A struct that runs past the end: INFO_REQ with a 5-byte called number in 14 bytes.
  EXPECT_EQ(Put(CapiBytes(a, 0x08, 0x80, 77).D(0x101).Raw({5, 0}).Done()), 0u);
  // The Put itself succeeded; wrong parameters are reported in the confirmation, under the
  // request's number. The 14 bytes are the header, the controller and two bytes of a struct that
  // claims five.
  CapiMsg conf = Next(a);
  EXPECT_EQ(conf.name, "INFO_CONF");
  EXPECT_EQ(conf.number, 77u);
  EXPECT_EQ(conf.N("info"), 0x2007u);
  // A response for a PLCI nobody holds, a DISCONNECT_REQ for one.
  EXPECT_EQ(Put(CapiBytes(a, 0x02, 0x83, 1).D(0x4401).W(1).Empty().Empty().Empty().Empty().Empty().Done()), 0u);
  DisconnectReq(a, 0x4401);
  // The response for the unknown PLCI brings no message, only a log line, so the next one is the
  // confirmation of the DISCONNECT_REQ.
  EXPECT_EQ(Next(a).N("info"), 0x2002u);
  WaitLog("ERR app=" + std::to_string(a) + " what=message-too-short");
  WaitLog("ERR app=" + std::to_string(a) + " what=unknown-command command=0x77");
  WaitLog("ERR app=" + std::to_string(a) + " what=bad-parameters field=called");
  WaitLog("ERR app=" + std::to_string(a) + " what=unknown-plci plci=0x4401");
  EXPECT_EQ(capi.Release(a), 0u);
  EXPECT_EQ(capi.Release(a), 0x1101u);
  // The library is still alive and answering.
  EXPECT_EQ(capi.Installed(), 0u);
}

TEST_F(SimLine, TextsVersionAndProfile) {
  Send("set manufacturer=Testline AG");
  Send("set serial=7654321 version=2.0.4.11");
  // One wait covers both commands because they are taken in the order of the file.
  WaitLog("cmd=\"set serial=7654321 version=2.0.4.11\"");
  char text[64];
  // The filler would show up after the name if the driver did not write a terminator.
  std::memset(text, 'x', sizeof text);
  capi.Manufacturer(text);
  EXPECT_STREQ(text, "Testline AG");
  // Exactly seven digits and the terminator.
  char serial[8];
  capi.Serial(serial);
  EXPECT_STREQ(serial, "7654321");
  // The preset 9 is none of the expected values, so an output left untouched is noticed.
  DWORD v[4] = {9, 9, 9, 9};
  EXPECT_EQ(capi.Version(&v[0], &v[1], &v[2], &v[3]), 0u);
  EXPECT_EQ(v[0], 2u);
  EXPECT_EQ(v[1], 0u);
  EXPECT_EQ(v[2], 4u);
  EXPECT_EQ(v[3], 11u);
  uint8_t profile[64] = {};
  EXPECT_EQ(capi.Profile(profile, 1), 0u);
  EXPECT_EQ(profile[0], 1u) << "controllers";
  EXPECT_EQ(profile[2], 2u) << "B channels";
  // There is only controller 1.
  EXPECT_EQ(capi.Profile(profile, 2), 0x2002u);
}

TEST_F(SimLine, RefusedListen) {
  Send("set listen=0x2005");
  WaitLog("cmd=\"set listen=0x2005\"");
  uint32_t a = Register();
  // Sent by hand, since Listen insists on info 0. The message itself is accepted; the refusal
  // comes in the confirmation.
  ASSERT_EQ(Put(CapiBytes(a, 0x05, 0x80, 3).D(1).D(0x3F).D(0x1FFF03FF).D(0).Empty().Empty().Done()), 0u);
  CapiMsg conf = Next(a);
  EXPECT_EQ(conf.name, "LISTEN_CONF");
  EXPECT_EQ(conf.N("info"), 0x2005u);
}

TEST_F(SimLine, StateOutlivesFreeLibrary) {
  uint32_t a = Register();
  Listen(a);
  FreeLibrary(capi.module);
  // Loading again fills the pointers anew; the calls that follow, TearDown's release among them,
  // go through these.
  ASSERT_TRUE(capi.Load(dir + "CAPI2032.DLL"));
  Send("call 0451123 5");
  EXPECT_EQ(Next(a).name, "CONNECT_IND") << "registration and LISTEN are still there";
  // The whole log is read, not just this test's part, because the loading was logged before the
  // first test began. The inner find gives the first place, the outer one looks for a second.
  std::string all = ReadFile(dir + "capisim.log");
  EXPECT_EQ(all.find("what=loaded", all.find("what=loaded") + 1), std::string::npos) << "loaded once";
}

// The window message 0x2630 (7788, 112233) reaches top-level windows with signal=1.
struct SignalWindow {
  // Static because a window procedure has no object to count in.
  static int count;
  static LRESULT CALLBACK Proc(HWND h, UINT msg, WPARAM w, LPARAM l) {
    if (msg == 0x2630 && w == 7788 && l == 112233) ++count;
    return DefWindowProcA(h, msg, w, l);
  }
};
int SignalWindow::count = 0;

int PumpFor(DWORD ms) {
  DWORD start = GetTickCount();
  MSG msg;
  do {
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
    Sleep(5);
  } while (GetTickCount() - start < ms);
  // The total since the counter was last cleared, not the number from this call.
  return SignalWindow::count;
}

TEST_F(SimLine, SignalBroadcastReachesATopLevelWindow) {
  WNDCLASSA wc = {};
  wc.lpfnWndProc = SignalWindow::Proc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = "CapisimSignalTest";
  RegisterClassA(&wc);
  // It is never shown, but it must be a top-level window: broadcasts do not reach child or
  // message-only windows.
  HWND w = CreateWindowExA(0, wc.lpszClassName, "signal test", WS_OVERLAPPED, 0, 0, 10, 10,
                           nullptr, nullptr, wc.hInstance, nullptr);
  ASSERT_TRUE(w != nullptr);
  uint32_t a = Register();
  Listen(a);
  SignalWindow::count = 0;
  SignalWindow::count = 0;
  Send("call 0451123 5 id=quiet");
  // The call must be ringing before the silence is measured, or the missing signal would prove
  // nothing.
  WaitLog("id=quiet state=ringing");
  EXPECT_EQ(PumpFor(300), 0) << "no broadcast without signal=1";
  Send("set signal=1");
  Send("call 0451124 5 id=loud");
  DWORD start = GetTickCount();
  // Pumps in short steps and stops at the first signal, or after three seconds.
  while (PumpFor(20) < 1 && GetTickCount() - start < 3000) {
  }
  EXPECT_EQ(SignalWindow::count, 1) << "one broadcast for the one message queued";
  DestroyWindow(w);
}

// A program directory with the probe and the library, a scenario written before the start,
// the probe run there: the library must be found by name there (not Wine's built-in one).
struct ProbeRun {
  // None of the probe's own exit codes, 0 to 3, so a probe that never started cannot be taken for
  // one of them.
  DWORD exitCode = 99;
  std::string log;
};

ProbeRun RunProbe(const std::string& name, const std::string& scenario, int seconds) {
  ProbeRun run;
  std::string progDir = WorkRoot() + "capisim-" + name + "\\";
  CreateDirectoryA(progDir.c_str(), nullptr);
  // The directory stays between runs, and an old log could satisfy the checks.
  DeleteFileA((progDir + "capisim.log").c_str());
  EXPECT_TRUE(CopyFileA((ExeDir() + "CAPI2032.DLL").c_str(), (progDir + "CAPI2032.DLL").c_str(), FALSE));
  EXPECT_TRUE(CopyFileA((ExeDir() + "capisim_probe.exe").c_str(), (progDir + "capisim_probe.exe").c_str(), FALSE));
  {
    // The block closes the file before the probe starts, so the scenario is complete when the
    // library first reads it.
    std::ofstream out(progDir + "capisim.in", std::ios::binary | std::ios::trunc);
    out << scenario;
  }
  std::string cmd = "\"" + progDir + "capisim_probe.exe\" " + std::to_string(seconds);
  STARTUPINFOA si = {};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi = {};
  // CreateProcess takes a writable, terminated buffer, which a string's const data is not.
  std::vector<char> line(cmd.begin(), cmd.end());
  line.push_back(0);
  // From another directory, so that only the program directory can supply the library.
  if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, WorkRoot().c_str(), &si, &pi)) {
    ADD_FAILURE() << "CreateProcess " << GetLastError();
    return run;
  }
  EXPECT_EQ(WaitForSingleObject(pi.hProcess, 30000), WAIT_OBJECT_0);
  GetExitCodeProcess(pi.hProcess, &run.exitCode);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  run.log = ReadFile(progDir + "capisim.log");
  EXPECT_NE(run.log.find("what=loaded file=\"" + progDir + "CAPI2032.DLL\""), std::string::npos) << run.log;
  return run;
}

TEST(Probe, LoadedByNameFromTheProgramDirectory) {
  // The half second lets the probe register and listen before the call comes, well within its two
  // seconds. In the new process its application id is 1.
  ProbeRun run = RunProbe("probe", "sleep 0.5\ncall 0451123 5\n", 2);
  EXPECT_EQ(run.exitCode, 0u);
  EXPECT_TRUE(std::regex_search(run.log, std::regex("PUT app=1 name=CONNECT_RESP .*reject=1"))) << run.log;
}

TEST(Probe, ScenarioNotInstalledHoldsFromTheFirstCall) {
  ProbeRun run = RunProbe("not-installed", "set installed=0\n", 1);
  // The probe also ends with 2 when an entry point is missing; the log line shows that
  // CAPI_INSTALLED was the cause.
  EXPECT_EQ(run.exitCode, 2u) << "the probe saw CAPI_INSTALLED fail";
  EXPECT_NE(run.log.find("NOTE app=0 what=installed result=0x1009"), std::string::npos) << run.log;
}

TEST(Probe, ScenarioRefusedRegistration) {
  ProbeRun run = RunProbe("refused", "set register=0x1001\n", 1);
  EXPECT_EQ(run.exitCode, 3u) << "the probe's registration was refused";
  EXPECT_NE(run.log.find("what=register buffer=2048 connections=1 blocks=3 block-length=2048 result=0x1001"),
            std::string::npos) << run.log;
}

}  // namespace

// Wine 8 prefers its built-in capi2032 (a bridge to Linux's libcapi20) even over a library in
// the program's directory or one loaded by full path, and the WINEDLLOVERRIDES a Windows
// process sets does not reach the processes it starts. Like the program under Wine, these
// test programs need capi2032=native,builtin: the per-program override in the prefix
// (HKCU\Software\Wine\AppDefaults\<exe>\DllOverrides) is set here for the two of them,
// and since Wine reads it when a process starts, the test program then starts itself again.
void PreferNativeCapi(const char* exe) {
  std::string key = std::string("Software\\Wine\\AppDefaults\\") + exe + "\\DllOverrides";
  HKEY h;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &h,
                      nullptr) == ERROR_SUCCESS) {
    static const char value[] = "native,builtin";
    // sizeof counts the terminator, which a REG_SZ value must include.
    RegSetValueExA(h, "capi2032", 0, REG_SZ, reinterpret_cast<const BYTE*>(value), sizeof value);
    RegCloseKey(h);
  }
}

// Runs in two roles. The first process sets the overrides, starts the same command line again and
// passes on its exit code; the second, marked by CAPISIM_TEST_CHILD, runs the tests.
int main(int argc, char** argv) {
  char buf[16];
  if (GetEnvironmentVariableA("CAPISIM_TEST_CHILD", buf, sizeof buf) == 0) {
    PreferNativeCapi("win32_capisim.exe");
    PreferNativeCapi("capisim_probe.exe");
    // The new process inherits this environment. Without the mark it would start yet another copy,
    // and so on without end.
    SetEnvironmentVariableA("CAPISIM_TEST_CHILD", "1");
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    // Together with the inherited handles this sends the tests' output to wherever the first
    // process writes.
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    si.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    si.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION pi = {};
    // The whole command line is handed on, so options such as a test filter still apply.
    std::string cmd = GetCommandLineA();
    std::vector<char> line(cmd.begin(), cmd.end());
    line.push_back(0);
    if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi)) {
      std::printf("could not start the test program again (%lu)\n", GetLastError());
      return 2;
    }
    DWORD waited = WaitForSingleObject(pi.hProcess, INFINITE);
    DWORD code = 1;
    if (waited != WAIT_OBJECT_0 || !GetExitCodeProcess(pi.hProcess, &code)) {
      std::printf("the test program started again did not tell how it ended (wait %lu, error %lu)\n",
                  waited, GetLastError());
      return 1;
    }
    // In hex because a crashed process ends with a status such as 0xC0000005, hard to recognise in
    // decimal.
    if (code != 0) std::printf("the test program started again ended with exit code 0x%lx\n", code);
    return static_cast<int>(code);
  }
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
