/*
 * Edits a private copy of the action list and puts it into the live settings in OkCheck. The list
 * box and copy_.Actions run in parallel, line n showing entry n, so adding, changing and deleting
 * must touch both at the same index. SelectionChanged fills the edit fields, and New and Change
 * read them back after InputOk. LB_SETCURSEL sends no LBN_SELCHANGE, so the code calls
 * SelectionChanged itself where the fields have to follow.
 */
#include "dialogs/ProgActionDialog.h"

#include <cstring>

#include "dialogs/FileChooser.h"
#include "dialogs/MeldungCls.h"
#include "util/FieldText.h"
#include "util/LangText.h"

namespace {

const int kTemplate = 505;

enum : int {
  kList = 110,
  kPattern = 121,
  kProgram = 120,
  kService = 413,
  kNew = 220,
  kChange = 113,
  kDelete = 140,
  kBrowse = 117,
  kHelpNumber = 300,
  kHelpProgram = 310,
  kHelpDeveloper = 312,
};

enum : unsigned {
  kCaptionInputError = 103,
  kTextMissingNumber = 1004,
  kTextBadService = 1005,
  kTextSoundFiles = 1007,
  kTextPrograms = 1008,
  kTextAllFiles = 1009,
  kTextChooserTitle = 1010,
  kTextNotStorable = 2631,  // a '|' or a line break
  kTextTooLong = 2632,      // "... at most %s characters here !"
};

// Puts the limit in place of the first "%s": with 40, "at most %s characters" becomes "at most 40
// characters". A text without the placeholder is returned as it is, and other percent signs do no
// harm, since no format function sees it.
std::string TooLongText(int limit) {
  std::string text = LangText(kTextTooLong);
  const std::size_t at = text.find("%s");
  if (at != std::string::npos) text.replace(at, 2, std::to_string(limit));
  return text;
}

}  // namespace

ProgActionDialog::ProgActionDialog(HWND parent, HINSTANCE language, ActionSettings& live,
                                   bool largeMode)
    : StdDlg(parent, language, kTemplate), live_(live), copy_(live), largeMode_(largeMode) {}

bool ProgActionDialog::OnInitDialog() {
  // A fixed-pitch font, so that the program column lines up under its heading.
  LOGFONTA font = {};
  {
    zClientDC screen(nullptr);
    // Converts points to pixels at 72 points per inch: at 96 dpi, 9 points give 12 pixels and the
    // width of 5 points gives 7. The minus sign asks for the character height without the internal
    // leading.
    font.lfHeight = -MulDiv(9, GetDeviceCaps(screen.Get(), LOGPIXELSY), 72);
    font.lfWidth = MulDiv(5, GetDeviceCaps(screen.Get(), LOGPIXELSX), 72);
  }
  font.lfWeight = FW_NORMAL;
  font.lfCharSet = ANSI_CHARSET;
  font.lfPitchAndFamily = VARIABLE_PITCH | FF_MODERN;
  std::strcpy(font.lfFaceName, "Courier");
  listFont_ = zFont(font);
  // WM_SETFONT does not hand over ownership, so the font has to live in a member as long as the
  // list box uses it. If it could not be made, the template's font stays.
  if (listFont_) SendMessageA(Item(kList), WM_SETFONT, reinterpret_cast<WPARAM>(listFont_.Get()), FALSE);

  const unsigned count = copy_.Actions.GetCount();
  for (unsigned i = 0; i < count; ++i) SetLine(static_cast<int>(i), true);

  // These limits hold for typing and pasting, not for text set by the program, such as a path from
  // ChooseFile; InputOk therefore has length errors as well.
  SendMessageA(Item(kPattern), EM_LIMITTEXT, kPatternChars, 0);
  SendMessageA(Item(kProgram), EM_LIMITTEXT, kProgramChars, 0);
  SendMessageA(Item(kService), EM_LIMITTEXT, kServiceChars, 0);

  if (count > 0) {
    SendMessageA(Item(kList), LB_SETCURSEL, count - 1, 0);
    SelectionChanged();
  }
  // With only the reserved entries present there is nothing to delete and no pattern to edit. This
  // also covers an empty list, for which SelectionChanged was not called.
  if (count < kActionReservedCount + 1) {
    EnableItem(kDelete, false);
    EnableItem(kPattern, false);
  }
  FocusItem(kProgram);
  return false;  // the focus is set
}

