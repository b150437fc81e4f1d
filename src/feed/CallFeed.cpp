#include "feed/CallFeed.h"

#include "monitor/AnruferEintrag.h"

CallFeed::CallFeed(FeedClients& clients, FeedOutput& output, Clock clock)
    : clients_(clients), output_(output), clock_(clock) {}

void CallFeed::CallListed(const CallRef& ref, const AnruferEintrag& call) {
  const unsigned id = ids_.Open(ref.id);
  Send(FeedRingLine(LocalFeedTime(static_cast<std::time_t>(call.Zeit)), id, call.RufNr,
                    call.Gerufen, ref.controller));
}

void CallFeed::CallEnded(const CallRef& ref, std::uint32_t secondsConnected) {
  unsigned id = 0;
  if (!ids_.Close(ref.id, &id)) return;  // a call we never announced
  const std::time_t now = clock_ != nullptr ? clock_() : std::time(nullptr);
  Send(FeedDisconnectLine(LocalFeedTime(now), id, secondsConnected));
}

void CallFeed::Send(const std::string& line) {
  for (FeedClients::Key dropped : clients_.Queue(line)) output_.Drop(dropped);
  for (FeedClients::Key key : clients_.Keys()) output_.Flush(key);
}
