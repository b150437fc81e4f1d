// The client side of DDE: a conversation with one service and topic of another program, and
// the synchronous transactions on it.
#pragma once

#include <string>

#include "zapp/zDde.h"

// A DDEML instance for conversations only (no service of its own).
class zDdeClient : public zDdeInstance {
 public:
  zDdeClient() = default;
  // Initialises the instance for a client only. False when DDEML refuses.
  bool Start() { return Initialize(true); }
};

// A conversation, connected at construction (or not, when no server answers) and
// disconnected with the object.
class zConversation {
 public:
  zConversation(zDdeClient& client, const char* service, const char* topic);
  ~zConversation();
  zConversation(const zConversation&) = delete;
  zConversation& operator=(const zConversation&) = delete;

  bool IsConnected() const { return conv_ != nullptr; }
  const std::string& Service() const { return service_; }
  const std::string& Topic() const { return topic_; }

  // Transactions; each waits at most timeoutMs for the server's answer. True when the server
  // acknowledged (or, for a request, answered; *answer then holds its bytes).
  bool Poke(const std::string& item, const std::string& data, UINT format, DWORD timeoutMs);
  bool Request(const std::string& item, UINT format, DWORD timeoutMs, std::string* answer);
  bool Execute(const std::string& command, DWORD timeoutMs);

 private:
  // One synchronous transaction: DDEML's result (a data handle for a request, else TRUE),
  // null when the server refused or did not answer in time.
  // status (may be null) gets the flags of the server's acknowledgement.
  HDDEDATA Transact(const void* data, DWORD size, const std::string& item, UINT format,
                    UINT type, DWORD timeoutMs, DWORD* status = nullptr);

  zDdeClient& client_;
  std::string service_;
  std::string topic_;
  HCONV conv_ = nullptr;  // owned
};
