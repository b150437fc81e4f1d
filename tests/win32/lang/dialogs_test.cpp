// Every dialog template of both libraries, created as a real dialog: caption, template font,
// each control with its id, kind and text, the same controls in both languages, and a layout
// in which nothing overlaps, nothing lies outside the dialog and every text fits.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "LangLibrary.h"

namespace {

// Matches tests for the null pointer itself, so an empty string in the tables is a real
// expectation: that control must have no text. As a caption, null skips the caption check.
constexpr const char* kAny = nullptr;  // a text that is ours to word

// One control as the template should define it. The id is -1 for unnamed statics, of which a
// dialog can have several, so kind, id and text together identify an entry.
struct Expect {
  Kind kind;
  int id;
  const char* text;
};

// What one template must look like. With inOrder false the list may leave out unnamed controls,
// but each control with an id of its own has to be listed. A null font goes with 0 points, since
// no size is checked then.
struct DialogShape {
  int id;
  const char* caption;
  const char* font;  // null: the system font
  int points;
  bool inOrder;  // the controls are listed in template order, none missing, none more
  std::vector<Expect> controls;
};

const char kSans[] = "MS Sans Serif";
// These two cover only the usual pair of buttons. A dialog that words its button 1 differently or
// has another default button lists its own entry, as 520 and 760 do.
const Expect kOk = {Kind::DefPush, 1, "&OK"};
const Expect kCancel = {Kind::Push, 2, "&Cancel"};

// The list repeats "Version 1.4" because the template holds two such statics; the comparison by
// position needs both entries.
std::vector<Expect> AboutControls() {
  return {kOk,
          {Kind::CText, 534, kAny},
          {Kind::CText, 202, kAny},
          {Kind::CText, 201, kAny},
          {Kind::CText, 200, kAny},
          {Kind::CText, -1, "Version 1.4"},
          {Kind::CText, -1, "Version 1.4"},
          {Kind::Push, 444, "&Address to Clipboard for eMail or fax"}};
}

// Shared by dialogs 560 and 565, whose labels differ only in the full stop after the two texts
// passed in. Where a label is a hexadecimal number, it is the bit at the id minus 400: 406 is
// 0x0040, or 1 << 6, and 414 is 0x4000, or 1 << 14.
std::vector<Expect> SpecialControls(const char* abService, const char* remote) {
  return {{Kind::Frame, -1, ""},
          {Kind::Frame, -1, ""},
          {Kind::Text, -1,
           "In most cases its sufficient to supervise speech and data. More is possible, but "
           "maybe some ISDN-companies refuse request with an errormessage:"},
          {Kind::Check, 400, "Video"},
          {Kind::Check, 401, "Speech"},
          {Kind::Check, 402, abService},
          {Kind::Check, 403, "X21"},
          {Kind::Check, 404, "Fax"},
          {Kind::Check, 405, "Btx"},
          {Kind::Check, 406, "0x0040"},
          {Kind::Check, 407, "Data"},
          {Kind::Check, 408, "X25"},
          {Kind::Check, 409, "0x0200"},
          {Kind::Check, 410, "0x0400"},
          {Kind::Check, 411, "0x0800"},
          {Kind::Check, 412, "0x1000"},
          {Kind::Check, 413, remote},
          {Kind::Check, 414, "0x4000"},
          {Kind::Check, 415, "Btx new"},
          {Kind::Text, -1, "CAPI-Mode:"},
          {Kind::Radio, 950, "&Polling"},
          {Kind::Radio, 951, "&Interrupt "},
          kOk,
          kCancel};
}

// Shared by dialogs 500 and 502. Both are compared without regard to order, so the sequence here
// carries no meaning.
std::vector<Expect> RingAlertControls() {
  return {{Kind::Radio, 101, "Let the phone-icon &flash"},
          {Kind::Radio, 102, "R&estore the window"},
          {Kind::Check, 788, "After display return to &iconic"},
          {Kind::Check, 825, "C&olor-action, if not iconic"},
          {Kind::Check, 827, "&Listbox flash"},
          {Kind::Check, 335, "All wi&ndows flashing"},
          {Kind::DropList, 782, ""},
          {Kind::Check, 946, "O&nly during animationtime"},
          {Kind::Check, 286, "T&urn off screensaver"},
          {Kind::Check, 727, "&Do nothing, if no caller number"},
          {Kind::Check, 732, "CD-player-volume to &0 (mute)"},
          {Kind::Check, 915, "rest&ore old position"},
          {Kind::DropList, 830, ""},
          {Kind::Check, 260, "continue as long as its &ringing"},
          {Kind::DropList, 935, ""},
          {Kind::Push, 3281, "&Test"},
          kOk,
          kCancel};
}

// The texts are compared exactly, so the blank after "EAZ &0 " belongs to the expectation and must
// not be trimmed.
std::vector<Expect> EazDigits() {
  std::vector<Expect> v = {{Kind::Frame, -1, ""}, {Kind::Frame, -1, ""}};
  static const char* labels[] = {"EAZ &0 ", "EAZ &1", "EAZ &2", "EAZ &3", "EAZ &4",
                                 "EAZ &5", "EAZ &6", "EAZ &7", "EAZ &8", "EAZ &9"};
  // The id follows the digit: for i = 3 the box is 203 with the label "EAZ &3".
  for (int i = 0; i < 10; ++i) v.push_back({Kind::Check, 200 + i, labels[i]});
  v.push_back({Kind::Text, -1,
               "Here you can specify which of your numbers should be supervised (by trailing "
               "digit).\nYou only have to change anything, if you have a second ISDN-program "
               "that leads to some kind of conflict."});
  v.push_back(kOk);
  v.push_back(kCancel);
  return v;
}

std::vector<Expect> EazNames() {
  std::vector<Expect> v = {
      {Kind::Frame, -1, ""},
      {Kind::Frame, -1, ""},
      {Kind::Text, -1, "Assign symbolic names to your own phonenumbers (e.g. \"office\", \"fax\")"}};
  static const char* labels[] = {"EAZ &0:", "EAZ &1:", "EAZ &2:", "EAZ &3:", "EAZ &4:",
                                 "EAZ &5:", "EAZ &6:", "EAZ &7:", "EAZ &8:", "EAZ &9:"};
  // Each digit gives a label directly followed by its edit field, for i = 4 "EAZ &4:" and then
  // edit 114. The order matters because dialog 750 is compared by position, and a label's access
  // key moves the focus to the next control that can take it.
  for (int i = 0; i < 10; ++i) {
    v.push_back({Kind::Text, -1, labels[i]});
    v.push_back({Kind::Edit, 110 + i, ""});
  }
  v.push_back(kOk);
  v.push_back(kCancel);
  return v;
}

// The expected contents of the English library. The ids here must be the same set as kDialogIds,
// so a new template needs an entry in both places. For dialogs listed with inOrder true, a control
// moved in the template has to be moved here too.
std::vector<DialogShape> EnglishDialogs() {
  std::vector<DialogShape> d;
  for (int id : {150, 100, 102, 152})
    d.push_back({id, "About Klingo-Guard...", "System", 10, true, AboutControls()});
  d.push_back({200, "Listbox-Options", kSans, 8, true,
               {{Kind::Group, -1, "Textcolors of the Listbox-lines"},
                {Kind::Push, 220, "&Font of the Listbox:"},
                {Kind::Push, 529, "&Phone calls (Service 1):"},
                {Kind::Push, 530, "&Data calls (Service 7):"},
                {Kind::Push, 531, "&Rejected calls:"},
                {Kind::Push, 532, "Ot&her calls:"},
                kOk,
                kCancel,
                {Kind::Push, 140, "D&efaults"},
                {Kind::Text, 483, "Sample 0123"},
                {Kind::Text, 429, "Sample 0123"},
                {Kind::Text, 430, "Sample 0123"},
                {Kind::Text, 431, "Sample 0123"},
                {Kind::Text, 432, "Sample 0123"}}});
  d.push_back({300, "Associate caller-number to name", kSans, 8, true,
               {{Kind::Frame, -1, ""},
                {Kind::Text, -1, "c&aller number:"},
                {Kind::Edit, 110, ""},
                {Kind::Text, -1, "&name:"},
                {Kind::Edit, 120, ""},
                {Kind::Text, -1, "call to:"},
                {Kind::Text, 628, ""},
                {Kind::Text, -1, "unwanted:"},
                {Kind::Check, 724, "al&ways send busy tone ('X')"},
                {Kind::Text, -1, "&notes:\n(is appended to Klingo.txt)"},
                {Kind::MultiEdit, 140, ""},
                kOk,
                kCancel,
                {Kind::Text, 145, ""},
                {Kind::Text, 924, ""}}});
  // Caption and cancel button are expected in German although this is the English library. The
  // check box text is left open, and further unnamed labels are tolerated because the order is not
  // checked.
  d.push_back({400, "PC-Datum und -Uhrzeit über ISDN-Abfrage setzen", "System", 10, false,
               {{Kind::Check, 130, kAny}, kOk, {Kind::Push, 2, "&Abbruch"}}});
  d.push_back({502, "What to do when it rings ?", kSans, 8, false, RingAlertControls()});
  // Dialog 500 is 502 with two more check boxes. Appending them at the end is enough, as their
  // place in the template is not compared.
  std::vector<Expect> large = RingAlertControls();
  large.push_back({Kind::Check, 828, kAny});
  large.push_back({Kind::Check, 829, "&Scroll-Lock LED flashing"});
  d.push_back({500, "What to do when it rings ?", kSans, 8, false, large});
  // The label of button 117 is three centred dots, written as cp1252 byte escapes so that it does
  // not depend on the encoding of the source file.
  d.push_back({505, "Define Actions: start sound or program on call", kSans, 8, false,
               {{Kind::List, 110, ""},
                {Kind::Edit, 121, ""},
                {Kind::Edit, 120, ""},
                {Kind::Edit, 413, ""},
                {Kind::Push, 220, "&New"},
                {Kind::Push, 113, "C&hange"},
                {Kind::Push, 140, "&Delete"},
                {Kind::Push, 117, "\xB7\xB7\xB7"},
                kOk,
                kCancel,
                {Kind::Push, 300, "&How to specify a number"},
                {Kind::Push, 310, "Help to &program-specification"},
                {Kind::Push, 312, "Information for &developers"}}});
  // The default button is worded "Cl&ose" but keeps id 1, so the dialog still ends through the OK
  // command.
  d.push_back({520, "Associate caller-number to name", kSans, 8, true,
               {{Kind::Text, -1, "&caller number"},
                {Kind::List, 110, ""},
                {Kind::Text, -1, "ca&ller number:"},
                {Kind::Edit, 121, ""},
                {Kind::Text, -1, "name:"},
                {Kind::Edit, 120, ""},
                {Kind::Text, -1, "&Service-Indicator: (Srv/AddSrv):"},
                {Kind::Edit, 413, ""},
                {Kind::Text, -1, "Reject call:"},
                {Kind::Check, 724, "&Send busy-tone  ('X')"},
                {Kind::Push, 220, "&New"},
                {Kind::Push, 113, "&Change"},
                {Kind::Push, 140, "&Delete"},
                {Kind::Text, -1, "name"},
                {Kind::Push, 456, "&Info"},
                {Kind::DefPush, 1, "Cl&ose"},
                {Kind::Text, -1, "0=all, 1=speech, 7=data or e.g. 01/01 for special additional service"}}});
  d.push_back({550, "How to view the caller number", kSans, 8, true,
               {{Kind::Text, -1, "Zero-padding from"},
                {Kind::DropList, 830, ""},
                {Kind::Text, -1, "digits length"},
                kOk,
                kCancel,
                {Kind::Text, -1, "Sometimes the calling number comes without leading '0' (but the real number should have one) "},
                {Kind::Text, -1, "Here you can specify, to add '0', depending on the length of the number:"}}});
  d.push_back({560, "Configuration special things", kSans, 8, true, SpecialControls("a/b-Srv.", "Remote.")});
  d.push_back({565, "Configuration special things", kSans, 8, true, SpecialControls("a/b-Srv", "Remote")});
  // Most texts are open here, so the test pins down mainly ids and kinds: a control that changes
  // from radio button to check box still fails.
  d.push_back({580, kAny, kSans, 8, false,
               {{Kind::Edit, 120, ""},
                {Kind::Push, 117, kAny},
                {Kind::Push, 874, kAny},
                {Kind::Radio, 300, kAny},
                {Kind::Radio, 301, kAny},
                {Kind::Radio, 302, kAny},
                {Kind::Check, 435, kAny},
                {Kind::Check, 162, kAny},
                {Kind::DropList, 830, ""},
                {Kind::Radio, 530, kAny},
                {Kind::Radio, 531, kAny},
                {Kind::Text, 946, ""},
                kOk,
                kCancel}});
  // The default button has id 2, so Enter and Escape both lead to the cancel command.
  d.push_back({590, kAny, kSans, 8, false,
               {{Kind::Text, 150, ""},
                {Kind::Text, 151, ""},
                {Kind::Text, 152, ""},
                {Kind::Text, 153, ""},
                {Kind::Text, 154, ""},
                {Kind::Text, 155, ""},
                {Kind::Push, 284, kAny},
                {Kind::Push, 931, kAny},
                {Kind::DefPush, 2, kAny}}});
  // A null font demands that the dialog reports no font of its own, which is how the system font
  // shows.
  d.push_back({600, "Define last-digits, which should be watched for calls", nullptr, 0, true, EazDigits()});
  d.push_back({605, "Which number to watch at?", nullptr, 0, false, {{Kind::Edit, 121, ""}, kOk, kCancel}});
  d.push_back({650, kAny, kSans, 8, false,
               {{Kind::Edit, 120, ""}, {Kind::Push, 117, kAny}, {Kind::Edit, 121, ""},
                {Kind::Check, 130, kAny}, kOk, kCancel}});
  // The template text has four lines here and seven in 675. Since the layout test measures this
  // text, it also proves that the static has room for that many lines.
  d.push_back({672, "Message", kSans, 8, true,
               {{Kind::Frame, -1, ""}, kOk, {Kind::CText, 101, "Text1\nText2\nText3\nText4"}}});
  d.push_back({675, "Message", kSans, 8, true,
               {{Kind::Frame, -1, ""}, kOk,
                {Kind::CText, 101, "Text1\nText2\nText3\nText4\nText5\nText6\nText7"}}});
  d.push_back({700, "DDE-parameter adjust", kSans, 8, true,
               {{Kind::Group, -1, "DDE-Server"},
                {Kind::Group, -1, "DDE-Client"},
                {Kind::Text, -1, "&Servername:"},
                {Kind::Edit, 110, ""},
                {Kind::Text, -1, "&Topicname:"},
                {Kind::Edit, 120, ""},
                {Kind::Check, 130, " All c&alled last digit (EAZ)/MSN"},
                {Kind::Check, 457, " &With name: \"<CallerNo>|<Name>\""},
                {Kind::Text, -1, "Se&rver:"},
                {Kind::Edit, 453, ""},
                {Kind::Text, -1, "Topic&name:"},
                {Kind::Edit, 454, ""},
                {Kind::Text, -1, "&Item-Name:"},
                {Kind::Edit, 981, ""},
                {Kind::Text, -1, "&Formatstring:"},
                {Kind::Edit, 458, ""},
                kOk,
                kCancel,
                {Kind::Text, -1,
                 "The Klingo-Guard is a DDE-Server. On every call the number could be sent to a "
                 "DDE-client (hot-link). DDE-requests are also possible. "},
                {Kind::Text, -1, "(=Item-name)"},
                {Kind::Text, -1,
                 "If a server is specified, a DDE-Client is created, which does a DDE-POKE to "
                 "this server. A formatstring defines the data-representation ($R = number, $M = "
                 "EAZ/MSN). E.g.: \"$R\",\"$M\""}}});
  d.push_back({750, "Define names for own last digits or numbers", kSans, 8, true, EazNames()});
  // "&New" is the default button in this dialog and OK a plain one, so kOk would not match. The
  // label "to:" has an id of its own, 674, unlike the other labels.
  d.push_back({760, "Define names for own phone-numbers", kSans, 8, true,
               {{Kind::Text, -1, "&Number (MSN)"},
                {Kind::List, 110, ""},
                {Kind::Text, -1, "Num&ber:"},
                {Kind::Edit, 121, ""},
                {Kind::Text, -1, "Name:"},
                {Kind::Edit, 120, ""},
                {Kind::Text, -1, "&Service:"},
                {Kind::Edit, 413, ""},
                {Kind::Text, -1, "0=all, 1=Speech, 7=Data"},
                {Kind::Check, 724, "R&eject caller, period:"},
                {Kind::DropList, 435, ""},
                {Kind::Edit, 783, ""},
                {Kind::Text, 674, "to:"},
                {Kind::Edit, 784, ""},
                {Kind::DefPush, 220, "&New"},
                {Kind::Push, 113, "Ch&ange"},
                {Kind::Push, 140, "&Delete"},
                {Kind::Push, 1, "&OK"},
                kCancel,
                {Kind::Text, -1, "short name:"},
                {Kind::Text, -1, "Send busy-tone  ('X')"}}});
  d.push_back({800, "ISDN-channel-check after Reset", "System", 10, false,
               {{Kind::Text, -1, "1. channel:"},
                {Kind::Text, -1, "2. channel:"},
                kCancel,
                {Kind::Text, 120, ""},
                {Kind::Text, 130, ""}}});
  // The order matters beyond this test: the German dialog is compared position by position with
  // these 25 controls and may add its own button only after them.
  d.push_back({900, "General Options", kSans, 8, true,
               {{Kind::Group, -1, "Caller-reject"},
                {Kind::Group, -1, "Caller-listbox"},
                {Kind::Frame, -1, ""},
                {Kind::Check, 210, "&Show called number (last digit)"},
                {Kind::Check, 230, "&Service-indicator in listbox"},
                {Kind::Check, 260, "a&utomatic listbox-column alignment"},
                {Kind::Check, 200, "Save a&ll calls to  'Klingo.tel'"},
                {Kind::Check, 220, "'Always on &Top' window/icon"},
                {Kind::Check, 240, "&Init after every call (some ISDN-cards)"},
                {Kind::Check, 832, "Activate reject with &F12-key"},
                {Kind::Check, 250, "confirmation  re&quest"},
                {Kind::Text, -1, "Size of the main win:"},
                {Kind::Radio, 300, "&small (real small!)"},
                {Kind::Radio, 301, "&half height"},
                {Kind::Radio, 302, "&full height"},
                {Kind::Text, -1, "language:"},
                {Kind::Radio, 572, "ger&man"},
                {Kind::Radio, 573, "&english"},
                kOk,
                kCancel,
                {Kind::Text, 268, ""},
                {Kind::Text, -1, "(second call gets no busy-tone)"},
                {Kind::Text, -1, "Current CAPI-Interface:"},
                {Kind::Radio, 7832, "as te&xt"},
                {Kind::Radio, 7833, "by &number"}}});
  // All three buttons have id 2, so any of them sends the same command, and only position and text
  // tell them apart. GetDlgItem would return just the first one.
  d.push_back({950, "Klingo-Guard: somebody calls!", "Helv", 14, true,
               {{Kind::Frame, -1, ""},
                {Kind::CText, 110, ""},
                {Kind::Push, 2, "Clo&se"},
                {Kind::Push, 2, "&OK"},
                {Kind::Push, 2, "&Cancel"},
                {Kind::CText, 174, ""}}});
  // The button texts are expected in German in the English library as well, unlike those of 950.
  d.push_back({952, "Klingo-Guard: somebody calls!", "Arial", 10, true,
               {{Kind::Group, -1, ""},
                {Kind::CText, 110, ""},
                {Kind::Push, 2, "&Schließen"},
                {Kind::Push, 2, "&OK"},
                {Kind::Push, 2, "&Abbruch"},
                {Kind::CText, 174, ""}}});
  d.push_back({954, "Klingo-Guard: somebody calls!", nullptr, 0, true,
               {{Kind::Group, -1, ""},
                {Kind::CText, 110, ""},
                {Kind::Push, 2, "&OK"},
                {Kind::CText, 174, ""}}});
  // Choice 301 says that it is not available in English. Its disabled state is not part of this
  // table; ControlStatesTheDialogsRelyOn checks it.
  d.push_back({1050, "What to do on listbox-doubleclick or F6-key", kSans, 8, true,
               {{Kind::Group, -1, ""},
                {Kind::Radio, 300, " &Detailview to this caller"},
                {Kind::Radio, 301, " - not available in english version -"},
                {Kind::Radio, 302, " Execute this &program:"},
                {Kind::Radio, 303, " &Send string to "},
                {Kind::Push, 117, "\xB7\xB7\xB7"},
                {Kind::Edit, 120, ""},
                {Kind::Check, 257, " Include &safety-request"},
                {Kind::DropList, 830, ""},
                {Kind::Edit, 127, ""},
                kOk,
                kCancel,
                {Kind::Text, -1, "Here you can configure, what should happen on doubleclicking the listbox or using the F6-key."},
                {Kind::Text, 833, " (on call a '$R' argument is replaced with the actual number)"}}});
  // Button 1 is the default and is worded "&Import", so the OK command starts the import. The two
  // labels without fixed wording still have to be statics at exactly these positions.
  d.push_back({1150, "Import address book", kSans, 8, true,
               {{Kind::Text, -1, "&File (vCard or CSV):"},
                {Kind::Edit, 1160, ""},
                {Kind::Push, 1161, "\xB7\xB7\xB7"},
                {Kind::Text, -1, "Own &country code:"},
                {Kind::Text, -1, "+"},
                {Kind::Edit, 1162, ""},
                {Kind::Text, -1, kAny},
                {Kind::Push, 1163, "&Preview"},
                {Kind::Group, -1, "What the import will do"},
                {Kind::Text, 1164, ""},
                {Kind::Text, -1, kAny},
                {Kind::Radio, 1165, "&Keep my names"},
                {Kind::Radio, 1166, "&Take the imported names"},
                {Kind::List, 1167, ""},
                {Kind::DefPush, 1, "&Import"},
                kCancel}});
  d.push_back({1151, "Export directory", kSans, 8, true,
               {{Kind::Text, -1, "&File:"},
                {Kind::Edit, 1170, ""},
                {Kind::Push, 1171, "\xB7\xB7\xB7"},
                {Kind::Group, -1, "Format"},
                {Kind::Radio, 1172, kAny},
                {Kind::Radio, 1173, kAny},
                {Kind::DefPush, 1, "&Export"},
                kCancel}});
  return d;
}

std::string Describe(const Control& c) {
  std::ostringstream os;
  os << KindName(c.kind) << " " << c.id << " \"" << c.text << "\"";
  return os.str();
}

// The null test has to come first, because comparing a std::string with a null pointer is
// undefined.
bool Matches(const Control& c, const Expect& e) {
  return c.id == e.id && c.kind == e.kind && (e.text == kAny || c.text == e.text);
}

// The template font as the dialog manager created it.
void ExpectFont(HWND dlg, const DialogShape& shape) {
  // WM_GETFONT answers null when a dialog uses the system font, so null is a result to check here
  // and not a failure.
  HFONT font = reinterpret_cast<HFONT>(SendMessageA(dlg, WM_GETFONT, 0, 0));
  if (!shape.font) {
    EXPECT_EQ(font, nullptr) << "dialog " << shape.id << " should use the system font";
    return;
  }
  ASSERT_NE(font, nullptr) << "dialog " << shape.id;
  LOGFONTA lf{};
  GetObjectA(font, sizeof lf, &lf);
  // GetObjectA returns the name the font was requested with, not the font it was mapped to. The
  // check therefore holds on a machine without "Helv" too.
  EXPECT_STREQ(lf.lfFaceName, shape.font) << "dialog " << shape.id;
  HDC dc = GetDC(nullptr);
  // This is the usual conversion from points to pixels, rounded: 8 points at 96 dpi are 10.67, so
  // 11 pixels. The minus sign marks a character height instead of a cell height, which is how the
  // dialog manager asks for it.
  int height = -MulDiv(shape.points, GetDeviceCaps(dc, LOGPIXELSY), 72);
  ReleaseDC(nullptr, dc);
  EXPECT_EQ(lf.lfHeight, height) << "dialog " << shape.id << " font size";
}

void ExpectControls(const std::vector<Control>& got, const DialogShape& shape) {
  if (shape.inOrder) {
    // The sizes must agree before the loop indexes both lists. A failed ASSERT leaves only this
    // function; the caller goes on with the next dialog.
    ASSERT_EQ(got.size(), shape.controls.size()) << "dialog " << shape.id;
    for (size_t i = 0; i < got.size(); ++i) {
      const Expect& e = shape.controls[i];
      EXPECT_TRUE(Matches(got[i], e))
          << "dialog " << shape.id << " control " << i << ": got " << Describe(got[i])
          << ", expected " << KindName(e.kind) << " " << e.id << " \"" << (e.text ? e.text : "*")
          << "\"";
    }
    return;
  }
  // Any order; labels of our own (id -1) may come in addition, nothing else.
  std::vector<bool> used(got.size(), false);
  // Each expectation claims the first matching control not yet claimed, so two equal entries need
  // two controls. Ending the search at the first hit keeps one entry from claiming several.
  for (const Expect& e : shape.controls) {
    bool found = false;
    for (size_t i = 0; i < got.size() && !found; ++i)
      if (!used[i] && Matches(got[i], e)) used[i] = found = true;
    EXPECT_TRUE(found) << "dialog " << shape.id << " lacks " << KindName(e.kind) << " " << e.id
                       << " \"" << (e.text ? e.text : "*") << "\"";
  }
  // Whatever nobody claimed must be an unnamed control. A leftover with an id means the template
  // has gained something that the table does not know.
  for (size_t i = 0; i < got.size(); ++i)
    EXPECT_TRUE(used[i] || got[i].id == -1)
        << "dialog " << shape.id << " has an unexpected " << Describe(got[i]);
}

bool IsContainer(Kind k) { return k == Kind::Frame || k == Kind::Group; }

// Shared edges count as inside, so a control that fills its frame exactly is still nested in it.
bool Inside(const RECT& inner, const RECT& outer) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

// The size a control's text needs in the dialog's font.
SIZE TextNeeds(HWND dlg, const Control& c, int width) {
  HFONT font = reinterpret_cast<HFONT>(SendMessageA(dlg, WM_GETFONT, 0, 0));
  HDC dc = GetDC(dlg);
  // A new device context starts with its default font, so without this selection the text would be
  // measured in a font the dialog may not use.
  HGDIOBJ old = SelectObject(dc, font ? static_cast<HGDIOBJ>(font) : GetStockObject(SYSTEM_FONT));
  // The width matters only for wrapped text. DrawTextA then grows the rectangle downwards and
  // widens it only if a single word is too long, so a result wider than the control reveals such a
  // word.
  RECT r = {0, 0, width, 0};
  UINT flags = DT_CALCRECT;
  // Without SS_NOPREFIX an ampersand marks the access key and takes no width; with it, the
  // character is drawn. The kind is tested as well because the same bit has another meaning in the
  // styles of buttons and edit fields.
  if (GetWindowLongA(c.hwnd, GWL_STYLE) & SS_NOPREFIX && (c.kind == Kind::Text || c.kind == Kind::CText))
    flags |= DT_NOPREFIX;
  // Statics wrap inside their rectangle, while button labels and group captions are measured as
  // one line.
  if (c.kind == Kind::Text || c.kind == Kind::CText)
    flags |= DT_WORDBREAK;
  else
    flags |= DT_SINGLELINE;
  DrawTextA(dc, c.text.c_str(), -1, &r, flags);
  // The dialog's font must not stay selected in the context when that is released.
  SelectObject(dc, old);
  ReleaseDC(dlg, dc);
  return {r.right - r.left, r.bottom - r.top};
}

// Nothing overlaps (a control is either inside a frame or group box or clear of it), every
// control lies inside the dialog, and every text fits its control.
void ExpectTidyLayout(HWND dlg, const std::vector<Control>& got, const char* lang, int id) {
  RECT client;
  GetClientRect(dlg, &client);
  // The room a check box or radio button needs before its label, estimated as a menu check mark
  // plus 4 pixels of gap: a mark 13 pixels wide makes 17.
  int check = GetSystemMetrics(SM_CXMENUCHECK) + 4;
  for (size_t i = 0; i < got.size(); ++i) {
    const Control& a = got[i];
    // Hidden controls take no part, here as well as in the inner loop, so one may share its place
    // with a visible control.
    if (!a.visible) continue;
    EXPECT_TRUE(Inside(a.rect, client)) << lang << " dialog " << id << ": outside: " << Describe(a);
    // Starting at i + 1 looks at each pair once and does not compare a control with itself. That
    // is why both directions of nesting are tested below.
    for (size_t j = i + 1; j < got.size(); ++j) {
      const Control& b = got[j];
      if (!b.visible) continue;
      RECT both;
      // Right and bottom edges are exclusive, so neighbours that merely touch do not overlap: 10
      // to 50 and 50 to 90 have no common area.
      if (!IntersectRect(&both, &a.rect, &b.rect)) continue;
      // An overlap is allowed only if a frame or group box holds the other control completely. One
      // that sticks out over the border by a pixel is reported.
      bool nested = (IsContainer(a.kind) && Inside(b.rect, a.rect)) ||
                    (IsContainer(b.kind) && Inside(a.rect, b.rect));
      EXPECT_TRUE(nested) << lang << " dialog " << id << ": " << Describe(a) << " overlaps "
                          << Describe(b);
    }
    // A control without text is done at this point; its position and overlaps have been checked
    // already.
    if (a.text.empty()) continue;
    int w = a.rect.right - a.rect.left;
    int h = a.rect.bottom - a.rect.top;
    switch (a.kind) {
      case Kind::Text:
      case Kind::CText: {
        // The width given here sets the line breaks, so a text that needs three lines in a control
        // two lines high fails on its height.
        SIZE need = TextNeeds(dlg, a, w);
        EXPECT_TRUE(need.cx <= w && need.cy <= h)
            << lang << " dialog " << id << ": text does not fit (" << need.cx << "x" << need.cy
            << " in " << w << "x" << h << "): " << Describe(a);
        break;
      }
      case Kind::Push:
      case Kind::DefPush: {
        SIZE need = TextNeeds(dlg, a, w);
        // 6 pixels are reserved for the button's borders, so a label 44 pixels wide needs a button
        // of at least 50.
        EXPECT_LE(need.cx + 6, w) << lang << " dialog " << id << ": " << Describe(a);
        break;
      }
      case Kind::Check:
      case Kind::Radio: {
        SIZE need = TextNeeds(dlg, a, w);
        EXPECT_LE(need.cx + check, w) << lang << " dialog " << id << ": " << Describe(a);
        break;
      }
      case Kind::Group: {
        SIZE need = TextNeeds(dlg, a, w);
        // The caption interrupts the top line of the box; 12 pixels must remain beside it.
        EXPECT_LE(need.cx + 12, w) << lang << " dialog " << id << ": " << Describe(a);
        break;
      }
      // Edit fields, lists, frames and other kinds are checked for position and overlap, not for
      // the size of their text.
      default:
        break;
    }
  }
}

}  // namespace

