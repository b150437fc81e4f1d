#include "dinfo/DInfoLink.h"

#include <algorithm>
#include <cstdio>

#include "app/AppGlobals.h"
#include "app/SmallFile.h"
#include "dinfo/DInfoCd.h"
#include "dinfo/DInfoRules.h"
#include "util/LangText.h"

namespace {
// D-Info may need a while after its start until its window and its DDE service are there
// (it reads its CD): it is waited for this long, with the program's messages going on.
constexpr DWORD kStartWaitMs = 10000;

// Starts the program file itself (no search along the path, no other program a blank in the
// path could name) with its DDE option, its window shown, in its own directory.
bool StartProgram(const char* path) {
  std::string commandLine = std::string("\"") + path + "\" /DDE";
  std::string dir = DInfoDirectory(path);
  STARTUPINFOA si{};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESHOWWINDOW;
  si.wShowWindow = SW_SHOW;
  PROCESS_INFORMATION pi{};
  if (!CreateProcessA(path, &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr,
                      dir.empty() ? nullptr : dir.c_str(), &si, &pi))
    return false;
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  return true;
}
}  // namespace

DInfoLink::DInfoLink(HWND notifyWindow, long* modalDepth) : notify_(notifyWindow), modalDepth_(modalDepth) {}

DInfoLink::~DInfoLink() {
  closing_ = true;
  for (auto& q : queries_) {
    if (!q->done) {
      q->conversation->Abandon(q->transaction);
      Release();
    }
  }
  queries_.clear();
  for (size_t i = 0; i < posted_.size(); ++i) Release();
  posted_.clear();
  conversation_.reset();
  client_.reset();
}

bool DInfoLink::Connected() const { return conversation_ != nullptr && conversation_->IsConnected(); }

namespace {
// Marks a start or connect as running for its lifetime.
class BusyScope {
 public:
  explicit BusyScope(bool& flag) : flag_(flag) { flag_ = true; }
  ~BusyScope() { flag_ = false; }
  BusyScope(const BusyScope&) = delete;
  BusyScope& operator=(const BusyScope&) = delete;

 private:
  bool& flag_;
};
}  // namespace

bool DInfoLink::DInfoVerbinden() {
  // A timer tick or a command inside the waits must not pull the objects away.
  if (connecting_) return Connected();
  BusyScope busy(connecting_);
  return ConnectNow();
}

bool DInfoLink::ConnectNow() {
  if (Connected()) return true;
  conversation_.reset();
  client_ = std::make_unique<DdeClient>();
  PumpMessages();
  conversation_ = std::make_unique<DdeConversation>(*client_, dinfo_text::kService, dinfo_text::kTopic);
  PumpMessages();
  if (!conversation_->IsConnected()) {
    conversation_.reset();
    return false;
  }
  return true;
}

void DInfoLink::ShowMainWindow() const {
  if (notify_ != nullptr) ShowWindow(notify_, SW_SHOWNORMAL);
}

DInfoLink::Launch DInfoLink::LaunchProgram(HWND owner, const char* path, bool withMessages, bool cdMessage) {
  if (path == nullptr) path = "";
  auto cdMissing = [&]() {
    if (withMessages && cdMessage) {
      ShowMainWindow();
      ShowDInfoCdMissing(owner);
    }
    return Launch::Failed;
  };
  if (DInfoLaeuft()) return DInfoCdVorhanden(path) ? Launch::Running : cdMissing();
  // Started before and still coming up: not a second time.
  if (starting_) return Launch::Started;
  if (path[0] == '\0' || !SmallFile::Exists(path)) {
    if (withMessages) {
      ShowMainWindow();
      MessageBoxA(owner, dinfo_text::kInvalidPath, LangText(103).c_str(), MB_OK | MB_ICONEXCLAMATION);
    }
    return Launch::Failed;
  }
  if (!DInfoCdVorhanden(path)) return cdMissing();
  if (!StartProgram(path)) {
    if (withMessages) {
      ShowMainWindow();
      char text[600];
      std::snprintf(text, sizeof text, dinfo_text::kCannotRun, path);
      MessageBoxA(owner, text, LangText(101).c_str(), MB_OK | MB_ICONEXCLAMATION);
    }
    return Launch::Failed;
  }
  starting_ = true;
  startedAt_ = GetTickCount();
  return Launch::Started;
}

bool DInfoLink::DInfoStart(HWND owner, const char* path, bool withMessages, bool cdMessage) {
  if (connecting_) return Connected();
  BusyScope busy(connecting_);
  Launch launch = LaunchProgram(owner, path, withMessages, cdMessage);
  if (launch == Launch::Failed) return false;
  if (launch == Launch::Running) {
    bool connected = ConnectNow();
    if (connected && starting_) StartEnded(true);
    return connected;
  }
  PumpMessages();
  // Until its window is there, then until its service answers (it registers it after the
  // window), within the one bounded wait from its start.
  while (!DInfoLaeuft() && GetTickCount() - startedAt_ < kStartWaitMs) PumpMessages();
  bool connected = ConnectNow();
  while (!connected && DInfoLaeuft() && GetTickCount() - startedAt_ < kStartWaitMs) connected = ConnectNow();
  if (connected || GetTickCount() - startedAt_ >= kStartWaitMs) StartEnded(connected);
  return connected;
}

