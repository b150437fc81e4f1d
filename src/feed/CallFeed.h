// The feed as the pipeline sees it: a call observer that turns each listed call and each end
// into a feed line for every client. Sending and closing are the shell's (FeedOutput).
#pragma once

#include <ctime>
#include <string>

#include "feed/FeedClients.h"
#include "feed/FeedLines.h"
#include "monitor/CallObserver.h"

class FeedOutput {
 public:
  virtual ~FeedOutput() = default;
  // New output waits for the client: send what the connection takes now.
  virtual void Flush(FeedClients::Key key) = 0;
  // The client is dropped (already out of the bookkeeping): close its connection.
  virtual void Drop(FeedClients::Key key) = 0;
};

class CallFeed : public CallObserver {
 public:
  using Clock = std::time_t (*)();
  // clients and output are not owned; clock gives the time of an end (std::time by default).
  CallFeed(FeedClients& clients, FeedOutput& output, Clock clock = nullptr);

  void CallListed(const CallRef& ref, const AnruferEintrag& call) override;
  void CallEnded(const CallRef& ref, std::uint32_t secondsConnected) override;

  const FeedCallIds& Calls() const { return ids_; }

 private:
  void Send(const std::string& line);

  FeedClients& clients_;
  FeedOutput& output_;
  Clock clock_;
  FeedCallIds ids_;
};
