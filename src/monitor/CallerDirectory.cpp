#include "monitor/CallerDirectory.h"

#include <cstring>

#include "monitor/CallerIndex.h"
#include "monitor/LineNumber.h"

CallerDirectory::CallerDirectory() : index_(new CallerIndex) {}

// Defined here because unique_ptr needs the complete CallerIndex to delete it, and the header only
// declares that class.
CallerDirectory::~CallerDirectory() = default;

CallerDirectory::CallerDirectory(const CallerDirectory& other)
    : entries_(other.Entries()), index_(new CallerIndex) {}

CallerDirectory& CallerDirectory::operator=(const CallerDirectory& other) {
  if (this != &other) {
    pending_ = nullptr;  // replaced by the other's entries
    entries_ = other.Entries();
    indexValid_ = false;
  }
  return *this;
}

void CallerDirectory::FillLater(std::function<void(CallerDirectory&)> fill) {
  Complete();  // an earlier fill comes first
  pending_ = std::move(fill);
}

void CallerDirectory::RunFill() const {
  // Taken out first: the fill adds through the ordinary calls, which must not run it again.
  std::function<void(CallerDirectory&)> fill = std::move(pending_);
  pending_ = nullptr;
  fill(const_cast<CallerDirectory&>(*this));
}

AnruferNamenPtrDynaArray& CallerDirectory::Edit() {
  Complete();
  indexValid_ = false;
  return entries_;
}

void CallerDirectory::Add(const AnruferNamen& entry) {
  Complete();
  entries_.Add(entry);
  const std::uint32_t pos = entries_.GetCount() - 1;
  if (indexValid_ && indexedCount_ == pos) {
    index_->Append(entries_, pos);
    indexedCount_ = pos + 1;
  } else {
    indexValid_ = false;
  }
}

void CallerDirectory::RemoveAll() {
  pending_ = nullptr;
  entries_.RemoveAll();
  indexValid_ = false;
}

int CallerDirectory::Find(const char* number, std::int32_t service,
                          std::int32_t addService) const {
  return Index().Find(entries_, number, service, addService);
}

int CallerDirectory::FindExactPattern(const char* text) const {
  return Index().FindExactText(entries_, text);
}

const CallerIndex& CallerDirectory::Index() const {
  Complete();
  // A change of the count without Edit() (a reference kept from an earlier Edit) is caught
  // here as well; in-place edits of a pattern need a fresh Edit().
  if (!indexValid_ || indexedCount_ != entries_.GetCount()) {
    index_->Build(entries_);
    indexValid_ = true;
    indexedCount_ = entries_.GetCount();
  }
  return *index_;
}

const AnruferNamen* FindCaller(const CallerDirectory& directory, const char* number,
                               std::int32_t service, std::int32_t addService) {
  const int pos = directory.Find(number, service, addService);
  // Points into the directory, not at a copy, so use it before the list changes.
  return pos < 0 ? nullptr : &directory.GetAt(static_cast<unsigned>(pos));
}

int FindCallerLinear(const AnruferNamenPtrDynaArray& entries, const char* number,
                     std::int32_t service, std::int32_t addService) {
  auto& list = const_cast<AnruferNamenPtrDynaArray&>(entries);
  for (std::uint32_t i = 0; i < list.GetCount(); ++i) {
    const AnruferNamen& e = list.Item(i);
    if (MatchNumber(number, service, addService, e.RufNrMuster, e.Dienst, e.ZusatzDienst)) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

bool RememberCaller(CallerDirectory& directory, const AnruferEintrag& call, RememberMode mode) {
  char number[sizeof call.RufNr];
  CopyField(number, call.RufNr);  // a damaged record may lack its terminator
  // Compared as raw text: "0891" and "891" are separate entries here, although MatchNumber treats
  // them alike.
  const int pos = directory.FindExactPattern(number);
  if (pos >= 0) {
    if (mode == RememberMode::KeepExisting) return false;
    // Name and reject flag play no part in the index: change them in place.
    AnruferNamen& entry =
        const_cast<AnruferNamenPtrDynaArray&>(directory.Entries()).Item(static_cast<unsigned>(pos));
    CopyField(entry.Name, call.Name);
    entry.Abweisen = call.Abgewiesen;
  } else {
    AnruferNamen entry{};
    CopyField(entry.RufNrMuster, number);
    CopyField(entry.Name, call.Name);
    entry.Dienst = 0;
    entry.ZusatzDienst = 0;
    entry.Abweisen = call.Abgewiesen;
    directory.Add(entry);
  }
  // Reached by updates as well as additions, even when the stored name and flag were already the
  // same.
  directory.MarkChanged();
  return true;
}

bool RememberLineCaller(CallerDirectory& directory, const AnruferEintrag& call,
                        RememberMode mode) {
  if (HoldsWildcard(call.RufNr, sizeof call.RufNr)) return false;
  return RememberCaller(directory, call, mode);
}
