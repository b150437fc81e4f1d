/*
 * Edits a working copy of the own numbers beside a list box with one line per entry. OnInitDialog
 * copies the caller's array into work_, the buttons change work_ and the list together, and
 * OkCheck copies work_ back. Line i of the list has to stay entry i of work_, because the
 * selection's index is used for both. Selecting a line fills the fields through ShowEntry;
 * NewEntry and ChangeEntry read them through ReadInput and store nothing when it refuses a field.
 */
#include "dialogs/MSNzuNamenDlg.h"

#include <cstring>

#include "dialogs/CallerDialogRules.h"
#include "dialogs/MeldungCls.h"
#include "dialogs/OwnNumberDialogRules.h"
#include "monitor/AnruferEintrag.h"
#include "util/FieldText.h"
#include "util/LangText.h"

namespace {
const int kTemplate = 760;
const int kList = 110;
const int kNumberField = 121;
const int kNameField = 120;
const int kServiceField = 413;
const int kRejectBox = 724;
const int kPeriodList = 435;
const int kFromField = 783;
const int kToField = 784;
const int kToLabel = 674;
const int kNewButton = 220;
const int kChangeButton = 113;
const int kDeleteButton = 140;

enum : unsigned {
  kTextBadService = 1005,
  kTextNoNumber = 2239,
  kTextFirstPeriod = 2241,  // 2241 ... 2244, by Zeitraum
  kTextBadFrom = 2245,
  kTextBadTo = 2246,
  kTextSeparator = 2600,
};
// Zeitraum 0 ... 3 is both the index in the period list and the offset from text 2241, so 2 shows
// text 2243. The texts therefore have to be added in this order.
const int kPeriodKinds = 4;

const unsigned kNumberLimit = 12;
const unsigned kNameLimit = 20;
const unsigned kServiceLimit = 2;
const unsigned kClockLimit = 5;
}  // namespace

MSNzuNamenDlg::MSNzuNamenDlg(HWND parent, HINSTANCE language, MSNzuKurzBezPtrDynaArray* ownNumbers)
    : StdDlg(parent, language, kTemplate), ownNumbers_(ownNumbers) {}

