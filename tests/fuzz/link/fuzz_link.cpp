// Feeds fuzzed driver messages through GetAndDisp to a chain of the monitor link (with the
// call links it opens for calls that overlap) and two line-check-like links on a second
// access. Input: one settings byte, then chunks of [flags][size][size bytes]; flags bit 0
// picks the second access; after the message, 0x80 answers on the listening link itself,
// 0x20 gives the window's reject answer, 0x10 its hang-up, 0x08 ends the ringing phase,
// 0x04 checks for forgotten calls, 0x40 clears the line check's call (the answer is the low
// nibble; 0x0F also settles every ringing call as before a new registration). Settings bit
// 0x40 gives the window's reject decision before the answer.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "capi/CAPIAccess.h"
#include "capi/TraceLog.h"
#include "link/ISDNLink.h"
#include "monitor/Klingowatch.h"
#include "monitor/MonitorWindow.h"
#include "unit/link/ScriptedCapi.h"
#include "util/UserMessage.h"

namespace {

class FuzzWindow : public MonitorWindow {
 public:
  std::uint8_t settings = 0;
  void NeuerAnruf(const char*, const char*, unsigned char, unsigned char, int* reject, const CallRef&) override {
    *reject = settings & 0x10;
  }
  // With 0x40 the reject decision is given before the answer; the pipeline then follows it.
  int CallDecision(const char*, const char*, unsigned char, unsigned char) override {
    return (settings & 0x40) ? (settings & 0x10) != 0 : -1;
  }
  void AnrufBeendet() override {}
  void PostCommand(int, long) override {}
  void RestoreWindow() override {}
  void RestoreCursor() override {}
  long DialerActivFlag() override { return settings & 0x20; }
  void* MainWindowHandle() override { return nullptr; }
  unsigned WatchedDigits() override { return (settings & 0x01) ? 0x3FF : 0x020; }
  bool InitAfterEveryCall() override { return settings & 0x02; }
  bool RejectWithF12() override { return settings & 0x04; }
};

int NoBox(MessageOwner, const char*, const char*, unsigned) { return kIdOk; }
void NoDialog(const char*, const char*) {}

// What a correct driver does with DATA_B3_IND: the data lie in its own memory.
std::uint8_t g_data[4096];

void PatchDataAddress(std::vector<std::uint8_t>& m) {
  if (m.size() < 22 || m[4] != 0x86 || (m[5] & 0x0F) != 2) return;
  std::uint16_t length = capi::Get16(&m[16]);
  if (length > sizeof g_data) capi::Put16(&m[16], sizeof g_data);
  std::uintptr_t address = (std::uintptr_t)g_data;
  if (sizeof(void*) == 8) {
    capi::Put32(&m[12], 0);
    if (m.size() >= 30) {
      capi::Put32(&m[22], (std::uint32_t)address);
      capi::Put32(&m[26], (std::uint32_t)((std::uint64_t)address >> 32));
    }
  } else {
    capi::Put32(&m[12], (std::uint32_t)address);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  SetMessageBoxHandler(NoBox);
  SetMessageDialogHandler(NoDialog);
  ScriptedCapi driver;
  FuzzWindow window;
  window.settings = data[0];
  SetMonitorWindow(&window);
  {
    TraceLog trace("/dev/null");
    CAPIAccess monitorAccess(1, 3, 2048, nullptr);
    CAPIAccess checkAccess(1, 3, 2048, nullptr);
    auto watch = std::make_unique<Klingowatch>(&monitorAccess, (data[0] & 0x08) ? &trace : nullptr);
    ISDNLink check1(&checkAccess, 0, 0), check2(&checkAccess, 0, 0);
    check1.AttachTrace(&trace);
    check1.ConnectRequest("1111111", 1, nullptr);
    check2.ConnectRequest("1111111", 1, nullptr);

    std::size_t at = 1;
    while (at + 2 <= size) {
      std::uint8_t flags = data[at];
      std::size_t n = data[at + 1];
      at += 2;
      if (n > size - at) n = size - at;
      std::vector<std::uint8_t> m(data + at, data + at + n);
      at += n;
      if (m.size() >= 2 && capi::Get16(m.data()) > m.size())
        capi::Put16(m.data(), (std::uint16_t)m.size());
      if (m.size() < 2) m.assign(2, 0);  // the driver gives at least a length field
      PatchDataAddress(m);
      CAPIAccess& a = (flags & 1) ? checkAccess : monitorAccess;
      driver.Queue(a.ApplicationId(), m);
      ISDNLinkBase::GetAndDisp();
      if (flags & 0x80) watch->ConnectResp(flags & 0x0F);
      if (flags & 0x20) watch->AnswerRingingCall(flags & 0x0F);
      if (flags & 0x10) watch->HangUpCall(1);
      if (flags & 0x08) watch->IgnoreRingingCalls();
      if (flags & 0x04) watch->CheckCalls();
      if (flags & 0x40) check1.DisconnectRequest(0);
      if ((flags & 0x0F) == 0x0F) watch->SettleCalls();
    }
    // Whatever is still queued.
    for (int i = 0; i < 4; ++i) ISDNLinkBase::GetAndDisp();
  }
  SetMonitorWindow(nullptr);
  Klingowatch::ForgetLastCaller();
  return 0;
}
