/*
 * Shows what an address-book file would do to the directory before the user agrees to it.
 * RunPreview reads and checks the two fields, loads the file, compares it with the directory and
 * remembers the field text and country it used; ShowPreview then fills the counts and the list.
 * OkCheck accepts only while the fields still match that remembered state, so the contacts and
 * country handed to the caller are those the user has seen. The free functions at the top turn
 * plan items and counts into text of the program's language.
 */
#include "addressbook/ImportDialog.h"

#include <cstdio>

#include "addressbook/AddressFiles.h"
#include "addressbook/AddressText.h"
#include "dialogs/FileChooser.h"
#include "dialogs/MeldungCls.h"
#include "monitor/CallerDirectory.h"
#include "util/LangText.h"

using namespace addressbook;

namespace {
const int kTemplate = 1150;

enum : unsigned {
  kCaptionInputError = 103,
  kTextFormat = 2730,
  kTextAdded = 2731,
  kTextSame = 2732,
  kTextOtherName = 2733,
  kTextSkipped = 2734,
  kTextNotDialable = 2735,  // 2735-2740: one per reason, in the order of SkipReason
  kTextUnderPattern = 2741,
  kTextMarkNew = 2742,
  kTextMarkSame = 2743,
  kTextMarkYours = 2744,
  kTextMarkSkipped = 2745,
  kTextChooseFile = 2746,
  kTextUnreadable = 2747,
  kTextTooLarge = 2748,
  kTextBinary = 2749,
  kTextNoHeader = 2750,
  kTextNoContacts = 2751,
  kTextBadCountry = 2752,
  kTextNoFile = 2753,
  kTextFilterBooks = 2760,
  kTextFilterAll = 2761,
  kTextChooserTitle = 2762,
  kTextKinds = 2767,
  kTextReasons = 2768,
};

// The language text is the format string, so it must hold one conversion for an unsigned value.
// Results are cut at 255 characters.
std::string Format(unsigned id, unsigned value) {
  char buf[256];
  std::snprintf(buf, sizeof buf, LangText(id).c_str(), value);
  return buf;
}

std::string FormatText(unsigned id, const char* value) {
  char buf[256];
  std::snprintf(buf, sizeof buf, LangText(id).c_str(), value);
  return buf;
}

// Word number index of a text that lists its words as "a|b|c"; fallback when it has none.
std::string Word(unsigned textId, int index, const char* fallback) {
  // For index 2 of "home|work|cell" start moves from 0 to 5 to 10. The last word has no '|' behind
  // it; the length then comes out huge and substr stops at the end of the text.
  const std::string words = LangText(textId);
  std::size_t start = 0;
  for (int k = 0; k < index && start != std::string::npos; ++k) {
    start = words.find('|', start);
    if (start != std::string::npos) ++start;
  }
  if (words.empty() || start == std::string::npos) return fallback;
  return words.substr(start, words.find('|', start) - start);
}

// The kind's word of the language: text 2767 lists them as "home|work|cell|fax|voice".
std::string KindWord(PhoneKind kind) {
  // Index 4 is the voice word, kept for each kind without a case of its own.
  int index = 4;
  switch (kind) {
    case PhoneKind::Home: index = 0; break;
    case PhoneKind::Work: index = 1; break;
    case PhoneKind::Cell: index = 2; break;
    case PhoneKind::Fax: index = 3; break;
    default: break;
  }
  return Word(kTextKinds, index, PhoneKindWord(kind));
}

std::string PadRight(std::string text, std::size_t width) {
  // Longer text is not cut, so the widths below are one more than the longest number (21) and name
  // (26), which leaves a blank between columns.
  if (text.size() < width) text.append(width - text.size(), ' ');
  return text;
}

std::string ListLine(const PlanItem& item) {
  std::string mark;
  // The reason's index in text 2768 starts at 0 for NotDialable, whose enum value is 1; a language
  // text with too few words shows "?".
  switch (item.state) {
    case ItemState::New: mark = LangText(kTextMarkNew); break;
    case ItemState::Same: mark = LangText(kTextMarkSame); break;
    case ItemState::OtherName: mark = FormatText(kTextMarkYours, item.existingName.c_str()); break;
    default:
      // text 2768 names the reasons in the order of SkipReason, from NotDialable on
      mark = LangText(kTextMarkSkipped) + " (" +
             Word(kTextReasons, static_cast<int>(item.reason) - static_cast<int>(SkipReason::NotDialable), "?") + ")";
      break;
  }
  // A contact skipped as a whole has no number of its own to show a kind for.
  const bool wholeContact = item.reason == SkipReason::NoNumber || item.reason == SkipReason::NoName ||
                            item.reason == SkipReason::Broken;
  // Skipped numbers are shown as the file wrote them (in the file's characters, cut).
  std::string number = item.number.substr(0, 21);
  // Accepted numbers are plain digits and need no conversion; a skipped one may hold any
  // characters of the file.
  if (item.state == ItemState::Skipped) number = Utf8ToCp1252(number);
  return PadRight(number, 22) + PadRight(item.name, 27) + PadRight(wholeContact ? "" : KindWord(item.kind), 12) + mark;
}

}  // namespace

