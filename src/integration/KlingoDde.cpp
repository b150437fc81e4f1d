#include "integration/KlingoDde.h"

#include <cstring>

#include "config/MonitorConfig.h"
#include "util/UserMessage.h"

namespace {
// How long a poke may wait for the client's server: the call's processing waits with it.
constexpr DWORD kPokeTimeoutMs = 2000;
}  // namespace

KlingoDde::KlingoDde(MonitorConfig& config, HWND mainWindow, bool debug)
    : config_(config), mainWindow_(mainWindow), debug_(debug),
      server_(std::make_unique<zDdeServer>()), client_(std::make_unique<zDdeClient>()) {
  // Without DDE (DDEML refuses) the program runs on; other programs just find no server.
  if (server_->Register(config_.DdeServiceName))
    service_ = std::make_unique<DDEAnrufService>(*server_, config_.DdeTopicName, current_,
                                                 config_, mainWindow_, debug_);
  client_->Start();
}

KlingoDde::~KlingoDde() {
  service_.reset();
  server_.reset();
  conversation_.reset();
  client_.reset();
}

void KlingoDde::OnCall(const AnruferEintrag& call) {
  SetCurrentCall(current_, call, config_.DdeAllCalledNumbers != 0);
  if (service_ != nullptr && service_->Link() != nullptr) service_->Link()->Advise();
  if (DdeClientConfigured(config_)) PokeClient(call);
}

void KlingoDde::PokeClient(const AnruferEintrag& call) {
  // One conversation per run. The client's settings take effect at once, so a server or
  // topic changed in the DDE dialog gets a conversation of its own (again only one try).
  const std::string server(config_.DdeClientServer,
                           strnlen(config_.DdeClientServer, sizeof config_.DdeClientServer));
  const std::string topic(config_.DdeClientTopic,
                          strnlen(config_.DdeClientTopic, sizeof config_.DdeClientTopic));
  if (conversation_ == nullptr || conversation_->Service() != server ||
      conversation_->Topic() != topic) {
    conversation_.reset();
    conversation_ = std::make_unique<zConversation>(*client_, server.c_str(), topic.c_str());
  }
  if (!conversation_->IsConnected()) {
    if (debug_) {
      if (mainWindow_ != nullptr) ShowWindow(mainWindow_, SW_RESTORE);
      ShowMessageBox(MessageOwner::None,
                     DdeMessageText("DDE-Client: Server: %s, topic: %s ist ungültig",
                                    server.c_str(), topic.c_str())
                         .c_str(),
                     kDdeDebugCaption, kMbOk);
    }
    return;
  }
  const std::string data = DdeClientData(config_.DdeClientFormat, call);
  std::memcpy(pokeBuffer_, data.c_str(), data.size() + 1);
  // An empty item means the topic's name; it is kept in memory, not as a change.
  if (config_.DdeClientItem[0] == '\0') CopyField(config_.DdeClientItem, config_.DdeClientTopic);
  // Without the terminating zero, as the receiving programs expect.
  conversation_->Poke(DdeClientItemName(config_), data, CF_TEXT, kPokeTimeoutMs);
}
