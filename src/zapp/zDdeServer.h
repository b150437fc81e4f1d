// The server side of DDE: a server instance registered under its service name, the topics it
// offers (zTopicServer, one object per topic, derived for what it answers) and the hot links
// of a topic (zAdviseLink, derived for the value it sends).
#pragma once

#include <string>
#include <vector>

#include "zapp/zDde.h"

class zTopicServer;
class zAdviseLink;

// A DDEML server instance with its service name. Conversations on a topic it has a
// zTopicServer for are accepted; their transactions go to that topic server.
class zDdeServer : public zDdeInstance {
 public:
  zDdeServer() = default;
  ~zDdeServer() override;  // unregisters the service; the topic servers must be gone first

  // Initialises the instance and registers the service name. False when DDEML refuses.
  bool Register(const char* service);
  const std::string& Service() const { return service_; }

 protected:
  HDDEDATA OnTransaction(UINT type, UINT format, HCONV conv, HSZ hsz1, HSZ hsz2,
                         HDDEDATA data, ULONG_PTR data1, ULONG_PTR data2) override;

 private:
  friend class zTopicServer;
  zTopicServer* TopicFor(HSZ topic) const;

  std::string service_;
  zDdeString serviceHsz_;
  std::vector<zTopicServer*> topics_;  // we don't own them
};

// One topic of a server. The defaults refuse everything but the connection, as a topic that
// knows no item would.
class zTopicServer {
 public:
  zTopicServer(zDdeServer& server, const char* topic);
  virtual ~zTopicServer();  // the hot links of the topic must be gone first
  zTopicServer(const zTopicServer&) = delete;
  zTopicServer& operator=(const zTopicServer&) = delete;

  const std::string& Topic() const { return topic_; }
  zDdeServer& Server() const { return server_; }
  // Asks DDEML to send the item's new value on every hot link to it (each link's AdviseData
  // gives the value).
  bool PostAdvise(const std::string& item) const;

 protected:
  friend class zDdeServer;
  // A client asks to connect to the topic: true accepts.
  virtual bool OnConnect() { return true; }
  // The conversation exists.
  virtual void OnConnectConfirm(HCONV conv) {}
  // The conversation ended (the client disconnected or went away).
  virtual void OnDisconnect(HCONV conv) {}
  // A hot link is asked for: true accepts it.
  virtual bool OnAdviseStart(HCONV conv, const std::string& item, UINT format) { return false; }
  virtual void OnAdviseStop(HCONV conv, const std::string& item, UINT format) {}
  // A request: true answers with *answer (in the asked format).
  virtual bool OnRequest(const std::string& item, UINT format, std::string* answer) {
    return false;
  }
  // A poke: true acknowledges it.
  virtual bool OnPoke(const std::string& item, UINT format, const std::string& data) {
    return false;
  }
  // An execute with its command text: true acknowledges it.
  virtual bool OnExecute(const std::string& command) { return false; }

 private:
  friend class zAdviseLink;
  HDDEDATA Transaction(UINT type, UINT format, HCONV conv, HSZ item, HDDEDATA data);

  zDdeServer& server_;
  std::string topic_;
  zDdeString topicHsz_;
  std::vector<zAdviseLink*> links_;  // we don't own them
};

// One hot link of a topic: the item and format a client asked for. DDEML asks the link for
// the value whenever the topic posts an advise for its item.
class zAdviseLink {
 public:
  zAdviseLink(zTopicServer& topic, HCONV conv, const std::string& item, UINT format);
  virtual ~zAdviseLink();
  zAdviseLink(const zAdviseLink&) = delete;
  zAdviseLink& operator=(const zAdviseLink&) = delete;

  HCONV Conversation() const { return conv_; }
  const std::string& Item() const { return item_; }
  UINT Format() const { return format_; }
  // Sends the new value to the client (through the topic's PostAdvise).
  bool Advise() const { return topic_.PostAdvise(item_); }

  // The value to send in this format: true with *data, false sends nothing.
  virtual bool AdviseData(UINT format, std::string* data) = 0;

 private:
  zTopicServer& topic_;
  HCONV conv_;  // DDEML's
  std::string item_;
  UINT format_;
};
