// The simulated basic-rate line behind the driver entry points: registered applications with
// their message queues, LISTEN per controller, incoming and outgoing calls with their PLCIs
// and NCCIs, and the commands that drive the line from outside. Portable (no <windows.h>):
// the DLL wraps it with one lock, a file watcher and the window-message broadcast.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "CapiCodec.h"

namespace capisim {

// CAPI 2.0 Info values used by the line.
enum Info : uint16_t {
  kOk = 0x0000,
  kTooManyApps = 0x1001,
  kBlockSizeTooSmall = 0x1002,
  kBufferTooBig = 0x1003,
  kMsgBufferTooSmall = 0x1004,
  kTooManyConnections = 0x1005,
  kOsResourceReg = 0x1008,
  kNotInstalledReg = 0x1009,
  kIllegalAppId = 0x1101,
  kIllegalCommand = 0x1102,
  kQueueFull = 0x1103,
  kQueueEmpty = 0x1104,
  kQueueOverflow = 0x1105,
  kOsResource = 0x1108,
  kNotInstalled = 0x1109,
  kWrongState = 0x2001,
  kIllegalAddress = 0x2002,
  kOutOfPlci = 0x2003,
  kOutOfNcci = 0x2004,
  kIllegalParameter = 0x2007,
  kB1NotSupported = 0x3001,
  kB2NotSupported = 0x3002,
  kB3NotSupported = 0x3003,
  kCipUnknown = 0x3009,
  kFacilityNotSupported = 0x300B,
  kDataLengthNotSupported = 0x300C,
  kResetNotSupported = 0x300D,
};

// What the line needs from its surroundings.
class LineHost {
 public:
  virtual ~LineHost() = default;
  // One finished log line (no line end).
  virtual void WriteLog(const std::string& line) = 0;
  // A message was queued for that application.
  virtual void Queued(uint16_t appId) {}
  // Copies n bytes of the application's memory (DATA_B3_REQ data); false when unreadable.
  virtual bool ReadAppMemory(uint64_t address, size_t n, std::vector<uint8_t>& out) { return false; }
};

enum class ChannelState { Free, Busy, NoPlci };

class Line {
 public:
  static constexpr int kMaxApps = 32;
  static constexpr int kMaxControllers = 2;

  explicit Line(LineHost& host);
  ~Line();
  Line(const Line&) = delete;
  Line& operator=(const Line&) = delete;

  // The clock: milliseconds since the library was loaded. Set before every operation.
  void SetNow(uint64_t ms) { now_ = ms; }
  uint64_t Now() const { return now_; }

  // Entry points (results are CAPI 2.0 Info values).
  uint32_t Register(uint32_t messageBufferSize, uint32_t maxLogicalConnections,
                    uint32_t maxBDataBlocks, uint32_t maxBDataLen, uint32_t* appId);
  uint32_t Release(uint32_t appId);
  // size: the bytes that may be read at message (the DLL reads the length field first).
  uint32_t Put(uint32_t appId, const uint8_t* message, size_t size);
  // *message stays valid until the next Get for that application.
  uint32_t Get(uint32_t appId, const uint8_t** message);
  // For CAPI_WAIT_FOR_SIGNAL: 0 when a message waits, kQueueEmpty, or kIllegalAppId.
  uint32_t Peek(uint32_t appId) const;
  uint32_t Installed() const { return installed_ ? kOk : kNotInstalledReg; }
  uint32_t Profile(uint32_t controller, uint8_t out[64]) const;
  const std::string& Manufacturer() const { return manufacturer_; }
  const std::string& Serial() const { return serial_; }
  const uint32_t* Version() const { return version_; }
  // 0 none, 1 the window-message broadcast, 2 a call of the application's exported
  // CAPISignalFunc (from the driver's thread).
  int Signal() const { return signal_; }

  // One line of the command file; runs now or, after a sleep, when Tick finds it due.
  void Command(const std::string& line);
  // Runs due commands and ends calls whose ringing time is over.
  void Tick();