bool MSNzuNamenDlg::OnInitDialog() {
  SendDlgItemMessageA(Handle(), kNumberField, EM_LIMITTEXT, kNumberLimit, 0);
  SendDlgItemMessageA(Handle(), kNameField, EM_LIMITTEXT, kNameLimit, 0);
  SendDlgItemMessageA(Handle(), kServiceField, EM_LIMITTEXT, kServiceLimit, 0);
  SendDlgItemMessageA(Handle(), kFromField, EM_LIMITTEXT, kClockLimit, 0);
  SendDlgItemMessageA(Handle(), kToField, EM_LIMITTEXT, kClockLimit, 0);
  list_.Attach(Handle(), kList);
  for (int kind = 0; kind < kPeriodKinds; ++kind) {
    const std::string text = LangText(kTextFirstPeriod + kind);
    SendDlgItemMessageA(Handle(), kPeriodList, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
  }
  SendDlgItemMessageA(Handle(), kPeriodList, CB_SETCURSEL, 0, 0);

  // From here on the caller's array stays untouched until OkCheck.
  work_ = *ownNumbers_;
  const int count = static_cast<int>(work_.GetCount());
  for (int i = 0; i < count; ++i) list_.Add(OwnNumberLine(work_.Item(static_cast<std::uint32_t>(i))));
  if (count == 0) {
    EnableEditButtons(false);
    EnablePeriod(false);
  } else {
    list_.Select(count - 1);
    // A selection set by the program brings no LBN_SELCHANGE, so the fields have to be filled
    // here. NewEntry and DeleteEntry do the same.
    ShowEntry(count - 1);
  }
  FocusItem(kNumberField);
  // By the convention of WM_INITDIALOG, false keeps the focus just set; true would let the system
  // place it.
  return false;
}

bool MSNzuNamenDlg::OnCommand(int id, int notifyCode, HWND control, LPARAM lParam) {
  if (id == kList) {
    if (notifyCode == LBN_SELCHANGE) SelectionChanged();
    // The list's other notifications, a double click for instance, end here without effect.
    return true;
  }
  // Notifications of the edit fields and the period list are not commands of the dialog.
  if (id != IDOK && id != IDCANCEL && notifyCode != BN_CLICKED) return true;
  return StdDlg::OnCommand(id, notifyCode, control, lParam);
}

void MSNzuNamenDlg::SelectionChanged() { ShowEntry(list_.Selection()); }

void MSNzuNamenDlg::OtherCommand(int id) {
  switch (id) {
    case kRejectBox: RejectClicked(); break;
    case kNewButton: NewEntry(); break;
    case kChangeButton: ChangeEntry(); break;
    case kDeleteButton: DeleteEntry(); break;
    default: break;
  }
}

int MSNzuNamenDlg::OkCheck() {
  *ownNumbers_ = work_;
  return 1;
}

void MSNzuNamenDlg::ShowEntry(int index) const {
  // A negative index, meaning no selection, has to be caught first, because the cast would turn it
  // into a huge number.
  if (index < 0 || static_cast<unsigned>(index) >= work_.GetCount()) return;
  const MSNzuKurzBez& e = work_.Item(static_cast<std::uint32_t>(index));
  SetItemText(kNumberField, Field(e.MSN));
  SetItemText(kNameField, Field(e.KurzBez));
  SetItemInt(kServiceField, e.Dienst);
  const bool reject = e.Abweisen == 1;
  CheckItem(kRejectBox, reject);
  EnablePeriod(reject);
  // Without reject the period fields keep the text of the entry shown before; they are disabled
  // then, and neither NewEntry nor ChangeEntry stores them.
  if (reject) {
    // A stored value outside 0 ... 3 is shown as the first kind, and a later ChangeEntry with
    // reject on stores what is shown.
    const int kind = e.Zeitraum >= 0 && e.Zeitraum < kPeriodKinds ? e.Zeitraum : 0;
    SendDlgItemMessageA(Handle(), kPeriodList, CB_SETCURSEL, static_cast<WPARAM>(kind), 0);
    SetItemText(kFromField, Field(e.Von));
    SetItemText(kToField, Field(e.Bis));
  }
}

void MSNzuNamenDlg::EnablePeriod(bool enable) const {
  EnableItem(kPeriodList, enable);
  EnableItem(kFromField, enable);
  EnableItem(kToField, enable);
  EnableItem(kToLabel, enable);
}

void MSNzuNamenDlg::EnableEditButtons(bool enable) const {
  EnableItem(kDeleteButton, enable);
  EnableItem(kChangeButton, enable);
}

void MSNzuNamenDlg::RejectClicked() const {
  const bool reject = IsItemChecked(kRejectBox);
  EnablePeriod(reject);
  if (reject) {
    // the whole day, until the user says otherwise
    SetItemText(kFromField, "0:00");
    SetItemText(kToField, "0:00");
  }
}

// Reads the texts first and then checks number, name, service and, only with reject on, the two
// times. The first bad field gets its message and ends the check, with dienst and zeitraum not yet
// filled in, so the caller must not use the input after false.
bool MSNzuNamenDlg::ReadInput(Input* in) const {
  in->number = ItemText(kNumberField);
  in->name = ItemText(kNameField);
  const std::string service = ItemText(kServiceField);
  in->reject = IsItemChecked(kRejectBox);
  in->von = ItemText(kFromField);
  in->bis = ItemText(kToField);
  if (in->number.empty()) {
    InputError(kTextNoNumber, kNumberField);
    return false;
  }
  // A '|' would split the own number's record in Klingo.dat.
  if (HoldsFieldSeparator(in->number)) {
    InputError(kTextSeparator, kNumberField);
    return false;
  }
  if (HoldsFieldSeparator(in->name)) {
    InputError(kTextSeparator, kNameField);
    return false;
  }
  if (!OwnServiceValid(service)) {
    InputError(kTextBadService, kServiceField);
    return false;
  }
  if (in->reject) {
    if (!ClockValid(in->von) || HoldsFieldSeparator(in->von)) {
      InputError(kTextBadFrom, kFromField);
      return false;
    }
    if (!ClockValid(in->bis) || HoldsFieldSeparator(in->bis)) {
      InputError(kTextBadTo, kToField);
      return false;
    }
  }
  // The service text is converted only after OwnServiceValid has accepted it.
  in->dienst = OwnServiceValue(service);
  LRESULT kind = SendDlgItemMessageA(Handle(), kPeriodList, CB_GETCURSEL, 0, 0);
  // No selected period counts as kind 0.
  in->zeitraum = kind == CB_ERR ? 0 : static_cast<std::int32_t>(kind);
  return true;
}

void MSNzuNamenDlg::NewEntry() {
  Input in;
  if (!ReadInput(&in)) return;
  MSNzuKurzBez entry{};
  CopyField(entry.MSN, in.number.c_str());
  CopyField(entry.KurzBez, in.name.c_str());
  entry.Dienst = in.dienst;
  entry.Abweisen = in.reject ? 1 : 0;
  // Without reject the period members stay as the initialisation of entry left them.
  if (in.reject) {
    entry.Zeitraum = in.zeitraum;
    CopyField(entry.Von, in.von.c_str());
    CopyField(entry.Bis, in.bis.c_str());
  }
  // The count before adding is the new entry's index: with three lines at is 3, for the list and
  // for work_ alike.
  const int at = list_.Count();
  list_.Add(OwnNumberLine(entry));
  list_.Select(at);
  work_.Add(entry);
  // This has to follow work_.Add, because ShowEntry ignores an index that work_ doesn't have yet.
  ShowEntry(at);
  EnableEditButtons(true);
}

void MSNzuNamenDlg::ChangeEntry() {
  const int sel = list_.Selection();
  // Tested before the fields are read, so that without a selection no input error appears.
  if (sel < 0 || static_cast<unsigned>(sel) >= work_.GetCount()) return;
  Input in;
  if (!ReadInput(&in)) return;
  // A reference into work_, so the assignments below change the working copy directly; a refused
  // input has already returned by now.
  MSNzuKurzBez& entry = work_.Item(static_cast<std::uint32_t>(sel));
  CopyField(entry.MSN, in.number.c_str());
  CopyField(entry.KurzBez, in.name.c_str());
  entry.Dienst = in.dienst;
  if (in.reject) {
    entry.Abweisen = 1;
    entry.Zeitraum = in.zeitraum;
    CopyField(entry.Von, in.von.c_str());
    CopyField(entry.Bis, in.bis.c_str());
  } else {
    entry.Abweisen = 0;  // the period stays stored for a later reject
  }
  list_.Replace(sel, OwnNumberLine(entry));
  // A list box has no message that changes a line's text, and removing the selected line drops the
  // selection, so it is set again.
  list_.Select(sel);
}

void MSNzuNamenDlg::DeleteEntry() {
  const int sel = list_.Selection();
  if (sel < 0 || static_cast<unsigned>(sel) >= work_.GetCount()) return;
  list_.Delete(sel);
  work_.RemoveAt(static_cast<std::uint32_t>(sel));
  // The count is already the one after the removal. A negative result means that no line is left
  // to select.
  const int next = SelectionAfterDelete(sel, list_.Count());
  if (next < 0) {
    // The fields still hold the deleted entry's text, so the new button can add it again.
    EnableEditButtons(false);
    return;
  }
  list_.Select(next);
  ShowEntry(next);
}
