// The commands of the command file capisim.in, one line each.
#include <cctype>
#include <cstdlib>
#include <sstream>

#include "SimLine.h"
#include "SimLineParts.h"

namespace capisim {
using namespace sim;

namespace {

// Decimal, or hexadecimal with 0x; false on anything else.
bool ParseNumber(const std::string& s, uint64_t& out) {
  // Without this test an empty string would leave the loop with the value 0 and succeed. Because
  // of it "cip=" with nothing after the sign is a bad option and not CIP 0.
  if (s.empty()) return false;
  int base = 10;
  size_t i = 0;
  // At least one digit must follow the prefix: "0x" alone stays in base 10 and fails at the 'x'. A
  // plain leading zero does not mean octal, so "010" is 10.
  if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
    base = 16;
    i = 2;
  }
  uint64_t v = 0;
  for (; i < s.size(); ++i) {
    char c = s[i];
    int d;
    if (c >= '0' && c <= '9') d = c - '0';
    else if (base == 16 && c >= 'a' && c <= 'f') d = c - 'a' + 10;
    else if (base == 16 && c >= 'A' && c <= 'F') d = c - 'A' + 10;
    else return false;
    v = v * base + d;
    // Tested after each digit, so v is at most 0xFFFFFFFF before the next step and v * base + d
    // cannot wrap in 64 bits. "4294967296" fails at its last digit however many more would follow.
    if (v > 0xFFFFFFFFull) return false;
  }
  out = v;
  return true;
}

// Turns seconds, with or without a fraction, into whole milliseconds, the unit of now_. The result
// is rounded: "0.25" gives 250 and "0.0004" gives 0.
bool ParseSeconds(const std::string& s, uint64_t& ms) {
  char* end = nullptr;
  double v = std::strtod(s.c_str(), &end);
  // *end catches text after the number, as in "5s". The upper bound of 365 days also turns away
  // "inf" and keeps the product in the next line far inside 64 bits.
  if (s.empty() || !end || *end || v < 0 || v > 86400.0 * 365) return false;
  ms = static_cast<uint64_t>(v * 1000.0 + 0.5);
  return true;
}

// Runs of white space separate the words, so no word is empty and a blank line gives an empty
// vector. Run reads a[0] without a test, which holds because Command passes on trimmed lines that
// are not blank.
std::vector<std::string> Split(const std::string& line) {
  std::vector<std::string> words;
  std::istringstream in(line);
  std::string w;
  while (in >> w) words.push_back(w);
  return words;
}

// Where word n of the line starts, with the blanks of Split.
size_t WordStart(const std::string& line, size_t n) {
  // Lets a handler take free text from the unsplit line, with its inner blanks as typed. In "info
  // c1 display=Two  words" word 2 starts at 8 and its '=' is at 7 within the word, so the text
  // starts at 8 + 7 + 1 = 16. With fewer than n + 1 words the result is the length of the line.
  size_t p = 0;
  // The cast is needed because std::isspace is undefined for negative values, which a char above
  // 0x7F has where char is signed.
  auto blank = [](char ch) { return std::isspace(static_cast<unsigned char>(ch)) != 0; };
  for (size_t w = 0;; ++w) {
    while (p < line.size() && blank(line[p])) ++p;
    if (w == n || p >= line.size()) return p;
    while (p < line.size() && !blank(line[p])) ++p;
  }
}

// Bearer capability and high layer compatibility octets a network sends with these services.
void ServiceElements(uint16_t cip, std::vector<uint8_t>& bc, std::vector<uint8_t>& hlc) {
  // A value without a case leaves both vectors as they came in. CmdCall passes empty ones, so such
  // a call is offered with empty bc and hlc structs.
  switch (cip) {
    case 1: bc = {0x80, 0x90, 0xA3}; break;                          // speech
    case 2: bc = {0x88, 0x90}; break;                                // unrestricted digital
    case 3: bc = {0x89, 0x90}; break;                                // restricted digital
    case 4: bc = {0x90, 0x90, 0xA3}; break;                          // 3.1 kHz audio
    case 16: bc = {0x80, 0x90, 0xA3}; hlc = {0x91, 0x81}; break;     // telephony
    case 17: bc = {0x90, 0x90, 0xA3}; hlc = {0x91, 0x84}; break;     // fax group 2/3
    default: break;
  }
}

}  // namespace

// ---- commands --------------------------------------------------------------------------------

