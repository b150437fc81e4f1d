/*
 * Carries out the DDE events of one topic. Incoming text is converted from the client's format,
 * judged by the functions of DdeServerRules, and the outcome changes the current call or the
 * directory or is posted to the main window; answers go the opposite way, converted last. The
 * current call is shared by reference, so a request or the hot link reads its state at that
 * moment. link_ is the one piece of connection state, held from OnAdviseStart until the stop, the
 * disconnect or the destructor.
 */
#include "integration/DDEAnrufService.h"

#include "config/MonitorConfig.h"
#include "monitor/CallerDirectory.h"
#include "util/UserMessage.h"

namespace {
constexpr int kCmdReject = 129;
constexpr LPARAM kAutomaticReject = 1111;  // the reject needs no confirmation
constexpr int kCmdDirectoryChanged = 7799;

// The zero becomes part of the string's size, so that it is sent with the data: "123" gives 4
// bytes.
std::string WithZero(std::string text) {
  text.push_back('\0');
  return text;
}
}  // namespace

// The conversion is byte for byte, so the result has the length of the input. An "ü" that is 0xFC
// in Windows-1252 becomes 0x81 in code page 850.
std::string DdeTextToFormat(const std::string& text, UINT format) {
  if (format != CF_OEMTEXT || text.empty()) return text;
  std::string out(text.size(), '\0');
  CharToOemBuffA(text.data(), &out[0], static_cast<DWORD>(text.size()));
  return out;
}

std::string DdeTextFromFormat(const std::string& text, UINT format) {
  if (format != CF_OEMTEXT || text.empty()) return text;
  std::string out(text.size(), '\0');
  OemToCharBuffA(text.data(), &out[0], static_cast<DWORD>(text.size()));
  return out;
}

// ---- DDEAnrufAdviseLink -----------------------------------------------------------------

DDEAnrufAdviseLink::DDEAnrufAdviseLink(DDEAnrufService& service, HCONV conv,
                                       const std::string& item, UINT format)
    : zAdviseLink(service, conv, item, format), service_(service) {}

// The value is built anew at each call, so the link keeps no copy that could grow old. *data is
// left alone when the format is refused.
bool DDEAnrufAdviseLink::AdviseData(UINT format, std::string* data) {
  if (!IsDdeTextFormat(format)) {
    service_.Debug("DDE-Advise: wrong dataformat");
    return false;
  }
  service_.Debug("DDE-Advise: send new number");
  *data = service_.ValueData(format);
  return true;
}

// ---- DDEAnrufService --------------------------------------------------------------------

DDEAnrufService::DDEAnrufService(zDdeServer& server, const char* topic, DdeCurrentCall& current,
                                 MonitorConfig& config, HWND mainWindow, bool debug)
    : zTopicServer(server, topic), current_(current), config_(config), mainWindow_(mainWindow),
      debug_(debug) {}

// The link refers to this service, so it goes while the service's members still exist.
DDEAnrufService::~DDEAnrufService() { link_.reset(); }

void DDEAnrufService::Debug(const std::string& text) const {
  if (debug_) ShowMessageBox(MessageOwner::None, text.c_str(), kDdeDebugCaption, kMbOk);
}

std::string DDEAnrufService::ValueData(UINT format) const {
  return WithZero(DdeTextToFormat(DdeServerValue(current_, config_.DdeWithName != 0), format));
}

void DDEAnrufService::OnConnectConfirm(HCONV) {
  Debug(DdeMessageText("DDE-connection to Server|Topic %s|%s confirmed!",
                       Server().Service().c_str(), Topic().c_str()));
}

void DDEAnrufService::OnDisconnect(HCONV conv) {
  // A client that ends without stopping its hot link would otherwise hold the only link for
  // the rest of the run.
  if (link_ != nullptr && link_->Conversation() == conv) link_.reset();
}

// While a link is held, any further one is refused, even from the same conversation.
bool DDEAnrufService::OnAdviseStart(HCONV conv, const std::string& item, UINT format) {
  if (link_ != nullptr || !IsDdeTextFormat(format)) {
    Debug("DDE-AdviseStart: wrong dataformat");
    return false;
  }
  link_ = std::make_unique<DDEAnrufAdviseLink>(*this, conv, item, format);
  Debug("DDE-AdviseLink created");
  return true;
}

// Letter case does not count in the item: a link started on "Number" also ends with "NUMBER". A
// stop from another conversation leaves the link in place.
void DDEAnrufService::OnAdviseStop(HCONV conv, const std::string& item, UINT) {
  Debug("DDE-AdviseStop");
  // Only the link's own client can stop it (DDEML asks only for links that exist).
  if (link_ != nullptr && link_->Conversation() == conv &&
      CompareStringA(LOCALE_SYSTEM_DEFAULT, NORM_IGNORECASE, item.c_str(), -1,
                     link_->Item().c_str(), -1) == CSTR_EQUAL) {
    link_.reset();
    Debug("DDE-AdviseLink delete");
  }
}

// No item is refused here, only a format: DdeRequestAnswer has a value for every item name.
bool DDEAnrufService::OnRequest(const std::string& item, UINT format, std::string* answer) {
  if (!IsDdeTextFormat(format)) {
    Debug("DDE-Request: wrong dataformat");
    return false;
  }
  Debug(DdeMessageText("DDE-Request: answer to topic %s: %s", Topic().c_str(), current_.Number));
  *answer = WithZero(DdeTextToFormat(
      DdeRequestAnswer(current_, item.c_str(), config_.DdeWithName != 0), format));
  return true;
}

bool DDEAnrufService::OnPoke(const std::string& item, UINT format, const std::string& data) {
  // Converted before the rules see it, so that a name is stored in the ANSI code page. Data in
  // another format pass unchanged, and EvaluatePoke refuses them by the format.
  const std::string text = IsDdeTextFormat(format) ? DdeTextFromFormat(data, format) : data;
  DdePokeOutcome poke = EvaluatePoke(item.c_str(), format, text.data(), text.size());
  switch (poke.kind) {
    case DdePokeKind::NewCaller:
      Debug(DdeMessageText("DDE-Poke: Nr: %s, name: %s", poke.caller.RufNr, poke.caller.Name));
      // The directory is changed before the command is posted, so the main window finds the new
      // name when it handles the message.
      RememberLineCaller(config_.Directory, poke.caller, RememberMode::Update);
      PostMessageA(mainWindow_, WM_COMMAND, kCmdDirectoryChanged, 0);
      return true;
    case DdePokeKind::Clear:
      Debug("DDE-Server Poke: Reset DDE-Rufnummer und Namen");
      ClearCurrentCall(current_);
      return true;
    case DdePokeKind::NotProcessed:
    case DdePokeKind::Refused:
      return false;
  }
  return false;
}

bool DDEAnrufService::OnExecute(const std::string& command) {
  if (!IsRejectCommand(command.data(), command.size())) {
    Debug("DDE-Execute - unknown command");
    return false;
  }
  // Posted, not sent: the client is answered without waiting for the main window. True means that
  // the command was recognised, not that a call was rejected.
  PostMessageA(mainWindow_, WM_COMMAND, kCmdReject, kAutomaticReject);
  return true;
}
