// Call control: LISTEN, the incoming call and its answer, dialling, CONNECT_ACTIVE,
// DISCONNECT and the INFO elements.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "capi/CAPIAccess.h"
#include "capi/TraceLog.h"
#include "link/ISDNLinkBase.h"
#include "util/FieldText.h"

using namespace capi;

namespace {

// Digits that fit the number texts and, with every other struct, the request buffer.
constexpr std::size_t kMaxDigits = ISDNLinkBase::kNumberSize - 1;

// Cuts text that does not fit; size counts the closing 0, so a 40-byte buffer holds 39 characters
// and is terminated either way.
void CopyText(char* out, std::size_t size, const char* text) {
  std::snprintf(out, size, "%s", text);
}

// Writes the transparent B protocol (B1 1, B2 1, B3 0, three empty configurations).
// Returns the bytes written (10).
int PutTransparentBProtocol(std::uint8_t* p) {
  // The length byte does not count itself: three 16-bit protocol numbers and three empty structs
  // make 6 + 3 = 9, hence 10 bytes written.
  p[0] = 9;
  Put16(p + 1, 1);
  Put16(p + 3, 1);
  Put16(p + 5, 0);
  p[7] = p[8] = p[9] = 0;
  return 10;
}

}  // namespace

// Returns 1 once the request was handed to PutMessage, whose result is not looked at; the driver's
// verdict arrives later in HandleListenConf. 0 means the link is not valid and nothing was built.
int ISDNLinkBase::ListenRequest(std::uint32_t eazMask, std::uint32_t serviceMask,
                                std::uint32_t infoMask, const char* callingNumber) {
  if (trace_) trace_->Write("\n===> ListenRequest()");
  if (!valid_) return 0;
  lastChargingUnits_ = 0;
  std::uint32_t cipMask;
  // Bit 31 tells that the caller passes a finished CIP mask. Without it the bits are service
  // numbers and are translated: 0x12 (bits 1 and 4) gives 0x80010012 | 0x80020010, after the
  // masking below 0x00030012.
  if (serviceMask & 0x80000000u) {
    cipMask = serviceMask;
  } else {
    cipMask = 0;
    if (serviceMask & (1u << 1)) cipMask |= 0x80010012u;
    if (serviceMask & ((1u << 5) | (1u << 7))) cipMask |= 0x80000004u;
    if (serviceMask & (1u << 4)) cipMask |= 0x80020010u;
  }
  // Bit 31 is only the marker between caller and this method, so it is removed on both paths
  // before the mask goes to the driver.
  cipMask &= 0x7FFFFFFFu;
  std::uint8_t* lengthField;
  std::uint8_t* p;
  std::uint8_t* msg = NewMessage(kCmdListen, kReq, &p, &lengthField);
  // 8 bytes of header, four 32-bit fields and two empty structs. A number of 3 digits adds 2 + 3
  // bytes, since its length byte is already counted: 31 in total.
  int length = 26;
  Put32(p, controller_);
  Put32(p + 4, infoMask);
  Put32(p + 8, cipMask);
  Put32(p + 12, 0);
  if (callingNumber) {
    std::size_t n = std::strlen(callingNumber);
    if (n > kMaxDigits) n = kMaxDigits;
    p[16] = (std::uint8_t)(n + 2);
    p[17] = 0x00;
    p[18] = 0x80;
    std::memcpy(p + 19, callingNumber, n);
    length += (int)(n + 2);
  }
  // The calling subaddress that follows stays an empty struct (zero byte).
  Put16(lengthField, (std::uint16_t)length);
  PutMessage(msg);
  return 1;
}