void Line::Command(const std::string& raw) {
  // The same blanks as the word split, so that a line that is not blank has a first word.
  static const char kBlanks[] = " \t\r\n\v\f";
  size_t start = raw.find_first_not_of(kBlanks);
  if (start == std::string::npos) return;
  std::string line = raw.substr(start, raw.find_last_not_of(kBlanks) - start + 1);
  if (line[0] == '#') return;
  // The test of pending_ keeps the order of the lines: after a sleep has run out, a new line must
  // still wait behind older ones until Tick has run them.
  if (!pending_.empty() || now_ < resumeAt_) {
    pending_.push_back(line);
    return;
  }
  Run(line);
}

// Runs the lines whose sleep is over, then ends calls that rang too long. The time is tested again
// before each line, since a "sleep" among them moves resumeAt_ forward and must leave the rest
// queued.
void Line::Tick() {
  while (!pending_.empty() && now_ >= resumeAt_) {
    std::string line = pending_.front();
    pending_.pop_front();
    Run(line);
  }
  // A ringUntil of 0 means no time limit. EndCall only marks a call and erases nothing from
  // calls_, so the loop stays valid; the erasing is left to Sweep after it.
  for (auto& c : calls_)
    if (c->state == Call::Ringing && c->ringUntil && now_ >= c->ringUntil)
      EndCall(*c, "timeout", kReasonNormal);
  Sweep();
}

// The commands of the command file: name, least number of words, handler.
struct Line::CommandDesc {
  const char* name;
  // Counts the command word too: 3 for "call" means the command and two arguments. Run tests this
  // before the handler starts, so handlers index a[1] or a[2] without a test of their own.
  size_t words;
  // A handler gets the words and also the unsplit line, from which CmdInfo and CmdSetLine cut text
  // that may contain blanks.
  void (Line::*run)(const std::vector<std::string>& a, const std::string& line);
};

// Names that share a handler are told apart there by a[0]. "b3" may have 2 words although "dtmf"
// and "data" need 3, because CmdConnected reads a[2] for those two only.
const Line::CommandDesc Line::kCommands[] = {
    {"call", 3, &Line::CmdCall},       {"hangup", 2, &Line::CmdHangup},
    {"answer", 2, &Line::CmdAnswer},   {"info", 3, &Line::CmdInfo},
    {"dtmf", 3, &Line::CmdConnected},  {"data", 3, &Line::CmdConnected},
    {"b3", 2, &Line::CmdConnected},    {"channels", 3, &Line::CmdChannels},
    {"raw", 2, &Line::CmdRaw},         {"manufacturer", 2, &Line::CmdRaw},
    {"sleep", 2, &Line::CmdSleep},     {"reset", 1, &Line::CmdReset},
    {"set", 2, &Line::CmdSetLine},     {"restart", 1, &Line::CmdRestart},
    {"refuse", 2, &Line::CmdRefuse},
};

void Line::Run(const std::string& line) {
  std::vector<std::string> a = Split(line);
  // Logged before the handler runs, so that the entries it causes follow the command in the log.
  Emit("NOTE", 0, "cmd=" + Quote(line));
  for (const CommandDesc& c : kCommands) {
    if (a[0] != c.name) continue;
    if (a.size() < c.words) Error(0, "what=missing-arguments cmd=" + Quote(line));
    else (this->*c.run)(a, line);
    // Handlers leave ended calls in calls_ while they still hold pointers to them; this sweep
    // drops those that no link or hold keeps.
    Sweep();
    return;
  }
  Error(0, "what=unknown-command cmd=" + Quote(line));
}

// FindCall passes over ended calls, so a second "hangup" of the same call is reported as
// no-such-call, even while applications are still clearing it.
Line::Call* Line::NamedCall(const std::string& id) {
  Call* c = FindCall(id);
  if (!c) Error(0, "what=no-such-call id=" + Quote(id));
  return c;
}

void Line::CmdHangup(const std::vector<std::string>& a, const std::string&) {
  if (Call* c = NamedCall(a[1])) EndCall(*c, "caller", kReasonNormal);
}

