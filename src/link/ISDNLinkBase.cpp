/*
 * Frames CAPI messages for the driver, fetches incoming ones and finds the link each belongs to.
 * Links enter a global chain on construction; DispatchRound polls their accesses and offers a
 * fetched message to the access's links in turn until one accepts. ProcessMessage converts it to
 * the internal numbering, filters confirmations, checks the layout and calls the handler through
 * Dispatch. Outgoing messages are built by NewMessage and sent by PutMessage, which sets
 * awaitedCommand_, the value the confirmation filter relies on. Indications that no link takes are
 * answered by AnswerUnclaimed.
 */
#include "link/ISDNLinkBase.h"

#include <cstring>
#include <string>
#include <vector>

#include "capi/CAPIAccess.h"
#include "capi/TraceLog.h"
#include "util/Assert.h"

using namespace capi;

namespace {

ISDNLinkBase* g_firstLink = nullptr;  // the link chain, in creation order
bool g_fetching = false;              // GetAndDisp runs: no nesting from a modal loop

struct FixedLength {
  std::uint8_t command, subcommand;
  int length;
};

// Total lengths, header included, with all structs empty: CONNECT_RESP is 8 header + 4 PLCI + 2
// reject + 5 empty structs = 19. A message with filled structs, or a pair without a row such as
// CONNECT_REQ, needs its length set by the sender through NewMessage's lengthField.
const FixedLength kFixedLengths[] = {
    {kCmdConnect, kResp, 19},        {kCmdConnectActive, kResp, 12},
    {kCmdDisconnect, kReq, 16},      {kCmdDisconnect, kResp, 12},
    {kCmdListen, kReq, 26},          {kCmdInfo, kReq, 14},
    {kCmdInfo, kResp, 12},           {kCmdFacility, kReq, 15},
    {kCmdFacility, kResp, 15},       {kCmdConnectB3, kReq, 13},
    {kCmdConnectB3, kResp, 15},      {kCmdConnectB3Active, kResp, 12},
    {kCmdDisconnectB3, kReq, 13},    {kCmdDisconnectB3, kResp, 12},
    {kCmdDataB3, kReq, 22},          {kCmdDataB3, kResp, 14},
};

// Parameter layouts of the messages a link handles: d 32-bit, w 16-bit, b 8-bit, s struct.
struct Layout {
  std::uint8_t command, subcommand;
  const char* fields;
};

// Each pair that Dispatch hands to a handler has a row here; a new one without a row would reach
// its handler unchecked. An empty layout, as for RESET_B3_IND, promises the handler no parameters
// at all.
const Layout kLayouts[] = {
    {kCmdConnect, kConf, "dw"},         {kCmdConnect, kInd, "dwssssssss"},
    {kCmdConnectActive, kInd, "dsss"},  {kCmdDisconnect, kConf, "dw"},
    {kCmdDisconnect, kInd, "dw"},       {kCmdListen, kConf, "dw"},
    {kCmdInfo, kConf, "dw"},            {kCmdInfo, kInd, "dws"},
    {kCmdFacility, kConf, "dwws"},      {kCmdFacility, kInd, "dws"},
    {kCmdConnectB3, kConf, "dw"},       {kCmdConnectB3, kInd, "ds"},
    {kCmdConnectB3Active, kInd, "ds"},  {kCmdDisconnectB3, kConf, "dw"},
    {kCmdDisconnectB3, kInd, "dws"},    {kCmdDataB3, kConf, "dww"},
    {kCmdDataB3, kInd, "ddwww"},        {kCmdManufacturer, kConf, "b"},
    {kCmdManufacturer, kInd, "b"},      {kCmdResetB3, kInd, ""},
};

// Reads through the fields just to see whether the reader stays good. "ddwww" needs 4 + 4 + 2 + 2
// + 2 = 14 bytes, while structs missing at the end still pass, because Reader takes them as empty.
bool LayoutIntact(const char* fields, const MessageView& m) {
  Reader r = m.Params();
  for (const char* f = fields; *f; ++f) {
    switch (*f) {
      case 'd': r.U32(); break;
      case 'w': r.U16(); break;
      case 'b': r.U8(); break;
      case 's': r.Struct(); break;
    }
  }
  return r.Ok();
}

}  // namespace

