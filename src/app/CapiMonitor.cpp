#include "app/CapiMonitor.h"

#include <memory>

#include "capi/CAPIAccess.h"
#include "link/ISDNLinkBase.h"
#include "monitor/Klingowatch.h"

namespace {
// The process-wide access object and monitor link; at most one of each.
std::unique_ptr<CAPIAccess> g_access;
std::unique_ptr<Klingowatch> g_link;
// A command that had to wait for the end of a dispatch.
HWND g_deferredWindow = nullptr;
int g_deferredCommand = 0;
}  // namespace

namespace CapiMonitor {

int InstalledVersion() { return CAPIAccess::InstalledVersion(); }

bool HasAccess() { return g_access != nullptr; }

bool CreateAccess(TraceLog* trace) {
  if (g_access != nullptr) return true;
  g_access = std::make_unique<CAPIAccess>(1, 3, 2048, trace);
  if (!g_access->IsValid()) g_access.reset();
  return g_access != nullptr;
}

void DestroyAccess() {
  // The link sends through the access: it never outlives it.
  g_link.reset();
  g_access.reset();
}

bool AccessRegistered() { return g_access != nullptr && g_access->IsRegistered(); }
// This program binds only the CAPI 2.0 library.
bool IsCapi20() { return g_access != nullptr; }

std::string ManufacturerText() { return g_access != nullptr ? g_access->GetManufacturer() : ""; }
std::string VersionText() { return g_access != nullptr ? g_access->GetVersion() : ""; }
std::string SerialNumberText() { return g_access != nullptr ? g_access->GetSerialNo() : ""; }

bool HasLink() { return g_link != nullptr; }

void CreateLink(TraceLog* trace) {
  g_link.reset();
  if (g_access == nullptr) return;
  g_link = std::make_unique<Klingowatch>(g_access.get(), trace);
}

void DestroyLink() { g_link.reset(); }

bool CallUnanswered() { return g_link != nullptr && g_link->IsConnected() && !g_link->IsAnswered(); }
void ConnectResp(int reject) {
  if (g_link != nullptr) g_link->ConnectResp(reject);
}
void DisconnectRequest(int how) {
  if (g_link != nullptr) g_link->DisconnectRequest(how);
}

void GetAndDisp() {
  ISDNLinkBase::GetAndDisp();
  if (g_deferredWindow != nullptr && !ISDNLinkBase::Dispatching()) {
    HWND window = g_deferredWindow;
    g_deferredWindow = nullptr;
    PostMessageA(window, WM_COMMAND, static_cast<WPARAM>(g_deferredCommand), 0);
  }
}

bool Dispatching() { return ISDNLinkBase::Dispatching(); }

void PostAfterDispatch(HWND window, int command) {
  g_deferredWindow = window;
  g_deferredCommand = command;
}
void ReleaseAll() { CAPIAccess::ReleaseAll(); }
void CloseScreenSaver() { Klingowatch::CloseScreenSaver(); }

}  // namespace CapiMonitor