// "answer": another terminal takes a ringing call, or the far end answers our call.
void Line::CmdAnswer(const std::vector<std::string>& a, const std::string&) {
  Call* c = NamedCall(a[1]);
  if (!c) return;
  if (c->state == Call::Ringing) {
    // Another terminal took the call: every application still holding it loses it.
    EndCall(*c, "elsewhere", kReasonNonSelected);
  } else if (c->state == Call::Dialing) {
    // The call is connected at once, but each link only reaches Connecting. It becomes Active when
    // the application answers CONNECT_ACTIVE_IND, in OnResponse.
    c->state = Call::Connected;
    for (Link* l : LinksOf(*c)) {
      if (l->state != LinkState::Dialing) continue;
      l->state = LinkState::Connecting;
      Message act = Message::Make(kConnectActive, kInd);
      act.SetNum("plci", l->plci);
      // Two octets go before the digits: a call to 12 gives 01 80 31 32.
      std::vector<uint8_t> num = {0x01, 0x80};
      num.insert(num.end(), c->to.begin(), c->to.end());
      act.SetBytes("connected", num);
      QueueTo(l->app, std::move(act));
    }
    CallNote(c->app, *c, "state=connected by=remote");
  } else {
    Error(0, "what=call-not-ringing id=" + c->id);
  }
}

// dtmf, data and b3 act on the connection of an application that holds the call.
void Line::CmdConnected(const std::vector<std::string>& a, const std::string& line) {
  const std::string& cmd = a[0];
  Call* c = NamedCall(a[1]);
  if (!c) return;
  std::vector<uint8_t> bytes;
  if (cmd == "dtmf") bytes.assign(a[2].begin(), a[2].end());
  // The hex text is converted once, before the loop, so bad input gives one error and no
  // application receives a part of it. For dtmf the characters of the word are sent as they stand.
  if (cmd == "data" && !FromHex(a[2], bytes)) {
    Error(0, "what=bad-hex cmd=" + Quote(line));
    return;
  }
  int sent = 0;
  for (Link* l : LinksOf(*c)) {
    // Connecting is enough for dtmf. The branches below ask for more: b3 needs an Active link
    // without a B3 connection, and data needs an active B3 connection.
    if (l->state != LinkState::Active && l->state != LinkState::Connecting) continue;
    App* app = FindApp(l->app);
    if (!app) continue;
    if (cmd == "dtmf") {
      Message f = Message::Make(kFacility, kInd);
      f.SetNum("address", l->b3 == B3State::Active ? l->ncci : l->plci);
      f.SetNum("selector", 1);
      f.SetBytes("facility", bytes);
      Queue(*app, std::move(f));
      ++sent;
    } else if (cmd == "b3" && l->b3 == B3State::None && l->state == LinkState::Active) {
      // The NCCI holds the PLCI in its low 16 bits and a 1 above them: PLCI 0x0101 gives
      // 0x00010101. The upper part is fixed, so a link can have one B3 connection at a time, which
      // the test for B3State::None ensures.
      l->ncci = (1u << 16) | l->plci;
      // The connection stays in IndSent until CONNECT_B3_RESP, which makes it Active or, on a
      // reject, starts taking it down.
      l->b3 = B3State::IndSent;
      Message ind = Message::Make(kConnectB3, kInd);
      ind.SetNum("ncci", l->ncci);
      Queue(*app, std::move(ind));
      ++sent;
    } else if (cmd == "data" && l->b3 == B3State::Active) {
      if (bytes.size() > app->maxLen) {
        Error(app->id, "what=data-too-long length=" + std::to_string(bytes.size()));
        continue;
      }
      // Blocks are kept until the application answers them or the B3 connection goes down. The
      // limit stops an application that does not answer from making this store grow with each
      // "data" command.
      if (app->blocks.size() >= kMaxDataBlocksKept) {
        Error(app->id, "what=data-blocks-not-answered count=" + std::to_string(app->blocks.size()));
        continue;
      }
      uint16_t handle = l->dataHandle++;
      // The message carries just the address of the data, so the bytes must live here until
      // DATA_B3_RESP names the same NCCI and handle and OnResponse erases the block.
      auto& block = app->blocks[{l->ncci, handle}];
      block = bytes;
      block.reserve(1);  // a pointer even for no data
      uint64_t address = reinterpret_cast<uintptr_t>(block.data());
      Message d = Message::Make(kDataB3, kInd);
      d.SetNum("ncci", l->ncci);
      // Data carries a 32-bit pointer; a 64-bit process gets Data 0 and the pointer in Data64.
      if (sizeof(void*) > 4) {
        d.SetNum("data", 0);
        d.SetNum("data64", address);
      } else {
        d.SetNum("data", address);
      }
      d.SetNum("data-length", bytes.size());
      d.SetNum("data-handle", handle);
      Queue(*app, std::move(d));
      ++sent;
    }
  }
  // Also reached when the single candidate was turned down above, so one command can log
  // data-too-long and then this error.
  if (!sent) Error(0, "what=no-connected-application id=" + c->id + " cmd=" + cmd);
}