// controller counts from 0 and controller_ from 1, so 0 becomes CAPI controller 1. valid_ records
// whether the access was registered at this moment.
ISDNLinkBase::ISDNLinkBase(CAPIAccess* access, int controller)
    : valid_(access && access->IsRegistered()),
      controller_((std::uint8_t)(controller + 1)),
      access_(access) {
  // Appending at the tail keeps creation order, which decides who is offered a message first when
  // several links share an access.
  ISDNLinkBase** p = &g_firstLink;
  while (*p) p = &(*p)->next_;
  *p = this;
}

// Unlinking keeps DispatchRound from reaching a dead link. A borrowed trace is left to its owner.
ISDNLinkBase::~ISDNLinkBase() {
  for (ISDNLinkBase** p = &g_firstLink; *p; p = &(*p)->next_) {
    if (*p == this) {
      *p = next_;
      break;
    }
  }
  if (ownsTrace_) delete trace_;
}

ISDNLinkBase* ISDNLinkBase::FirstLink() { return g_firstLink; }

// Does nothing if a trace is already set. A trace passed in stays the caller's and must outlive
// the link's use of it; null makes the link create and own one without a file name.
void ISDNLinkBase::AttachTrace(TraceLog* trace) {
  if (trace_) return;
  if (trace) {
    trace_ = trace;
    ownsTrace_ = 0;
  } else {
    trace_ = new TraceLog(nullptr);
    ownsTrace_ = 1;
  }
}

void ISDNLinkBase::ReplaceTrace(const char* fileName) {
  // A borrowed trace is just dropped here, not deleted; the new one is owned.
  if (ownsTrace_) delete trace_;
  trace_ = new TraceLog(fileName);
  ownsTrace_ = 1;
}

// Returns -1 for a pair without a row, which NewMessage turns into a bare header length.
int ISDNLinkBase::CalcMsgLength(std::uint8_t command, std::uint8_t subcommand) {
  for (const FixedLength& f : kFixedLengths)
    if (f.command == command && f.subcommand == subcommand) return f.length;
  if (trace_) trace_->Write("CalcMsgLength( %0X, %0X ): invalid arguments", command, subcommand);
  return -1;
}

// Writes the header and leaves the parameters to the caller. With lengthField given, the length is
// not written at all: the caller must store it at the returned address before PutMessage.
std::uint8_t* ISDNLinkBase::NewMessage(std::uint8_t command, std::uint8_t subcommand,
                                       std::uint8_t** params, std::uint8_t** lengthField) {
  std::uint8_t* pWholeMsg = access_ ? access_->GetRequestBuffer() : nullptr;
  KLINGO_ASSERT(pWholeMsg != 0, "ISDNLNKB");
  if (lengthField) {
    *lengthField = pWholeMsg;
  } else {
    int length = CalcMsgLength(command, subcommand);
    // An unknown pair never goes out with a length the driver would read past.
    Put16(pWholeMsg, (std::uint16_t)(length > 0 ? length : kHeaderSize));
  }
  Put16(pWholeMsg + 2, (std::uint16_t)access_->ApplicationId());
  pWholeMsg[4] = command;
  pWholeMsg[5] = subcommand;
  // A request gets a fresh number, while a response must repeat that of its indication.
  // ProcessMessage stores that number before the handler runs, so a handler can answer directly.
  Put16(pWholeMsg + 6, subcommand == kReq ? access_->NextMessageNumber() : indicationNumber_);
  currentMessage_ = pWholeMsg;
  if (params) *params = pWholeMsg + kHeaderSize;
  return pWholeMsg;
}

// Takes a message in internal numbering and rewrites it in place for the driver: INFO_REQ goes
// from 07/00 to 08/80. The result is 1 even if the driver refuses; the refusal shows up in the
// trace alone.
int ISDNLinkBase::PutMessage(std::uint8_t* message) {
  std::uint8_t command = message[4], subcommand = message[5];
  // Must be read from the internal codes, before they are rewritten below. A request makes the
  // link wait for its confirmation; any other message resets the wait to kNoCommand.
  awaitedCommand_ = subcommand == kReq ? command : kNoCommand;
  if (trace_)
    trace_->Write("\n<<-%ld PutMessage( %s, %s )", TracePlci(),
                  TraceLog::CommandName(command).c_str(),
                  TraceLog::SubcommandName(subcommand).c_str());
  if (subcommand == kReq) message[5] = 0x80;
  else if (subcommand == kResp) message[5] = 0x83;
  if (command == kCmdInfo) message[4] = kCmdInfoDriver;
  std::uint32_t r = access_->PutMessage(message);
  if (r != 0 && trace_)
    trace_->Write("\n\n==> PutMessage( .. ): %s", TraceLog::InfoText(r).c_str());
  return 1;
}