// Only starts the dialling. The PLCI of the new call is not known until HandleConnectConf stores
// it, so plci_ must not be used for this call before that.
void ISDNLinkBase::ConnectRequest(const char* number, std::uint16_t service,
                                  const char* ownNumber) {
  answered_ = 1;
  if (!valid_) return;
  std::uint8_t* lengthField;
  std::uint8_t* p;
  std::uint8_t* msg = NewMessage(kCmdConnect, kReq, &p, &lengthField);
  std::uint16_t cip;
  // Bit 15 marks a CIP value to be used as it is, so 0x8010 dials with CIP 16. Without it the
  // value is a service number, of which only 7 is translated.
  if (service & 0x8000) {
    cip = service & 0x7FFF;
  } else {
    cip = service == 7 ? 2 : service;  // 1 stays 1
  }
  Put32(p, controller_);
  Put16(p + 4, cip);
  std::size_t at = 6;
  std::size_t n = number ? std::strlen(number) : 0;
  if (n > kMaxDigits) n = kMaxDigits;
  std::uint8_t calledLength = (std::uint8_t)(n + 1);
  p[at++] = calledLength;
  p[at++] = 0x80;
  std::memcpy(p + at, number, n);
  at += n;
  std::uint8_t callingLength = 0;
  // A null own number sends an empty struct, while an empty text sends a struct of two octets
  // whose second is 0xA0 instead of 0x80. The two calls are not interchangeable.
  if (ownNumber) {
    std::size_t m = std::strlen(ownNumber);
    if (m > kMaxDigits) m = kMaxDigits;
    callingLength = (std::uint8_t)(m + 2);
    p[at++] = callingLength;
    p[at++] = 0x00;
    p[at++] = m == 0 ? 0xA0 : 0x80;
    std::memcpy(p + at, ownNumber, m);
    at += m;
  } else {
    p[at++] = 0;
  }
  at += 2;  // called and calling subaddress, empty
  // For other CIP values the B protocol remains an empty struct, a single zero byte of the cleared
  // buffer.
  bool bProtocol = cip == 1 || cip == 16;
  if (bProtocol) at += PutTransparentBProtocol(p + at);
  // BC, LLC, HLC and Additional Info stay empty (the buffer is cleared).
  outgoing_ = 1;
  lastChargingUnits_ = 0;
  int length = 24 + calledLength;
  if (ownNumber) length += 1 + callingLength;
  if (bProtocol) length += 10;
  Put16(lengthField, (std::uint16_t)length);
  if (trace_) trace_->Write("\n***  Anwahl: %s, CIP: %u\n", number ? number : "", cip);
  PutMessage(msg);
}

// Needs plci_, cipValue_ and connectIndNumber_ as HandleConnectInd left them. It is called from
// there for an immediate answer, or later by whoever had AnkommenderRuf return kNoAnswer.
void ISDNLinkBase::ConnectResp(int answer) {
  // A link on an unregistered access has no request buffer: a command of the user must
  // not stop the program there.
  if (!valid_) return;
  std::uint8_t* lengthField;
  std::uint8_t* p;
  std::uint8_t* msg = NewMessage(kCmdConnect, kResp, &p, &lengthField);
  // Header 8, PLCI 4, reject code 2 and five empty structs. The B protocol replaces one of these
  // zero bytes by 10 bytes, which gives 28.
  int length = 19;
  Put32(p, plci_);
  // Only the low byte goes out as the reject code; 0 accepts the call.
  Put16(p + 4, (std::uint16_t)(answer & 0xFF));
  if (trace_) trace_->Write("ConnectResp( %d ): CIP: %u\n", answer, cipValue_);
  if (cipValue_ == 1 || cipValue_ == 4 || cipValue_ == 16) {
    PutTransparentBProtocol(p + 6);
    length = 28;
  }
  Put16(lengthField, (std::uint16_t)length);
  // Its own CONNECT_IND's number, also when the answer comes after other indications.
  Put16(msg + 6, connectIndNumber_);
  answered_ = 1;
  PutMessage(msg);
}