void Line::CmdChannels(const std::vector<std::string>& a, const std::string& line) {
  uint64_t ctrl = 1;
  // A number that cannot be read becomes 0, which the range test below refuses together with
  // values that are too large. Without a "ctrl=" word controller 1 is meant.
  for (size_t i = 3; i < a.size(); ++i)
    if (a[i].rfind("ctrl=", 0) == 0 && !ParseNumber(a[i].substr(5), ctrl)) ctrl = 0;
  if (ctrl < 1 || ctrl > kMaxControllers) {
    Error(0, "what=bad-controller cmd=" + Quote(line));
    return;
  }
  // A refused call holds its channel for a while. Ending these holds lets the next dial see the
  // new states, where FreeChannel would otherwise pass over a channel that is still held.
  for (auto& c : calls_) c->holdUntil = 0;
  for (int ch = 0; ch < 2; ++ch) {
    // The first state word is for channel 0, the second for channel 1. A bad word leaves its
    // channel as it was, and the other one is still set.
    const std::string& s = a[1 + ch];
    if (s == "free") channels_[ctrl][ch] = ChannelState::Free;
    else if (s == "busy") channels_[ctrl][ch] = ChannelState::Busy;
    else if (s == "noplci") channels_[ctrl][ch] = ChannelState::NoPlci;
    else Error(0, "what=bad-channel-state value=" + Quote(s));
  }
}

// raw: whole messages as given; manufacturer: a MANUFACTURER_IND around the given parameters.
void Line::CmdRaw(const std::vector<std::string>& a, const std::string& line) {
  const std::string& cmd = a[0];
  std::string hex;
  // The hex may be written with blanks: "raw 0C 00" is joined to "0C00" before it is converted.
  for (size_t i = 1; i < a.size(); ++i) hex += a[i];
  std::vector<uint8_t> bytes;
  if (!FromHex(hex, bytes)) {
    Error(0, "what=bad-hex cmd=" + Quote(line));
    return;
  }
  for (auto& app : apps_) {
    // Each application needs its own copy, because its id and, for "manufacturer", its own message
    // number are written into the bytes.
    std::vector<uint8_t> msg = bytes;
    if (cmd == "manufacturer") {
      // A manufacturer indication: header, then the maker's parameters as given.
      msg.insert(msg.begin(), 8, 0);
      // Taken after the 8 header octets were inserted, so the length covers them: 4 octets of
      // parameters give 12.
      Wr16(&msg[0], static_cast<uint16_t>(msg.size()));
      msg[4] = kManufacturer;
      msg[5] = kInd;
      Wr16(&msg[6], app->indNumber++);
    }
    // A raw message of fewer than 4 octets has no room for the id and goes out as given. A length
    // field typed into a raw message is not corrected either; Get copes with one that is too
    // large.
    if (msg.size() >= 4) Wr16(&msg[2], app->id);
    // The same accounting as in Queue, which cannot be used here because it encodes a Message and
    // these bytes need not decode as one.
    if (app->queuedBytes + msg.size() > app->bufferSize) {
      app->lost = true;
      Error(app->id, "what=queue-full lost=raw");
      continue;
    }
    app->queuedBytes += msg.size();
    app->queue.push_back(std::move(msg));
    host_.Queued(app->id);
  }
}

void Line::CmdSleep(const std::vector<std::string>& a, const std::string& line) {
  uint64_t ms;
  if (!ParseSeconds(a[1], ms)) {
    Error(0, "what=bad-seconds cmd=" + Quote(line));
    return;
  }
  // Lines that come later collect in pending_ until Tick finds this time reached. "sleep 0" sets
  // it to now_ and so delays nothing.
  resumeAt_ = now_ + ms;
}

void Line::CmdReset(const std::vector<std::string>&, const std::string&) {
  for (auto& c : calls_)
    if (c->state != Call::Ended) EndCall(*c, "reset", kReasonNormal);
  // Without a hold, Sweep can forget an ended call as soon as its last link is gone. Applications
  // stay registered through a reset and keep their listen masks.
  for (auto& c : calls_) c->holdUntil = 0;
  callCounter_ = outCounter_ = 0;  // call names start again at c1 and o1
  refuseUntil_ = 0;
  Defaults();
}