// Fills in nothing but the 4-byte id, so it suits pairs with a fixed length of 12 (8 + 4), such as
// DISCONNECT_RESP. Longer ones have further fields that would go out unset.
void ISDNLinkBase::SendSimple(std::uint8_t command, std::uint8_t subcommand, std::uint32_t id) {
  std::uint8_t* params;
  std::uint8_t* m = NewMessage(command, subcommand, &params, nullptr);
  Put32(params, id);
  PutMessage(m);
}

// True inside handlers as well, so a waiting loop started from one can tell that GetAndDisp will
// fetch nothing.
bool ISDNLinkBase::Dispatching() { return g_fetching; }

void ISDNLinkBase::GetAndDisp() { DispatchRound(); }

// Returns the number of messages fetched, at most one per access; a nested call returns 0 at once.
// Every way out after this point must reset g_fetching, or no message would be fetched again.
int ISDNLinkBase::DispatchRound() {
  if (!g_firstLink || !g_firstLink->access_ || g_fetching) return 0;
  g_fetching = true;
  int fetched = 0;
  // Each access is asked once per call, so one call fetches at most one message from it.
  std::vector<CAPIAccess*> asked;
  ISDNLinkBase* link = g_firstLink;
  while (link) {
    CAPIAccess* access = link->access_;
    bool seen = false;
    // The walk restarts at the head after each message, so this test is what keeps an access from
    // being asked twice and the round from going on while messages keep coming.
    for (CAPIAccess* a : asked) seen = seen || a == access;
    void* raw = nullptr;
    if (!seen && access && access->IsRegistered()) {
      asked.push_back(access);
      if (access->GetMessage(&raw) != 0) raw = nullptr;
    }
    if (!raw) {
      link = link->next_;
      while (link && link->access_ == access && !link->valid_) link = link->next_;
      continue;
    }
    ++fetched;
    std::uint8_t* message = (std::uint8_t*)raw;
    // A length below the 8-byte header leaves no command to trust, so the whole round ends,
    // including accesses not yet asked.
    if (Get16(message) < kHeaderSize) {
      g_fetching = false;
      return fetched;
    }
    bool accepted = false;
    ISDNLinkBase* first = nullptr;  // the access's first link
    // The first link to accept ends the search. It must still exist when ProcessMessage returns,
    // because NachVerarbeitung is called on it; likewise a refusing link, whose next_ is read.
    for (ISDNLinkBase* k = link; k; k = k->next_) {
      if (k->access_ != access) continue;
      if (!first) first = k;
      if (k->ProcessMessage(message, message + kHeaderSize)) {
        k->NachVerarbeitung();
        accepted = true;
        break;
      }
    }
    // The access's first link gets a last chance before the general answer below.
    if (!accepted && first) accepted = first->TakeUnclaimedMessage(message, message + kHeaderSize);
    // A handler may have destroyed links; the chain is walked again from its head.
    TraceLog* trace = g_firstLink ? g_firstLink->trace_ : nullptr;
    if (!accepted) {
      if (trace)
        trace->Write("\n-->> GetAndDisp( %s, %s ) nobody accepted!",
                     TraceLog::CommandName(message[4]).c_str(),
                     TraceLog::SubcommandName(message[5]).c_str());
      if (AnswerUnclaimed(access, message, trace) && trace)
        trace->Write("\n-->> GetAndDisp(): answered for nobody");
    }
    link = g_firstLink;
  }
  g_fetching = false;
  return fetched;
}

