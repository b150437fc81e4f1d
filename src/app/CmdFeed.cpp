// The call feed for other machines: started with the monitor when switched on, its settings
// dialog, and the message when its port cannot be opened.
#include <cstdio>
#include <string>

#include "app/MonitorApp.h"
#include "config/MonitorConfig.h"
#include "dialogs/MeldungCls.h"
#include "feed/FeedDlg.h"
#include "feed/FeedServer.h"
#include "util/LangText.h"

namespace {
constexpr unsigned kTextTrayNote = 2700;     // "Call feed on port %u"
constexpr unsigned kTextNotOpened = 2704;    // 2704 + 2705: port %u, reason %s
constexpr unsigned kTextInUse = 2706;
constexpr unsigned kTextRefused = 2707;
constexpr unsigned kTextOtherError = 2708;   // %d
constexpr unsigned kCaptionError = 107;

std::string Formatted(unsigned textId, unsigned long value) {
  char text[256];
  std::snprintf(text, sizeof text, LangText(textId).c_str(), value);
  return text;
}

std::string ReasonText(int error) {
  if (error == WSAEADDRINUSE) return LangText(kTextInUse);
  if (error == WSAEACCES) return LangText(kTextRefused);
  char text[128];
  std::snprintf(text, sizeof text, LangText(kTextOtherError).c_str(), error);
  return text;
}
}  // namespace

void MonitorApp::StartFeed() {
  StopFeed();
  if (TheConfig == nullptr) return;
  const FeedSettings settings = FeedSettingsOf(*TheConfig);
  if (!settings.on) return;
  if (feed_ == nullptr) feed_ = std::make_unique<FeedServer>([this] { return trace_.get(); });
  int error = 0;
  if (!feed_->Start(settings, &error)) {
    // Said once for this start; the monitor goes on without the feed.
    char text[768];
    std::snprintf(text, sizeof text, LangText(kTextNotOpened).c_str(), settings.port, ReasonText(error).c_str());
    std::string message = std::string(text) + LangText(kTextNotOpened + 1);
    ++modalDepth_;
    ShowMessage(Handle(), LanguageLibrary, message.c_str(), LangText(kCaptionError).c_str());
    --modalDepth_;
    return;
  }
  AddCallObserver(&feed_->Observer());
  tray_.SetNote(Formatted(kTextTrayNote, settings.port));
}

void MonitorApp::StopFeed() {
  if (feed_ != nullptr) {
    RemoveCallObserver(&feed_->Observer());
    feed_->Stop();
  }
  tray_.SetNote("");
}

void MonitorApp::CmdFeedSettings() {
  if (TheConfig == nullptr) return;
  const FeedSettings before = FeedSettingsOf(*TheConfig);
  FeedDlg dialog(Handle(), LanguageLibrary, *TheConfig);
  if (RunDialog(dialog) == 0) return;
  SaveChangedConfig();
  const FeedSettings after = FeedSettingsOf(*TheConfig);
  // Clients stay connected unless something that concerns them changed.
  const bool same = before.on == after.on && before.port == after.port &&
                    before.fromNetwork == after.fromNetwork && before.allowList == after.allowList;
  if (!same || (after.on && (feed_ == nullptr || !feed_->Listening()))) StartFeed();
}
