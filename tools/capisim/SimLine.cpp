/*
 * Simulates an ISDN line behind the CAPI message interface, with a queue of encoded messages for
 * each registered application. Put checks a message and hands it to OnRequest or OnResponse, which
 * change the state and answer through Queue; Get takes the oldest message out. The state is held
 * in lists of applications, calls and links, a link being one application's share in a call under
 * its own PLCI. Clearing takes down the B3 connection first and then the PLCI, each step waiting
 * for the application's response. Ended calls are only marked, and Sweep erases them once no link
 * or hold needs them.
 */
#include "SimLine.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "SimLineParts.h"

namespace capisim {

using namespace sim;

namespace {

// Cause (Q.850, with the extension bit) the caller hears for a CONNECT_RESP Reject value.
bool RejectCause(uint16_t reject, uint8_t& cause) {
  // Indexed by the Reject value, so 3 gives 0x91. The first two entries are fillers: OnConnectResp
  // handles 0 (accept) and 1 (ignore) before it asks for a cause.
  static const uint8_t causes[] = {0, 0, 0x90, 0x91, 0xA2, 0x9D, 0x86, 0xD8, 0x9B};
  if (reject >= 2 && reject <= 8) {
    cause = causes[reject];
    return true;
  }
  // A value of the form 0x34xx carries the cause itself: 0x3495 gives 0x95. Its extension bit must
  // be set, so 0x3415 is not accepted.
  if ((reject & 0xFF00) == 0x3400 && (reject & 0x80)) {
    cause = static_cast<uint8_t>(reject);
    return true;
  }
  // A cause is set even for an unknown value, because the caller logs the error and then still
  // ends the call with it.
  cause = 0x90;
  return false;
}

// Checks a B protocol struct: B1, B2, B3 and three configuration structs (a global
// configuration struct may follow). 0 when supported, else the Info value.
uint16_t CheckBProtocol(const std::vector<uint8_t>& b) {
  if (b.empty()) return kOk;  // default protocols
  // Three protocol numbers of 2 octets and three configuration structs of at least a length octet
  // each make 9.
  if (b.size() < 9) return kIllegalParameter;
  size_t pos = 6;
  // Runs three times for the required structs and a fourth time only if octets are left, which are
  // then read as the global configuration.
  for (int i = 0; i < 3 || (i == 3 && pos < b.size()); ++i) {
    if (pos >= b.size()) return kIllegalParameter;
    size_t n = b[pos];
    size_t head = 1;
    // A length octet of 0xFF means that the length follows in two more octets, so the header is 3
    // octets long: FF 2C 01 announces 300.
    if (n == 0xFF) {
      if (pos + 3 > b.size()) return kIllegalParameter;
      n = Rd16(&b[pos + 1]);
      head = 3;
    }
    pos += head + n;
    // pos may equal the size, when a struct ends exactly at the end. A required struct missing
    // after that is caught by the test at the top of the next round.
    if (pos > b.size()) return kIllegalParameter;
  }
  if (pos != b.size()) return kIllegalParameter;
  // The numbers are judged after the structure has been proved sound, so a badly coded struct
  // gives kIllegalParameter even if its protocols are not supported either.
  uint16_t b1 = Rd16(&b[0]), b2 = Rd16(&b[2]), b3 = Rd16(&b[4]);
  if (b1 > 1) return kB1NotSupported;   // 64 kbit/s with HDLC framing, bit-transparent
  if (b2 > 1) return kB2NotSupported;   // X.75, transparent
  if (b3 != 0) return kB3NotSupported;  // transparent
  return kOk;
}

const char* ChannelName(ChannelState s) {
  switch (s) {
    case ChannelState::Free: return "free";
    case ChannelState::Busy: return "busy";
    case ChannelState::NoPlci: return "noplci";
  }
  return "?";
}

}  // namespace

Line::Line(LineHost& host) : host_(host) {
  // Number 0 is left out: NewPlci returns 0 for "none left", and INFO_REQ takes an address with
  // nothing above the low octet as a controller.
  for (auto& n : nextPlci_) n = 1;
  Defaults();
}

Line::~Line() = default;

// Shared by the constructor and the "reset" command. A setting that "set" can change has to be put
// back here, or it would outlive a reset. Applications, calls and counters are not touched.
void Line::Defaults() {
  installed_ = true;
  registerInfo_ = 0;
  listenInfo_ = 0;
  controllers_ = 1;
  manufacturer_ = "capisim simulated ISDN line";
  serial_ = "0000001";
  version_[0] = 2;
  version_[1] = 0;
  version_[2] = 1;
  version_[3] = 0;
  signal_ = 0;
  infoMaskStrict_ = true;
  for (auto& c : channels_) c[0] = c[1] = ChannelState::Free;
}

// ---- log -----------------------------------------------------------------------------------

void Line::Emit(const char* kind, uint16_t app, const std::string& text) {
  // Gives lines such as "T=1500 NOTE app=1 what=...". Application 0 marks an entry that belongs to
  // no single application.
  std::string line = "T=" + std::to_string(now_) + " " + kind + " app=" + std::to_string(app);
  if (!text.empty()) line += " " + text;
  host_.WriteLog(line);
}

void Line::Note(uint16_t app, const std::string& text) { Emit("NOTE", app, text); }

void Line::Error(uint16_t app, const std::string& text) { Emit("ERR", app, text); }

void Line::CallNote(uint16_t app, const Call& call, const std::string& text) {
  Emit("CALL", app, "id=" + call.id + " " + text);
}

std::string Line::LinkText(const Link& link) const { return "plci=" + Hex(link.plci, 1); }

// ---- look-ups --------------------------------------------------------------------------------

Line::App* Line::FindApp(uint32_t id) {
  for (auto& a : apps_)
    if (a->id == id) return a.get();
  return nullptr;
}

const Line::App* Line::FindApp(uint32_t id) const {
  for (auto& a : apps_)
    if (a->id == id) return a.get();
  return nullptr;
}

// Ended calls can stay in the list for their links or a hold, so they are passed over here. A null
// result therefore also means that the call is over.
Line::Call* Line::FindCall(const std::string& id) {
  for (auto& c : calls_)
    if (c->id == id && c->state != Call::Ended) return c.get();
  return nullptr;
}

Line::Link* Line::FindLink(uint16_t app, uint32_t plci) {
  for (auto& l : links_)
    if (l->app == app && l->plci == plci) return l.get();
  return nullptr;
}

// The test for B3State::None is needed because a link keeps its old ncci after the B3 connection
// is gone, and that number must no longer match.
Line::Link* Line::FindLinkByNcci(uint16_t app, uint32_t ncci) {
  for (auto& l : links_)
    if (l->app == app && l->b3 != B3State::None && l->ncci == ncci) return l.get();
  return nullptr;
}

// The pointers stay valid while callers queue messages or clear links, as this only changes
// states. RemoveLink and DropApp do erase links, so neither may be called while such a list is in
// use.
std::vector<Line::Link*> Line::LinksOf(const Call& call) {
  std::vector<Link*> v;
  for (auto& l : links_)
    if (l->call == call.id) v.push_back(l.get());
  return v;
}

uint32_t Line::NewPlci(uint8_t controller) {
  // PLCI = number << 8 | controller; numbers go round so that a freed one is not reused at once.
  for (int tries = 0; tries < 255; ++tries) {
    // Each controller has the numbers 1 to 255, with 1 following 255. Number 3 on controller 1
    // gives PLCI 0x0301. A number counts as used while any application's link has it, including a
    // link that still waits for its DISCONNECT_RESP.
    uint8_t n = nextPlci_[controller];
    nextPlci_[controller] = static_cast<uint8_t>(n == 255 ? 1 : n + 1);
    uint32_t plci = (static_cast<uint32_t>(n) << 8) | controller;
    bool used = false;
    for (auto& l : links_)
      if (l->plci == plci) used = true;
    if (!used) return plci;
  }
  return 0;
}

// Finds the lowest channel that no call occupies, or -1. An ended call still counts until
// holdUntil, so after a refused dial on channel 0 the next one within that time tries channel 1.
// The except argument keeps a call from blocking itself.
int Line::FreeChannel(uint8_t controller, const Call* except) const {
  for (int ch = 0; ch < 2; ++ch) {
    bool used = false;
    for (auto& c : calls_)
      if (c.get() != except && c->controller == controller && c->channel == ch &&
          (c->state != Call::Ended || now_ < c->holdUntil))
        used = true;
    if (!used) return ch;
  }
  return -1;
}

// ---- queues ----------------------------------------------------------------------------------

void Line::Queue(App& app, Message m) {
  m.appId = app.id;
  // Indications are numbered from the application's own counter. A confirmation keeps the number
  // of its request, which Confirm has set before.
  if (m.subcommand == kInd) m.number = app.indNumber++;
  std::vector<uint8_t> bytes = Encode(m);
  size_t limit = app.bufferSize;
  // The limit is the number of octets waiting, not of messages. A message that does not fit is
  // dropped, and the flag makes the next Get report the loss.
  if (app.queuedBytes + bytes.size() > limit) {
    app.lost = true;
    Error(app.id, "what=queue-full lost=" + MessageName(m.command, m.subcommand));
    return;
  }
  app.queuedBytes += bytes.size();
  app.queue.push_back(std::move(bytes));
  // The host is told after the message is in the queue, so a Get made in answer to this call finds
  // it.
  host_.Queued(app.id);
}

// Links refer to their application by id, so it is looked up here; if it is gone, the message is
// dropped without an error.
void Line::QueueTo(uint16_t appId, Message m) {
  if (App* a = FindApp(appId)) Queue(*a, std::move(m));
}

void Line::Confirm(App& app, const Message& req, Message conf) {
  conf.number = req.number;
  Queue(app, std::move(conf));
}

// ---- entry points ----------------------------------------------------------------------------

uint32_t Line::Register(uint32_t bufferSize, uint32_t maxConnections, uint32_t maxBlocks,
                        uint32_t maxLen, uint32_t* appId) {
  std::string args = "buffer=" + std::to_string(bufferSize) + " connections=" +
                     std::to_string(maxConnections) + " blocks=" + std::to_string(maxBlocks) +
                     " block-length=" + std::to_string(maxLen);
  // The first test that matches decides. The simulated failures come before the checks of the
  // arguments, so a set error shows even for a faulty call. The product of blocks and length is
  // formed in 64 bits so that it cannot wrap: 32 blocks of 2048 make 65536 and pass, 33 do not.
  uint32_t r = kOk;
  if (!installed_) r = kNotInstalledReg;
  else if (registerInfo_) r = registerInfo_;
  else if (now_ < refuseUntil_) r = refuseInfo_;
  else if (!appId) r = kOsResourceReg;
  else if (bufferSize < 1024) r = kMsgBufferTooSmall;
  else if (maxLen < 128) r = kBlockSizeTooSmall;
  else if (static_cast<uint64_t>(maxBlocks) * maxLen > 0x10000) r = kBufferTooBig;
  else if (apps_.size() >= kMaxApps) r = kTooManyApps;
  if (r != kOk) {
    Emit("NOTE", 0, "what=register " + args + " result=" + Hex(r, 4));
    return r;
  }
  // Takes the lowest free id, so the id of a released application is given out again.
  uint16_t id = 1;
  while (FindApp(id)) ++id;
  auto app = std::make_unique<App>();
  app->id = id;
  app->bufferSize = bufferSize;
  app->maxConnections = maxConnections;
  app->maxBlocks = maxBlocks;
  app->maxLen = maxLen;
  apps_.push_back(std::move(app));
  *appId = id;
  Emit("NOTE", id, "what=register " + args + " result=0x0000");
  return kOk;
}

uint32_t Line::Release(uint32_t appId) {
  if (!FindApp(appId)) {
    Emit("NOTE", static_cast<uint16_t>(appId), "what=release result=" + Hex(kIllegalAppId, 4));
    return kIllegalAppId;
  }
  DropApp(appId, "release");
  Emit("NOTE", static_cast<uint16_t>(appId), "what=release result=0x0000");
  return kOk;
}

void Line::DropApp(uint32_t appId, const char* by) {
  // The application's calls end with it: a connected call is cleared towards the caller.
  for (auto& c : calls_) {
    if (c->state == Call::Ended) continue;
    // A call that still rings is not ended, as other applications may hold it; without any, it
    // goes on until its ring time is over or a command ends it.
    if ((c->state == Call::Connected || c->state == Call::Dialing) && c->app == appId) {
      c->state = Call::Ended;
      c->channel = -1;
      CallNote(static_cast<uint16_t>(appId), *c, std::string("state=ended by=") + by);
    }
  }
  // The links have to go before the sweep, which keeps an ended call as long as a link names it.
  // No DISCONNECT_IND is queued, since the queue disappears with the application.
  links_.erase(std::remove_if(links_.begin(), links_.end(),
                              [&](const std::unique_ptr<Link>& l) { return l->app == appId; }),
               links_.end());
  apps_.erase(std::remove_if(apps_.begin(), apps_.end(),
                             [&](const std::unique_ptr<App>& a) { return a->id == appId; }),
              apps_.end());
  Sweep();
}

uint32_t Line::Get(uint32_t appId, const uint8_t** message) {
  App* app = FindApp(appId);
  if (!app) return kIllegalAppId;
  if (!message) return kOsResource;
  // A loss is reported once and ahead of the messages still waiting; the next Get goes on with the
  // queue.
  if (app->lost) {
    app->lost = false;
    return kQueueOverflow;
  }
  if (app->queue.empty()) return kQueueEmpty;
  // The application reads the message from this buffer, so the pointer it gets holds until its
  // next Get that returns a message, or until it is dropped.
  app->current = std::move(app->queue.front());
  app->queue.pop_front();
  app->queuedBytes -= std::min(app->queuedBytes, app->current.size());
  // Decoded for the log alone. A raw message that cannot be decoded is logged with the reason and
  // still delivered.
  Message m;
  DecodeResult r = Decode(app->current.data(), app->current.size(), m);
  std::string text = r.ok() ? Describe(m)
                            : "name=" + (app->current.size() >= 6
                                             ? MessageName(app->current[4], app->current[5])
                                             : std::string("?")) +
                                  " decode=" + Quote(DecodeStatusText(r.status));
  Emit("GET", app->id, text + " hex=" + ToHex(app->current));
  // A raw message may claim more than it holds: pad so that a reader stays inside our buffer.
  size_t claimed = app->current.size() >= 2 ? Rd16(app->current.data()) : 0;
  size_t size = app->current.size();
  // With 4 octets that claim a length of 80, the buffer grows to 80 + 256 = 336, filled with
  // zeros. The log entry above was written first and shows the real octets.
  app->current.resize(std::max(size, claimed) + 256, 0);
  *message = app->current.data();
  return kOk;
}

uint32_t Line::Peek(uint32_t appId) const {
  const App* app = FindApp(appId);
  if (!app) return kIllegalAppId;
  // A reported loss counts as something to fetch, because Get has kQueueOverflow to return even if
  // the queue is empty.
  return app->queue.empty() && !app->lost ? kQueueEmpty : kOk;
}

uint32_t Line::Profile(uint32_t controller, uint8_t out[64]) const {
  // Cleared first, so fields that are not set, and the whole profile of an unknown controller,
  // read as 0.
  std::memset(out, 0, 64);
  if (controller == 0) {
    Wr16(out, static_cast<uint16_t>(controllers_));
    return kOk;
  }
  if (controller > static_cast<uint32_t>(controllers_)) return kIllegalAddress;
  Wr16(out, static_cast<uint16_t>(controllers_));
  Wr16(out + 2, 2);     // B channels
  Wr32(out + 4, 0x09);  // internal controller, DTMF
  // These three masks have to agree with CheckBProtocol: bits 0 and 1 stand for the B1 and B2
  // values 0 and 1 accepted there, and bit 0 for B3 value 0.
  Wr32(out + 8, 0x03);  // B1: 64 kbit/s HDLC, bit-transparent
  Wr32(out + 12, 0x03); // B2: X.75, transparent
  Wr32(out + 16, 0x01); // B3: transparent
  return kOk;
}

uint32_t Line::Put(uint32_t appId, const uint8_t* data, size_t size) {
  App* app = FindApp(appId);
  std::string hex = data ? ToHex(data, size) : std::string("-");
  Message m;
  DecodeResult r = Decode(data, size, m);
  std::string text;
  if (r.ok() || r.status == DecodeStatus::Truncated || r.status == DecodeStatus::StructOverrun)
    text = r.ok() ? Describe(m) : "name=" + MessageName(m.command, m.subcommand);
  else
    text = "name=?";
  // Written before the checks, so that a refused message appears in the log too, ahead of the
  // error that explains it.
  Emit("PUT", static_cast<uint16_t>(appId), text + " hex=" + hex);
  if (!app) {
    Error(static_cast<uint16_t>(appId), "what=unknown-application result=" + Hex(kIllegalAppId, 4));
    return kIllegalAppId;
  }
  // 12 octets are the header of 8 and the 4 of the controller, PLCI or NCCI after it. The reads at
  // fixed offsets below rely on this.
  if (!data || size < 12 || Rd16(data) < 12) {
    Error(app->id, "what=message-too-short length=" + std::to_string(size >= 2 ? Rd16(data) : 0) +
                       " result=" + Hex(kIllegalCommand, 4));
    return kIllegalCommand;
  }
  if (r.status == DecodeStatus::LengthPastData || r.status == DecodeStatus::TooShort) {
    Error(app->id, "what=bad-length result=" + Hex(kIllegalCommand, 4));
    return kIllegalCommand;
  }
  // The id in the header must be that of the caller, or an application could act on behalf of
  // another.
  if (Rd16(data + 2) != appId) {
    Error(app->id, "what=wrong-application-id id=" + std::to_string(Rd16(data + 2)) +
                       " result=" + Hex(kIllegalAppId, 4));
    return kIllegalAppId;
  }
  uint8_t sub = data[5];
  if (r.status == DecodeStatus::UnknownMessage || (sub != kReq && sub != kResp)) {
    Error(app->id, "what=unknown-command command=" + Hex(data[4], 2) + " subcommand=" +
                       Hex(sub, 2) + " result=" + Hex(kIllegalCommand, 4));
    return kIllegalCommand;
  }
  // The message counts as accepted, so the result is kOk and the fault is reported in a
  // confirmation. A faulty response has no confirmation and is only logged.
  if (!r.ok()) {
    std::string why = std::string("what=bad-parameters field=") + (r.field ? r.field : "?") +
                      " detail=" + Quote(DecodeStatusText(r.status));
    Error(app->id, why);
    if (sub == kReq) {
      // Confirm with the standard's Info for a wrong parameter coding.
      Message conf = Message::Make(data[4], kConf);
      if (conf.desc) {
        // The first parameter is the address, whatever its name is, and is copied from offset 8
        // because decoding did not finish.
        conf.values[0].number = Rd32(data + 8);
        conf.SetNum("info", kIllegalParameter);
        // The handle lies after the header (8), the NCCI (4), the data pointer (4) and the length
        // (2), so at offset 18, and needs 20 octets.
        if (data[4] == kDataB3 && size >= 20) conf.SetNum("data-handle", Rd16(data + 18));
        if (data[4] == kFacility && size >= 14) conf.SetNum("selector", Rd16(data + 12));
        m.number = Rd16(data + 6);
        Confirm(*app, m, std::move(conf));
      }
    }
    return kOk;
  }
  if (sub == kReq) OnRequest(*app, m);
  else OnResponse(*app, m);
  return kOk;
}

// ---- requests --------------------------------------------------------------------------------

void Line::OnRequest(App& app, const Message& m) {
  // Serves all confirmations that consist of an address and an Info. Setting values[0] avoids the
  // name of the field, which is controller, plci or ncci depending on the command.
  auto conf = [&](uint32_t address, uint16_t info) {
    Message c = Message::Make(m.command, kConf);
    c.values[0].number = address;
    c.SetNum("info", info);
    return c;
  };
  switch (m.command) {
    case kListen: {
      uint32_t controller = static_cast<uint32_t>(m.Num("controller"));
      // Bit 7 is masked off for the index, so 0x81 uses the entry of controller 1; the
      // confirmation repeats the number as it was sent.
      uint8_t ctrl = controller & 0x7F;
      uint16_t info = kOk;
      if (listenInfo_) info = listenInfo_;
      else if (ctrl < 1 || ctrl > controllers_) info = kIllegalAddress;
      // On an error the earlier masks stay in force. Their new values count from the next call or
      // information on, as CmdCall and CmdInfo read them each time.
      if (info == kOk) {
        app.infoMask[ctrl] = static_cast<uint32_t>(m.Num("info-mask"));
        app.cipMask[ctrl] = static_cast<uint32_t>(m.Num("cip-mask"));
      }
      Confirm(app, m, conf(controller, info));
      return;
    }
    case kConnect:
      OnConnectReq(app, m);
      return;
    case kDisconnect:
      OnDisconnectReq(app, m);
      return;
    case kAlert: {
      uint32_t plci = static_cast<uint32_t>(m.Num("plci"));
      Link* l = FindLink(app.id, plci);
      uint16_t info = !l ? kIllegalAddress : l->state == LinkState::Offered ? kOk : kWrongState;
      Confirm(app, m, conf(plci, info));
      return;
    }
    case kInfo: {
      uint32_t plci = static_cast<uint32_t>(m.Num("plci"));
      uint16_t info = kIllegalAddress;
      // Nothing above the low octet means a controller: 0x00000001 is controller 1, while 0x0101
      // is a PLCI on it.
      if ((plci & 0xFFFFFF00u) == 0) {
        uint8_t ctrl = plci & 0x7F;
        if (ctrl >= 1 && ctrl <= controllers_) info = kOk;
      } else if (Link* l = FindLink(app.id, plci)) {
        info = l->state == LinkState::Releasing ? kWrongState : kOk;
      }
      Confirm(app, m, conf(plci, info));
      return;
    }
    case kSelectBProtocol: {
      uint32_t plci = static_cast<uint32_t>(m.Num("plci"));
      Link* l = FindLink(app.id, plci);
      uint16_t info = kIllegalAddress;
      if (l) {
        // The protocol can be changed only before a B3 connection exists. The choice is checked
        // and confirmed but not stored, as data is passed through unchanged in any case.
        info = l->state == LinkState::Active && l->b3 == B3State::None
                   ? CheckBProtocol(m.Bytes("b-protocol"))
                   : static_cast<uint16_t>(kWrongState);
      }
      Confirm(app, m, conf(plci, info));
      return;
    }
    case kFacility: {
      uint32_t address = static_cast<uint32_t>(m.Num("address"));
      uint16_t selector = static_cast<uint16_t>(m.Num("selector"));
      Message c = Message::Make(kFacility, kConf);
      c.SetNum("address", address);
      c.SetNum("selector", selector);
      // The low 16 bits are the PLCI for both kinds of address: NCCI 0x00010101 leads to PLCI
      // 0x0101. If the upper part is set, the test below also requires the link's current NCCI.
      Link* l = FindLink(app.id, address & 0xFFFF);
      if (selector != 1) {
        c.SetNum("info", kFacilityNotSupported);
      } else if (!l || ((address >> 16) && (l->b3 == B3State::None || l->ncci != address))) {
        c.SetNum("info", kIllegalAddress);
      } else {
        c.SetNum("info", kOk);
        c.SetBytes("facility", {0x00, 0x00});  // DTMF information: sending started
      }
      Confirm(app, m, std::move(c));
      return;
    }
    case kConnectB3: {
      uint32_t plci = static_cast<uint32_t>(m.Num("plci"));
      Link* l = FindLink(app.id, plci);
      if (!l) {
        Confirm(app, m, conf(plci, kIllegalAddress));
      } else if (l->state != LinkState::Active || l->b3 != B3State::None) {
        Confirm(app, m, conf(plci, kWrongState));
      } else {
        l->ncci = (1u << 16) | plci;
        l->b3 = B3State::Active;
        l->dataHandle = 0;
        // The confirmation goes first, because it tells the application the NCCI that the
        // indication after it uses.
        Confirm(app, m, conf(l->ncci, kOk));
        Message act = Message::Make(kConnectB3Active, kInd);
        act.SetNum("ncci", l->ncci);
        Queue(app, std::move(act));
      }
      return;
    }
    case kDisconnectB3: {
      uint32_t ncci = static_cast<uint32_t>(m.Num("ncci"));
      Link* l = FindLinkByNcci(app.id, ncci);
      if (!l) {
        Confirm(app, m, conf(ncci, kIllegalAddress));
      } else if (l->b3 != B3State::Active) {
        Confirm(app, m, conf(ncci, kWrongState));
      } else {
        Confirm(app, m, conf(ncci, kOk));
        Message ind = Message::Make(kDisconnectB3, kInd);
        ind.SetNum("ncci", ncci);
        // The NCCI stays known until DISCONNECT_B3_RESP. The link itself remains Active, so a new
        // B3 connection can follow on the same PLCI.
        l->b3 = B3State::DownSent;
        Queue(app, std::move(ind));
      }
      return;
    }
    case kDataB3:
      OnDataB3Req(app, m);
      return;
    case kResetB3: {
      uint32_t ncci = static_cast<uint32_t>(m.Num("ncci"));
      Confirm(app, m, conf(ncci, FindLinkByNcci(app.id, ncci) ? kResetNotSupported : kIllegalAddress));
      return;
    }
    case kManufacturer: {
      Message c = Message::Make(kManufacturer, kConf);
      c.SetNum("controller", m.Num("controller"));
      if (m.Has("manu-id")) c.SetNum("manu-id", m.Num("manu-id"));
      Confirm(app, m, std::move(c));
      return;
    }
    default:
      Error(app.id, "what=request-not-handled " + Describe(m));
      return;
  }
}

void Line::OnConnectReq(App& app, const Message& m) {
  uint32_t controller = static_cast<uint32_t>(m.Num("controller"));
  uint8_t ctrl = controller & 0x7F;
  // No PLCI exists yet when a request is refused, so the confirmation carries the controller in
  // that field.
  auto refuse = [&](uint16_t info) {
    Message c = Message::Make(kConnect, kConf);
    c.SetNum("plci", controller);
    c.SetNum("info", info);
    Confirm(app, m, std::move(c));
  };
  if (ctrl < 1 || ctrl > controllers_) return refuse(kIllegalAddress);
  uint16_t cip = static_cast<uint16_t>(m.Num("cip"));
  if (cip > 28) return refuse(kCipUnknown);
  if (uint16_t info = CheckBProtocol(m.Bytes("b-protocol"))) return refuse(info);

  auto call = std::make_unique<Call>();
  call->id = "o" + std::to_string(++outCounter_);
  call->outgoing = true;
  call->controller = ctrl;
  call->cip = cip;
  call->app = app.id;
  const std::vector<uint8_t>& called = m.Bytes("called");
  // The first octet is the type of the number and is skipped: 80 31 32 gives "12". A struct of one
  // octet holds no digits.
  if (called.size() > 1) call->to.assign(called.begin() + 1, called.end());
  int channel = FreeChannel(ctrl, nullptr);
  // With both channels taken the outcome is Busy, whatever the channels are set to; otherwise the
  // setting of the channel found decides.
  ChannelState state = channel < 0 ? ChannelState::Busy : channels_[ctrl][channel];
  std::string where = "to=" + Quote(call->to.empty() ? "-" : call->to) + " cip=" +
                      std::to_string(cip) + " ctrl=" + std::to_string(ctrl) + " channel=" +
                      (channel < 0 ? std::string("none") : std::to_string(channel + 1)) +
                      " outcome=" + ChannelName(state);
  // The call never gets a link. It is kept as ended, with its channel and a hold, only so that the
  // next dial moves on to the other channel.
  if (state == ChannelState::NoPlci) {
    call->state = Call::Ended;
    call->channel = channel;
    call->holdUntil = now_ + kRefusedHoldMs;
    CallNote(app.id, *call, "state=noplci " + where);
    calls_.push_back(std::move(call));
    return refuse(kOutOfPlci);
  }
  uint32_t plci = NewPlci(ctrl);
  if (!plci) return refuse(kOutOfPlci);
  Message c = Message::Make(kConnect, kConf);
  c.SetNum("plci", plci);
  c.SetNum("info", kOk);
  // Must be queued before anything else for this call, since the INFO_IND and DISCONNECT_IND below
  // use a PLCI that the application learns from it.
  Confirm(app, m, std::move(c));
  auto link = std::make_unique<Link>();
  link->app = app.id;
  link->plci = plci;
  link->call = call->id;
  link->state = LinkState::Dialing;
  Link& l = *link;
  links_.push_back(std::move(link));
  Call& cl = *call;
  calls_.push_back(std::move(call));
  if (state == ChannelState::Busy) {
    // The network refuses for lack of a channel: cause element, then the clearing.
    cl.state = Call::Ended;
    cl.channel = channel;
    cl.holdUntil = now_ + kRefusedHoldMs;
    CallNote(app.id, cl, "state=refused " + where + " plci=" + Hex(plci, 1) + " reason=0x34A2");
    if (!infoMaskStrict_ || (app.infoMask[ctrl] & kMaskCause)) {
      Message info = Message::Make(kInfo, kInd);
      info.SetNum("plci", plci);
      info.SetNum("info-number", 0x0008);
      // The second octet, 0xA2, is the same cause as in the reason 0x34A2 logged above.
      info.SetBytes("info-element", {0x8A, 0xA2});
      Queue(app, std::move(info));
    }
    SendDisconnectInd(l, kReasonNoChannel);
    return;
  }
  cl.state = Call::Dialing;
  cl.channel = channel;
  CallNote(app.id, cl, "state=dialing " + where + " plci=" + Hex(plci, 1));
}

void Line::OnDisconnectReq(App& app, const Message& m) {
  uint32_t plci = static_cast<uint32_t>(m.Num("plci"));
  Link* l = FindLink(app.id, plci);
  Message c = Message::Make(kDisconnect, kConf);
  c.SetNum("plci", plci);
  if (!l) {
    c.SetNum("info", kIllegalAddress);
    Confirm(app, m, std::move(c));
    return;
  }
  // An offered call is answered with CONNECT_RESP, not with this request, and in the other two
  // states the clearing is already under way.
  if (l->state == LinkState::Offered || l->state == LinkState::Releasing ||
      l->state == LinkState::WaitB3Down) {
    c.SetNum("info", kWrongState);
    Confirm(app, m, std::move(c));
    return;
  }
  c.SetNum("info", kOk);
  Confirm(app, m, std::move(c));
  // Null if the call has ended already. The link is then still cleared below, and only the log
  // entry is left out.
  if (Call* call = FindCall(l->call)) {
    call->state = Call::Ended;
    call->channel = -1;
    CallNote(app.id, *call, "state=ended by=app " + LinkText(*l));
  }
  ClearLink(*l, 0);
}

void Line::OnDataB3Req(App& app, const Message& m) {
  uint32_t ncci = static_cast<uint32_t>(m.Num("ncci"));
  uint16_t handle = static_cast<uint16_t>(m.Num("data-handle"));
  Message c = Message::Make(kDataB3, kConf);
  c.SetNum("ncci", ncci);
  c.SetNum("data-handle", handle);
  Link* l = FindLinkByNcci(app.id, ncci);
  uint16_t length = static_cast<uint16_t>(m.Num("data-length"));
  if (!l) {
    c.SetNum("info", kIllegalAddress);
  } else if (l->b3 != B3State::Active) {
    c.SetNum("info", kWrongState);
  } else if (length > app.maxLen) {
    c.SetNum("info", kDataLengthNotSupported);
  } else {
    // Data64 is used when it is not 0; otherwise the 32-bit Data field holds the address.
    uint64_t address = m.Num("data64") ? m.Num("data64") : m.Num("data");
    std::vector<uint8_t> bytes;
    // A block of length 0 is confirmed without reading memory, so its address does not matter.
    if (length && !host_.ReadAppMemory(address, length, bytes)) {
      Error(app.id, "what=data-unreadable ncci=" + Hex(ncci, 1));
      c.SetNum("info", kIllegalParameter);
    } else {
      Emit("NOTE", app.id, "what=data-sent ncci=" + Hex(ncci, 1) + " data=" + ToHex(bytes));
      c.SetNum("info", kOk);
    }
  }
  Confirm(app, m, std::move(c));
}

// ---- responses -------------------------------------------------------------------------------

void Line::OnResponse(App& app, const Message& m) {
  switch (m.command) {
    case kConnect:
      OnConnectResp(app, m);
      return;
    case kConnectActive: {
      Link* l = FindLink(app.id, static_cast<uint32_t>(m.Num("plci")));
      // A response that comes after clearing has begun changes nothing; making the link Active
      // again would lose the Releasing or WaitB3Down state.
      if (l && l->state == LinkState::Connecting) l->state = LinkState::Active;
      return;
    }
    case kDisconnect: {
      uint32_t plci = static_cast<uint32_t>(m.Num("plci"));
      Link* l = FindLink(app.id, plci);
      if (!l) {
        Error(app.id, "what=unknown-plci plci=" + Hex(plci, 1));
      } else if (l->state != LinkState::Releasing) {
        Error(app.id, "what=response-out-of-state plci=" + Hex(plci, 1));
      } else {
        // Deletes the link, so l must not be used after this.
        RemoveLink(app.id, plci);  // the PLCI is free now
      }
      return;
    }
    case kConnectB3: {
      uint32_t ncci = static_cast<uint32_t>(m.Num("ncci"));
      Link* l = FindLinkByNcci(app.id, ncci);
      if (!l || l->b3 != B3State::IndSent) {
        Error(app.id, "what=response-out-of-state ncci=" + Hex(ncci, 1));
        return;
      }
      if (m.Num("reject") == 0) {
        l->b3 = B3State::Active;
        l->dataHandle = 0;
        Message act = Message::Make(kConnectB3Active, kInd);
        act.SetNum("ncci", ncci);
        Queue(app, std::move(act));
      } else {
        // A rejected connection is taken down like an active one: it stays in DownSent until the
        // application answers the indication.
        l->b3 = B3State::DownSent;
        Message ind = Message::Make(kDisconnectB3, kInd);
        ind.SetNum("ncci", ncci);
        Queue(app, std::move(ind));
      }
      return;
    }
    case kDisconnectB3: {
      uint32_t ncci = static_cast<uint32_t>(m.Num("ncci"));
      Link* l = FindLinkByNcci(app.id, ncci);
      if (!l || l->b3 != B3State::DownSent) {
        Error(app.id, "what=response-out-of-state ncci=" + Hex(ncci, 1));
        return;
      }
      l->b3 = B3State::None;
      // Blocks left unanswered go with the connection, and their memory is freed. erase returns
      // the next entry, so the loop does not step on after it.
      for (auto it = app.blocks.begin(); it != app.blocks.end();)
        it = it->first.first == ncci ? app.blocks.erase(it) : std::next(it);
      // The second half of ClearLink: the DISCONNECT_IND that had to wait for this response is
      // sent now, with the reason saved there.
      if (l->state == LinkState::WaitB3Down) SendDisconnectInd(*l, l->pendingReason);
      return;
    }
    case kDataB3: {
      auto key = std::make_pair(static_cast<uint32_t>(m.Num("ncci")),
                                static_cast<uint16_t>(m.Num("data-handle")));
      if (!app.blocks.erase(key)) Error(app.id, "what=unknown-data-handle " + Describe(m));
      return;
    }
    default:
      return;  // INFO, FACILITY, CONNECT_B3_ACTIVE, MANUFACTURER, ...: nothing to do
  }
}

void Line::OnConnectResp(App& app, const Message& m) {
  uint32_t plci = static_cast<uint32_t>(m.Num("plci"));
  Link* l = FindLink(app.id, plci);
  if (!l) {
    Error(app.id, "what=unknown-plci plci=" + Hex(plci, 1));
    return;
  }
  if (l->state != LinkState::Offered) {
    Error(app.id, "what=response-out-of-state plci=" + Hex(plci, 1));
    return;
  }
  Call* call = FindCall(l->call);
  uint16_t reject = static_cast<uint16_t>(m.Num("reject"));
  if (!call || call->state != Call::Ringing) {
    Error(app.id, "what=call-gone plci=" + Hex(plci, 1));
    SendDisconnectInd(*l, kReasonNormal);
    return;
  }
  if (reject == 0) {
    // Checked before any state changes. With a protocol that is not supported only this
    // application loses the call, which rings on for the others.
    if (uint16_t info = CheckBProtocol(m.Bytes("b-protocol"))) {
      CallNote(app.id, *call, "state=accept-failed " + LinkText(*l) + " reason=" + Hex(info, 4));
      SendDisconnectInd(*l, info);
      return;
    }
    call->state = Call::Connected;
    call->app = app.id;
    call->channel = FreeChannel(call->controller, call);
    l->state = LinkState::Connecting;
    CallNote(app.id, *call, "state=connected " + LinkText(*l));
    Message act = Message::Make(kConnectActive, kInd);
    act.SetNum("plci", plci);
    Queue(app, std::move(act));
    // The first to accept gets the call. The links in another state are left out, because they
    // have been sent their DISCONNECT_IND before.
    for (Link* other : LinksOf(*call))
      if (other != l && other->state == LinkState::Offered)
        SendDisconnectInd(*other, kReasonOtherApp);
    return;
  }
  if (reject == 1) {
    CallNote(app.id, *call, "state=ignored " + LinkText(*l));
    SendDisconnectInd(*l, 0);
    return;
  }
  uint8_t cause;
  if (!RejectCause(reject, cause))
    Error(app.id, "what=unknown-reject reject=" + std::to_string(reject));
  CallNote(app.id, *call, "state=rejected " + LinkText(*l) + " reject=" + std::to_string(reject) +
                              " cause=" + Hex(cause, 2));
  // This link is released first, with reason 0. EndCall then finds it in Releasing and skips it,
  // so only the other applications get the cause: Reject 3 reaches them as 0x3491.
  SendDisconnectInd(*l, 0);
  EndCall(*call, "reject", static_cast<uint16_t>(0x3400 | cause));
}

// ---- call clearing ---------------------------------------------------------------------------

void Line::SendDisconnectInd(Link& link, uint16_t reason) {
  Message ind = Message::Make(kDisconnect, kInd);
  ind.SetNum("plci", link.plci);
  ind.SetNum("reason", reason);
  // The link is kept until DISCONNECT_RESP arrives, and NewPlci does not give out its PLCI before
  // that.
  link.state = LinkState::Releasing;
  QueueTo(link.app, std::move(ind));
}

// Ends an application's part of a call: the B3 connection first, then the PLCI.
void Line::ClearLink(Link& link, uint16_t reason) {
  // Makes a second clearing harmless: the application gets one DISCONNECT_IND, with the reason of
  // the first.
  if (link.state == LinkState::Releasing || link.state == LinkState::WaitB3Down) return;
  if (link.b3 == B3State::Active || link.b3 == B3State::IndSent) {
    Message ind = Message::Make(kDisconnectB3, kInd);
    ind.SetNum("ncci", link.ncci);
    link.b3 = B3State::DownSent;
    link.state = LinkState::WaitB3Down;
    link.pendingReason = reason;
    QueueTo(link.app, std::move(ind));
    return;
  }
  // The DISCONNECT_B3_IND is already out, by the application's own request or its reject, so only
  // the wait for its response remains.
  if (link.b3 == B3State::DownSent) {
    link.state = LinkState::WaitB3Down;
    link.pendingReason = reason;
    return;
  }
  SendDisconnectInd(link, reason);
}

// Frees the channel and starts the clearing of each link, but leaves the call in calls_, so
// callers may go on using their reference or their loop over the list.
void Line::EndCall(Call& call, const std::string& by, uint16_t reason) {
  call.state = Call::Ended;
  call.channel = -1;
  CallNote(0, call, "state=ended by=" + by + " reason=" + Hex(reason, 4));
  for (Link* l : LinksOf(call)) ClearLink(*l, reason);
}

void Line::RemoveLink(uint16_t app, uint32_t plci) {
  links_.erase(std::remove_if(links_.begin(), links_.end(),
                              [&](const std::unique_ptr<Link>& l) {
                                return l->app == app && l->plci == plci;
                              }),
               links_.end());
  // This may have been the last link that kept an ended call.
  Sweep();
}

// Ended calls that no application holds any more are forgotten.
void Line::Sweep() {
  // Erasing destroys the calls, so this must not run inside a loop over calls_ or while a Call
  // pointer is still needed. The hold is tested too, as FreeChannel needs a refused call until
  // then.
  calls_.erase(std::remove_if(calls_.begin(), calls_.end(),
                              [&](const std::unique_ptr<Call>& c) {
                                if (c->state != Call::Ended || now_ < c->holdUntil) return false;
                                for (auto& l : links_)
                                  if (l->call == c->id) return false;
                                return true;
                              }),
               calls_.end());
}

}  // namespace capisim