// Answers for the access, not for a link: it writes the response itself instead of using
// NewMessage and PutMessage, so no link's awaitedCommand_ or indicationNumber_ changes. True means
// a response was handed to the driver, even if the driver refused it.
bool ISDNLinkBase::AnswerUnclaimed(CAPIAccess* access, const std::uint8_t* message,
                                   TraceLog* trace) {
  std::uint16_t total = Get16(message);
  std::uint8_t subcommand = message[5] & 0x0F;
  // ProcessMessage may already have converted the codes in place, so both INFO forms and both
  // subcommand forms are accepted.
  std::uint8_t command = message[4] == kCmdInfoDriver ? (std::uint8_t)kCmdInfo : message[4];
  // Confirmations need no response. The 4 extra bytes are the id, which every response repeats.
  if (subcommand != kInd || total < kHeaderSize + 4) return false;
  const std::uint8_t* params = message + kHeaderSize;
  std::size_t paramLength = total - kHeaderSize;
  // The response's parameters after the PLCI/NCCI (or controller) that it repeats.
  std::uint8_t tail[8] = {0};
  std::size_t tailLength = 0;
  switch (command) {
    case kCmdConnect:
      // Reject 1: ignore the call; five empty structs.
      tail[0] = 1;
      tailLength = 7;
      break;
    case kCmdConnectActive:
    case kCmdDisconnect:
    case kCmdInfo:
    case kCmdConnectB3Active:
    case kCmdDisconnectB3:
    case kCmdResetB3:
    case 0x88:  // CONNECT_B3_T90_ACTIVE
      break;
    case kCmdConnectB3:
      tail[0] = 2;  // reject the B3 connection; empty NCPI
      tailLength = 3;
      break;
    // The selector follows the 4-byte id, so 6 parameter bytes must be present.
    case kCmdFacility:
      if (paramLength < 6) return false;
      tail[0] = params[4];  // the selector, then empty response parameters
      tail[1] = params[5];
      tailLength = 3;
      break;
    // The handle sits behind the NCCI (4), the data pointer (4) and the data length (2), hence
    // offset 10 and at least 12 bytes.
    case kCmdDataB3:
      if (paramLength < 12) return false;
      tail[0] = params[10];  // the data handle
      tail[1] = params[11];
      tailLength = 2;
      break;
    case kCmdManufacturer:
      if (paramLength < 8) return false;
      std::memcpy(tail, params + 4, 4);  // the manufacturer id
      tailLength = 4;
      break;
    default:
      return false;
  }
  std::uint8_t* out = access->GetRequestBuffer();
  if (!out) return false;
  // For CONNECT this gives 8 + 4 + 7 = 19 and for DATA_B3 8 + 4 + 2 = 14, the same totals as in
  // kFixedLengths.
  std::uint16_t length = (std::uint16_t)(kHeaderSize + 4 + tailLength);
  Put16(out, length);
  Put16(out + 2, (std::uint16_t)access->ApplicationId());
  out[4] = command == kCmdInfo ? (std::uint8_t)kCmdInfoDriver : command;
  out[5] = 0x83;
  out[6] = message[6];  // the indication's own message number
  out[7] = message[7];
  std::memcpy(out + kHeaderSize, params, 4);
  std::memcpy(out + kHeaderSize + 4, tail, tailLength);
  if (trace)
    trace->Write("\n<<-%ld PutMessage( %s, %s )", (long)Get32(params),
                 TraceLog::CommandName(command).c_str(), TraceLog::SubcommandName(kResp).c_str());
  std::uint32_t r = access->PutMessage(out);
  if (r != 0 && trace) trace->Write("\n\n==> PutMessage( .. ): %s", TraceLog::InfoText(r).c_str());
  return true;
}

// False means "not mine" and lets the next link of the access try; true ends the search, also for
// messages that are dropped. The link must survive its handler, since members are used after
// Dispatch.
bool ISDNLinkBase::ProcessMessage(std::uint8_t* message, std::uint8_t* params) {
  // The driver's 0x81 and 0x82 become kConf and kInd. Doing it in place is harmless when the next
  // link repeats it, as converted values stay the same.
  message[5] &= 0x0F;
  if (message[4] == kCmdInfoDriver) message[4] = kCmdInfo;
  std::uint8_t command = message[4], subcommand = message[5];
  std::uint16_t total = Get16(message);
  MessageView m{message, params,
                total > kHeaderSize ? (std::size_t)(total - kHeaderSize) : 0};

  // A refused indication belongs to another link's call: this link keeps its own number.
  std::uint16_t ownIndicationNumber = indicationNumber_;
  // Indications pass to the handlers whatever the link awaits. An unconnected link takes a
  // confirmation only for its pending request, so that two links dialling on one access don't mix
  // up their answers; a connected link skips this filter.
  if (subcommand == kInd) {
    indicationNumber_ = Get16(message + 6);
  } else if (!connected_) {
    if (awaitedCommand_ != kNoCommand && !(subcommand == kConf && command == awaitedCommand_))
      return false;
    if (awaitedCommand_ == kNoCommand && subcommand == kConf) {
      if (trace_)
        trace_->Write("\n\n===> Confirm ohne Anfrage: %s, %s",
                      TraceLog::CommandName(command).c_str(),
                      TraceLog::SubcommandName(subcommand).c_str());
      return false;
    }
  }

  const char* layout = nullptr;
  bool known = IsKnownMessage(command, subcommand, &layout);
  if (known && !LayoutIntact(layout, m)) {
    // A faulty driver: nothing of it is read, the message is dropped here.
    if (trace_)
      trace_->Write("\n\n===> Fehler: fehlerhafte Message( %s, %s ), Laenge %u",
                    TraceLog::CommandName(command).c_str(),
                    TraceLog::SubcommandName(subcommand).c_str(), (unsigned)total);
    return true;
  }
  bool recognised = false;
  bool accepted = Dispatch(m, &recognised);
  if (!accepted && recognised) indicationNumber_ = ownIndicationNumber;
  // A pair that Dispatch does not know counts as taken: it is traced once and not offered to
  // further links.
  if (!recognised) {
    if (trace_)
      trace_->Write("\n\n===> Fehler: unbekannte Message( %s, %s )",
                    TraceLog::CommandName(command).c_str(),
                    TraceLog::SubcommandName(subcommand).c_str());
    return true;
  }
  // Tracing waits until the message is accepted, so links that refuse it leave no dump.
  if (accepted && trace_) {
    DumpMessage(m);
    trace_->Write("\n%ld->> ProcessMessage( %s, %s )", TracePlci(),
                  TraceLog::CommandName(command).c_str(),
                  TraceLog::SubcommandName(subcommand).c_str());
  }
  return accepted;
}

