#include "dialogs/RufNrNamenDialog.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "dialogs/CallerDialogRules.h"
#include "dialogs/MeldungCls.h"
#include "util/FieldText.h"
#include "util/LangText.h"

namespace {
const int kTemplate = 520;
const int kList = 110;
const int kNumberField = 121;
const int kNameField = 120;
const int kServiceField = 413;
const int kRejectBox = 724;
const int kNewButton = 220;
const int kChangeButton = 113;
const int kDeleteButton = 140;
const int kInfoButton = 456;

enum : unsigned {
  kCaptionConfirmation = 106,
  kTextNoNumber = 2206,
  kTextWildcard = 2207,
  kTextNoName = 2208,
  kTextBadService = 2209,
  kTextReallyErase = 2210,
  kTextInfoFirst = 2211,
  kTextInfoLast = 2216,
  kCaptionInfo = 2217,
  kTextSeparator = 2600,
  kTextLikeSetting = 2601,
  kTextNameNotStored = 2604,  // a name beginning with "<Anruf"
};

// EM_LIMITTEXT limits what the user types, not what the program puts into a field. Five characters
// are enough for a service pair such as 01/01.
const unsigned kNumberLimit = 21;
const unsigned kNameLimit = 26;
const unsigned kServiceLimit = 5;
}  // namespace

RufNrNamenDialog::RufNrNamenDialog(HWND parent, HINSTANCE language, CallerDirectory& directory, bool largeMode)
    : StdDlg(parent, language, kTemplate), directory_(directory), largeMode_(largeMode) {}

RufNrNamenDialog::~RufNrNamenDialog() {
  // The first argument counts the sort keys; each key then begins with its direction (1 is
  // descending) and its field offset.
  directory_.Edit().Sort(1, 1, offsetof(AnruferNamen, RufNrMuster), 0);
}

bool RufNrNamenDialog::OnInitDialog() {
  SendDlgItemMessageA(Handle(), kNumberField, EM_LIMITTEXT, kNumberLimit, 0);
  SendDlgItemMessageA(Handle(), kNameField, EM_LIMITTEXT, kNameLimit, 0);
  SendDlgItemMessageA(Handle(), kServiceField, EM_LIMITTEXT, kServiceLimit, 0);
  list_.Attach(Handle(), kList);

  // Shown by name; among equal names the longer, more specific numbers first (both compared
  // as byte strings). The directory itself keeps its order.
  AnruferNamenPtrDynaArray& entries = directory_.Edit();
  view_.clear();
  for (std::uint32_t i = 0; i < entries.GetCount(); ++i) view_.push_back(&entries.Item(i));
  std::stable_sort(view_.begin(), view_.end(), [](const AnruferNamen* a, const AnruferNamen* b) {
    const int byName = std::strncmp(a->Name, b->Name, sizeof a->Name);
    if (byName != 0) return byName < 0;
    return std::strncmp(a->RufNrMuster, b->RufNrMuster, sizeof a->RufNrMuster) > 0;
  });
  const unsigned count = static_cast<unsigned>(view_.size());
  for (const AnruferNamen* e : view_) list_.Add(DirectoryEntryLine(*e, largeMode_));

  if (count == 0) {
    EnableEditButtons(false);
    FocusItem(kNameField);
    return false;
  }
  list_.Select(static_cast<int>(count) - 1);
  ShowEntry(static_cast<int>(count) - 1);
  list_.Focus();
  return false;
}

bool RufNrNamenDialog::OnCommand(int id, int notifyCode, HWND control, LPARAM lParam) {
  if (id == kList) {
    if (notifyCode == LBN_SELCHANGE) SelectionChanged();
    return true;
  }
  // Notifications of the edit fields are not commands of the dialog.
  if (id != IDOK && id != IDCANCEL && notifyCode != BN_CLICKED) return true;
  // IDOK reaches the base class, whose default OkCheck accepts and ends the dialog. IDCANCEL gets
  // there too, but CancelCheck returns 0, so it has no effect.
  return StdDlg::OnCommand(id, notifyCode, control, lParam);
}

void RufNrNamenDialog::SelectionChanged() { ShowEntry(list_.Selection()); }

void RufNrNamenDialog::OtherCommand(int id) {
  switch (id) {
    case kNewButton: NewEntry(); break;
    case kChangeButton: ChangeEntry(); break;
    case kDeleteButton: DeleteEntry(); break;
    case kInfoButton: ShowInfo(); break;
    default: break;
  }
}

int RufNrNamenDialog::EntryIndexOf(int line) const {
  if (line < 0 || static_cast<std::size_t>(line) >= view_.size()) return -1;
  for (unsigned i = 0; i < directory_.GetCount(); ++i)
    if (&directory_.GetAt(i) == view_[static_cast<std::size_t>(line)]) return static_cast<int>(i);
  return -1;
}

