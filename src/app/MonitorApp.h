// The program's main window: the caller list in its pane, the menu and accelerators, the
// 150 ms timer of the ring alerts, the tray icon, and the new-call pipeline. It is the
// monitor link's view of the window (MonitorWindow), the list-line builder's list box
// (CallListView) and the extra caller display's host.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "actions/ActionSettings.h"
#include "app/AppGlobals.h"
#include "app/CallerListBox.h"
#include "app/ExtraDisplayHost.h"
#include "app/KlingoPane.h"
#include "app/TrayIcon.h"
#include "app/WindowFlash.h"
#include "monitor/CallListLines.h"
#include "monitor/MonitorWindow.h"
#include "zapp/zAppFrame.h"
#include "zapp/zGdi.h"
#include "zapp/zTimer.h"

class TraceLog;
class ActionPlatform;
class StdDlg;
class AnrufBearbDlg;
class DInfoLink;
class FeedServer;

// Window message that the exported CAPISignalFunc posts to the main window; only wParam
// 7788 with lParam 112233 counts.
constexpr UINT kCapiSignalMessage = 0x2630;
constexpr WPARAM kCapiSignalWParam = 7788;
constexpr LPARAM kCapiSignalLParam = 112233;

// Command ids the window handles itself.
enum MonitorCommand : int {
  kCmdExit = 110,
  kCmdActualEntry = 120,
  kCmdDeleteLine = 122,
  kCmdWholeList = 125,
  kCmdDeleteList = 127,
  kCmdReject = 129,
  kCmdDataReceive = 115,
  kCmdResetCapi = 150,
  kCmdRecreateMonitor = 152,
  kCmdHangUp = 153,
  kCmdGeneral = 300,
  kCmdHistory = 302,
  kCmdWatchedDigits = 370,
  kCmdOwnNumberNames = 372,
  kCmdDdeSettings = 375,
  kCmdFeedSettings = 392,
  kCmdZeroPadding = 378,
  kCmdSpecial = 379,
  kCmdDInfoSettings = 385,
  kCmdCommonActions = 450,
  kCmdProgramActions = 455,
  kCmdListFont = 489,
  kCmdDoubleClickSettings = 490,
  kCmdDoubleClick = 952,
  kCmdAbout = 900,
  kCmdDeMute = 971,
  kCmdResolveNames = 1462,
  kCmdEventMessage = 4711,  // the id of the event message to other programs
  kCmdToFront = 4455,
  kCmdDInfoQuery = 5373,
  kCmdDInfoAnswer = 5374,
  kCmdDirectoryChanged = 7799,
  // Address-book import and export (CmdAddressBook.cpp).
  kCmdImport = 492,
  kCmdExport = 493,
};
constexpr LPARAM kAutomaticReject = 1111;  // lParam of 129 posted by the monitor link