std::string AddressFileProblemText(FileProblem problem) {
  switch (problem) {
    case FileProblem::Unreadable: return LangText(kTextUnreadable);
    case FileProblem::TooLarge: return LangText(kTextTooLarge);
    case FileProblem::Binary: return LangText(kTextBinary);
    case FileProblem::NoHeader: return LangText(kTextNoHeader);
    case FileProblem::NoContacts: return LangText(kTextNoContacts);
    // No problem, or one without a text here, gives an empty string.
    default: return std::string();
  }
}

std::string PreviewSummary(const AddressBook& book, const ImportPreview& p) {
  char head[256];
  std::snprintf(head, sizeof head, LangText(kTextFormat).c_str(), book.format.c_str(),
                static_cast<unsigned>(book.contacts.size()));
  std::string text = head;
  text += "\n" + Format(kTextAdded, p.added);
  text += "\n" + Format(kTextSame, p.same);
  text += "\n" + Format(kTextOtherName, p.otherName);
  text += "\n" + Format(kTextSkipped, p.skipped);
  // NotDialable is 1 and takes text 2735, Repeated is 6 and takes 2740. A new SkipReason therefore
  // needs its text in the same place, or the later reasons show the wrong line.
  for (int r = static_cast<int>(SkipReason::NotDialable); r < static_cast<int>(SkipReason::kCount); ++r) {
    if (p.skippedBy[r] == 0) continue;
    text += "\n" + Format(kTextNotDialable + static_cast<unsigned>(r - 1), p.skippedBy[r]);
  }
  if (p.underPattern > 0) text += "\n" + Format(kTextUnderPattern, p.underPattern);
  return text;
}

ImportDialog::ImportDialog(HWND parent, HINSTANCE language, const CallerDirectory& directory,
                           unsigned ownCountry, const std::string& baseDir)
    : StdDlg(parent, language, kTemplate), directory_(directory), baseDir_(baseDir),
      previewCountry_(ownCountry) {}

bool ImportDialog::OnInitDialog() {
  SendDlgItemMessageA(Handle(), kFile, EM_LIMITTEXT, MAX_PATH - 1, 0);
  // Room for a plus sign and three digits, the longest code ParseCountryCode takes.
  SendDlgItemMessageA(Handle(), kCountry, EM_LIMITTEXT, 4, 0);
  SetItemInt(kCountry, static_cast<int>(previewCountry_));
  CheckItem(kKeepMine, true);
  SetItemText(kCounts, LangText(kTextChooseFile));
  // The list must be attached before the first preview, which sends its messages to
  // list_.Handle().
  list_.Attach(Handle(), kList);
  FocusItem(kFile);
  // False tells Windows that the focus has been set here and is to stay there.
  return false;
}

bool ImportDialog::OnCommand(int id, int notifyCode, HWND control, LPARAM lParam) {
  // Notifications of the edit fields and the list are not commands of the dialog.
  if (id != IDOK && id != IDCANCEL && notifyCode != BN_CLICKED) return true;
  return StdDlg::OnCommand(id, notifyCode, control, lParam);
}

void ImportDialog::OtherCommand(int id) {
  if (id == kPreview) {
    RunPreview();
  } else if (id == kBrowse) {
    char path[MAX_PATH] = {};
    const std::string current = ItemText(kFile);
    // The array starts zeroed and one byte is held back, so the copied name is terminated even
    // when it fills the buffer.
    current.copy(path, sizeof path - 1);
    std::string filter = LangText(kTextFilterBooks);
    filter.push_back('\0');
    filter += "*.vcf;*.vcard;*.csv;*.txt";
    filter.push_back('\0');
    filter += LangText(kTextFilterAll);
    filter.push_back('\0');
    filter += "*.*";
    filter.push_back('\0');
    if (ChooseFileToOpen(Handle(), filter.c_str(), LangText(kTextChooserTitle).c_str(), path,
                         sizeof path, ChooserDirectory::Keep)) {
      SetItemText(kFile, path);
      // A chosen file is previewed at once, with the country now in its field.
      RunPreview();
    }
  }
}

