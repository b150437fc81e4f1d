// The caller directory: an ordered list of number patterns where the first match wins, with
// an index so that a look-up costs about as many steps as the number has characters rather
// than one match per entry.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "monitor/AnruferEintrag.h"
#include "monitor/AnruferNamen.h"

class CallerIndex;  // monitor/CallerIndex.h

class CallerDirectory {
 public:
  CallerDirectory();
  ~CallerDirectory();
  // Copies the entries (dialogs edit a copy); the changed flag is not copied.
  CallerDirectory(const CallerDirectory& other);
  CallerDirectory& operator=(const CallerDirectory& other);

  // Read access in list order.
  const AnruferNamenPtrDynaArray& Entries() const {
    Complete();
    return entries_;
  }
  unsigned GetCount() const {
    Complete();
    return entries_.GetCount();
  }
  // Requires n < GetCount().
  const AnruferNamen& GetAt(unsigned n) const {
    Complete();
    return const_cast<AnruferNamenPtrDynaArray&>(entries_).Item(n);
  }

  // The entries of a large file may come later than the rest of the file (the program's
  // start reads them once it listens for calls): fill then adds them, and runs before
  // anything else reads or changes the directory. RemoveAll drops a fill still waiting.
  void FillLater(std::function<void(CallerDirectory&)> fill);
  bool FillPending() const { return static_cast<bool>(pending_); }

  // Write access for the editing dialogs: every change made through the returned array
  // (insert, remove, edit a pattern or a filter in place) is seen by the next look-up, which
  // rebuilds the index. Take it anew for every change; do not keep the reference around
  // across look-ups.
  AnruferNamenPtrDynaArray& Edit();

  // Appends a copy (the usual change: a new caller); keeps the index without a rebuild.
  void Add(const AnruferNamen& entry);
  void RemoveAll();
  // Room for count entries in all, for a reader that has counted its lines: the slot buffer
  // is then not copied while they are added (the index is built once after them).
  void Reserve(unsigned count) {
    Complete();
    entries_.Reserve(count);
  }

  // Position of the first entry that matches (MatchNumber with the entry's pattern and
  // filters), or -1.
  int Find(const char* number, std::int32_t service, std::int32_t addService) const;
  // Position of the first entry whose pattern equals text as plain text, or -1.
  int FindExactPattern(const char* text) const;
  // Builds the look-up index now (it is otherwise built by the first look-up after a change),
  // after a waiting fill.
  void BuildIndex() const { Index(); }

  // Where RememberCaller marks the configuration changed; null = nowhere (MonitorConfig
  // points it at its own Changed).
  void SetChangedFlag(std::int32_t* changed) { changed_ = changed; }
  void MarkChanged() const {
    if (changed_ != nullptr) *changed_ = 1;
  }

 private:
  const CallerIndex& Index() const;  // rebuilt here when the entries changed
  void Complete() const {
    if (pending_) RunFill();
  }
  void RunFill() const;

  AnruferNamenPtrDynaArray entries_;
  std::int32_t* changed_ = nullptr;  // not owned
  mutable std::unique_ptr<CallerIndex> index_;
  mutable bool indexValid_ = false;
  mutable std::uint32_t indexedCount_ = 0;  // entries the index covers
  mutable std::function<void(CallerDirectory&)> pending_;  // see FillLater
};

// The first matching entry or null.
const AnruferNamen* FindCaller(const CallerDirectory& directory, const char* number,
                               std::int32_t service, std::int32_t addService);

// The plain rule: MatchNumber over every entry in list order; position or -1. The index must
// give the same answer (and the benchmark compares the two).
int FindCallerLinear(const AnruferNamenPtrDynaArray& entries, const char* number,
                     std::int32_t service, std::int32_t addService);

// How RememberCaller treats an entry whose pattern equals the call's number exactly:
//  Update       - its name and reject flag become the call's (the edit command, the DDE poke);
//  KeepExisting - it is left alone (the new-call pipeline for a caller FindCaller did not
//                 find: such an entry then exists only with a service filter that did not fit
//                 the call, and the user's name in it must not become the unknown-caller text).
enum class RememberMode { Update, KeepExisting };

// Records the call's number and name: updates the first entry whose pattern equals RufNr as
// plain text (no '0' rule, no wildcard, no service filter) or appends a new exact entry
// (Dienst 0, ZusatzDienst 0, Abweisen = Abgewiesen). Marks the configuration changed when
// the directory changed. Returns whether it changed.
bool RememberCaller(CallerDirectory& directory, const AnruferEintrag& call,
                    RememberMode mode = RememberMode::Update);

// A caller whose number came from outside (the line, DDE, the directory CD's take-over):
// RememberCaller for a plain number only. Such a number is a number, never a pattern: one
// holding '*' (legal in ISDN and PBX numbers, free text from a gateway) would be stored as a
// pattern that names every caller it matches, or would pick the user's own pattern of that
// text; so such a call is listed and logged but not remembered. The default mode is the
// new-call pipeline's (an unknown caller); a name taken over for the caller uses Update.
// Only the user's own dialogs store patterns (RememberCaller). Returns whether the directory
// changed.
bool RememberLineCaller(CallerDirectory& directory, const AnruferEintrag& call,
                        RememberMode mode = RememberMode::KeepExisting);
