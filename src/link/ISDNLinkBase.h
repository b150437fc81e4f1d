// The program's end of one CAPI conversation: builds messages in the request buffer of its
// CAPIAccess and sends them, fetches what the driver queued (GetAndDisp, for every link in
// creation order) and dispatches it to the virtual handlers that the levels above fill.
// The call-control requests and handlers live here too (ISDNLinkCallControl.cpp).
//
// Every indication gets its response, with its own message number. A link that refuses a
// message keeps the indication number of its own call. A message that no link takes is first
// offered to the first link of its access (TakeUnclaimedMessage: the monitor link opens a
// further link there for a second call in progress); an indication nobody takes then is
// answered here (CONNECT_IND with ignore, every other with its plain response), so that the
// driver never holds a call or a data block for us that we do not know. A CONNECT_RESP sent
// later (a deferred answer) carries the number of its CONNECT_IND, whatever came in between.
#pragma once

#include <cstdint>

#include "link/CapiMessage.h"

class CAPIAccess;
class TraceLog;

class ISDNLinkBase {
 public:
  static constexpr int kNumberSize = 40;  // number texts: 39 characters and the 0
  static constexpr int kTypeSize = 40;
  static constexpr int kNoAnswer = 0xEFFE;  // AnkommenderRuf: send no answer now

  ISDNLinkBase(CAPIAccess* access, int controller);
  virtual ~ISDNLinkBase();
  ISDNLinkBase(const ISDNLinkBase&) = delete;
  ISDNLinkBase& operator=(const ISDNLinkBase&) = delete;

  // Tracing: a given log is used, not owned; null makes the link open and own its own log
  // on the default file. Only when the link has none yet.
  void AttachTrace(TraceLog* trace);
  void ReplaceTrace(const char* fileName);
  TraceLog* Trace() const { return trace_; }

  // Message building and sending.
  std::uint8_t* NewMessage(std::uint8_t command, std::uint8_t subcommand,
                           std::uint8_t** params, std::uint8_t** lengthField);
  int CalcMsgLength(std::uint8_t command, std::uint8_t subcommand);
  int PutMessage(std::uint8_t* message);

  // Fetches at most one message per CAPIAccess and offers it to the links.
  static void GetAndDisp();
  // The same round; gives the number of messages it fetched (0: every queue was empty, or a
  // round is already running). A poll repeats it to drain the queues.
  static int DispatchRound();
  // True while GetAndDisp runs a handler (perhaps inside a message box's own loop): the
  // links and their access must not be destroyed under it.
  static bool Dispatching();
  bool ProcessMessage(std::uint8_t* message, std::uint8_t* params);

  // Call control.
  int ListenRequest(std::uint32_t eazMask, std::uint32_t serviceMask, std::uint32_t infoMask,
                    const char* callingNumber);
  void ConnectRequest(const char* number, std::uint16_t service, const char* ownNumber);
  void ConnectResp(int answer);
  void DisconnectRequest(int reason);
  void AuswertungConnectAdr(const std::uint8_t* numberStruct, char* number, char* type);

  // State, for the levels above and for tests.
  bool IsValid() const { return valid_ != 0; }
  bool IsConnected() const { return connected_ != 0; }
  bool IsAnswered() const { return answered_ != 0; }
  bool IsOutgoing() const { return outgoing_ != 0; }
  std::uint32_t Plci() const { return plci_; }
  std::uint16_t CipValue() const { return cipValue_; }
  std::uint16_t LastInfo() const { return lastInfo_; }
  std::uint8_t Controller() const { return controller_; }
  std::uint8_t AwaitedCommand() const { return awaitedCommand_; }
  std::uint16_t IndicationNumber() const { return indicationNumber_; }
  // Message number of the CONNECT_IND of the current incoming call (its CONNECT_RESP's).
  std::uint16_t ConnectIndNumber() const { return connectIndNumber_; }
  CAPIAccess* Access() const { return access_; }
  std::int32_t LastChargingUnits() const { return lastChargingUnits_; }

  // The first link of the process-wide chain, and the next one.
  static ISDNLinkBase* FirstLink();
  ISDNLinkBase* NextLink() const { return next_; }

