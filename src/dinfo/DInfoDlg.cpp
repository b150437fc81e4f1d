/*
 * Edits the D-Info settings: the controls are filled from the configuration on opening, and only
 * an accepted OK writes them back. Browsing changes just the path field, and starting D-Info and
 * the status line use that field too, so they work with a path that is not saved yet. Whether
 * D-Info runs and its CD is there is asked anew for each status text.
 */
#include "dinfo/DInfoDlg.h"

#include <cstring>
#include <string>

#include "app/SmallFile.h"
#include "config/MonitorConfig.h"
#include "dialogs/FileChooser.h"
#include "dinfo/DInfoCd.h"
#include "dinfo/DInfoRules.h"
#include "monitor/AnruferEintrag.h"
#include "util/LangText.h"
#include "util/UserMessage.h"

namespace {
constexpr int kTemplate = 580;
constexpr int kPath = 120;
constexpr int kBrowse = 117;
constexpr int kStartNow = 874;
constexpr int kStartWith = 300;
constexpr int kStartNeeded = 301;
constexpr int kNotUsed = 302;
constexpr int kCdMessage = 435;
constexpr int kSilent = 162;
constexpr int kShowTime = 830;
constexpr int kAutomatic = 530;
constexpr int kManual = 531;
constexpr int kStatus = 946;
}  // namespace

DInfoDlg::DInfoDlg(HWND owner, HINSTANCE language, MonitorConfig& config, Starter start)
    : StdDlg(owner, language, kTemplate), config_(config), start_(std::move(start)) {}

bool DInfoDlg::OnInitDialog() {
  // The limit leaves room for the terminator, so an entered path fits into DInfoPath when OkCheck
  // copies it.
  SendMessageA(Item(kPath), EM_LIMITTEXT, sizeof config_.DInfoPath - 1, 0);
  SetItemText(kPath, config_.DInfoPath);
  // Any stored mode other than 0 and 1 shows as not used, and OK then stores it as 3.
  int mode = config_.DInfoStartMode == 0 ? kStartWith : config_.DInfoStartMode == 1 ? kStartNeeded : kNotUsed;
  CheckRadioButton(Handle(), kStartWith, kNotUsed, mode);
  CheckItem(kCdMessage, config_.DInfoCdMessage != 0);
  CheckItem(kSilent, config_.DInfoSilentNotFound != 0);
  CheckRadioButton(Handle(), kAutomatic, kManual, config_.DInfoQueryMode == 0 ? kAutomatic : kManual);
  HWND list = Item(kShowTime);
  for (int i = 0; i < kDInfoShowTimeEntries; ++i)
    SendMessageA(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(DInfoShowTimeEntry(i).c_str()));
  // A stored value past the list selects the last entry: 50 becomes 31.
  unsigned index = config_.DInfoShowTime < kDInfoShowTimeEntries ? config_.DInfoShowTime : kDInfoShowTimeEntries - 1;
  SendMessageA(list, CB_SETCURSEL, index, 0);
  EnableItem(kStartNow, !DInfoLaeuft());
  ShowStatus();
  return true;
}

void DInfoDlg::ShowStatus() {
  std::string path = ItemText(kPath);
  SetItemText(kStatus, DInfoStatusText(DInfoLaeuft(), DInfoCdVorhanden(path.c_str())));
}

void DInfoDlg::ChooseFile() {
  char file[MAX_PATH] = {};
  std::string current = ItemText(kPath);
  // The buffer starts zeroed and its last byte is never written, so even a cut path stays
  // terminated.
  std::strncpy(file, current.c_str(), sizeof file - 1);
  // Pairs of description and pattern, each ended by a NUL; the literal's own terminator supplies
  // the second NUL that ends the list.
  static const char kFilter[] =
      "D-Info Programm\0DInfoWin.exe\0D-Info Programm (Win95)\0DInfo95.exe\0Alle Dateien (*.*)\0*.*\0";
  if (ChooseFileToOpen(Handle(), kFilter, "Pfad zu D-Info festlegen", file, sizeof file,
                       ChooserDirectory::MayChange))
    SetItemText(kPath, file);
}

void DInfoDlg::OtherCommand(int id) {
  if (id == kBrowse) {
    ChooseFile();
  } else if (id == kStartNow) {
    std::string path = ItemText(kPath);
    // The button stays usable after a failed start, so that the user can correct the path and try
    // again.
    if (start_ && start_(Handle(), path.c_str())) EnableItem(kStartNow, false);
    ShowStatus();
  }
}

// Checks first and stores afterwards: when the path is refused, 0 is returned with the
// configuration untouched.
int DInfoDlg::OkCheck() {
  std::string path = ItemText(kPath);
  bool notUsed = IsItemChecked(kNotUsed);
  // An empty or missing path is accepted only together with "not used".
  if ((path.empty() || !SmallFile::Exists(path.c_str())) && !notUsed) {
    ShowMessageDialog(dinfo_text::kSettingsInvalidPath, LangText(103).c_str());
    // Selects the whole path, so that typing replaces it.
    SendMessageA(Item(kPath), EM_SETSEL, 0, -1);
    FocusItem(kPath);
    return 0;
  }
  CopyField(config_.DInfoPath, path.c_str());
  config_.DInfoStartMode = IsItemChecked(kStartWith) ? 0 : IsItemChecked(kStartNeeded) ? 1 : 3;
  LRESULT index = SendMessageA(Item(kShowTime), CB_GETCURSEL, 0, 0);
  // Without a selection the old display time stays.
  if (index != CB_ERR) config_.DInfoShowTime = static_cast<std::uint32_t>(index);
  config_.DInfoSilentNotFound = IsItemChecked(kSilent) ? 1 : 0;
  config_.DInfoCdMessage = IsItemChecked(kCdMessage) ? 1 : 0;
  config_.DInfoQueryMode = IsItemChecked(kAutomatic) ? 0 : 1;
  return 1;
}