  // For the log of the surroundings (NOTE and ERR lines).
  void Note(uint16_t app, const std::string& text);
  void Error(uint16_t app, const std::string& text);

 private:
  struct App;
  struct Call;
  struct Link;
  enum class LinkState { Offered, Connecting, Active, Dialing, WaitB3Down, Releasing };
  enum class B3State { None, IndSent, Active, DownSent };

  void Emit(const char* kind, uint16_t app, const std::string& text);
  App* FindApp(uint32_t id);
  const App* FindApp(uint32_t id) const;
  Call* FindCall(const std::string& id);
  Link* FindLink(uint16_t app, uint32_t plci);
  Link* FindLinkByNcci(uint16_t app, uint32_t ncci);
  void Queue(App& app, Message m);
  void QueueTo(uint16_t appId, Message m);
  void Confirm(App& app, const Message& req, Message conf);
  uint32_t NewPlci(uint8_t controller);
  int FreeChannel(uint8_t controller, const Call* except) const;
  std::vector<Link*> LinksOf(const Call& call);
  void SendDisconnectInd(Link& link, uint16_t reason);
  void ClearLink(Link& link, uint16_t reason);
  void EndCall(Call& call, const std::string& by, uint16_t reason);
  void RemoveLink(uint16_t app, uint32_t plci);
  void Sweep();
  void CallNote(uint16_t app, const Call& call, const std::string& text);
  std::string LinkText(const Link& link) const;

  void OnRequest(App& app, const Message& m);
  void OnResponse(App& app, const Message& m);
  void OnConnectReq(App& app, const Message& m);
  void OnConnectResp(App& app, const Message& m);
  void OnDisconnectReq(App& app, const Message& m);
  void OnDataB3Req(App& app, const Message& m);

  struct CommandDesc;
  static const CommandDesc kCommands[];
  using Words = std::vector<std::string>;
  void Run(const std::string& line);
  Call* NamedCall(const std::string& id);
  void CmdCall(const Words& a, const std::string& line);
  void CmdHangup(const Words& a, const std::string& line);
  void CmdAnswer(const Words& a, const std::string& line);
  void CmdInfo(const Words& a, const std::string& line);
  void CmdConnected(const Words& a, const std::string& line);
  void CmdChannels(const Words& a, const std::string& line);
  void CmdRaw(const Words& a, const std::string& line);
  void CmdSleep(const Words& a, const std::string& line);
  void CmdReset(const Words& a, const std::string& line);
  void CmdSetLine(const Words& a, const std::string& line);
  void CmdRestart(const Words& a, const std::string& line);
  void CmdRefuse(const Words& a, const std::string& line);
  // Forgets an application with its calls (a release, or a driver restart).
  void DropApp(uint32_t appId, const char* by);
  void CmdSet(const std::string& key, const std::string& value);
  void Defaults();

  LineHost& host_;
  uint64_t now_ = 0;
  std::vector<std::unique_ptr<App>> apps_;
  std::vector<std::unique_ptr<Call>> calls_;
  std::vector<std::unique_ptr<Link>> links_;
  uint8_t nextPlci_[kMaxControllers + 1] = {};
  int callCounter_ = 0;
  int outCounter_ = 0;
  std::deque<std::string> pending_;
  uint64_t resumeAt_ = 0;

  // Settings (set KEY=VALUE).
  bool installed_ = true;
  uint16_t registerInfo_ = 0;
  uint16_t listenInfo_ = 0;
  uint64_t refuseUntil_ = 0;  // registrations refused until then (refuse SECONDS)
  uint16_t refuseInfo_ = 0;
  int controllers_ = 1;
  std::string manufacturer_;
  std::string serial_;
  uint32_t version_[4] = {};
  int signal_ = 0;
  bool infoMaskStrict_ = true;
  ChannelState channels_[kMaxControllers + 1][2] = {};
};

}  // namespace capisim
