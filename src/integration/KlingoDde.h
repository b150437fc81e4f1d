// The DDE objects of the program, owned by ActionSettings: the server instance registered
// under DdeServiceName with its topic DdeTopicName (names read once, at program start), the
// client instance, and the client conversation, connected at the first call that needs it.
// Every call updates the server's value, notifies the hot link and pokes the client's data.
#pragma once

#include <windows.h>

#include <memory>
#include <string>

#include "actions/ActionPlatform.h"
#include "integration/DDEAnrufService.h"
#include "integration/DdeServerRules.h"
#include "zapp/zConversation.h"
#include "zapp/zDdeServer.h"

class MonitorConfig;

class KlingoDde : public ActionDde {
 public:
  // config (not owned) outlives the object; commands and the debug restore go to mainWindow.
  KlingoDde(MonitorConfig& config, HWND mainWindow, bool debug);
  ~KlingoDde() override;  // topic server, server instance, conversation, client instance

  void OnCall(const AnruferEintrag& call) override;

  const DdeCurrentCall& Current() const { return current_; }
  const char* LastPoke() const { return pokeBuffer_; }

 private:
  void PokeClient(const AnruferEintrag& call);

  MonitorConfig& config_;  // we don't own it
  HWND mainWindow_;        // we don't own it
  bool debug_;
  DdeCurrentCall current_{};
  std::unique_ptr<zDdeServer> server_;
  std::unique_ptr<DDEAnrufService> service_;
  std::unique_ptr<zDdeClient> client_;
  std::unique_ptr<zConversation> conversation_;
  char pokeBuffer_[kDdePokeBufferSize] = "";
};