// A driver restart: every registered application is dropped without being told; its id is
// unknown from now on (GET and PUT give 0x1101), its calls end for it.
void Line::CmdRestart(const std::vector<std::string>&, const std::string&) {
  // The ids are copied first because DropApp erases from apps_, which would invalidate a loop over
  // that list.
  std::vector<uint16_t> ids;
  for (auto& app : apps_) ids.push_back(app->id);
  for (uint16_t id : ids) DropApp(id, "restart");
  std::string list;
  for (uint16_t id : ids) list += (list.empty() ? "" : ",") + std::to_string(id);
  Emit("NOTE", 0, "what=restart dropped=" + (list.empty() ? std::string("none") : list));
}

// refuse SECONDS [info=0xNNNN]: CAPI_REGISTER fails with that Info (default 0x1009, not
// installed) for that long, as while a driver starts again.
void Line::CmdRefuse(const std::vector<std::string>& a, const std::string& line) {
  uint64_t ms;
  if (!ParseSeconds(a[1], ms)) {
    Error(0, "what=bad-seconds cmd=" + Quote(line));
    return;
  }
  uint16_t info = kNotInstalledReg;
  for (size_t i = 2; i < a.size(); ++i) {
    uint64_t n = 0;
    // info=0 is refused because 0 is the success value of CAPI_REGISTER.
    if (a[i].rfind("info=", 0) == 0 && ParseNumber(a[i].substr(5), n) && n > 0 && n <= 0xFFFF) {
      info = static_cast<uint16_t>(n);
    } else {
      Error(0, "what=bad-option option=" + Quote(a[i]));
      return;
    }
  }
  // Both values are set after all options have passed, so a line with a bad option leaves an
  // earlier refusal as it was.
  refuseUntil_ = now_ + ms;
  refuseInfo_ = info;
}

void Line::CmdSetLine(const std::vector<std::string>& a, const std::string& line) {
  for (size_t i = 1; i < a.size(); ++i) {
    size_t eq = a[i].find('=');
    if (eq == std::string::npos) {
      Error(0, "what=bad-setting value=" + Quote(a[i]));
      continue;
    }
    // The manufacturer text takes the rest of the line (it may have blanks).
    std::string key = a[i].substr(0, eq);
    if (key == "manufacturer") {
      // In "set manufacturer=My Line" word 1 starts at 4 and its '=' is at 12 within the word, so
      // the text starts at 17. The words after it belong to the text, which is why the loop ends
      // here and this setting has to come last.
      CmdSet(key, line.substr(WordStart(line, i) + eq + 1));
      break;
    }
    CmdSet(key, a[i].substr(eq + 1));
  }
}