bool ISDNLinkBase::IsKnownMessage(std::uint8_t command, std::uint8_t subcommand,
                                  const char** layout) {
  for (const Layout& l : kLayouts) {
    if (l.command == command && l.subcommand == subcommand) {
      *layout = l.fields;
      return true;
    }
  }
  return false;
}

// recognised separates two kinds of false: the handler refused a known message, or there is no
// handler for the pair. ProcessMessage passes the first on to other links and drops the second.
bool ISDNLinkBase::Dispatch(const MessageView& m, bool* recognised) {
  std::uint8_t command = m.whole[4], subcommand = m.whole[5];
  *recognised = true;
  bool conf = subcommand == kConf, ind = subcommand == kInd;
  switch (command) {
    case kCmdConnect:
      if (conf) return HandleConnectConf(m);
      if (ind) return HandleConnectInd(m);
      break;
    case kCmdConnectActive:
      if (ind) return HandleConnectActiveInd(m);
      break;
    case kCmdDisconnect:
      if (conf) return HandleDisconnectConf(m);
      if (ind) return HandleDisconnectInd(m);
      break;
    case kCmdListen:
      if (conf) return HandleListenConf(m);
      break;
    case kCmdInfo:
      if (conf) return HandleInfoConf(m);
      if (ind) return HandleInfoInd(m);
      break;
    case kCmdFacility:
      if (conf) return HandleFacConf(m);
      if (ind) return HandleFacInd(m);
      break;
    case kCmdConnectB3:
      if (conf) return HandleConnectB3Conf(m);
      if (ind) return HandleConnectB3Ind(m);
      break;
    case kCmdConnectB3Active:
      if (ind) return HandleConnectB3ActiveInd(m);
      break;
    case kCmdDisconnectB3:
      if (conf) return HandleDisconnectB3Conf(m);
      if (ind) return HandleDisconnectB3Ind(m);
      break;
    case kCmdDataB3:
      if (conf) return HandleDataB3Conf(m);
      if (ind) return HandleDataB3Ind(m);
      break;
    case kCmdManufacturer:
      // The first byte selects the handler, as the two kinds carry their info word at different
      // offsets. Reading it is covered by the "b" layout.
      if (conf) return m.params[0] == 0x12 ? HandleTrashListenConf(m) : HandleManufacConf(m);
      if (ind) return HandleManufacInd(m);
      break;
    case kCmdResetB3:
      // Stays recognised, so it is refused and not reported as unknown.
      if (conf) return false;
      if (ind) return HandleResetB3Ind(m);
      break;
  }
  *recognised = false;
  return false;
}

