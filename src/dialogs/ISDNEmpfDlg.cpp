/*
 * Loads the receive directory, number and flag into the fields and writes them back through
 * ApplyDataReceive once both texts pass StorableText. The browse button only replaces the
 * directory field's text, so a chosen folder is checked and stored like a typed one.
 */
#include "dialogs/ISDNEmpfDlg.h"

#include <objbase.h>
#include <shlobj.h>

#include <string>

#include "config/MonitorConfig.h"
#include "dialogs/MeldungCls.h"
#include "dialogs/SettingsDialogRules.h"
#include "util/LangText.h"

namespace {
const int kTemplate = 650;
const int kDirectory = 120;
const int kBrowse = 117;
const int kNumber = 121;
const int kFlag = 130;
const unsigned kTextNotStorable = 2620;
const unsigned kCaptionInputError = 103;

// The folder chooser opens captioned as ours and on the directory the field holds.
int CALLBACK ChooserCallback(HWND chooser, UINT msg, LPARAM, LPARAM data) {
  // The chooser's window exists only from this message on, so its caption and start folder can't
  // be set earlier.
  if (msg == BFFM_INITIALIZED) {
    SetWindowTextA(chooser, ISDNEmpfDlg::kChooserCaption);
    const char* start = reinterpret_cast<const char*>(data);
    // TRUE says that the last argument is a path and not an item list.
    if (start != nullptr && *start != '\0') SendMessageA(chooser, BFFM_SETSELECTIONA, TRUE, reinterpret_cast<LPARAM>(start));
  }
  return 0;
}
}  // namespace

ISDNEmpfDlg::ISDNEmpfDlg(HWND parent, HINSTANCE language, MonitorConfig& cfg)
    : StdDlg(parent, language, kTemplate), cfg_(cfg) {}

bool ISDNEmpfDlg::OnInitDialog() {
  // the fields take no more than the settings keep
  SendMessageA(Item(kDirectory), EM_LIMITTEXT, kDataDirectoryMax, 0);
  SendMessageA(Item(kNumber), EM_LIMITTEXT, kDataNumberMax, 0);
  SetItemText(kDirectory, cfg_.DataReceiveDirectory);
  SetItemText(kNumber, cfg_.DataReceiveNumber);
  CheckItem(kFlag, cfg_.DataReceiveFlag != 0);
  return true;
}

void ISDNEmpfDlg::OtherCommand(int id) {
  if (id == kBrowse) ChooseDirectory();
}

void ISDNEmpfDlg::ChooseDirectory() {
  // start has to live until SHBrowseForFolderA returns, because lParam points into its buffer.
  std::string start = ItemText(kDirectory);
  char display[MAX_PATH] = {};
  BROWSEINFOA info{};
  info.hwndOwner = Handle();
  info.pszDisplayName = display;
  info.lpszTitle = kChooserCaption;
  info.ulFlags = BIF_RETURNONLYFSDIRS;
  info.lpfn = &ChooserCallback;
  info.lParam = reinterpret_cast<LPARAM>(start.c_str());
  HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  LPITEMIDLIST chosen = SHBrowseForFolderA(&info);
  if (chosen != nullptr) {
    char path[MAX_PATH] = {};
    // EM_LIMITTEXT doesn't hold for text set by the program, so the path is cut here.
    if (SHGetPathFromIDListA(chosen, path)) SetItemText(kDirectory, std::string(path).substr(0, kDataDirectoryMax));
    // The item list is ours to free, whether or not it gave a path.
    CoTaskMemFree(chosen);
  }
  // Only a successful CoInitializeEx, S_FALSE included, may be balanced; after a failure this call
  // would undo somebody else's initialisation.
  if (SUCCEEDED(com)) CoUninitialize();
}

void ISDNEmpfDlg::RefuseField(int id) {
  ShowMessage(Handle(), Module(), LangText(kTextNotStorable).c_str(), LangText(kCaptionInputError).c_str());
  FocusItem(id);
  SendMessageA(Item(id), EM_SETSEL, 0, -1);
}

int ISDNEmpfDlg::OkCheck() {
  DataReceiveForm f{ItemText(kDirectory), ItemText(kNumber), IsItemChecked(kFlag)};
  if (!StorableText(f.directory)) {
    RefuseField(kDirectory);
    return 0;
  }
  if (!StorableText(f.number)) {
    RefuseField(kNumber);
    return 0;
  }
  ApplyDataReceive(f, cfg_);
  return 1;
}
