#include "dinfo/DdeClient.h"

#include <algorithm>
#include <vector>

namespace {
// DDEML calls back without telling which instance: the handlers of the live clients are kept
// here, and each is told of every completion (it ignores conversations that are not its own).
std::vector<DdeClient::Completion*>& Handlers() {
  static std::vector<DdeClient::Completion*> handlers;
  return handlers;
}

// A string handle of the instance, freed when it goes.
class ScopedHsz {
 public:
  ScopedHsz(DWORD instance, const char* text)
      : instance_(instance), hsz_(DdeCreateStringHandleA(instance, text, CP_WINANSI)) {}
  ~ScopedHsz() {
    if (hsz_ != nullptr) DdeFreeStringHandle(instance_, hsz_);
  }
  ScopedHsz(const ScopedHsz&) = delete;
  ScopedHsz& operator=(const ScopedHsz&) = delete;
  HSZ Get() const { return hsz_; }

 private:
  DWORD instance_;
  HSZ hsz_;
};
}  // namespace

DdeClient::DdeClient() {
  if (DdeInitializeA(&instance_, &DdeClient::Callback, APPCMD_CLIENTONLY | CBF_SKIP_ALLNOTIFICATIONS, 0) !=
      DMLERR_NO_ERROR)
    instance_ = 0;
  Handlers().push_back(&completion_);
}

DdeClient::~DdeClient() {
  auto& handlers = Handlers();
  handlers.erase(std::remove(handlers.begin(), handlers.end(), &completion_), handlers.end());
  if (instance_ != 0) DdeUninitialize(instance_);
}

HDDEDATA CALLBACK DdeClient::Callback(UINT type, UINT, HCONV conv, HSZ, HSZ, HDDEDATA data,
                                      ULONG_PTR data1, ULONG_PTR) {
  if (type == XTYP_XACT_COMPLETE) {
    // For an execute, data is TRUE when the server acknowledged it positively. A handler may
    // end a client: work on a copy of the list.
    std::vector<DdeClient::Completion*> handlers = Handlers();
    for (DdeClient::Completion* h : handlers) {
      auto& live = Handlers();
      if (std::find(live.begin(), live.end(), h) == live.end() || !*h) continue;
      (*h)(conv, static_cast<DWORD>(data1), data != nullptr);
    }
    return reinterpret_cast<HDDEDATA>(static_cast<ULONG_PTR>(DDE_FACK));
  }
  return nullptr;
}

DdeConversation::DdeConversation(const DdeClient& client, const char* service, const char* topic)
    : instance_(client.Instance()) {
  if (instance_ == 0) return;
  ScopedHsz s(instance_, service);
  ScopedHsz t(instance_, topic);
  if (s.Get() == nullptr || t.Get() == nullptr) return;
  conv_ = DdeConnect(instance_, s.Get(), t.Get(), nullptr);
}

DdeConversation::~DdeConversation() {
  if (conv_ != nullptr) DdeDisconnect(conv_);
}

bool DdeConversation::IsConnected() const {
  if (conv_ == nullptr) return false;
  CONVINFO info{};
  info.cb = sizeof info;
  if (DdeQueryConvInfo(conv_, QID_SYNC, &info) == 0) return false;
  return (info.wStatus & ST_CONNECTED) != 0;
}

DWORD DdeConversation::ExecuteAsync(const std::string& command) {
  if (conv_ == nullptr) return 0;
  DWORD transaction = 0;
  HDDEDATA ok = DdeClientTransaction(
      reinterpret_cast<LPBYTE>(const_cast<char*>(command.c_str())), static_cast<DWORD>(command.size() + 1),
      conv_, nullptr, CF_TEXT, XTYP_EXECUTE, TIMEOUT_ASYNC, &transaction);
  return ok != nullptr ? transaction : 0;
}

void DdeConversation::Abandon(DWORD transaction) {
  if (conv_ != nullptr && transaction != 0) DdeAbandonTransaction(instance_, conv_, transaction);
}
