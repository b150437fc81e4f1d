// TEMPORARY: the monitor link is not in the tree yet. Until it lands the access and the
// link calls do nothing, so the window runs as without a driver.
#include "app/CapiMonitor.h"

namespace CapiMonitor {

int InstalledVersion() { return 0; }
bool HasAccess() { return false; }
bool CreateAccess(TraceLog*) { return false; }
void DestroyAccess() {}
bool AccessRegistered() { return false; }
bool IsCapi20() { return false; }
std::string ManufacturerText() { return std::string(); }
std::string VersionText() { return std::string(); }
std::string SerialNumberText() { return std::string(); }
bool HasLink() { return false; }
void CreateLink(TraceLog*) {}
void DestroyLink() {}
bool CallUnanswered() { return false; }
void ConnectResp(int) {}
void DisconnectRequest(int) {}
void GetAndDisp() {}
void ReleaseAll() {}

}  // namespace CapiMonitor
