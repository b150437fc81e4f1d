/*
 * Runs the B3 connection on top of a call: it is opened by ConnectB3Request or by the other side,
 * becomes usable with CONNECT_B3_ACTIVE_IND, carries data blocks and is cleared before the call.
 * The handlers keep ncci_, b3Connected_ and b3Active_ in step with the driver and call hooks such
 * as B3Aktiv, DatenEmpfangen and B3Beendet for the levels above. Blocks being sent wait in
 * inFlight_ under their handle until the driver confirms them.
 */
#include "link/ISDNLinkLevel3.h"

#include <cstring>

#include "capi/CAPIAccess.h"
#include "capi/TraceLog.h"

using namespace capi;

// valid_ is set by the base constructor, which runs first. On an invalid link the access is not
// asked and both limits are 0.
ISDNLinkLevel2::ISDNLinkLevel2(CAPIAccess* access, int controller)
    : ISDNLinkBase(access, controller),
      b3BlockLength_((std::uint16_t)(valid_ ? access->GetMaxLenB3Data() : 0)),
      windowSize_((std::uint8_t)(valid_ ? access->GetMaxCountB3Blocks() : 0)) {}

// An entry of inFlight_ holds the address of a block, not its data, hence the size of a pointer.
ISDNLinkLevel3::ISDNLinkLevel3(CAPIAccess* access, int b3Protocol, int controller)
    : ISDNLinkLevel2(access, controller), b3Protocol_(b3Protocol), inFlight_(sizeof(void*)) {}

ISDNLinkLevel3::~ISDNLinkLevel3() {
  // Blocks still in flight go back to the access.
  void* block = nullptr;
  unsigned length = 0;
  // TakeFirst writes the stored address into the pointer variable itself. The access must still
  // exist here, as it gets the blocks back.
  while (inFlight_.TakeFirst((std::uint8_t*)&block, &length)) {
    if (access_ && block) access_->FreeDataBlock((std::uint8_t*)block);
  }
}

void ISDNLinkLevel3::ConnectB3Request() {
  if (trace_) trace_->Write("\n===> ConnectB3Request()");
  if (!valid_) return;
  SendSimple(kCmdConnectB3, kReq, plci_);
}

// False means that nothing was sent and no clearing of the call will follow. Otherwise
// clearingRequested_ makes HandleDisconnectB3Ind drop the call once the B3 connection is down.
bool ISDNLinkLevel3::DisconnectB3Request() {
  if (!b3Connected_) return false;
  if (trace_) trace_->Write("\n===> DisconnectB3Request()");
  SendSimple(kCmdDisconnectB3, kReq, ncci_);
  clearingRequested_ = 1;
  return true;
}

bool ISDNLinkLevel3::HandleConnectB3Conf(const MessageView& m) {
  Reader r = m.Params();
  std::uint32_t ncci = r.U32();
  std::uint16_t info = r.U16();
  if (!IsOwnNewB3(ncci)) return false;
  lastInfo_ = info;
  // The NCCI is stored only on success. Sending has to wait for b3Active_, set by the later active
  // indication.
  if (info == 0) {
    ncci_ = ncci;
    b3Connected_ = 1;
    disconnectReason_ = 0;
  } else if (trace_) {
    trace_->Write("\n\n==> HandleConnectB3Conf(): %s", TraceLog::InfoText(info).c_str());
  }
  return true;
}

bool ISDNLinkLevel3::HandleConnectB3Ind(const MessageView& m) {
  Reader r = m.Params();
  std::uint32_t ncci = r.U32();
  if (!IsOwnNewB3(ncci)) return false;
  ncci_ = ncci;
  b3Connected_ = 1;
  disconnectReason_ = 0;
  std::uint8_t* p;
  std::uint8_t* msg = NewMessage(kCmdConnectB3, kResp, &p, nullptr);
  Put32(p, ncci_);  // Reject 0 and the empty NCPI are zero bytes
  PutMessage(msg);
  return true;
}

bool ISDNLinkLevel3::HandleConnectB3ActiveInd(const MessageView& m) {
  Reader r = m.Params();
  if (!Matches(r.U32())) return false;
  SendSimple(kCmdConnectB3Active, kResp, ncci_);
  // Handles restart and the active flag is set before B3Aktiv, so that the hook can already send.
  dataHandle_ = 0;
  b3Active_ = 1;
  B3Aktiv();
  return true;
}

