// A small DDEML client of its own: one client-only instance, conversations on it, and
// asynchronous executes whose completion is handed to a handler. Used to ask D-Info; the
// program's DDE server and its poke client are separate instances.
#pragma once

#include <windows.h>
#include <ddeml.h>

#include <functional>
#include <string>

class DdeConversation;

class DdeClient {
 public:
  // Completion of an asynchronous transaction: the conversation, the transaction id and
  // whether the server acknowledged it positively.
  using Completion = std::function<void(HCONV conv, DWORD transaction, bool acknowledged)>;

  DdeClient();
  ~DdeClient();
  DdeClient(const DdeClient&) = delete;
  DdeClient& operator=(const DdeClient&) = delete;

  bool IsValid() const { return instance_ != 0; }
  DWORD Instance() const { return instance_; }
  void SetCompletion(Completion completion) { completion_ = std::move(completion); }

 private:
  static HDDEDATA CALLBACK Callback(UINT type, UINT format, HCONV conv, HSZ hsz1, HSZ hsz2,
                                    HDDEDATA data, ULONG_PTR data1, ULONG_PTR data2);

  DWORD instance_ = 0;
  Completion completion_;
};

// One conversation with a server; disconnected when it goes.
class DdeConversation {
 public:
  DdeConversation(const DdeClient& client, const char* service, const char* topic);
  ~DdeConversation();
  DdeConversation(const DdeConversation&) = delete;
  DdeConversation& operator=(const DdeConversation&) = delete;

  HCONV Handle() const { return conv_; }
  // The server is still there (it may have ended the conversation meanwhile).
  bool IsConnected() const;
  // Starts an asynchronous execute of the text; gives its transaction id, 0 when it could
  // not be started. The answer comes to the client's completion handler.
  DWORD ExecuteAsync(const std::string& command);
  // Gives up a transaction that never completed.
  void Abandon(DWORD transaction);

 private:
  DWORD instance_;  // the client's; we don't own it
  HCONV conv_ = nullptr;
};
