#include "feed/FeedDlg.h"

#include <cstdio>
#include <string>

#include "config/MonitorConfig.h"
#include "dialogs/MeldungCls.h"
#include "feed/FeedSettings.h"
#include "util/LangText.h"

namespace {
enum : int {
  kOn = 1101,
  kPort = 1102,
  kNetwork = 1103,
  kAllow = 1104,
};
constexpr unsigned kTextBadPort = 2701;
constexpr unsigned kTextBadEntry = 2702;   // %s: the entry
constexpr unsigned kTextEmptyList = 2703;
constexpr unsigned kTextListTooLong = 2709;
constexpr unsigned kCaptionInputError = 103;
}  // namespace

FeedDlg::FeedDlg(HWND parent, HINSTANCE language, MonitorConfig& config)
    : StdDlg(parent, language, 1100), config_(config) {}

bool FeedDlg::OnInitDialog() {
  const FeedSettings s = FeedSettingsOf(config_);
  CheckItem(kOn, s.on);
  SendMessageA(Item(kPort), EM_LIMITTEXT, 5, 0);
  SetItemText(kPort, std::to_string(s.port));
  CheckItem(kNetwork, s.fromNetwork);
  SendMessageA(Item(kAllow), EM_LIMITTEXT, kFeedAllowListMax, 0);
  SetItemText(kAllow, s.allowList);
  EnableFields();
  return true;
}

void FeedDlg::EnableFields() const {
  const bool on = IsItemChecked(kOn);
  EnableItem(kPort, on);
  EnableItem(kNetwork, on);
  EnableItem(kAllow, on && IsItemChecked(kNetwork));
}

void FeedDlg::OtherCommand(int id) {
  if (id == kOn || id == kNetwork) EnableFields();
}

void FeedDlg::InputErrorText(const std::string& text, int field, int from, int to) const {
  ShowMessage(Handle(), Module(), text.c_str(), LangText(kCaptionInputError).c_str());
  // A field that the switches had greyed out takes the focus all the same.
  EnableItem(field, true);
  FocusItem(field);
  SendDlgItemMessageA(Handle(), field, EM_SETSEL, from, to);
}

int FeedDlg::OkCheck() {
  FeedSettings s;
  const std::string allow = ItemText(kAllow);
  const FeedInputCheck check =
      CheckFeedInput(IsItemChecked(kOn), ItemText(kPort), IsItemChecked(kNetwork), allow, &s);
  switch (check.error) {
    case FeedInputError::None:
      break;
    case FeedInputError::Port:
      InputErrorText(LangText(kTextBadPort), kPort, 0, -1);
      return 0;
    case FeedInputError::AllowListEntry: {
      char text[512];
      std::snprintf(text, sizeof text, LangText(kTextBadEntry).c_str(), check.entry.entry.substr(0, 80).c_str());
      // the entry in question is selected, so that typing replaces just it
      InputErrorText(text, kAllow, static_cast<int>(check.entry.offset),
                     static_cast<int>(check.entry.offset + check.entry.length));
      return 0;
    }
    case FeedInputError::AllowListEmpty:
      InputErrorText(LangText(kTextEmptyList), kAllow, 0, -1);
      return 0;
    case FeedInputError::AllowListLong:
      InputErrorText(LangText(kTextListTooLong), kAllow, 0, -1);
      return 0;
  }
  StoreFeedSettings(config_, s);
  return 1;
}