TEST(LangDialogs, EnglishTemplatesHaveTheirControls) {
  LangLibrary en("klingo32e.dll");
  ASSERT_NE(en.Handle(), nullptr) << en.Path();
  std::vector<DialogShape> specs = EnglishDialogs();
  std::set<int> described, templates(kDialogIds, kDialogIds + kDialogCount);
  for (const DialogShape& shape : specs) described.insert(shape.id);
  // Comparing the two sets catches both directions: a template without a description and a
  // description for an id that is not in kDialogIds.
  EXPECT_EQ(described, templates) << "every template is described once";
  for (const DialogShape& shape : specs) {
    // Each dialog is destroyed at the end of its round, and the library is declared outside the
    // loop, so it stays loaded as long as a dialog needs it.
    CreatedDialog dlg(en.Handle(), shape.id);
    ASSERT_NE(dlg.Handle(), nullptr) << "dialog " << shape.id << " does not load";
    if (shape.caption) {
      EXPECT_EQ(dlg.Caption(), shape.caption) << "dialog " << shape.id;
    }
    ExpectFont(dlg.Handle(), shape);
    ExpectControls(dlg.Controls(), shape);
  }
}

// The same controls in the same order in both libraries; only the German special-settings
// dialogs add the reject-cause list 231 (with its label) at the end, the German general
// options their information button 782, and only the German double-click dialog offers its
// second choice (the D-Info look-up).
TEST(LangDialogs, GermanTemplatesHaveTheSameControls) {
  // The English library serves as the reference here, since the test above compares it with the
  // tables.
  LangLibrary en("klingo32e.dll");
  LangLibrary de("klingo32d.dll");
  ASSERT_NE(en.Handle(), nullptr) << en.Path();
  ASSERT_NE(de.Handle(), nullptr) << de.Path();
  for (int i = 0; i < kDialogCount; ++i) {
    int id = kDialogIds[i];
    CreatedDialog e(en.Handle(), id);
    CreatedDialog g(de.Handle(), id);
    ASSERT_NE(g.Handle(), nullptr) << "German dialog " << id << " does not load";
    EXPECT_FALSE(g.Caption().empty()) << "German dialog " << id;
    // If an English dialog does not load, its list is empty and the comparison of the sizes
    // reports it.
    std::vector<Control> ec = e.Controls();
    std::vector<Control> gc = g.Controls();
    // The additions are checked and then cut off, so that the rest can be compared by position.
    // English dialog 560 has 24 controls, so the German one must have 26, with the label at index
    // 24 and the list at 25.
    if (id == 560 || id == 565) {
      ASSERT_EQ(gc.size(), ec.size() + 2) << "German dialog " << id;
      EXPECT_EQ(gc[ec.size()].kind, Kind::Text);
      EXPECT_EQ(gc[ec.size() + 1].kind, Kind::DropList);
      EXPECT_EQ(gc[ec.size() + 1].id, 231);
      gc.resize(ec.size());
    }
    // With 25 English controls the German dialog has 26, and its button is at index 25. An
    // addition anywhere else would shift the controls after it and fail in the loop below.
    if (id == 900) {
      ASSERT_EQ(gc.size(), ec.size() + 1) << "German dialog " << id;
      EXPECT_EQ(gc[ec.size()].kind, Kind::Push);
      EXPECT_EQ(gc[ec.size()].id, 782);
      gc.resize(ec.size());
    }
    // Must hold before the loop, which indexes both lists with the same k.
    ASSERT_EQ(gc.size(), ec.size()) << "German dialog " << id;
    for (size_t k = 0; k < ec.size(); ++k) {
      // For this one control the German state must be enabled although the English one is
      // disabled. For the others the term is false and both states must be equal.
      bool offeredInGerman = id == 1050 && ec[k].id == 301;
      EXPECT_TRUE(gc[k].id == ec[k].id && gc[k].kind == ec[k].kind &&
                  gc[k].enabled == (ec[k].enabled || offeredInGerman) && gc[k].visible == ec[k].visible)
          << "dialog " << id << " control " << k << ": German " << Describe(gc[k]) << ", English "
          << Describe(ec[k]);
      // The wording differs between the languages, so only the presence of text is compared: a
      // label must not be empty in one library, nor a field prefilled in one.
      EXPECT_EQ(gc[k].text.empty(), ec[k].text.empty()) << "dialog " << id << ": " << Describe(gc[k]);
    }
  }
}

