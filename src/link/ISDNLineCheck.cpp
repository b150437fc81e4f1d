#include "link/ISDNLineCheck.h"

#include "capi/CAPIAccess.h"
#include "capi/TraceLog.h"
#include "util/Clock.h"
#include "util/LangText.h"

namespace {

constexpr std::uint16_t kInfoOutOfPlci = 0x2003;
constexpr std::uint16_t kInfoControllerError = 0x3201;
constexpr std::uint16_t kReasonNoChannel = 0x34A2;
constexpr std::uint8_t kCauseNoChannel = 0x8A;
constexpr std::uint8_t kCauseCongestion = 0xD9;

constexpr std::uint32_t kWindowMs = 4000;    // how long the test calls are watched
constexpr std::uint32_t kProgressMs = 130;   // least time between two progress steps
constexpr std::uint32_t kClearingMs = 1000;  // the clearing wait of EndLineCheck

LineCheckHost* g_host = nullptr;             // not owned
ISDNLineCheck* g_links[2] = {nullptr, nullptr};
TraceLog* g_traces[2] = {nullptr, nullptr};  // the channels' trace files in debug mode

bool Decided(const ISDNLineCheck* link) { return link->CheckState() != ISDNLineCheck::kUndecided; }

}  // namespace

// ---- one test call ---------------------------------------------------------------------------

ISDNLineCheck::ISDNLineCheck(CAPIAccess* access) : ISDNLink(access, 0, 0) {}

void ISDNLineCheck::Dial() {
  if (!IsValid()) {
    // Nothing can be sent: counting the silence as a free channel would be a false result.
    checkState_ = kCannotCheck;
    return;
  }
  ConnectRequest(kTestNumber, 1, nullptr);
  testPlci_ = plci_;
  testCip_ = cipValue_;
}

void ISDNLineCheck::ConnectFehler(std::uint16_t info) {
  checkState_ = (info == kInfoControllerError || info == kInfoOutOfPlci) ? kCannotCheck : kBusy;
  // The request is answered: without this the link would still wait for a CONNECT_CONF and
  // take the other test call's confirmation (it comes first in the chain).
  awaitedCommand_ = capi::kNoCommand;
}

void ISDNLineCheck::VerbindungWurdeBeendet(std::uint16_t reason) {
  if (ignoring_) return;
  if (reason == kReasonNoChannel) checkState_ = kBusy;
}

void ISDNLineCheck::InfoGrund(std::uint8_t cause) {
  if (trace_) trace_->Write("\n***  info: cause: %s\n", TraceLog::CauseText(cause).c_str());
  if (ignoring_) return;
  if (cause == kCauseNoChannel || cause == kCauseCongestion) checkState_ = kBusy;
}

int ISDNLineCheck::AnkommenderRuf(std::uint8_t, std::uint8_t, char*, char* callingNumber,
                                  const char*) {
  // The test call's values were overwritten by the offered call; they come back once its
  // DISCONNECT_IND is answered (NachVerarbeitung).
  ignoring_ = true;
  testAwaited_ = awaitedCommand_;
  if (trace_) trace_->Write("\n***  LineCheck: Anruf von %s ignoriert\n", callingNumber);
  return 1;
}

void ISDNLineCheck::NachVerarbeitung() {
  if (ignoring_) {
    if (connected_) return;
    plci_ = testPlci_;
    cipValue_ = testCip_;
    awaitedCommand_ = testAwaited_;
    ignoring_ = false;
    return;
  }
  testPlci_ = plci_;
  testCip_ = cipValue_;
}

// ---- the check -------------------------------------------------------------------------------

void SetLineCheckHost(LineCheckHost* host) { g_host = host; }

ISDNLineCheck* LineCheckLink(int index) { return index == 0 || index == 1 ? g_links[index] : nullptr; }

unsigned LineCheckResultText(std::int32_t state) {
  if (state == ISDNLineCheck::kBusy) return 2501;
  if (state == ISDNLineCheck::kCannotCheck) return 2503;
  return 2502;
}

std::string LineCheckProgress(int count) { return std::string(count > 0 ? count : 0, '\x8C'); }

int StartLineCheck(CAPIAccess* access) {
  if (g_links[0] || g_links[1] || !g_host || !access || !access->IsValid()) return 0;
  LineCheckHost& host = *g_host;

  // Both test calls go out at once, each on a channel of its own.
  for (int ch = 0; ch < 2; ++ch) {
    ISDNLineCheck* link = new ISDNLineCheck(access);
    g_links[ch] = link;
    std::string path = TracingOn() ? host.TraceFile(ch) : std::string();
    if (!path.empty()) {
      delete g_traces[ch];
      g_traces[ch] = new TraceLog(path.c_str());
      link->AttachTrace(g_traces[ch]);
      g_traces[ch]->Write("$$$$$$$$  StartLineCheck()  $$$$$$$$");
      g_traces[ch]->Write("ISDN-Karte von: %s", access->GetManufacturer());
    }
    link->Dial();
  }

  host.RedrawMainWindow();
  host.OpenDialog();
  host.ProcessWaiting();
  host.EnableMainWindow(false);

  std::uint32_t start = TickCount();
  std::uint32_t lastStep = start;
  int counter = 0;
  while ((!Decided(g_links[0]) || !Decided(g_links[1])) && TickCount() - start < kWindowMs &&
         !host.Cancelled()) {
    std::uint32_t now = TickCount();
    if (now - lastStep > kProgressMs) {
      ++counter;
      for (int ch = 0; ch < 2; ++ch)
        if (!Decided(g_links[ch])) host.ShowProgress(ch + 1, counter);
      lastStep = now;
    }
    host.PumpAndSleep();
    ISDNLinkBase::GetAndDisp();
  }

  if (!host.Cancelled()) {
    host.ShowResults(LangText(LineCheckResultText(g_links[0]->CheckState())),
                     LangText(LineCheckResultText(g_links[1]->CheckState())), LangText(2500));
    g_links[0]->DisconnectRequest(0);
    g_links[1]->DisconnectRequest(0);
    host.RunDialog();
  }
  host.EnableMainWindow(true);
  host.CloseDialog();
  return 1;
}

int EndLineCheck(int force) {
  for (ISDNLineCheck* link : g_links)
    if (link && (force || Decided(link))) link->DisconnectRequest(0);

  if (g_links[0] || g_links[1]) {
    // The clearing is fetched and answered before the links go.
    if (g_host) {
      g_host->EnableMainWindow(false);
      g_host->ProcessWaiting();
      g_host->WaitCursor(true);
    }
    std::uint32_t start = TickCount();
    do {
      ISDNLinkBase::GetAndDisp();
      if (g_host) g_host->Pause();
    } while (TickCount() - start < kClearingMs);
    if (g_host) {
      g_host->EnableMainWindow(true);
      g_host->WaitCursor(false);
    }
  }

  for (int ch = 0; ch < 2; ++ch) {
    if (!g_links[ch] || !(force || Decided(g_links[ch]))) continue;
    delete g_links[ch];
    g_links[ch] = nullptr;
    delete g_traces[ch];
    g_traces[ch] = nullptr;
  }
  return g_links[0] == nullptr && g_links[1] == nullptr;
}
