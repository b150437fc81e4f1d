// The main window's link to D-Info: the DDE client and the conversation (each absent until
// the first successful connect), the start of the D-Info program, and the queries in flight.
//
// A query is one asynchronous execute "R;<number>" (a DInfoExecute). It owns a copy of its
// call record until it completes; then the record travels with the posted command 5374 and
// is handed out once, by TakeAnswer. Records that are never taken (the window closed first,
// or the answer never came) are freed here. While a query is in flight or its answer waits
// to be shown, the window's modal depth is held, so that the program is not ended under it.
//
// D-Info's start at the monitor's start is not waited for (BeginStart): the timer's Tick
// connects once its window is there, and queries asked meanwhile wait in the link until then.
//
// Each execute runs on a DDE client and conversation of its own: DDEML under Wine completes
// only the first asynchronous execute of a conversation, and it refuses a second
// conversation of one client with the same server while the first one lasts.
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "dinfo/DdeClient.h"
#include "monitor/AnruferEintrag.h"

class DInfoLink {
 public:
  // Command the completion of a query posts to the window.
  static constexpr int kAnswerCommand = 5374;
  // A query whose answer has not come after this long is given up.
  static constexpr DWORD kQueryTimeoutMs = 60000;

  // notifyWindow is the main window (it gets 5374); modalDepth its modal-depth counter.
  DInfoLink(HWND notifyWindow, long* modalDepth);
  ~DInfoLink();
  DInfoLink(const DInfoLink&) = delete;
  DInfoLink& operator=(const DInfoLink&) = delete;

  // A conversation exists and is connected.
  bool Connected() const;
  bool HasConversation() const { return conversation_ != nullptr; }

  // Connects to D-Info when not connected (client and conversation re-created).
  bool DInfoVerbinden();
  // D-Info runs with its CD and the conversation is connected; starts D-Info when needed.
  // With messages, a failure is told in a message box over owner (the missing CD only when
  // cdMessage is set).
  bool DInfoStart(HWND owner, const char* path, bool withMessages, bool cdMessage);

  // Starts D-Info like DInfoStart but does not wait for it: true when it runs and is
  // connected, or has been started and is coming up (Starting; Tick connects).
  bool BeginStart(HWND owner, const char* path, bool withMessages, bool cdMessage);
  // D-Info was started and its window or service is not there yet.
  bool Starting() const { return starting_; }

  // Sends "R;" + number (the record's own number when none is given); the record comes back
  // with 5374. False when the number is not one D-Info can be asked for or the execute could
  // not be started. While Starting, the query waits and is sent once D-Info is there.
  bool Query(const AnruferEintrag& record, const char* number = nullptr);

  // What came with an answer besides its record.
  struct Reply {
    std::string asked;          // the number D-Info was asked for
    bool acknowledged = false;  // D-Info accepted the execute (DDE_FACK)
  };
  // The record a 5374 carries, when lParam is one this link posted and has not handed out;
  // null for anything else (the answer is then dropped). reply (when given) tells what was
  // asked and whether D-Info accepted it.
  std::unique_ptr<AnruferEintrag> TakeAnswer(LPARAM lParam, Reply* reply = nullptr);
  // The answer taken by TakeAnswer has been shown: its hold on the modal depth ends.
  void AnswerDone();
  // Gives up queries that will not complete (D-Info ended the conversation, or no answer
  // came in time); cleans up the finished ones. While D-Info starts: connects once it is
  // there and sends the waiting queries, or gives the start up after the start wait.
  void Tick();
  // Queries that waited for a start that failed since the last call (they were not sent).
  std::vector<std::string> TakeUnsent();
  // The window is closing: answers from now on are dropped.
  void Closing() { closing_ = true; }

  // Queries in flight and answers not yet taken (for tests and the window's bookkeeping).
  size_t Pending() const;

 private:
  struct Execute {  // one DInfoExecute, on a client and a conversation of its own
    std::unique_ptr<DdeClient> client;
    std::unique_ptr<DdeConversation> conversation;  // ends before its client
    DWORD transaction = 0;
    DWORD started = 0;
    std::unique_ptr<AnruferEintrag> record;
    std::string asked;
    bool done = false;
    // Ending a conversation can still report a completion: none reaches us from here on.
    ~Execute() {
      if (client != nullptr) client->SetCompletion(nullptr);
    }
  };

  struct Posted {  // an answer on its way as 5374 (lParam: the record's address)
    std::unique_ptr<AnruferEintrag> record;
    Reply reply;
  };
  struct Waiting {  // a query asked while D-Info starts
    AnruferEintrag record;
    std::string number;
  };
  enum class Launch { Running, Started, Failed };

  bool ConnectNow();
  // The checks and the program start of DInfoStart, without the wait.
  Launch LaunchProgram(HWND owner, const char* path, bool withMessages, bool cdMessage);
  bool Send(const AnruferEintrag& record, const std::string& number);
  void DropStale();
  void StartStep();
  // The start is over (connected or given up): the waiting queries are sent or kept as unsent.
  void StartEnded(bool connected);
  void Completed(HCONV conv, DWORD transaction, bool acknowledged);
  void Hold() { ++*modalDepth_; }
  void Release() { --*modalDepth_; }
  void ShowMainWindow() const;

  HWND notify_;        // we don't own it
  long* modalDepth_;   // the window's; we don't own it
  std::unique_ptr<DdeClient> client_;
  std::unique_ptr<DdeConversation> conversation_;
  std::vector<std::unique_ptr<Execute>> queries_;
  std::vector<std::unique_ptr<Posted>> posted_;  // answers on their way as 5374
  std::vector<Waiting> waiting_;                 // queries asked while Starting
  std::vector<std::string> unsent_;              // their numbers when the start failed
  bool closing_ = false;
  bool connecting_ = false;  // a start or connect runs (it lets messages run meanwhile)
  bool starting_ = false;    // D-Info started, not yet connected
  DWORD startedAt_ = 0;
};