void RufNrNamenDialog::ShowEntry(int index) const {
  if (EntryIndexOf(index) < 0) return;
  const AnruferNamen& e = *view_[static_cast<std::size_t>(index)];
  SetItemText(kNumberField, Field(e.RufNrMuster));
  SetItemText(kNameField, Field(e.Name));
  SetItemText(kServiceField, ServiceText(e.Dienst, e.ZusatzDienst));
  CheckItem(kRejectBox, e.Abweisen != 0);
}

// Change and Delete need an existing entry; New stays enabled so that an empty list can get its
// first one.
void RufNrNamenDialog::EnableEditButtons(bool enable) const {
  EnableItem(kDeleteButton, enable);
  EnableItem(kChangeButton, enable);
}

// The checks run in the order number, name, service, and the first failure shows its message and
// focuses its field. On false the texts in input may already be filled but its three numbers are
// not set, so callers must drop it.
bool RufNrNamenDialog::ReadInput(Input* input) const {
  input->number = ItemText(kNumberField);
  input->name = ItemText(kNameField);
  const std::string service = ItemText(kServiceField);
  if (input->number.empty()) {
    InputError(kTextNoNumber, kNumberField);
    return false;
  }
  if (!WildcardAtEndOrBlank(input->number)) {
    InputError(kTextWildcard, kNumberField);
    return false;
  }
  if (HoldsFieldSeparator(input->number)) {
    InputError(kTextSeparator, kNumberField);
    return false;
  }
  if (PatternLooksLikeSetting(input->number)) {
    InputError(kTextLikeSetting, kNumberField);
    return false;
  }
  if (input->name.empty()) {
    InputError(kTextNoName, kNameField);
    return false;
  }
  if (HoldsFieldSeparator(input->name)) {
    InputError(kTextSeparator, kNameField);
    return false;
  }
  if (NameKeptOutOfFile(input->name)) {
    InputError(kTextNameNotStored, kNameField);
    return false;
  }
  if (!DirectoryServiceValid(service)) {
    InputError(kTextBadService, kServiceField);
    return false;
  }
  // Parsed only after the validity check, because no parse failure is handled here.
  ParseDirectoryService(service, &input->dienst, &input->zusatzDienst);
  input->abweisen = IsItemChecked(kRejectBox) ? 1 : 0;
  return true;
}

void RufNrNamenDialog::NewEntry() {
  Input in;
  if (!ReadInput(&in)) return;
  AnruferNamen entry{};
  CopyField(entry.RufNrMuster, in.number.c_str());
  CopyField(entry.Name, in.name.c_str());
  entry.Dienst = in.dienst;
  entry.ZusatzDienst = in.zusatzDienst;
  entry.Abweisen = in.abweisen;
  // New entries are appended to the directory, like a remembered caller; the list shows it
  // last, behind the shown entries.
  const int at = list_.Count();
  AnruferNamenPtrDynaArray& entries = directory_.Edit();
  entries.Add(entry);
  view_.push_back(&entries.Item(entries.GetCount() - 1));
  list_.Add(DirectoryEntryLine(entry, largeMode_));
  list_.Select(at);
  directory_.MarkChanged();
  ShowEntry(at);
  EnableEditButtons(true);
}

void RufNrNamenDialog::ChangeEntry() {
  const int sel = list_.Selection();
  const int index = EntryIndexOf(sel);
  if (index < 0) return;
  Input in;
  if (!ReadInput(&in)) return;
  AnruferNamen& entry = directory_.Edit().Item(static_cast<std::uint32_t>(index));
  CopyField(entry.RufNrMuster, in.number.c_str());
  CopyField(entry.Name, in.name.c_str());
  entry.Dienst = in.dienst;
  entry.ZusatzDienst = in.zusatzDienst;
  entry.Abweisen = in.abweisen;
  directory_.MarkChanged();
  list_.Replace(sel, DirectoryEntryLine(entry, largeMode_));
  list_.Select(sel);
}

void RufNrNamenDialog::DeleteEntry() {
  const int sel = list_.Selection();
  if (EntryIndexOf(sel) < 0) return;
  const std::string question = LangText(kTextReallyErase);
  const std::string caption = LangText(kCaptionConfirmation);
  if (MessageBoxA(Handle(), question.c_str(), caption.c_str(), MB_YESNOCANCEL | MB_ICONQUESTION) != IDYES) return;
  // Looked up again: the question's message loop may have let callers be remembered.
  const int index = EntryIndexOf(sel);
  if (index < 0) return;
  list_.Delete(sel);
  view_.erase(view_.begin() + sel);
  directory_.Edit().RemoveAt(static_cast<std::uint32_t>(index));
  directory_.MarkChanged();
  const int next = SelectionAfterDelete(sel, list_.Count());
  if (next < 0) {
    EnableEditButtons(false);
    return;
  }
  list_.Select(next);
  ShowEntry(next);
}

void RufNrNamenDialog::ShowInfo() const {
  const std::string text = LangTexts(kTextInfoFirst, kTextInfoLast);
  ShowMessage(Handle(), Module(), text.c_str(), LangText(kCaptionInfo).c_str());
}
