// The program's DDE topic: other programs read the last caller from it (request, or the one
// hot link that is updated on every call), name callers by poke and reject the ringing call
// by executing "F12". The answers are those of DdeServerRules; this class speaks DDEML.
#pragma once

#include <windows.h>

#include <memory>
#include <string>

#include "integration/DdeServerRules.h"
#include "zapp/zDdeServer.h"

class MonitorConfig;
class DDEAnrufService;

// The single hot link: on every call it sends the server value.
class DDEAnrufAdviseLink : public zAdviseLink {
 public:
  DDEAnrufAdviseLink(DDEAnrufService& service, HCONV conv, const std::string& item, UINT format);
  bool AdviseData(UINT format, std::string* data) override;

 private:
  DDEAnrufService& service_;
};

class DDEAnrufService : public zTopicServer {
 public:
  // current (not owned) is the value served; config (not owned) gives DdeWithName and the
  // caller directory; commands go to mainWindow. debug shows every event in a message box.
  DDEAnrufService(zDdeServer& server, const char* topic, DdeCurrentCall& current,
                  MonitorConfig& config, HWND mainWindow, bool debug);
  ~DDEAnrufService() override;

  // The hot link, when one exists.
  DDEAnrufAdviseLink* Link() const { return link_.get(); }
  // The server value in this format (OEM text converted), with its terminating zero.
  std::string ValueData(UINT format) const;
  void Debug(const std::string& text) const;

 protected:
  void OnConnectConfirm(HCONV conv) override;
  void OnDisconnect(HCONV conv) override;
  bool OnAdviseStart(HCONV conv, const std::string& item, UINT format) override;
  void OnAdviseStop(HCONV conv, const std::string& item, UINT format) override;
  bool OnRequest(const std::string& item, UINT format, std::string* answer) override;
  bool OnPoke(const std::string& item, UINT format, const std::string& data) override;
  bool OnExecute(const std::string& command) override;

 private:
  DdeCurrentCall& current_;        // we don't own it
  MonitorConfig& config_;          // we don't own it
  HWND mainWindow_;                // we don't own it
  bool debug_;
  std::unique_ptr<DDEAnrufAdviseLink> link_;
};

// Text in the format a client asked for: OEM text is converted from the ANSI code page (and
// back for data a client sends), CF_TEXT stays as it is.
std::string DdeTextToFormat(const std::string& text, UINT format);
std::string DdeTextFromFormat(const std::string& text, UINT format);