// Translations differ in length, so each library is measured on its own; a layout that fits the
// English words proves nothing for the German ones. The file name goes into the messages to tell
// which library failed.
TEST(LangDialogs, LayoutsAreTidyInBothLanguages) {
  for (const char* file : {"klingo32e.dll", "klingo32d.dll"}) {
    LangLibrary lib(file);
    ASSERT_NE(lib.Handle(), nullptr) << lib.Path();
    for (int i = 0; i < kDialogCount; ++i) {
      CreatedDialog dlg(lib.Handle(), kDialogIds[i]);
      ASSERT_NE(dlg.Handle(), nullptr);
      ExpectTidyLayout(dlg.Handle(), dlg.Controls(), file, kDialogIds[i]);
    }
  }
}

// States the dialogs rely on beyond ids: the hidden "restore old position" box and the
// disabled second double-click choice.
TEST(LangDialogs, ControlStatesTheDialogsRelyOn) {
  // Only the English states are stated here. The comparison above carries 915 over to German,
  // because it demands equal visibility and equal enabling there.
  LangLibrary en("klingo32e.dll");
  ASSERT_NE(en.Handle(), nullptr);
  struct Case {
    int dialog, control;
    bool visible, enabled;
  } cases[] = {{502, 915, false, false}, {500, 915, false, false}, {1050, 301, true, false}};
  for (const Case& c : cases) {
    CreatedDialog dlg(en.Handle(), c.dialog);
    // GetDlgItem finds a child by its id whether or not it is visible, which the hidden box 915
    // needs.
    HWND item = GetDlgItem(dlg.Handle(), c.control);
    ASSERT_NE(item, nullptr) << c.dialog << "/" << c.control;
    // The control's own style bits are read, because IsWindowVisible also depends on the parent,
    // and the dialog is not shown.
    LONG style = GetWindowLongA(item, GWL_STYLE);
    EXPECT_EQ((style & WS_VISIBLE) != 0, c.visible) << c.dialog << "/" << c.control;
    EXPECT_EQ((style & WS_DISABLED) == 0, c.enabled) << c.dialog << "/" << c.control;
  }
}