void ProgActionDialog::SetLine(int index, bool insert) {
  HWND list = Item(kList);
  const std::string line = ActionListLine(copy_.Actions[static_cast<unsigned>(index)], largeMode_);
  // A list box cannot change a line's text, so the old line is removed and the new one inserted at
  // the same index. The line loses its selection by this, and ChangeEntry sets it again.
  if (!insert) SendMessageA(list, LB_DELETESTRING, static_cast<WPARAM>(index), 0);
  SendMessageA(list, LB_INSERTSTRING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(line.c_str()));
}

int ProgActionDialog::Selection() const {
  const int s = static_cast<int>(SendMessageA(Item(kList), LB_GETCURSEL, 0, 0));
  // No selection (LB_ERR, -1) and an index beyond the copy both become -1, so callers need only
  // test for a negative value.
  return s >= 0 && static_cast<unsigned>(s) < copy_.Actions.GetCount() ? s : -1;
}

void ProgActionDialog::SelectionChanged() {
  const int s = Selection();
  if (s < 0) return;
  const ActionEintrag& e = copy_.Actions[static_cast<unsigned>(s)];
  SetItemText(kPattern, Field(e.RufNrMuster));
  SetItemText(kProgram, Field(e.Programm));
  SetItemText(kService, ServiceText(e.Dienst, e.ZusatzDienst));
  // With four reserved entries, index 3 locks the pattern and Delete, and index 4 opens them.
  const bool free = static_cast<unsigned>(s) >= kActionReservedCount;
  EnableItem(kDelete, free);
  EnableItem(kPattern, free);
}

bool ProgActionDialog::OnCommand(int id, int notifyCode, HWND control, LPARAM lParam) {
  // The ids listed here are finished with true even when the notification is ignored; only other
  // ids reach StdDlg.
  switch (id) {
    case kList:
      if (notifyCode == LBN_SELCHANGE) SelectionChanged();
      return true;
    case kPattern:
    case kProgram:
    case kService:
      return true;  // edit notifications
    case kNew:
      if (notifyCode == BN_CLICKED) NewEntry();
      return true;
    case kChange:
      if (notifyCode == BN_CLICKED) ChangeEntry();
      return true;
    case kDelete:
      if (notifyCode == BN_CLICKED) DeleteEntry();
      return true;
    case kBrowse:
      if (notifyCode == BN_CLICKED) ChooseFile();
      return true;
    case kHelpNumber:
      if (notifyCode == BN_CLICKED) Help(1011, 1017, 1018);
      return true;
    case kHelpProgram:
      if (notifyCode == BN_CLICKED) Help(1019, 1021, 1022);
      return true;
    case kHelpDeveloper:
      if (notifyCode == BN_CLICKED) Help(1023, 1029, 1030);
      return true;
    default:
      return StdDlg::OnCommand(id, notifyCode, control, lParam);
  }
}

void ProgActionDialog::InputError(const std::string& text, int field) {
  ShowMessage(Handle(), Module(), text.c_str(), LangText(kCaptionInputError).c_str());
  // Done after the modal message has closed, as the message would take the focus away again.
  FocusItem(field);
  SendMessageA(Item(field), EM_SETSEL, 0, -1);
}

bool ProgActionDialog::InputOk() {
  // One error is reported at a time; a second one shows up at the next attempt.
  switch (CheckActionInput(ItemText(kPattern), ItemText(kService), ItemText(kProgram))) {
    case ActionInputError::None:
      return true;
    case ActionInputError::NoNumber:
      InputError(LangText(kTextMissingNumber), kPattern);
      return false;
    case ActionInputError::NumberNotStorable:
      InputError(LangText(kTextNotStorable), kPattern);
      return false;
    case ActionInputError::NumberTooLong:
      InputError(TooLongText(kPatternChars), kPattern);
      return false;
    case ActionInputError::BadService:
      InputError(LangText(kTextBadService), kService);
      return false;
    case ActionInputError::ProgramNotStorable:
      InputError(LangText(kTextNotStorable), kProgram);
      return false;
    case ActionInputError::ProgramTooLong:
      InputError(TooLongText(kProgramChars), kProgram);
      return false;
  }
  // Reached only by a value outside the cases above, which then counts as refused.
  return false;
}