bool DInfoLink::BeginStart(HWND owner, const char* path, bool withMessages, bool cdMessage) {
  if (connecting_) return Connected() || starting_;
  BusyScope busy(connecting_);
  Launch launch = LaunchProgram(owner, path, withMessages, cdMessage);
  if (launch == Launch::Failed) return false;
  if (launch == Launch::Running && !starting_) return ConnectNow();
  return true;  // the timer's Tick connects once D-Info is there
}

void DInfoLink::StartStep() {
  if (!starting_ || connecting_) return;
  bool connected;
  {
    BusyScope busy(connecting_);
    connected = DInfoLaeuft() && ConnectNow();
  }
  if (connected || GetTickCount() - startedAt_ >= kStartWaitMs) StartEnded(connected);
}

void DInfoLink::StartEnded(bool connected) {
  starting_ = false;
  std::vector<Waiting> waiting;
  waiting.swap(waiting_);
  // D-Info did not come up: what waited for it is not sent, and the window tells the user.
  for (const Waiting& w : waiting)
    if (!connected || !Send(w.record, w.number)) unsent_.push_back(w.number);
}

std::vector<std::string> DInfoLink::TakeUnsent() {
  std::vector<std::string> numbers;
  numbers.swap(unsent_);
  return numbers;
}

bool DInfoLink::Query(const AnruferEintrag& record, const char* number) {
  const std::string asked = number != nullptr ? number : record.RufNr;
  if (!DInfoQueryNumber(asked.c_str())) return false;
  if (starting_ && !Connected()) {
    waiting_.push_back(Waiting{record, asked});
    return true;
  }
  return Send(record, asked);
}

bool DInfoLink::Send(const AnruferEintrag& record, const std::string& number) {
  if (conversation_ == nullptr || !DInfoQueryNumber(number.c_str())) return false;
  DropStale();
  auto q = std::make_unique<Execute>();
  q->client = std::make_unique<DdeClient>();
  q->client->SetCompletion(
      [this](HCONV conv, DWORD transaction, bool acknowledged) { Completed(conv, transaction, acknowledged); });
  q->conversation = std::make_unique<DdeConversation>(*q->client, dinfo_text::kService, dinfo_text::kTopic);
  q->transaction = q->conversation->ExecuteAsync("R;" + number);
  if (q->transaction == 0) return false;
  q->record = std::make_unique<AnruferEintrag>(record);
  q->asked = number;
  q->started = GetTickCount();
  queries_.push_back(std::move(q));
  Hold();
  return true;
}

void DInfoLink::Completed(HCONV conv, DWORD transaction, bool acknowledged) {
  for (auto& q : queries_) {
    if (q->done || q->conversation->Handle() != conv || q->transaction != transaction) continue;
    q->done = true;
    // The record goes with the command; when the window cannot take it any more it ends here.
    auto posted = std::make_unique<Posted>();
    posted->record = std::move(q->record);
    posted->reply.asked = q->asked;
    posted->reply.acknowledged = acknowledged;
    if (!closing_ && posted->record != nullptr && IsWindow(notify_) &&
        PostMessageA(notify_, WM_COMMAND, kAnswerCommand, reinterpret_cast<LPARAM>(posted->record.get()))) {
      posted_.push_back(std::move(posted));  // still held until it has been shown
    } else {
      Release();
    }
    return;
  }
}

std::unique_ptr<AnruferEintrag> DInfoLink::TakeAnswer(LPARAM lParam, Reply* reply) {
  for (auto it = posted_.begin(); it != posted_.end(); ++it) {
    if (reinterpret_cast<LPARAM>((*it)->record.get()) != lParam) continue;
    std::unique_ptr<Posted> posted = std::move(*it);
    posted_.erase(it);
    if (closing_) {  // dropped: the window is going
      Release();
      return nullptr;
    }
    if (reply != nullptr) *reply = posted->reply;
    return std::move(posted->record);
  }
  return nullptr;
}

void DInfoLink::AnswerDone() { Release(); }

size_t DInfoLink::Pending() const {
  size_t n = posted_.size();
  for (const auto& q : queries_) n += q->done ? 0 : 1;
  return n;
}

void DInfoLink::Tick() {
  DropStale();
  StartStep();
}

void DInfoLink::DropStale() {
  DWORD now = GetTickCount();
  for (auto it = queries_.begin(); it != queries_.end();) {
    Execute& q = **it;
    // D-Info gone or silent: the answer will not come.
    if (!q.done && (now - q.started >= kQueryTimeoutMs || !q.conversation->IsConnected())) {
      q.conversation->Abandon(q.transaction);
      q.done = true;
      Release();
    }
    it = q.done ? queries_.erase(it) : it + 1;
  }
}