  // --- virtual operations, in their slot order ---
  virtual void SelectB2ProtocolRequest() {}
  virtual bool HandleSelectB2ProtocolConf(const capi::MessageView&) { return false; }
  virtual void ConnectB3Request() {}
  virtual bool HandleSelectB3ProtocolConf(const capi::MessageView&) { return false; }
  virtual bool HandleListenB3Conf(const capi::MessageView&) { return false; }
  virtual bool HandleConnectB3Conf(const capi::MessageView&) { return false; }
  virtual bool HandleConnectB3Ind(const capi::MessageView&) { return false; }
  virtual bool HandleConnectB3ActiveInd(const capi::MessageView&) { return false; }
  virtual bool HandleDisconnectB3Ind(const capi::MessageView&) { return false; }
  virtual bool HandleDisconnectB3Conf(const capi::MessageView&) { return false; }
  virtual bool HandleDataB3Ind(const capi::MessageView&) { return false; }
  virtual bool HandleDataB3Conf(const capi::MessageView&) { return false; }
  virtual bool HandleResetB3Ind(const capi::MessageView&) { return false; }
  virtual bool HandleManufacConf(const capi::MessageView& m);
  virtual bool HandleTrashListenConf(const capi::MessageView& m);
  virtual bool HandleManufacInd(const capi::MessageView& m);
  virtual bool HandleFacInd(const capi::MessageView&) { return false; }
  virtual bool HandleFacConf(const capi::MessageView&) { return false; }
  virtual void ConnectFehler(std::uint16_t info) {}
  virtual void ListenFehler(std::uint16_t info) {}
  virtual void BKanalInfoMeldung() {}
  // element: the Info element struct (length byte first).
  virtual void Info20Meldung(std::uint16_t infoNumber, const std::uint8_t* element);
  // May rewrite callingNumber (kNumberSize bytes) in place. Returns the answer code.
  virtual int AnkommenderRuf(std::uint8_t si, std::uint8_t addSi, char* calledNumber,
                             char* callingNumber, const char* typeText);
  virtual int VerbindungAktiv(const char* number, const char* typeText) { return 0; }
  virtual void VerbindungWurdeBeendet(std::uint16_t reason);
  virtual void InfoEinheiten(std::int32_t units);
  virtual void InfoGrund(std::uint8_t cause);
  virtual void InfoDatumUhrzeit(const char* text);
  virtual void InfoCaller(std::uint8_t value);
  virtual void ManufacturerDaten(const std::uint8_t* data, int length) {}
  virtual void DataIndication() {}
  virtual void NachVerarbeitung() {}
  virtual void SelectB3ProtocolRequest() {}
  virtual void DatenlistenNeu() {}
  virtual void B3Aktiv() {}
  virtual void B3Beendet() {}
  virtual void SendeNaechstenBlock() {}
  virtual void SendenFertig() {}
  virtual void DatenEmpfangen(const std::uint8_t* data, unsigned length) {}
  virtual void NachDatenEmpfang() {}
  virtual void VerarbeiteDTMF(const char* digits);
  // A message that no link of this access accepted, offered to the access's first link
  // (translated to the internal codes already). True when it took the message; the default
  // takes none, and an indication is then answered by the dispatch.
  virtual bool TakeUnclaimedMessage(std::uint8_t* message, std::uint8_t* params) { return false; }

 protected:
  // Call-control handlers (ISDNLinkCallControl.cpp).
  bool HandleListenConf(const capi::MessageView& m);
  bool HandleConnectConf(const capi::MessageView& m);
  bool HandleConnectInd(const capi::MessageView& m);
  bool HandleConnectActiveInd(const capi::MessageView& m);
  bool HandleDisconnectConf(const capi::MessageView& m);
  bool HandleDisconnectInd(const capi::MessageView& m);
  bool HandleInfoConf(const capi::MessageView& m);
  bool HandleInfoInd(const capi::MessageView& m);

  // A message this link sends in answer to the current indication: only the PLCI/NCCI
  // (12 bytes) or nothing else.
  void SendSimple(std::uint8_t command, std::uint8_t subcommand, std::uint32_t id);
  // The PLCI as the trace lines show it: 0 when not connected.
  long TracePlci() const { return connected_ ? (long)plci_ : 0L; }

  std::int32_t valid_;
  std::int32_t answered_ = 1;
  ISDNLinkBase* next_ = nullptr;
  std::int32_t lastChargingUnits_ = 0;
  std::uint8_t controller_;
  std::uint16_t cipValue_ = 0;
  std::uint32_t plci_ = 0;
  std::int32_t connected_ = 0;
  std::uint16_t lastInfo_ = 0;
  CAPIAccess* access_;  // not owned
  std::uint16_t indicationNumber_ = 0;
  std::uint8_t awaitedCommand_ = capi::kNoCommand;
  std::int32_t outgoing_ = 0;
  std::uint16_t savedIndicationNumber_ = 0;
  std::int32_t ownsTrace_ = 0;
  TraceLog* trace_ = nullptr;
  std::uint8_t* currentMessage_ = nullptr;
  std::uint16_t connectIndNumber_ = 0;

 private:
  // Sends the response an indication that no link took needs; false when it needs none.
  static bool AnswerUnclaimed(CAPIAccess* access, const std::uint8_t* message, TraceLog* trace);
  // Checks the fixed fields and the structs of a known message; false = malformed.
  static bool IsKnownMessage(std::uint8_t command, std::uint8_t subcommand, const char** layout);
  bool Dispatch(const capi::MessageView& m, bool* recognised);
  void DumpMessage(const capi::MessageView& m);
};