// The reason appears only in the trace, the message carries just the PLCI. connected_ stays set
// until HandleDisconnectInd, so the link still accepts the messages of the ending call.
void ISDNLinkBase::DisconnectRequest(int reason) {
  if (trace_) trace_->Write("\n===> DisconnectRequest( %d )", reason & 0xFF);
  if (!valid_) return;
  std::uint8_t* p;
  std::uint8_t* msg = NewMessage(kCmdDisconnect, kReq, &p, nullptr);
  Put32(p, plci_);
  answered_ = 1;
  PutMessage(msg);
}

void ISDNLinkBase::AuswertungConnectAdr(const std::uint8_t* s, char* number, char* type) {
  CopyText(number, kNumberSize, "<unbekannt>");
  CopyText(type, kTypeSize, " --");
  if (!s || s[0] == 0) return;
  unsigned n = s[0] - 1u;
  if (n >= 40) {
    if (trace_) trace_->Write("--++--++ >> AuswertungConnectAdr(), viel zu lang: %u", n);
    n = 38;
  }
  if (n > 0) {
    std::memcpy(number, s + 2, n);
    number[n] = 0;
    BlankControlBytes(number);  // the number enters here: no line end, no TAB from the network
  }
  std::uint8_t octet3 = s[1];
  if (trace_) trace_->Write("AuswertungConnectAdr(), bInfo = 0x%02X", octet3);
  switch (octet3 & 0x70) {
    case 0x00: CopyText(type, kTypeSize, " unbek. Nr"); break;
    case 0x10:
      CopyText(type, kTypeSize, " internat. Nr");
      if (number[0] == 0) CopyText(number, kNumberSize, "<internat.Nr>");
      break;
    case 0x20: CopyText(type, kTypeSize, " nationale Nr"); break;
    default: CopyText(type, kTypeSize, " ??"); break;
  }
  const char* plan;
  switch (octet3 & 0x0F) {
    case 0: plan = " unbek. Nr"; break;
    case 1: plan = " ISDN Nr"; break;
    default: plan = " (?\?)"; break;
  }
  std::strncat(type, plan, kTypeSize - 1 - std::strlen(type));
}

// Only a link without a call, on the controller named in the message, takes the confirmation. An
// error is still a message taken: it returns true and reports through ListenFehler, with lastInfo_
// already set.
bool ISDNLinkBase::HandleListenConf(const MessageView& m) {
  Reader r = m.Params();
  std::uint32_t controller = r.U32();
  std::uint16_t info = r.U16();
  if (connected_ || controller != controller_) {
    if (trace_)
      trace_->Write("\n\n==> HandleListenConf(): Contr: %lu, wInfo: (%04X) %s",
                    (unsigned long)controller, info, TraceLog::InfoText(info).c_str());
    return false;
  }
  lastInfo_ = info;
  if (info != 0) {
    ListenFehler(info);
    if (trace_) trace_->Write("\n\n==> HandleListenConf(): %s", TraceLog::InfoText(info).c_str());
  }
  return true;
}

