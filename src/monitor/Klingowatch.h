// The monitor link: listens for every incoming call, decides whether the user watches it,
// hands watched calls to the main window's new-call pipeline and answers the call so that
// it rings on at the other terminals, is ignored or is rejected.
//
// Calls that overlap: the link created by the monitor start (the listening link) takes a
// call itself while it has none. A CONNECT_IND that arrives while it holds one is refused by
// it and by every busy link after it, and comes back to it as unclaimed: it then opens a
// further Klingowatch on the same access (a call link, no LISTEN of its own) at the end of
// the chain and gives the call to that. Idle call links take later calls again, so there
// are as many links as calls were in progress at once (at most kMaxCalls). A call beyond
// that is evaluated, listed and logged all the same on a link of the moment, answered with
// ignore at once and told ended: it cannot be deferred or rejected later. Every call is
// evaluated the same way on its own link, with its own PLCI and message numbers, in the
// order the driver delivered them.
//
// The answer does not wait for the pipeline: when the window can tell at once whether the
// caller is unwanted (MonitorWindow::CallDecision), the CONNECT_IND is answered with that
// decision and the pipeline (list, log, alert, action, messages) runs right after the
// CONNECT_RESP went out (NachVerarbeitung), still inside the same dispatch, before the next
// message is fetched.
//
// The operations the window uses act on the calls as a whole: the reject answer goes to the
// unwanted call whose automatic reject is on its way (oldest first), else to the newest call
// still ringing unanswered, and says which call it was (so that its own list line is marked);
// the hang-up that follows goes to the call that answer accepted. With no call ringing
// neither sends anything.
// The end of the ringing phase answers every call still deferred with ignore. A call whose
// caller hangs up ends the ringing phase only when no other call still rings unanswered.
//
// A call the line has forgotten (its DISCONNECT_IND lost) must not hold a link for ever:
// CheckCalls gives a deferred call up after kMaxRingMs (it is answered with ignore), and an
// answered one kGiveUpMs after its last answer or request (an accepted call is cleared first).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "link/ISDNLink.h"
#include "monitor/CallObserver.h"

class Klingowatch : public ISDNLink {
 public:
  static constexpr int kRejectCommand = 129;
  static constexpr long kRejectWithoutAsking = 1111;
  static constexpr unsigned kListenServiceMask = 0x9FFF03FF;  // a CIP mask (bit 31)
  static constexpr unsigned kListenInfoMask = 0x3F;
  static constexpr unsigned kMaxCalls = 32;             // calls in progress at once
  static constexpr std::uint32_t kMaxRingMs = 180000;  // the network's own limit (T301)
  static constexpr std::uint32_t kGiveUpMs = 10000;    // an answered call's DISCONNECT_IND

  // Sends the LISTEN requests for CAPI controllers 2 and 1.
  Klingowatch(CAPIAccess* access, TraceLog* trace);
  ~Klingowatch() override;

  void ListenFehler(std::uint16_t info) override;
  int AnkommenderRuf(std::uint8_t si, std::uint8_t addSi, char* calledNumber,
                     char* callingNumber, const char* typeText) override;
  void VerbindungWurdeBeendet(std::uint16_t reason) override;
  // The monitor has no use for received data.
  void DatenEmpfangen(const std::uint8_t*, unsigned) override {}
  bool TakeUnclaimedMessage(std::uint8_t* message, std::uint8_t* params) override;
  // The pipeline of the call just answered (see above).
  void NachVerarbeitung() override;

  // --- the calls in progress (on the listening link; a call link asks its owner) ---
  // Some call has not been answered yet (deferred, or its automatic reject is on its way).
  bool AnyCallUnanswered() const;
  // The call links opened so far (idle ones included), and the calls in progress.
  unsigned CallLinkCount() const { return (unsigned)Listener()->calls_.size(); }
  unsigned CallsInProgress() const;
  // The call a reject answer went to.
  struct AnsweredCall {
    bool any = false;       // false: no call rang unanswered, nothing was sent
    CallRef ref;            // the call as NeuerAnruf heard of it (id 0: it was not listed)
    bool unwanted = false;  // it was the unwanted call whose automatic reject was due
  };
  // The reject command's answer (see above); with answer 0 the call waits for the hang-up.
  // Nothing is sent when no call rings unanswered.
  AnsweredCall AnswerRingingCall(int answer);
  // The hang-up: the call the reject answer accepted (oldest first); else the newest
  // accepted call whose hang-up has not been sent yet; else nothing is sent.
  void HangUpCall(int reason);
  // Before the registration is given up (a queue overflow): every call still ringing
  // unanswered gets its answer now, an unwanted one its reject (accepted and cleared), the
  // others ignore, so that no indication the program fetched stays unanswered.
  void SettleCalls();
  // Every deferred call (not one waiting for its automatic reject) answered with ignore.
  // Gives how many were answered.
  int IgnoreRingingCalls();
  // Gives up calls the line has forgotten (see above). Call it outside the dispatch.
  void CheckCalls();

  // Asks every window on a running screen saver's desktop to close (Win32 shell).
  static void CloseScreenSaver();

  // The previous caller is remembered for the whole process; tests start afresh.
  static void ForgetLastCaller();

  // The listen error text: the language text with the Info value (hex) and its text put
  // into its %X and %s places. Other conversions are copied as they stand.
  static std::string FormatListenError(const std::string& format, unsigned info,
                                       const std::string& infoText);

 private:
  // A call link on the owner's access, for one call at a time.
  explicit Klingowatch(Klingowatch* owner);

  Klingowatch* Listener() { return owner_ ? owner_ : this; }
  const Klingowatch* Listener() const { return owner_ ? owner_ : this; }
  bool Ringing() const { return connected_ && !answered_; }
  // This link and its call links.
  std::vector<Klingowatch*> AllLinks() const;
  Klingowatch* NewestRinging(bool rejectPendingFirst) const;
  void Answer(int answer);
  // This link's call as the window knows it, and its end told once (when it was listed).
  CallRef Ref() const;
  void ReportEnd();

  Klingowatch* owner_ = nullptr;      // the listening link; null for it
  std::vector<Klingowatch*> calls_;   // owned call links (the listening link only)
  std::uint32_t nextSerial_ = 0;      // arrival numbers (the listening link only)
  std::uint32_t serial_ = 0;          // arrival number of this link's call
  std::uint32_t lastActionAt_ = 0;    // ticks of the call's arrival or last answer/request
  bool rejectPending_ = false;        // unwanted: the automatic reject is on its way
  bool accepted_ = false;             // answered with 0 (to be cleared)
  bool hangUpSent_ = false;
  bool listed_ = false;               // NeuerAnruf heard of this call; its end is still due
  bool spare_ = false;                // a link of the moment: the call cannot be held
  // The call answered before its pipeline ran: what NeuerAnruf gets after the answer.
  struct PendingPipeline {
    bool due = false;
    bool postReject = false;  // unwanted: the reject command follows the pipeline
    std::string calling, called;
    std::uint8_t si = 0, addSi = 0;
  };
  PendingPipeline pending_;
  // Calls the reject answer accepted, waiting for the hang-up: link and arrival number.
  std::vector<std::pair<Klingowatch*, std::uint32_t>> toClear_;
};