bool ISDNLinkLevel3::HandleDataB3Ind(const MessageView& m) {
  Reader r = m.Params();
  std::uint32_t ncci = r.U32();
  std::uint32_t address32 = r.U32();
  std::uint16_t length = r.U16();
  std::uint16_t handle = r.U16();
  r.U16();  // flags
  if (!Matches(ncci)) return false;
  // A 64-bit driver puts the address into the 64-bit field that follows the flags.
  std::uintptr_t address = address32;
  if (sizeof(void*) > 4 && r.Remaining() >= 8) address = (std::uintptr_t)r.U64();
  const std::uint8_t* data = (const std::uint8_t*)address;
  // A block without an address is still passed on as empty and answered.
  if (!data) length = 0;
  // The driver may reuse the block after the DATA_B3_RESP below, so DatenEmpfangen must use or
  // copy the data before it returns. Work that does not need the block belongs in
  // NachDatenEmpfang.
  DatenEmpfangen(data, length);
  std::uint8_t* p;
  std::uint8_t* msg = NewMessage(kCmdDataB3, kResp, &p, nullptr);
  Put32(p, ncci_);
  Put16(p + 4, handle);
  PutMessage(msg);
  NachDatenEmpfang();
  return true;
}

bool ISDNLinkLevel3::HandleDataB3Conf(const MessageView& m) {
  Reader r = m.Params();
  std::uint32_t ncci = r.U32();
  std::uint16_t handle = r.U16();
  std::uint16_t info = r.U16();
  if (!Matches(ncci)) return false;
  lastInfo_ = info;
  void* block = nullptr;
  // The block is returned whatever info says, and before the next one is sent, so its buffer is
  // available again. An unknown handle frees nothing, but sending still goes on.
  if (inFlight_.TakeByKey(handle, (std::uint8_t*)&block) && block)
    access_->FreeDataBlock((std::uint8_t*)block);
  SendeNaechstenBlock();
  return true;
}

bool ISDNLinkLevel3::HandleDisconnectB3Conf(const MessageView& m) {
  Reader r = m.Params();
  std::uint32_t ncci = r.U32();
  std::uint16_t info = r.U16();
  if (!Matches(ncci)) return false;
  lastInfo_ = info;
  if (info != 0 && trace_)
    trace_->Write("\n\n==> HandleDisconnectB3Conf(): %s", TraceLog::InfoText(info).c_str());
  return true;
}

bool ISDNLinkLevel3::HandleDisconnectB3Ind(const MessageView& m) {
  Reader r = m.Params();
  std::uint32_t ncci = r.U32();
  std::uint16_t reason = r.U16();
  if (!Matches(ncci)) return false;
  lastInfo_ = reason;
  b3Connected_ = 0;
  b3Active_ = 0;
  if (reason != 0 && trace_)
    trace_->Write("\n\n==> HandleDisconnectB3Ind(): %s", TraceLog::InfoText(reason).c_str());
  SendSimple(kCmdDisconnectB3, kResp, ncci_);
  // Only a clearing begun by DisconnectB3Request ends the call as well. If the other side closed
  // the B3 connection, the call stays up.
  if (clearingRequested_) DisconnectRequest(disconnectReason_);
  clearingRequested_ = 0;
  B3Beendet();
  return true;
}

// Does not compare the id with its own call, and returns it unchanged in the response. Every
// selector is answered, but only 1, DTMF, is evaluated; digits beyond kMaxDtmf are dropped.
bool ISDNLinkLevel3::HandleFacInd(const MessageView& m) {
  Reader r = m.Params();
  std::uint32_t id = r.U32();
  std::uint16_t selector = r.U16();
  const std::uint8_t* parameter = r.Struct();
  if (trace_) trace_->Write("HandleFacInd(): Selector: %u, len: %u\n", selector, parameter[0]);
  if (selector == 1) {
    char digits[kMaxDtmf + 1];
    unsigned n = parameter[0] < kMaxDtmf ? parameter[0] : kMaxDtmf;
    std::memcpy(digits, parameter + 1, n);
    digits[n] = 0;
    VerarbeiteDTMF(digits);
  }
  std::uint8_t* p;
  std::uint8_t* msg = NewMessage(kCmdFacility, kResp, &p, nullptr);
  Put32(p, id);
  Put16(p + 4, selector);
  PutMessage(msg);
  return true;
}

bool ISDNLinkLevel3::HandleFacConf(const MessageView& m) {
  Reader r = m.Params();
  // Skips the identifier so that the next read yields info.
  r.U32();
  std::uint16_t info = r.U16();
  std::uint16_t selector = r.U16();
  const std::uint8_t* parameter = r.Struct();
  if (trace_)
    trace_->Write("HandleFacConf(): Info: 0x%04X, Selector: %u, len: %u\n", info, selector,
                  parameter[0]);
  return true;
}
