/*
 * Registers with the CAPI driver on construction and passes messages and text queries through one
 * binding. A failed step leaves the constructor early with registered_ at 0 and both buffers null,
 * and the other methods test these instead of throwing. Results of PutMessage and GetMessage go
 * through Note, which keeps the state the monitor polls. The static helpers work on a short-lived
 * binding of their own.
 */
#include "capi/CAPIAccess.h"

#include <cstdio>
#include <cstring>

#include "capi/TraceLog.h"
#include "util/Assert.h"
#include "util/UserMessage.h"

CAPIAccess::CAPIAccess(int maxLogicalConnections, int maxB3Blocks, int maxB3DataLen,
                       TraceLog* trace, bool showErrors, std::uint32_t messageBufferSize)
    : trace_(trace), nAnzahlB3Data(maxB3Blocks), nMaxLenB3Data(maxB3DataLen) {
  binding_ = new CAPIFunctions(trace, showErrors);
  if (!binding_->IsValid()) return;
  bool tracing = TracingOn() && trace_;
  if (!binding_->Installed()) {
    if (tracing) trace_->Write("CAPIAccess: not installed\n");
    if (showErrors)
      ShowMessageBox(MessageOwner::None, "Die ISDN-CAPI-Schnittstelle ist nicht installiert",
                     "Fataler Fehler", kMbOk | kMbIconExclamation);
    return;
  }
  // Two connections give 1024 + 1024 * 2 = 3072 bytes.
  if (messageBufferSize == 0) messageBufferSize = 1024 + 1024 * (std::uint32_t)maxLogicalConnections;
  std::uint32_t r = binding_->Register(messageBufferSize,
                                       (std::uint32_t)maxLogicalConnections,
                                       (std::uint32_t)maxB3Blocks, (std::uint32_t)maxB3DataLen,
                                       &applId_);
  if (r != 0) {
    char text[80];
    std::snprintf(text, sizeof text, "CAPI-Registrierung ist gescheitert (%d)\n", (int)r);
    if (tracing) trace_->WriteText(text);
    if (showErrors)
      ShowMessageBox(MessageOwner::None, text, "Klingopp: Fataler Fehler",
                     kMbOk | kMbIconExclamation);
    return;
  }
  if (tracing) trace_->Write("Register() - AppId = %d", (int)applId_);
  // Allocated only after a successful registration, so a null buffer also tells the getters that
  // there is none.
  textBuffer_ = new char[kBufferSize]();
  requestBuffer_ = new std::uint8_t[kBufferSize]();
  messageNumber_ = 0;
  registered_ = 1;
}

CAPIAccess::~CAPIAccess() {
  if (binding_->IsValid() && binding_->Installed()) {
    // The id must go back while the binding still exists, hence binding_ is deleted last.
    if (registered_) binding_->Release(applId_);
  }
  delete[] textBuffer_;
  delete[] requestBuffer_;
  delete binding_;
}

// The three text getters share textBuffer_, so each call overwrites the text an earlier one
// returned; copy it to keep it.
const char* CAPIAccess::GetManufacturer() {
  static char empty[kBufferSize];
  if (!textBuffer_) return empty;
  std::memset(textBuffer_, 0, kBufferSize);
  if (registered_) binding_->GetManufacturer(textBuffer_);
  // Ends the text even if the driver filled the buffer to its last byte.
  textBuffer_[kBufferSize - 1] = 0;
  return textBuffer_;
}

const char* CAPIAccess::GetVersion() {
  static char empty[kBufferSize];
  if (!textBuffer_) return empty;
  std::memset(textBuffer_, 0, kBufferSize);
  if (registered_) binding_->GetVersion(textBuffer_);
  textBuffer_[kBufferSize - 1] = 0;
  return textBuffer_;
}

const char* CAPIAccess::GetSerialNo() {
  static char empty[kBufferSize];
  if (!textBuffer_) return empty;
  std::memset(textBuffer_, 0, kBufferSize);
  if (registered_) binding_->GetSerialNo(textBuffer_);
  textBuffer_[kBufferSize - 1] = 0;
  return textBuffer_;
}

std::uint8_t* CAPIAccess::GetRequestBuffer() {
  if (requestBuffer_) std::memset(requestBuffer_, 0, kBufferSize);
  return requestBuffer_;
}

std::uint16_t CAPIAccess::NextMessageNumber() {
  // The mask keeps bit 15 clear: after 32767 the counter holds 32768, which gives 0 again.
  std::uint16_t n = messageNumber_ & 0x7FFF;
  ++messageNumber_;
  return n;
}

std::uint32_t CAPIAccess::PutMessage(void* message) {
  // kNotRegistered comes from here, not from the driver, and bypasses Note, so it never counts as
  // a driver failure.
  if (!registered_) return kNotRegistered;
  std::uint32_t r = binding_->PutMessage(applId_, message);
  Note(r);
  return r;
}

std::uint32_t CAPIAccess::GetMessage(void** message) {
  if (!registered_) return kNotRegistered;
  std::uint32_t r = binding_->GetMessage(applId_, message);
  Note(r);
  return r;
}

bool CAPIAccess::IsDriverFailure(std::uint32_t r) {
  return r == 0x1101 || r == 0x1108 || r == 0x1109 || r == 0x110A || r == 0x110B;
}

void CAPIAccess::Note(std::uint32_t r) {
  if (r == 0x1105) queueOverflowed_ = true;
  // The first failure stays, as later ones may only follow from it; nothing here resets it, so a
  // new registration needs a new object.
  if (IsDriverFailure(r) && driverFailure_ == 0) driverFailure_ = r;
}

int CAPIAccess::GetMaxLenB3Data() {
  if (!registered_) return 0;
  KLINGO_ASSERT(nMaxLenB3Data > 0, "BSDEPEND");
  return nMaxLenB3Data;
}

int CAPIAccess::GetMaxCountB3Blocks() {
  if (!registered_) return 0;
  KLINGO_ASSERT(nAnzahlB3Data > 0, "BSDEPEND");
  return nAnzahlB3Data;
}

std::uint8_t* CAPIAccess::AllocDataBlock() {
  // At least one byte, so a length of 0 or less still yields a block; it goes back through
  // FreeDataBlock because of the array delete.
  return new std::uint8_t[nMaxLenB3Data > 0 ? nMaxLenB3Data : 1];
}

void CAPIAccess::FreeDataBlock(std::uint8_t* block) { delete[] block; }

int CAPIAccess::InstalledVersion() {
  CAPIFunctions binding(nullptr, false);
  if (!binding.IsValid() || !binding.Installed()) return 0;
  return 2;
}

void CAPIAccess::ReleaseAll() {
  CAPIFunctions binding(nullptr, true);
  if (!binding.IsValid()) return;
  // Results are ignored, since many of these ids may not be registered. Existing CAPIAccess
  // objects are not told and keep registered_ set.
  for (std::uint32_t id = 0; id <= 32; ++id) binding.Release(id);
}