bool ISDNLinkBase::HandleConnectInd(const MessageView& m) {
  if (connected_) return false;
  Reader r = m.Params();
  plci_ = r.U32();
  cipValue_ = r.U16();
  const std::uint8_t* called = r.Struct();
  const std::uint8_t* calling = r.Struct();
  r.Struct();  // called subaddress
  r.Struct();  // calling subaddress
  const std::uint8_t* bc = r.Struct();
  const std::uint8_t* llc = r.Struct();
  const std::uint8_t* hlc = r.Struct();
  const std::uint8_t* addInfo = r.Struct();

  char calledNumber[kNumberSize];
  char callingNumber[kNumberSize];
  char type[kTypeSize];
  bool international = false;
  if (called[0] != 0) {
    AuswertungConnectAdr(called, calledNumber, type);
    international = (called[1] & 0x70) == 0x10;
  } else {
    calledNumber[0] = 0;
    CopyText(type, kTypeSize, " --");
  }
  std::uint8_t si = (cipValue_ == 2 || cipValue_ == 3 || cipValue_ == 7) ? 7 : 1;
  std::uint8_t addSi = 0;
  if (calling[0] == 0) {
    const char* placeholder = international ? (cipValue_ == 4 ? "<internat>" : "<int.ISDN>")
                                            : (cipValue_ == 4 ? "<unbekannt>" : "<unbek.ISDN>");
    CopyText(callingNumber, kNumberSize, placeholder);
  } else {
    std::size_t n = calling[0] >= 3 ? calling[0] - 2u : 0;
    std::string digits((const char*)calling + 3, n);
    digits = digits.c_str();  // a 0 byte from the network ends the number
    if (international && digits.size() > 2 && digits[0] == '0' && digits[1] != '0')
      digits.insert(0, "0");
    // Longer numbers than the texts hold are cut.
    CopyText(callingNumber, kNumberSize, digits.c_str());
    // Cleaned here, before the trace and everything after it sees the number.
    BlankControlBytes(callingNumber);
  }
  if (trace_) {
    trace_->Write("CAPI2.0, Tel: %s\n", callingNumber);
    if (bc[0]) trace_->DumpStruct("BC", bc);
    if (llc[0]) trace_->DumpStruct("LLC", llc);
    if (hlc[0]) trace_->DumpStruct("HLC", hlc);
    if (addInfo[0]) trace_->DumpStruct("Add. Inf", addInfo);
  }
  connected_ = 1;
  connectIndNumber_ = indicationNumber_;
  int answer = AnkommenderRuf(si, addSi, calledNumber, callingNumber, type);
  if (trace_) trace_->Write("HandleConnectInd, ret = %d, PLCI: %lu\n", answer, (unsigned long)plci_);
  if (answer == 0) {
    outgoing_ = 0;
    answered_ = 1;
    savedIndicationNumber_ = indicationNumber_;
    ConnectResp(0);
  } else if (answer == kNoAnswer) {
    answered_ = 0;
  } else {
    ConnectResp(answer);
    answered_ = 1;
  }
  return true;
}

// Success means that the driver assigned a PLCI, not that the other side answered; that is
// HandleConnectActiveInd. After an error connected_ stays 0 and the link is free again.
bool ISDNLinkBase::HandleConnectConf(const MessageView& m) {
  if (connected_) return false;
  Reader r = m.Params();
  std::uint32_t plci = r.U32();
  std::uint16_t info = r.U16();
  lastInfo_ = info;
  if (info != 0) {
    if (trace_) trace_->Write("\n\n==> HandleConnectConf(): %s", TraceLog::InfoText(info).c_str());
    ConnectFehler(info);
  } else {
    plci_ = plci;
    connected_ = 1;
    if (trace_) trace_->Write("\n\n==> HandleConnectConf(): OK");
  }
  return true;
}

bool ISDNLinkBase::HandleConnectActiveInd(const MessageView& m) {
  Reader r = m.Params();
  std::uint32_t plci = r.U32();
  const std::uint8_t* connectedNumber = r.Struct();
  if (!connected_ || plci != plci_) return false;
  // Sent before the handler runs, because VerbindungAktiv and the requests after it build their
  // messages in the same request buffer.
  SendSimple(kCmdConnectActive, kResp, plci_);
  // Only the calling side opens the B3 connection, and a nonzero result of VerbindungAktiv drops
  // the call instead. For an incoming call the response is all that is sent here.
  if (outgoing_) {
    char number[kNumberSize];
    char type[kTypeSize];
    AuswertungConnectAdr(connectedNumber, number, type);
    if (VerbindungAktiv(number, type) == 0)
      ConnectB3Request();
    else
      DisconnectRequest(0);
  }
  return true;
}

// Confirms only that the request was received. The call itself ends in HandleDisconnectInd, so
// connected_ is left alone.
bool ISDNLinkBase::HandleDisconnectConf(const MessageView& m) {
  Reader r = m.Params();
  std::uint32_t plci = r.U32();
  std::uint16_t info = r.U16();
  if (!connected_ || plci != plci_) return false;
  lastInfo_ = info;
  if (info != 0 && trace_)
    trace_->Write("\n\n==> HandleDisconnectConf(): %s", TraceLog::InfoText(info).c_str());
  return true;
}