// The call is built and checked outside calls_ and joins the list after the last check, so a line
// with an error offers nothing to any application.
void Line::CmdCall(const std::vector<std::string>& a, const std::string&) {
  auto call = std::make_unique<Call>();
  call->from = a[1] == "-" ? "" : a[1];
  call->to = a[2] == "-" ? "" : a[2];
  uint64_t ring = kDefaultRingSeconds * 1000ull;
  std::string id;
  for (size_t i = 3; i < a.size(); ++i) {
    size_t eq = a[i].find('=');
    // Without '=' the position is npos, so the key is the whole word and the value is empty. No
    // option accepts an empty value, so the word ends up as a bad option.
    std::string key = a[i].substr(0, eq);
    std::string value = eq == std::string::npos ? "" : a[i].substr(eq + 1);
    uint64_t n = 0;
    bool num = ParseNumber(value, n);
    if (key == "id" && !value.empty()) id = value;
    else if (key == "cip" && num && n <= 28) call->cip = static_cast<uint16_t>(n);
    else if (key == "ctrl" && num && n >= 1 && n <= kMaxControllers) call->controller = static_cast<uint8_t>(n);
    else if (key == "ring" && ParseSeconds(value, ring)) {}
    else if (key == "called-type" && num && n <= 0xFF) call->calledType = static_cast<uint8_t>(n);
    else if (key == "calling-type" && num && n <= 0xFF) call->callingType = static_cast<uint8_t>(n);
    else if (key == "calling-pi" && num && n <= 0xFF) {
      call->callingPi = static_cast<int>(n);
      call->piGiven = true;
    } else {
      Error(0, "what=bad-option option=" + Quote(a[i]));
      return;
    }
  }
  // The option was tested against kMaxControllers, the most there can be; this tests against the
  // number that is set at the moment.
  if (call->controller > controllers_) {
    Error(0, "what=no-such-controller ctrl=" + std::to_string(call->controller));
    return;
  }
  if (id.empty()) id = "c" + std::to_string(++callCounter_);
  if (FindCall(id)) {
    Error(0, "what=call-exists id=" + Quote(id));
    return;
  }
  call->id = id;
  // "ring=0" gives 0 here, which Tick takes as ringing without a time limit.
  call->ringUntil = ring ? now_ + ring : 0;
  // The reference stays valid after the move below, since only the owning pointer moves and the
  // Call itself stays where it is.
  Call& c = *call;
  calls_.push_back(std::move(call));

  std::vector<uint8_t> called, calling, bc, hlc;
  if (!c.to.empty()) {
    called.push_back(c.calledType);
    called.insert(called.end(), c.to.begin(), c.to.end());
  }
  if (!c.from.empty() || c.piGiven) {
    // An absent number with a presentation octet is a withheld number.
    calling.push_back(c.callingType);
    calling.push_back(static_cast<uint8_t>(c.callingPi));
    calling.insert(calling.end(), c.from.begin(), c.from.end());
  }
  ServiceElements(c.cip, bc, hlc);
  std::string offered;
  for (auto& app : apps_) {
    uint32_t mask = app->cipMask[c.controller];
    // Bit 0 of the mask accepts every service, and otherwise the bit with the number of the CIP
    // must be set: CIP 16 needs 0x00010000. The test against 32 keeps the shift within the width
    // of the mask.
    if (!(mask & 1u) && !(c.cip < 32 && (mask & (1u << c.cip)))) continue;
    uint32_t plci = NewPlci(c.controller);
    if (!plci) {
      Error(app->id, "what=out-of-plci id=" + c.id);
      continue;
    }
    // Each application that is offered the call gets a link and a PLCI of its own, so that one can
    // ignore or lose the call while it rings on for the others.
    auto link = std::make_unique<Link>();
    link->app = app->id;
    link->plci = plci;
    link->call = c.id;
    links_.push_back(std::move(link));
    Message ind = Message::Make(kConnect, kInd);
    ind.SetNum("plci", plci);
    ind.SetNum("cip", c.cip);
    ind.SetBytes("called", called);
    ind.SetBytes("calling", calling);
    ind.SetBytes("bc", bc);
    ind.SetBytes("hlc", hlc);
    Queue(*app, std::move(ind));
    offered += (offered.empty() ? "" : ",") + std::to_string(app->id);
  }
  CallNote(0, c, "state=ringing from=" + Quote(c.from.empty() ? "-" : c.from) + " to=" +
                     Quote(c.to.empty() ? "-" : c.to) + " cip=" + std::to_string(c.cip) +
                     " ctrl=" + std::to_string(c.controller) +
                     " offered=" + (offered.empty() ? "none" : offered));
}

