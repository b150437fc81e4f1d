/*
 * Serves DDE clients under one registered service name. DDEML's transactions arrive in
 * OnTransaction, which settles connects and disconnects itself and passes others to the topic
 * server whose string handle matches; Transaction there turns handles into strings and calls the
 * virtual handlers. Topic servers and hot links enter themselves in their owner's list when built
 * and leave it when destroyed, so a server must outlive its topics and a topic its links. Register
 * comes before the first topic server, whose string handle needs the instance id.
 */
#include "zapp/zDdeServer.h"

#include <algorithm>

// ---- zDdeServer -------------------------------------------------------------------------

zDdeServer::~zDdeServer() {
  // Unregistering and freeing the string handle both need the live instance, so Uninitialize comes
  // last.
  if (IsInitialized() && serviceHsz_)
    DdeNameService(Id(), serviceHsz_.Get(), nullptr, DNS_UNREGISTER);
  serviceHsz_.Reset();
  Uninitialize();
}

bool zDdeServer::Register(const char* service) {
  if (!Initialize(false)) return false;
  service_ = service != nullptr ? service : "";
  serviceHsz_ = zDdeString(Id(), service_.c_str());
  if (!serviceHsz_) return false;
  return DdeNameService(Id(), serviceHsz_.Get(), nullptr, DNS_REGISTER) != nullptr;
}

zTopicServer* zDdeServer::TopicFor(HSZ topic) const {
  // DdeCmpStringHandles gives 0 for equal handles. Should two servers carry the same topic, the
  // one built first gets the traffic.
  for (zTopicServer* t : topics_)
    if (DdeCmpStringHandles(t->topicHsz_.Get(), topic) == 0) return t;
  return nullptr;
}

HDDEDATA zDdeServer::OnTransaction(UINT type, UINT format, HCONV conv, HSZ hsz1, HSZ hsz2,
                                   HDDEDATA data, ULONG_PTR, ULONG_PTR) {
  if (type == XTYP_CONNECT) {
    // hsz1 is the topic, hsz2 the service the client named.
    if (DdeCmpStringHandles(hsz2, serviceHsz_.Get()) != 0) return nullptr;
    zTopicServer* topic = TopicFor(hsz1);
    const bool accept = topic != nullptr && topic->OnConnect();
    // DDEML reads this answer as a BOOL in a handle's place: 1 accepts the conversation, null
    // refuses it.
    return reinterpret_cast<HDDEDATA>(static_cast<ULONG_PTR>(accept));
  }
  if (type == XTYP_DISCONNECT) {
    // DDEML names no topic here: every topic hears of it and looks at the conversation.
    std::vector<zTopicServer*> topics = topics_;
    // The loop runs over a copy, so a handler that deletes its own topic server does not disturb
    // it.
    for (zTopicServer* t : topics) t->OnDisconnect(conv);
    return nullptr;
  }
  zTopicServer* topic = TopicFor(hsz1);
  if (topic == nullptr) return nullptr;
  return topic->Transaction(type, format, conv, hsz2, data);
}

// ---- zTopicServer -----------------------------------------------------------------------

zTopicServer::zTopicServer(zDdeServer& server, const char* topic)
    : server_(server), topic_(topic != nullptr ? topic : ""),
      topicHsz_(server.Id(), topic_.c_str()) {
  server_.topics_.push_back(this);
}

zTopicServer::~zTopicServer() {
  auto& t = server_.topics_;
  t.erase(std::remove(t.begin(), t.end(), this), t.end());
}

bool zTopicServer::PostAdvise(const std::string& item) const {
  zDdeString itemHsz(server_.Id(), item.c_str());
  if (!itemHsz || !topicHsz_) return false;
  // DDEML answers this with XTYP_ADVREQ transactions, which come back to Transaction and take
  // their value from links_.
  return DdePostAdvise(server_.Id(), topicHsz_.Get(), itemHsz.Get()) != FALSE;
}

HDDEDATA zTopicServer::Transaction(UINT type, UINT format, HCONV conv, HSZ itemHsz,
                                   HDDEDATA data) {
  const std::string item = zDdeString::Text(server_.Id(), itemHsz);
  auto answer = [](bool yes) { return reinterpret_cast<HDDEDATA>(static_cast<ULONG_PTR>(yes)); };
  switch (type) {
    case XTYP_CONNECT_CONFIRM:
      OnConnectConfirm(conv);
      return nullptr;
    case XTYP_ADVSTART:
      return answer(OnAdviseStart(conv, item, format));
    case XTYP_ADVSTOP:
      OnAdviseStop(conv, item, format);
      return nullptr;
    case XTYP_ADVREQ: {
      // The first link with this conversation and item answers, in the format asked for, not the
      // link's own. Comparing handles ignores case, so a link on "Price" also serves "PRICE".
      for (zAdviseLink* link : links_) {
        if (link->Conversation() != conv && conv != nullptr) continue;
        if (DdeCmpStringHandles(itemHsz, zDdeString(server_.Id(), link->Item().c_str()).Get()) != 0)
          continue;
        std::string value;
        if (!link->AdviseData(format, &value)) return nullptr;
        return server_.MakeData(value, itemHsz, format);
      }
      return nullptr;
    }
    case XTYP_REQUEST: {
      std::string value;
      if (!OnRequest(item, format, &value)) return nullptr;
      return server_.MakeData(value, itemHsz, format);
    }
    case XTYP_POKE:
      // The acknowledgement flags travel as the handle value itself; no data handle is made.
      return reinterpret_cast<HDDEDATA>(static_cast<ULONG_PTR>(
          OnPoke(item, format, zDdeData::Bytes(data)) ? DDE_FACK : DDE_FNOTPROCESSED));
    case XTYP_EXECUTE:
      return reinterpret_cast<HDDEDATA>(static_cast<ULONG_PTR>(
          OnExecute(zDdeData::Bytes(data)) ? DDE_FACK : DDE_FNOTPROCESSED));
    default:
      return nullptr;
  }
}

// ---- zAdviseLink ------------------------------------------------------------------------

zAdviseLink::zAdviseLink(zTopicServer& topic, HCONV conv, const std::string& item, UINT format)
    : topic_(topic), conv_(conv), item_(item), format_(format) {
  topic_.links_.push_back(this);
}

zAdviseLink::~zAdviseLink() {
  auto& l = topic_.links_;
  l.erase(std::remove(l.begin(), l.end(), this), l.end());
}