std::string ImportDialog::FullPath(const std::string& name) const {
  // A drive letter or a leading slash makes the name absolute; "book.vcf" and "sub\book.vcf" are
  // both taken from baseDir_.
  const bool absolute = (name.size() > 1 && name[1] == ':') || (!name.empty() && (name[0] == '\\' || name[0] == '/'));
  return absolute ? name : baseDir_ + name;
}

bool ImportDialog::RunPreview() {
  const std::string file = ItemText(kFile);
  const unsigned country = ParseCountryCode(ItemText(kCountry));
  // A refused field returns before anything is replaced, so the earlier preview stays on screen
  // and in the members.
  if (country == 0) {
    InputError(kTextBadCountry, kCountry);
    return false;
  }
  if (file.empty()) {
    InputError(kTextNoFile, kFile);
    return false;
  }
  HCURSOR old = SetCursor(LoadCursor(nullptr, IDC_WAIT));
  AddressBook book = ReadAddressFile(FullPath(file));
  SetCursor(old);
  if (book.problem != FileProblem::None) {
    // An unusable file withdraws the earlier preview: the list is emptied, and OK has to run a new
    // preview before it can accept. book_ and preview_ keep their old contents, so previewed_ must
    // be checked before they are relied on.
    previewed_ = false;
    SetItemText(kCounts, LangText(kTextChooseFile));
    SendMessageA(list_.Handle(), LB_RESETCONTENT, 0, 0);
    ShowMessage(Handle(), Module(), AddressFileProblemText(book.problem).c_str(),
                LangText(kCaptionInputError).c_str());
    FocusItem(kFile);
    SendDlgItemMessageA(Handle(), kFile, EM_SETSEL, 0, -1);
    return false;
  }
  // The book, its preview, the file text and the country change together, because OkCheck and the
  // accessors treat them as one set.
  book_ = std::move(book);
  preview_ = PreviewImport(directory_, book_, country);
  // This is the text as typed, not the full path, since OkCheck compares it with the field.
  previewFile_ = file;
  previewCountry_ = country;
  previewed_ = true;
  ShowPreview();
  return true;
}

void ImportDialog::ShowPreview() {
  SetItemText(kCounts, PreviewSummary(book_, preview_));
  // Drawing is off while up to 200 lines go in, which avoids repainting for each one. The list
  // must be invalidated after drawing is on again, or it could keep showing its old picture.
  SendMessageA(list_.Handle(), WM_SETREDRAW, FALSE, 0);
  SendMessageA(list_.Handle(), LB_RESETCONTENT, 0, 0);
  // Only the list is limited; the counts above it cover the whole file.
  const std::size_t n = preview_.items.size() < kListLines ? preview_.items.size() : kListLines;
  // The list scrolls sideways as far as its longest line reaches.
  HDC dc = GetDC(list_.Handle());
  // Text is measured with the list's own font; the device context would otherwise use its default
  // one and give a wrong scroll width.
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(list_.Handle(), WM_GETFONT, 0, 0)));
  LONG widest = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const std::string line = ListLine(preview_.items[i]);
    SIZE size{};
    if (GetTextExtentPoint32A(dc, line.c_str(), static_cast<int>(line.size()), &size) && size.cx > widest) widest = size.cx;
    list_.Add(line);
  }
  // The former font goes back in before the device context is released.
  SelectObject(dc, old);
  ReleaseDC(list_.Handle(), dc);
  SendMessageA(list_.Handle(), LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(widest + 8), 0);
  SendMessageA(list_.Handle(), WM_SETREDRAW, TRUE, 0);
  InvalidateRect(list_.Handle(), nullptr, TRUE);
}

int ImportDialog::OkCheck() {
  // OK after a change of the file or the country shows the new preview first.
  if (!previewed_ || ItemText(kFile) != previewFile_ ||
      ParseCountryCode(ItemText(kCountry)) != previewCountry_) {
    RunPreview();
    // Even a successful preview does not close the dialog: the user sees it and presses OK again.
    // Changing "49" to "+49" needs no new preview, as both parse to 49, but any change in the file
    // text does.
    return 0;
  }
  // The choice is read at this point because it does not affect the preview.
  takeTheirs_ = IsItemChecked(kTakeTheirs);
  return 1;
}