// Dumps the parameters without the header, 16 bytes a row: 20 bytes give a row of 16 and one of 4.
// The caller must have checked trace_.
void ISDNLinkBase::DumpMessage(const MessageView& m) {
  // One entry: no time-stamp header between the pieces.
  bool was = trace_->Continuation();
  trace_->SetContinuation(true);
  trace_->WriteText("\n\n-<Message Dump>--------------------------------\n");
  trace_->WriteText("00 01 02 03 04 05 06 07 08 09 10 11 12 13 14 15\n");
  std::string line;
  for (std::size_t i = 0; i < m.paramLength; ++i) {
    if (i > 0 && i % 16 == 0) {
      trace_->WriteText(line.c_str());
      line = "\n";
    }
    // Two digits, a space and the terminating zero.
    char hex[4];
    std::snprintf(hex, sizeof hex, "%02X ", m.params[i]);
    line += hex;
  }
  if (!line.empty()) trace_->WriteText(line.c_str());
  trace_->WriteText("\n-----------------------------------------------\n");
  trace_->SetContinuation(was);
}

// --- manufacturer messages ---

bool ISDNLinkBase::HandleManufacConf(const MessageView& m) {
  // The info word ends at byte 6; a shorter confirmation is still accepted but leaves lastInfo_ as
  // it was.
  if (m.paramLength >= 6) {
    lastInfo_ = Get16(m.params + 4);
    if (lastInfo_ && trace_)
      trace_->Write("\n\n==> HandleManufacConf(): %s", TraceLog::InfoText(lastInfo_).c_str());
  }
  return true;
}

bool ISDNLinkBase::HandleTrashListenConf(const MessageView& m) {
  // Here the info word lies at offset 2, so 4 bytes are enough.
  if (m.paramLength >= 4) {
    lastInfo_ = Get16(m.params + 2);
    if (lastInfo_ && trace_)
      trace_->Write("\n\n==> HandleTrashListenConf(): %s", TraceLog::InfoText(lastInfo_).c_str());
  }
  return true;
}

bool ISDNLinkBase::HandleManufacInd(const MessageView& m) {
  if (m.params[0] != 0x13) return false;
  // Byte 3 gives the length of the data from byte 4 on: with 5 there, at least 9 parameter bytes
  // must have arrived. A message too short for its data is consumed without a response.
  if (m.paramLength < 4 || m.paramLength < 4u + m.params[3]) {
    if (trace_) trace_->Write("\n\n===> Fehler: fehlerhafte Message( %s, %s ), Laenge %u",
                              TraceLog::CommandName(kCmdManufacturer).c_str(),
                              TraceLog::SubcommandName(kInd).c_str(),
                              (unsigned)(m.paramLength + kHeaderSize));
    return true;
  }
  std::uint8_t* lengthField;
  std::uint8_t* params;
  std::uint8_t* msg = NewMessage(kCmdManufacturer, kResp, &params, &lengthField);
  // 8 header bytes and 4 of parameters; the first three repeat those of the indication.
  Put16(lengthField, 12);
  std::memcpy(params, m.params, 3);
  PutMessage(msg);
  ManufacturerDaten(m.params + 4, m.params[3]);
  return true;
}

// --- defaults of the virtual operations ---

int ISDNLinkBase::AnkommenderRuf(std::uint8_t si, std::uint8_t addSi, char* calledNumber,
                                 char* callingNumber, const char* typeText) {
  if (trace_)
    trace_->Write("AnkommenderRuf( SI: %u, AddSI: %u, %s, %s, %s )\n", si, addSi, calledNumber,
                  callingNumber, typeText);
  return 0;
}

void ISDNLinkBase::VerbindungWurdeBeendet(std::uint16_t reason) {
  if (trace_)
    trace_->Write("\n\n*%ld* VerbindungWurdeBeendet( %0X ): %s", (long)plci_, reason,
                  TraceLog::InfoText(reason).c_str());
}

void ISDNLinkBase::InfoEinheiten(std::int32_t units) {
  if (trace_) trace_->Write("\n***  Info: Einheiten: %d\n", (int)units);
}

void ISDNLinkBase::InfoGrund(std::uint8_t cause) {
  if (trace_) trace_->Write("\n***  Info: Grund: %s\n", TraceLog::CauseText(cause).c_str());
}

// text goes to a %s, so it must be zero-terminated.
void ISDNLinkBase::InfoDatumUhrzeit(const char* text) {
  if (trace_) trace_->Write("\n***  Info: Datum/Uhrzeit = %s\n", text);
}

void ISDNLinkBase::InfoCaller(std::uint8_t value) {
  if (trace_) trace_->Write("\n***  Info: Caller = %0X\n", value);
}

// Nothing is kept of the digits; a link that reacts to them has to override this.
void ISDNLinkBase::VerarbeiteDTMF(const char* digits) {
  if (trace_) trace_->Write("VerarbeiteDTMF: %s\n", digits);
}
