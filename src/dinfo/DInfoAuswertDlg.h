// The result of a D-Info query (dialog 590): the entry D-Info wrote into dinfo.prz for the
// caller's number, with copy to the clipboard and take-over of the name into the directory.
// It is shown only when the rules say so (found, or a miss after the last repeat), and
// closes itself after the display time when one is set.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

#include "dialogs/StdDlg.h"
#include "dinfo/DInfoRules.h"
#include "monitor/AnruferEintrag.h"

// What the result dialog needs of the settings and of the look-up.
struct DInfoResultSettings {
  std::string dinfoPath;        // DInfoPath: dinfo.prz lies in its directory
  unsigned showTime = 0;        // DInfoShowTime
  int animationTicks = 24;      // AnimationTicks, for display time 1
  int attempts = 0;             // DInfoAttempts
  bool silentNotFound = false;  // DInfoSilentNotFound
};

class DInfoAuswertDlg : public StdDlg {
 public:
  // Called with the record whose Name is the taken-over name.
  using TakeOver = std::function<void(AnruferEintrag& record)>;

  // Counts itself; answer is D-Info's answer for the record's caller (read by the caller
  // with ReadDInfoAnswerFile and ParseDInfoAnswer). Nothing is shown yet.
  DInfoAuswertDlg(HWND owner, HINSTANCE language, AnruferEintrag& record, const DInfoAnswer& answer,
                  const DInfoResultSettings& settings, TakeOver takeOver);
  ~DInfoAuswertDlg() override;

  // Shows the dialog and runs it modally when the show rule allows; false when not shown.
  bool ShowAndRun();
  bool found() const { return answer_.found; }
  const DInfoAnswer& Answer() const { return answer_; }

  // Result dialogs that exist right now.
  static int Count() { return count_; }

 protected:
  bool OnInitDialog() override;
  void OtherCommand(int id) override;
  void OnTimer(UINT_PTR timerId) override;

 private:
  void CopyToClipboard() const;
  void TakeOverName();

  static int count_;
  AnruferEintrag& record_;  // the caller's; we don't own it
  DInfoResultSettings settings_;
  TakeOver takeOver_;
  DInfoAnswer answer_;
  bool limited_ = false;
  unsigned seconds_ = 0;
  unsigned elapsed_ = 0;
  DWORD lastTick_ = 0;
  bool timerOn_ = false;
};

// Reads D-Info's answer file dinfo.prz beside the program file (at most the bytes the parser
// looks at); an empty text when it cannot be read.
std::string ReadDInfoAnswerFile(const std::string& dinfoPath);
