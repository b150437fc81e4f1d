// The dialog for one call of the caller list: its number, its name and its reject mark, and
// a note about the call that is appended to the notes file Klingo.txt.
#pragma once

#include <windows.h>

#include <string>

#include "dialogs/CallerDialogRules.h"
#include "dialogs/StdDlg.h"
#include "monitor/AnruferEintrag.h"

class AnrufBearbDlg : public StdDlg {
 public:
  // The main window's command that looks a number up on the directory CD; its lParam points
  // to the number text.
  static constexpr int kLookUpCommand = 5373;
  // A look-up found a name: the name waits in the dialog (SetFoundName) and this command
  // puts it into the name field. Its lParam is not looked at: any program can post the
  // command.
  static constexpr int kNameFoundCommand = 1462;
  // Look the typed number up on the directory CD (a button the template may offer).
  static constexpr int kLookUpButton = 352;

  // Nothing is shown yet; Run shows the dialog. entry is the caller's copy of the call-list
  // entry: it is written only when OK is accepted, and only after the note (if any) is in
  // notesPath. settings are those of the note's caller column.
  AnrufBearbDlg(HWND parent, HINSTANCE language, AnruferEintrag* entry, const std::string& notesPath,
                const NoteSettings& settings);

  // The name a directory-CD look-up found, handed over by the main window (the same
  // process) before it sends kNameFoundCommand.
  void SetFoundName(const char* name) { foundName_ = name != nullptr ? name : ""; }

 protected:
  bool OnInitDialog() override;
  bool OnCommand(int id, int notifyCode, HWND control, LPARAM lParam) override;
  int OkCheck() override;
  void OtherCommand(int id) override;

 private:
  // The number checks of OK and the look-up; false after the message.
  bool NumberAccepted(const std::string& number) const;
  void LookUp() const;

  AnruferEintrag* entry_;  // we don't own it
  std::string notesPath_;
  NoteSettings settings_;
  std::string foundName_;  // empty: none waits
};

// Whether the directory CD can be asked (the look-up's precondition); when not, the user is
// told in a message box over owner.
bool CallerDialogCdAvailable(HWND owner);