class MonitorApp : public zAppFrame,
                   public MonitorWindow,
                   public CallListView,
                   public ExtraDisplayHost {
 public:
  // Builds the whole window and everything it owns (see the constructor's steps); the
  // window is shown unless the program was started minimised.
  MonitorApp(int width, int height);
  ~MonitorApp() override;

  // Sizes the window for MainWindowSize and ListFont and re-creates the list.
  void LayoutWindow();
  // Moves the window to WindowPos and shows it (hidden when started minimised).
  void RestoreWindowPos();
  // Opens CAPI access when needed and creates a new monitor link.
  void CreateMonitor();
  // Puts the current caller into the tray tip.
  void UpdateTrayTip();
  // The double-click action for the selected line (DoubleClickActionWin32.cpp); nothing
  // without a selected call.
  void RunDoubleClickAction();
  // The caption and the tray tip tell whether the CAPI driver is reachable.
  void ShowDriverState();
  int LineHeight() const;

  // MonitorWindow
  void NeuerAnruf(const char* callerNumber, const char* calledNumber, unsigned char service,
                  unsigned char addService, int* reject, const CallRef& ref) override;
  int CallDecision(const char* callerNumber, const char* calledNumber, unsigned char service,
                   unsigned char addService) override;
  void CallEnded(const CallRef& ref, std::uint32_t secondsConnected) override;
  void AnrufBeendet() override;
  void PostCommand(int commandId, long lParam) override;
  void RestoreWindow() override;
  void RestoreCursor() override;
  long DialerActivFlag() override;
  void* MainWindowHandle() override { return Handle(); }
  unsigned WatchedDigits() override;
  bool InitAfterEveryCall() override;
  bool RejectWithF12() override;

  // CallListView
  void AddLine(const char* text) override;
  void ClearLines() override;

  // ExtraDisplayHost
  HWND MainWindowHandle() const override { return Handle(); }
  void StopLedFlasher() override { LedFlasher[0] = LedFlasher[1] = 0; }
  int IconCallMode() const override;
  int ColorAction() const override;
  void ExtraDisplayClosed(ExtraDisplay* display) override;

  // Programs outside the window that hear of every call of the line (the call feed); the
  // observer must be removed before it is destroyed. We don't own them.
  void AddCallObserver(CallObserver* observer);
  void RemoveCallObserver(CallObserver* observer);

  // The test calls of the ring-alert dialog's test button, in rotation.
  void TestCall();

  // The caller dialog of F2 while it runs (a directory-CD answer's name is handed to it,
  // then 1462 is sent); null when none is open.
  HWND OpenCallerDialog() const;

  ActionSettings* Actions() const { return actions_.get(); }
  CallListLines& Lines() { return lines_; }
  CallerListBox* ListBox() const { return listBox_.get(); }
  HWND ListBoxHandle() const;
  const unsigned char* EventBuffer() const { return eventBuffer_; }

  std::int32_t ModalDepth() const { return modalDepth_; }
  long& ModalDepthCounter() { return modalDepth_; }
  void SetExitPending() { ExitPending = 1; }

  // The shared state of the alert, read by the timer and the commands.
  std::int32_t ExitPending = 0;
  std::int32_t AlertPending = 0;
  std::int32_t AlertDone = 0;
  std::int32_t IconicAtCall = 0;
  HWND ActiveWindowAtCall = nullptr;  // we don't own it
  std::int32_t BeepCount = 0;
  std::int32_t StartupTicks = 0;
  std::uint32_t LedFlasher[2] = {0, 0};  // active flag, step
  std::int32_t DInfoAttempts = 0;
  HANDLE ComPortHandle = INVALID_HANDLE_VALUE;  // serial output of the double-click action
  std::int32_t ComCloseTicks = 0;

 protected:
  LRESULT HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
  bool OnCommand(int id, int notifyCode, HWND control, LPARAM lParam) override;
  void OnTimer(UINT_PTR timerId) override;

 private:
  void CreateCallerList(const RECT& rect);
  // The pipeline's last step for others: the event message to "KlingoEventHandler".
  void TellOtherPrograms(const AnruferEintrag& call);
  // The call observers (the call feed), as soon as the call is listed.
  void TellObservers(const CallRef& ref, const AnruferEintrag& call);
  // The entry of a new call before the directory is asked: number without '*' and padded,
  // called number, service, time.
  void NewCallEntry(const char* callerNumber, const char* calledNumber, unsigned char service,
                    unsigned char addService, AnruferEintrag& call) const;
  // The CallList entry of a call of the line (by its id), or -1 when it is not listed (any
  // more).
  int CallListIndexOf(std::uint32_t callId) const;
  // Marks the line of CallList entry n as rejected, in its place.
  void MarkLineRejected(unsigned n);
  // True when the menu bar must be drawn again (see EnableMenuItemById).
  bool SetCallMenuItems(bool enable);
  void StoreWindowPos(bool asIcon);
  void RestoreFromTray();
  void ShutDownMonitor();
  void CloseComPort();
  HICON Icon(int id) const;

  // The frame every dialog command shares: the modal depth is raised while the dialog runs
  // (the timer must not end the program underneath it); afterwards the focus goes back to
  // the main window, or to the caller list when focusList is set. Gives the dialog's result.
  std::int32_t RunDialog(StdDlg& dialog, bool focusList = false);
  // After a change that alters names or number widths: every line is built again, the
  // selection is kept and the list gets the focus (when it has lines).
  void RebuildListKeepingSelection();
  // Marks the configuration changed and saves it (crash-safe; a failure shows its message).
  void SaveChangedConfig();

  // Commands
  void CmdExit();
  void CmdDeleteLine();
  void CmdDeleteList();
  void CmdReject(LPARAM lParam);
  void CmdHistory();
  void CmdResolveNames();
  void CmdToFront();
  void CmdDirectoryChanged();
  void CmdAbout();
  // Caller and own-number dialogs (CmdCallerDialogs.cpp).
  void CmdActualEntry();
  void CmdWholeList();
  void CmdWatchedDigits();
  void CmdOwnNumberNames();
  // Settings dialogs (CmdSettingsDialogs.cpp).
  void CmdGeneral();
  void CmdSpecial();
  void CmdDataReceive();
  void CmdListFont();
  void CmdZeroPadding();
  // Ring-alert and action-list dialogs (CmdActionDialogs.cpp).
  void CmdCommonActions();
  void CmdProgramActions();
  // Other programs and devices (CmdIntegration.cpp).
  void CmdDdeSettings();
  void CmdDoubleClickSettings();
  void CmdDoubleClick();
  void CmdDeMute();
  // The call feed (CmdFeed.cpp): started with the monitor when it is switched on, stopped
  // at the end; its settings dialog starts it anew when they change.
  void CmdFeedSettings();
  void StartFeed();
  void StopFeed();
  // Reset CAPI with the line check (CmdResetCapi.cpp).
  void CmdResetCapi();
  // The directory-CD look-up (CmdDInfo.cpp).
  void CmdDInfoSettings();
  void CmdDInfoQuery(LPARAM lParam);
  void CmdDInfoAnswer(LPARAM lParam);
  // Address-book import into the directory and its export (CmdAddressBook.cpp).
  void CmdImport();
  void CmdExport();
  // The link to D-Info, made when first needed.
  DInfoLink& DInfo();
  // D-Info is started when it is to run with the monitor (the start and the timer's step).
  void DInfoAutoStart(bool withMessages);
  // The timer's step of the look-up: stale queries given up, D-Info's start followed; the
  // user is told of queries a failed start kept from being made.
  void DInfoStartStep();
  // Asks D-Info for number (the record's own number when none is given) on behalf of the
  // record's caller; its answer comes as 5374.
  void DInfoAsk(const AnruferEintrag& record, const char* number = nullptr);
  // The name a D-Info result gave goes into the directory, or to the open caller dialog.
  void TakeOverDInfoName(AnruferEintrag& record);
  void StopAnimation() { AlertCountdown = 0; }

  // Timer steps
  void StartupWait();
  void AlertStep();
  void CollectWindows();
  void FlashWindows(bool show);

  char TitleText_[64] = "";
  std::unique_ptr<CallerListBox> listBox_;
  zKlingoPane pane_;
  zIcon icons_[4];          // 100, 200, 300, 400 of the program file
  zIcon alertIcon_;         // 110
  HICON currentIcon_ = nullptr;  // one of icons_, not owned
  TrayIcon tray_;
  zTimer timer_;
  long modalDepth_ = 0;

  CallListLines lines_;
  HGLOBAL eventMemory_ = nullptr;
  unsigned char* eventBuffer_ = nullptr;  // locked for the window's life

  std::unique_ptr<ActionPlatform> actionPlatform_;
  std::unique_ptr<ActionSettings> actions_;
  std::unique_ptr<TraceLog> trace_;
  std::unique_ptr<DInfoLink> dinfo_;  // null until the look-up is first used
  std::unique_ptr<FeedServer> feed_;  // null until the feed is first switched on
  ExtraDisplay* extraDisplay_ = nullptr;  // owns itself; tells us when it goes
  AnrufBearbDlg* openCallerDialog_ = nullptr;  // F2's dialog while it runs; we don't own it

  // Timer bookkeeping.
  DWORD lastRun_ = 0;
  std::uint32_t runCounter_ = 0;
  std::int32_t startupPhase_ = 1;
  std::int32_t notReadyLines_ = 0;
  WindowFlash flash_;  // the other windows of the all-windows flashing
  unsigned testCallTurn_ = 0;
  std::vector<CallObserver*> callObservers_;
  // The call of the line each CallList entry belongs to, in CallList order (0: a test call).
  std::vector<std::uint32_t> listedCalls_;
  int replaceLineAt_ = -1;  // AddLine puts its line at this index instead of at the end
  bool destroying_ = false;
};

// The one main window while it exists.
extern MonitorApp* TheMonitorApp;