bool ISDNLinkBase::HandleDisconnectInd(const MessageView& m) {
  Reader r = m.Params();
  std::uint32_t plci = r.U32();
  std::uint16_t reason = r.U16();
  if (!connected_ || plci != plci_) return false;
  SendSimple(kCmdDisconnect, kResp, plci_);
  // Cleared before the handler, which thus finds the link free. plci_ keeps its old value, which
  // is why the handlers test connected_ together with it.
  connected_ = 0;
  VerbindungWurdeBeendet(reason);
  return true;
}

bool ISDNLinkBase::HandleInfoConf(const MessageView& m) {
  Reader r = m.Params();
  std::uint32_t plci = r.U32();
  std::uint16_t info = r.U16();
  // A PLCI of 0 belongs to no call and is taken by whichever link is asked first; any other must
  // be that of this link's call.
  if (plci != 0 && !(connected_ && plci == plci_)) return false;
  lastInfo_ = info;
  if (info != 0 && trace_)
    trace_->Write("\n\n==> HandleInfoConf(): %s", TraceLog::InfoText(info).c_str());
  return true;
}

bool ISDNLinkBase::HandleInfoInd(const MessageView& m) {
  Reader r = m.Params();
  std::uint32_t plci = r.U32();
  std::uint16_t infoNumber = r.U16();
  const std::uint8_t* element = r.Struct();
  if (plci != 0 && !(connected_ && plci == plci_)) return false;
  SendSimple(kCmdInfo, kResp, plci_);
  Info20Meldung(infoNumber, element);
  return true;
}

void ISDNLinkBase::Info20Meldung(std::uint16_t infoNumber, const std::uint8_t* element) {
  unsigned len = element[0];
  if (len == 0) {
    if (trace_) trace_->Write("\n\n==> Info20Meldung: Leer!");
    return;
  }
  if (trace_)
    trace_->Write("\n\n==> Info20Meldung: InfoCode: %X, len: %d", infoNumber,
                  (int)(std::int8_t)len);
  const std::uint8_t* content = element + 1;
  if (infoNumber & 0x4000) {
    // Charging: a type byte, then the units as decimal digits.
    unsigned n = len < 20 ? len : 20;
    char digits[21] = {0};
    if (n > 1) std::memcpy(digits, content + 1, n - 1);
    long v = std::strtol(digits, nullptr, 10);
    if (v > 0x7FFFFFFFL) v = 0x7FFFFFFFL;
    if (v < -0x7FFFFFFFL) v = -0x7FFFFFFFL;
    std::int32_t units = (std::int32_t)v;
    if (units != lastChargingUnits_) InfoEinheiten(units);
    lastChargingUnits_ = units;
    return;
  }
  switch (infoNumber & 0xFF) {
    case 0x03: {
      char text[kNumberSize] = {0};
      std::memcpy(text, content, len < kNumberSize - 1 ? len : kNumberSize - 1);
      BlankControlBytes(text);
      InfoDatumUhrzeit(text);
      return;
    }
    case 0x08: InfoGrund(content[0]); return;
    case 0x07: InfoCaller(content[0]); return;
  }
  if (!trace_) return;
  std::string line;
  char buf[40];
  switch (infoNumber & 0xFF) {
    case 0x18: line = "\n***  Info: CallState = "; break;
    case 0x24: line = "\n***  Info: Display = "; break;
    case 0x7E: line = "\n***  Info: UserUser = "; break;
    default:
      std::snprintf(buf, sizeof buf, "\n***  Info: Unknown %0X = ", infoNumber & 0xFF);
      line = buf;
  }
  for (unsigned i = 0; i < len; ++i) {
    std::snprintf(buf, sizeof buf, "%0X ", (unsigned)(std::uint16_t)(std::int16_t)(std::int8_t)content[i]);
    line += buf;
  }
  line += "\n";
  trace_->WriteText(line.c_str());
}