void ProgActionDialog::NewEntry() {
  if (!InputOk()) return;
  copy_.Actions.Add(EntryFromInput(ItemText(kPattern), ItemText(kService), ItemText(kProgram)));
  // The new entry is expected at the end: with six entries after Add, its index is 5.
  const int index = static_cast<int>(copy_.Actions.GetCount()) - 1;
  SetLine(index, true);
  SendMessageA(Item(kList), LB_SETCURSEL, static_cast<WPARAM>(index), 0);
  // Shows the entry as it was stored and unlocks the pattern and Delete if a reserved entry was
  // selected before.
  SelectionChanged();
}

void ProgActionDialog::ChangeEntry() {
  const int s = Selection();
  if (s < 0) return;
  if (!InputOk()) return;
  ActionEintrag& e = copy_.Actions[static_cast<unsigned>(s)];
  // Built separately from e, because a reserved entry's pattern must still be copied from e before
  // it is overwritten.
  ActionEintrag changed = EntryFromInput(ItemText(kPattern), ItemText(kService), ItemText(kProgram));
  // a reserved entry keeps its name, whatever reached the disabled field
  if (static_cast<unsigned>(s) < kActionReservedCount) std::memcpy(changed.RufNrMuster, e.RufNrMuster, sizeof e.RufNrMuster);
  e = changed;
  SetLine(s, false);
  SendMessageA(Item(kList), LB_SETCURSEL, static_cast<WPARAM>(s), 0);
}

void ProgActionDialog::DeleteEntry() {
  const int s = Selection();
  // The button is disabled for reserved entries, but the check here protects them however the
  // command arrives.
  if (s < 0 || static_cast<unsigned>(s) < kActionReservedCount) return;
  copy_.Actions.RemoveAt(static_cast<unsigned>(s));
  SendMessageA(Item(kList), LB_DELETESTRING, static_cast<WPARAM>(s), 0);
  const int count = static_cast<int>(copy_.Actions.GetCount());
  // The entry that moved up is selected, or the one before when the last was deleted: of six
  // entries, deleting index 4 selects the new 4, and deleting 5 leaves five and also selects 4.
  const int next = s < count ? s : s - 1;
  SendMessageA(Item(kList), LB_SETCURSEL, static_cast<WPARAM>(next), 0);
  SelectionChanged();
}

void ProgActionDialog::ChooseFile() {
  std::string filter;
  const std::pair<unsigned, const char*> kinds[] = {
      {kTextSoundFiles, "*.wav"}, {kTextPrograms, "*.exe"}, {kTextAllFiles, "*.*"}};
  // The file dialog expects pairs of description and pattern, each ended by a zero byte, with one
  // more zero after the last pair. The zeros are added as single characters because appending "\0"
  // as a C string would add nothing.
  for (const auto& kind : kinds) {
    filter += LangText(kind.first);
    filter += '\0';
    filter += kind.second;
    filter += '\0';
  }
  filter += '\0';
  const std::string title = LangText(kTextChooserTitle);
  char path[MAX_PATH] = {};
  // The program finds its files by its own directory; the chooser must not move the
  // current one.
  if (!ChooseFileToOpen(Handle(), filter.c_str(), title.c_str(), path, sizeof path, ChooserDirectory::Keep))
    return;
  SetItemText(kProgram, path);
  // Acts like a click on Change, so the path goes through InputOk into the selected entry at once.
  // Without a selection it stays in the field, ready for New.
  SendMessageA(Handle(), WM_COMMAND, MAKEWPARAM(kChange, BN_CLICKED), 0);
}

void ProgActionDialog::Help(unsigned first, unsigned last, unsigned caption) {
  ShowMessage(Handle(), Module(), LangTexts(first, last).c_str(), LangText(caption).c_str());
}

int ProgActionDialog::OkCheck() {
  // Must come before SaveActions, which is called on the live settings and not on the copy.
  live_.TakeActionsAndSettings(copy_);
  // A failed save is reported by SaveActions; the new list stays in force in memory.
  live_.SaveActions();
  return 1;
}
