#include "dialogs/AnrufBearbDlg.h"

#include <cctype>
#include <cstring>

#include "dialogs/MeldungCls.h"
#include "util/FieldText.h"
#include "util/LangText.h"

namespace {
const int kTemplate = 300;
const int kNumberField = 110;
const int kNameField = 120;
const int kNotesField = 140;
const int kServiceText = 145;
const int kCalledText = 628;
const int kRejectBox = 724;
const int kRejectedText = 924;

enum : unsigned {
  kCaptionError = 107,
  kTextService = 2200,       // "Service: %02X/%02X"
  kTextEaz = 2201,           // "EAZ: %s"
  kTextRejected = 2202,      // "(rejected)"
  kTextNotesHeader = 2203,
  kTextNoteTime = 2204,
  kTextNoteLine = 2205,
  kTextNoNumber = 2206,
  kTextWildcard = 2207,
  kTextNoName = 2208,
  kTextSeparator = 2600,     // a '|' cannot be stored
  kTextLikeSetting = 2601,
  kTextNameNotStored = 2604,  // a name beginning with "<Anruf"   // a pattern must not begin with '#', '$' or '@'
  kTextNoteNotWritten = 2602,  // 2602-2603
  kTextNoteNotWrittenLast = 2603,
};

const unsigned kNumberLimit = 21;
const unsigned kNameLimit = 26;
// The look-up's number text: it must outlive the posted command, which the main window
// handles after we returned (and perhaps after the dialog closed); the query copies it.
char g_lookUpNumber[92];
}  // namespace

AnrufBearbDlg::AnrufBearbDlg(HWND parent, HINSTANCE language, AnruferEintrag* entry,
                             const std::string& notesPath, const NoteSettings& settings)
    : StdDlg(parent, language, kTemplate), entry_(entry), notesPath_(notesPath), settings_(settings) {}

bool AnrufBearbDlg::OnInitDialog() {
  SendDlgItemMessageA(Handle(), kNumberField, EM_LIMITTEXT, kNumberLimit, 0);
  SendDlgItemMessageA(Handle(), kNameField, EM_LIMITTEXT, kNameLimit, 0);
  SetItemText(kNumberField, Field(entry_->RufNr));
  SetItemText(kNameField, Field(entry_->Name));

  const long service[] = {entry_->Dienst & 0xFF, entry_->ZusatzDienst & 0xFF};
  SetItemText(kServiceText, FormatNumbers(LangText(kTextService), service, 2));
  char called[sizeof entry_->Gerufen];
  CopyField(called, entry_->Gerufen);
  SetItemText(kCalledText, CalledNumberText(called, LangText(kTextEaz)));
  if (entry_->Abgewiesen) {
    SetItemText(kRejectedText, LangText(kTextRejected));
    CheckItem(kRejectBox, true);
  }
  // A placeholder name ("<unknown>") is there to be typed over.
  if (entry_->Name[0] == '<') {
    FocusItem(kNameField);
    SendDlgItemMessageA(Handle(), kNameField, EM_SETSEL, 0, -1);
    return false;
  }
  return true;
}

bool AnrufBearbDlg::OnCommand(int id, int notifyCode, HWND control, LPARAM lParam) {
  // Notifications of the edit fields (EN_CHANGE, ...) carry their field's id: they are not
  // commands of the dialog.
  if (id != IDOK && id != IDCANCEL && notifyCode != BN_CLICKED) return true;
  return StdDlg::OnCommand(id, notifyCode, control, lParam);
}

bool AnrufBearbDlg::NumberAccepted(const std::string& number) const {
  if (number.empty()) {
    InputError(kTextNoNumber, kNumberField);
    return false;
  }
  if (!WildcardAtEnd(number)) {
    InputError(kTextWildcard, kNumberField);
    return false;
  }
  // The number becomes a directory pattern: it must read back as one.
  if (HoldsFieldSeparator(number)) {
    InputError(kTextSeparator, kNumberField);
    return false;
  }
  if (PatternLooksLikeSetting(number)) {
    InputError(kTextLikeSetting, kNumberField);
    return false;
  }
  return true;
}

int AnrufBearbDlg::OkCheck() {
  const std::string number = ItemText(kNumberField);
  const std::string name = ItemText(kNameField);
  if (!NumberAccepted(number)) return 0;
  if (name.empty()) {
    InputError(kTextNoName, kNameField);
    return 0;
  }
  if (HoldsFieldSeparator(name)) {
    InputError(kTextSeparator, kNameField);
    return 0;
  }
  if (NameKeptOutOfFile(name)) {
    InputError(kTextNameNotStored, kNameField);
    return 0;
  }

  AnruferEintrag edited = *entry_;
  CopyField(edited.Name, name.c_str());
  CopyField(edited.RufNr, number.c_str());
  edited.Abgewiesen = IsItemChecked(kRejectBox) ? 1 : 0;

  const std::string note = ItemText(kNotesField);
  if (!note.empty()) {
    const NoteTexts texts{LangText(kTextNotesHeader), LangText(kTextNoteLine), LangText(kTextNoteTime)};
    if (!AppendNote(notesPath_, edited, note, settings_, texts)) {
      // The note is not lost: the dialog stays open with it, and the entry waits until the
      // note is written or the user removes it.
      const std::string text = FillText(LangTexts(kTextNoteNotWritten, kTextNoteNotWrittenLast), notesPath_);
      ShowMessage(Handle(), Module(), text.c_str(), LangText(kCaptionError).c_str());
      FocusItem(kNotesField);
      SendDlgItemMessageA(Handle(), kNotesField, EM_SETSEL, 0, -1);
      return 0;
    }
  }
  *entry_ = edited;
  return 1;
}

void AnrufBearbDlg::OtherCommand(int id) {
  if (id == kLookUpButton) {
    LookUp();
  } else if (id == kNameFoundCommand && !foundName_.empty()) {
    SetItemText(kNameField, foundName_.c_str());
    foundName_.clear();
  }
}

void AnrufBearbDlg::LookUp() const {
  const std::string number = ItemText(kNumberField);
  if (number.empty() || !std::isdigit(static_cast<unsigned char>(number[0]))) {
    InputError(kTextNoNumber, kNumberField);
    return;
  }
  if (!CallerDialogCdAvailable(Handle())) return;
  CopyField(g_lookUpNumber, number.c_str());
  PostMessageA(Parent(), WM_COMMAND, kLookUpCommand, reinterpret_cast<LPARAM>(g_lookUpNumber));
}