void Line::CmdInfo(const std::vector<std::string>& a, const std::string& line) {
  Call* c = FindCall(a[1]);
  if (!c) {
    Error(0, "what=no-such-call id=" + Quote(a[1]));
    return;
  }
  size_t eq = a[2].find('=');
  std::string key = a[2].substr(0, eq);
  std::string value = eq == std::string::npos ? "" : a[2].substr(eq + 1);
  if ((key == "datetime" || key == "display") && eq != std::string::npos) {
    // The text is the rest of the line, from this word's '=' on.
    value = line.substr(WordStart(line, 2) + eq + 1);
  } else if (key == "datetime" || key == "display") {
    Error(0, "what=bad-info cmd=" + Quote(line));
    return;
  }
  // The branches below choose these three together. A bit that stays 0 means that no mask bit
  // governs the number, and such an INFO_IND is sent even to applications that asked for nothing.
  uint16_t number = 0;
  uint32_t bit = 0;
  std::vector<uint8_t> element;
  uint64_t n = 0;
  if (key == "units" && ParseNumber(value, n)) {
    number = 0x4000;  // total charge in charge units
    bit = kMaskCharging;
    element.resize(4);
    Wr32(element.data(), static_cast<uint32_t>(n));
  } else if (key == "cause" && FromHex(value, element) && !element.empty() && element.size() <= 30) {
    number = 0x0008;
    bit = kMaskCause;
    // A single octet is the cause value alone and gets a location in front: "cause=90" sends 80
    // 90, while "cause=8A90" is sent as given.
    if (element.size() == 1) element.insert(element.begin(), 0x80);  // location: user
  } else if (key == "datetime" && !value.empty()) {
    number = 0x0029;
    bit = kMaskDateTime;
    element.assign(value.begin(), value.end());
  } else if (key == "display" && !value.empty()) {
    number = 0x0028;
    bit = kMaskDisplay;
    element.assign(value.begin(), value.end());
  } else if (key == "number" && ParseNumber(value, n) && n <= 0xFFFF) {
    number = static_cast<uint16_t>(n);
    for (size_t i = 3; i < a.size(); ++i)
      if (a[i].rfind("element=", 0) == 0 && !FromHex(a[i].substr(8), element)) {
        Error(0, "what=bad-hex cmd=" + Quote(line));
        return;
      }
    // Bit 15 is tested before bit 14, so 0xC000 counts as progress and 0x4000 as charging. The
    // plain element numbers are compared after both.
    if (number & 0x8000) bit = kMaskProgress;
    else if (number & 0x4000) bit = kMaskCharging;
    else if (number == 0x08) bit = kMaskCause;
    else if (number == 0x29) bit = kMaskDateTime;
    else if (number == 0x28) bit = kMaskDisplay;
    else if (number == 0x7E) bit = kMaskUserUser;
    else if (number == 0x1E || number == 0x14) bit = kMaskProgress;
    else if (number == 0x1C) bit = kMaskFacility;
    else if (number == 0x70) bit = kMaskCalled;
    else if (number == 0x18) bit = kMaskChannel;
  } else {
    Error(0, "what=bad-info cmd=" + Quote(line));
    return;
  }
  int sent = 0;
  for (Link* l : LinksOf(*c)) {
    // An application that is being cleared gets no further information on the call.
    if (l->state == LinkState::Releasing || l->state == LinkState::WaitB3Down) continue;
    App* app = FindApp(l->app);
    if (!app) continue;
    if (infoMaskStrict_ && bit && !(app->infoMask[c->controller] & bit)) {
      Note(app->id, "what=info-withheld id=" + c->id + " info-number=" + Hex(number, 4) +
                        " info-mask=" + Hex(app->infoMask[c->controller], 8));
      continue;
    }
    Message ind = Message::Make(kInfo, kInd);
    ind.SetNum("plci", l->plci);
    ind.SetNum("info-number", number);
    ind.SetBytes("info-element", element);
    Queue(*app, std::move(ind));
    ++sent;
  }
  if (!sent) Note(0, "what=info-delivered-to-nobody id=" + c->id);
}

void Line::CmdSet(const std::string& key, const std::string& value) {
  uint64_t n = 0;
  bool num = ParseNumber(value, n);
  // The range is part of each condition, so a known key with a bad value, such as "controllers=0",
  // falls through to the error at the end and changes nothing.
  if (key == "installed" && num && n <= 1) installed_ = n == 1;
  else if (key == "register" && num && n <= 0xFFFF) registerInfo_ = static_cast<uint16_t>(n);
  else if (key == "listen" && num && n <= 0xFFFF) listenInfo_ = static_cast<uint16_t>(n);
  else if (key == "controllers" && num && n >= 1 && n <= kMaxControllers) controllers_ = static_cast<int>(n);
  else if (key == "signal" && num && n <= 2) signal_ = static_cast<int>(n);
  else if (key == "infomask" && num && n <= 1) infoMaskStrict_ = n == 1;
  else if (key == "manufacturer") manufacturer_ = value.substr(0, 63);
  else if (key == "serial") serial_ = value.substr(0, 7);
  else if (key == "version") {
    unsigned v[4];
    char tail;
    if (std::sscanf(value.c_str(), "%u.%u.%u.%u%c", &v[0], &v[1], &v[2], &v[3], &tail) == 4) {
      for (int i = 0; i < 4; ++i) version_[i] = v[i];
    } else {
      Error(0, "what=bad-setting key=version value=" + Quote(value));
    }
  } else {
    Error(0, "what=bad-setting key=" + Quote(key) + " value=" + Quote(value));
  }
}

}  // namespace capisim
