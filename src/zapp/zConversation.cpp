/*
 * Connects to a DDE server at construction and sends pokes, requests and commands through
 * Transact, which returns null when there is no connection. The three callers differ in the data
 * and type they pass and in how they read the result. The client is held by reference and supplies
 * the instance id, so it must stay alive and initialised while transactions are made.
 */
#include "zapp/zConversation.h"

zConversation::zConversation(zDdeClient& client, const char* service, const char* topic)
    : client_(client), service_(service != nullptr ? service : ""),
      topic_(topic != nullptr ? topic : "") {
  if (!client_.IsInitialized()) return;
  // The string handles are needed only for the connect call and are freed when the constructor
  // ends.
  zDdeString s(client_.Id(), service_.c_str());
  zDdeString t(client_.Id(), topic_.c_str());
  if (s && t) conv_ = DdeConnect(client_.Id(), s.Get(), t.Get(), nullptr);
}

zConversation::~zConversation() {
  if (conv_ != nullptr) DdeDisconnect(conv_);
  conv_ = nullptr;
}

HDDEDATA zConversation::Transact(const void* data, DWORD size, const std::string& item,
                                 UINT format, UINT type, DWORD timeoutMs, DWORD* status) {
  if (status != nullptr) *status = 0;
  if (conv_ == nullptr) return nullptr;
  // An empty item stays a null handle, which is what Execute passes, since a command has no item.
  zDdeString itemHsz;
  if (!item.empty()) itemHsz = zDdeString(client_.Id(), item.c_str());
  DWORD result = 0;
  HDDEDATA h = DdeClientTransaction(static_cast<LPBYTE>(const_cast<void*>(data)), size, conv_,
                                    itemHsz.Get(), format, type, timeoutMs, &result);
  if (status != nullptr) *status = result;
  return h;
}

bool zConversation::Poke(const std::string& item, const std::string& data, UINT format,
                         DWORD timeoutMs) {
  // Wine gives TRUE for a refused poke too: the server's answer is in the status word.
  DWORD status = 0;
  return Transact(data.data(), static_cast<DWORD>(data.size()), item, format, XTYP_POKE,
                  timeoutMs, &status) != nullptr &&
         (status & DDE_FACK) != 0;
}

bool zConversation::Request(const std::string& item, UINT format, DWORD timeoutMs,
                            std::string* answer) {
  // A request's result is a data handle of its own, freed here.
  zDdeData h(Transact(nullptr, 0, item, format, XTYP_REQUEST, timeoutMs));
  // On failure *answer keeps its former content.
  if (!h) return false;
  if (answer != nullptr) *answer = zDdeData::Bytes(h.Get());
  return true;
}

// The result is only a success flag, not a data handle as in Request, so there is nothing to free.
bool zConversation::Execute(const std::string& command, DWORD timeoutMs) {
  // The command goes with its terminating zero, as servers expect.
  return Transact(command.c_str(), static_cast<DWORD>(command.size() + 1), "", 0, XTYP_EXECUTE,
                  timeoutMs) != nullptr;
}
