/*
 * Shows the double-click settings and stores them on OK. OnInitDialog fills the controls and then
 * calls ApplyEnabling, which derives from the checked radio what can be edited; a click on a radio
 * calls it again. OkCheck reads the disabled controls too, so what belongs to the actions not
 * chosen is kept.
 */
#include "dialogs/ListBoxOptDlg.h"

#include <string>

#include "config/MonitorConfig.h"
#include "dialogs/FileChooser.h"
#include "dialogs/ListBoxOptRules.h"
#include "monitor/AnruferEintrag.h"
#include "util/LangText.h"

namespace {
const int kTemplate = 1050;
const int kChooser = 117;
const int kProgram = 120;
const int kComString = 127;
const int kConfirm = 257;
const int kPort = 830;
const int kHint = 833;

const unsigned kTextChooserTitle = 2240;
const unsigned kTextProgramsFilter = 1008;
const unsigned kTextAllFilter = 1009;

const char* const kPortNames[] = {" COM1", " COM2", " COM3", " COM4"};
const int kRadios[] = {kDblRadioDetails, kDblRadioSecond, kDblRadioProgram, kDblRadioSerial};
}  // namespace

ListBoxOptDlg::ListBoxOptDlg(HWND parent, HINSTANCE language, MonitorConfig& config)
    : StdDlg(parent, language, kTemplate), config_(config) {}

bool ListBoxOptDlg::OnInitDialog() {
  // The settings hold this much; the edits take no more.
  SendMessageA(Item(kProgram), EM_LIMITTEXT, sizeof config_.DoubleClickProgram - 1, 0);
  SendMessageA(Item(kComString), EM_LIMITTEXT, sizeof config_.DoubleClickComString - 1, 0);
  SetItemText(kProgram, config_.DoubleClickProgram);
  HWND port = Item(kPort);
  for (const char* name : kPortNames) SendMessageA(port, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
  // an index out of range selects nothing
  SendMessageA(port, CB_SETCURSEL, static_cast<WPARAM>(static_cast<int>(config_.DoubleClickComPort)), 0);
  SetItemText(kComString, config_.DoubleClickComString);
  CheckItem(kConfirm, config_.DoubleClickConfirm == 1);
  // Action 2 checks radio 301. An unknown action gives 0, which matches no id, so no radio is
  // checked.
  int radio = DoubleClickRadioFor(config_.DoubleClickAction);
  for (int id : kRadios) CheckItem(id, id == radio);
  ApplyEnabling();
  return true;
}

void ListBoxOptDlg::ApplyEnabling() const {
  // With no radio checked this stays 0, DoubleClickEnablingFor returns false and the controls keep
  // their state.
  int checked = 0;
  for (int id : kRadios)
    if (IsItemChecked(id)) checked = id;
  DoubleClickEnabling e;
  if (!DoubleClickEnablingFor(checked, &e)) return;
  EnableItem(kChooser, e.chooser);
  EnableItem(kProgram, e.program);
  EnableItem(kConfirm, e.confirm);
  EnableItem(kHint, e.hint);
  EnableItem(kPort, e.port);
  EnableItem(kComString, e.comString);
}

void ListBoxOptDlg::OtherCommand(int id) {
  // ApplyEnabling reads the check marks and not id, so it relies on the click having already moved
  // the mark.
  for (int radio : kRadios)
    if (id == radio) ApplyEnabling();
  if (id == kChooser) ChooseProgram();
}

void ListBoxOptDlg::ChooseProgram() const {
  // Filter pairs, each part ending in a zero, the list in two.
  std::string filter = LangText(kTextProgramsFilter);
  // The zeros are added as single characters, because a literal passed to += would end at its
  // first zero.
  filter += '\0';
  filter += "*.exe";
  filter += '\0';
  filter += LangText(kTextAllFilter);
  filter += '\0';
  filter += "*.*";
  // This zero and the one that ends c_str() close the list.
  filter += '\0';
  const std::string title = LangText(kTextChooserTitle);
  // The chooser starts with an empty name, not with the command line in the field.
  char path[MAX_PATH] = "";
  if (ChooseFileToOpen(Handle(), filter.c_str(), title.c_str(), path, sizeof path, ChooserDirectory::Keep))
    SetItemText(kProgram, path);
}

int ListBoxOptDlg::OkCheck() {
  config_.DoubleClickConfirm = IsItemChecked(kConfirm) ? 1 : 0;
  // The serial radio isn't asked: none of these three checked gives 3. An unknown action, shown
  // without a checked radio, is therefore stored as 3 on OK unless the user picks another.
  config_.DoubleClickAction = DoubleClickActionFromRadios(
      IsItemChecked(kDblRadioDetails), IsItemChecked(kDblRadioSecond), IsItemChecked(kDblRadioProgram));
  CopyField(config_.DoubleClickProgram, ItemText(kProgram).c_str());
  const LRESULT port = SendMessageA(Item(kPort), CB_GETCURSEL, 0, 0);
  // No selection is stored as 0xFFFFFFFF, which OnInitDialog casts back to -1 and so selects
  // nothing again.
  config_.DoubleClickComPort = static_cast<std::uint32_t>(static_cast<std::int32_t>(port));  // -1 when none
  CopyField(config_.DoubleClickComString, ItemText(kComString).c_str());
  return 1;
}
