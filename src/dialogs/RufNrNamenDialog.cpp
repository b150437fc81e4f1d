/*
 * Edits the caller directory through a list box whose line i stands for directory entry i.
 * Initialisation sorts the directory by name and fills the list in that order; from then on one
 * index addresses both, so an insertion, change or removal has to be made in both. New and Change
 * take their values from ReadInput, which stops at the first bad field. Edits go straight into the
 * shared directory, so closing has nothing to store or undo, and the destructor restores the order
 * the matching needs.
 */
#include "dialogs/RufNrNamenDialog.h"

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

  // Shown by name; among equal names the longer, more specific numbers first.
  directory_.Edit().Sort(2, 0, offsetof(AnruferNamen, Name), 0, 1, offsetof(AnruferNamen, RufNrMuster), 0);
  const unsigned count = directory_.GetCount();
  for (unsigned i = 0; i < count; ++i) list_.Add(DirectoryEntryLine(directory_.GetAt(i), largeMode_));

  if (count == 0) {
    EnableEditButtons(false);
    FocusItem(kNameField);
    return false;
  }
  // A list box sends LBN_SELCHANGE for the user's own choice, not for a selection set by the
  // program, so the fields are filled by a direct call.
  list_.Select(static_cast<int>(count) - 1);
  ShowEntry(static_cast<int>(count) - 1);
  list_.Focus();
  // False tells Windows that the focus has been set here and must not move to the first control.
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

void RufNrNamenDialog::ShowEntry(int index) const {
  // Without a selection (-1) the fields keep what they show.
  if (index < 0 || static_cast<unsigned>(index) >= directory_.GetCount()) return;
  const AnruferNamen& e = directory_.GetAt(static_cast<unsigned>(index));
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

// The new line goes to the end of the list, not to its place by name; the name order is made again
// when the dialog is next opened.
void RufNrNamenDialog::NewEntry() {
  Input in;
  if (!ReadInput(&in)) return;
  AnruferNamen entry{};
  CopyField(entry.RufNrMuster, in.number.c_str());
  CopyField(entry.Name, in.name.c_str());
  entry.Dienst = in.dienst;
  entry.ZusatzDienst = in.zusatzDienst;
  entry.Abweisen = in.abweisen;
  // Line i shows directory entry i. A caller remembered while the dialog is open was
  // appended behind the shown entries: the new one goes right after them, not behind it.
  const int at = list_.Count();
  list_.Add(DirectoryEntryLine(entry, largeMode_));
  list_.Select(at);
  // With 5 lines shown and 6 entries stored, at is 5: the new entry takes index 5 and the
  // remembered caller moves on to 6.
  directory_.Edit().InsertAt(entry, static_cast<std::uint32_t>(at));
  directory_.MarkChanged();
  // Must follow the insertion: ShowEntry reads the directory, where index at could otherwise be
  // out of range or another caller.
  ShowEntry(at);
  EnableEditButtons(true);
}

void RufNrNamenDialog::ChangeEntry() {
  const int sel = list_.Selection();
  if (sel < 0 || static_cast<unsigned>(sel) >= directory_.GetCount()) return;
  Input in;
  if (!ReadInput(&in)) return;
  AnruferNamen& entry = directory_.Edit().Item(static_cast<std::uint32_t>(sel));
  CopyField(entry.RufNrMuster, in.number.c_str());
  CopyField(entry.Name, in.name.c_str());
  entry.Dienst = in.dienst;
  entry.ZusatzDienst = in.zusatzDienst;
  entry.Abweisen = in.abweisen;
  directory_.MarkChanged();
  // The line is replaced at the same index even when the name has changed; sorting here would
  // break the match between lines and entries.
  list_.Replace(sel, DirectoryEntryLine(entry, largeMode_));
  list_.Select(sel);
}

void RufNrNamenDialog::DeleteEntry() {
  const int sel = list_.Selection();
  if (sel < 0 || static_cast<unsigned>(sel) >= directory_.GetCount()) return;
  const std::string question = LangText(kTextReallyErase);
  const std::string caption = LangText(kCaptionConfirmation);
  // The index stays right while the question is open, since callers remembered meanwhile are
  // appended behind the shown entries.
  if (MessageBoxA(Handle(), question.c_str(), caption.c_str(), MB_YESNOCANCEL | MB_ICONQUESTION) != IDYES) return;
  list_.Delete(sel);
  directory_.Edit().RemoveAt(static_cast<std::uint32_t>(sel));
  directory_.MarkChanged();
  const int next = SelectionAfterDelete(sel, list_.Count());
  // No line is left. The fields keep the deleted entry's values, which New can store again.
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
