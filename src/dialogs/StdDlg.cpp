/*
 * Runs the course common to the dialogs: create, place, run modally, report the result. OnCommand
 * sorts the commands: OK and Cancel must pass OkCheck or CancelCheck before EndDlg is called, and
 * the others go to OtherCommand. result_ starts at 0 and becomes 1 only through an accepted OK, so
 * a dialog that could not be created reports the same as a cancelled one.
 */
#include "dialogs/StdDlg.h"

#include <cstdio>
#include <string>

#include "dialogs/DialogRules.h"
#include "dialogs/MeldungCls.h"
#include "util/LangText.h"

StdDlg::StdDlg(HWND parent, HINSTANCE language, int templateId)
    : zDialogFrame(parent, language, templateId) {}

void StdDlg::Place() const {
  if (Handle() == nullptr) return;
  RECT own = ScreenRect();
  RECT parentRect{};
  DlgRect p{};
  bool haveParent = Parent() != nullptr && GetWindowRect(Parent(), &parentRect);
  if (haveParent) p = DlgRect{parentRect.left, parentRect.top, parentRect.right, parentRect.bottom};
  // Without a parent, or when its rectangle cannot be read, PlaceDialog gets null and has only the
  // screen size to go by.
  DlgPoint at = PlaceDialog(haveParent ? &p : nullptr, own.right - own.left, own.bottom - own.top,
                            GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN),
                            GetSystemMetrics(SM_CYMENU));
  MoveTo(at.x, at.y);
}

std::int32_t StdDlg::Run() {
  if (!Create()) {
    // a language library without this dialog: the user learns why nothing opens
    char library[MAX_PATH] = {};
    if (GetModuleFileNameA(Module(), library, sizeof library) == 0) library[0] = '\0';
    char text[MAX_PATH + 160];
    std::snprintf(text, sizeof text,
                  "The dialog %d is missing from the language library %s.\nPlease check your installation.",
                  TemplateId(), library);
    // The text is built in and not fetched with LangText, since the language library itself may be
    // at fault.
    MessageBoxA(Parent(), text, "Error Klingo-Guard !", MB_OK | MB_ICONEXCLAMATION);
    return result_;
  }
  Place();
  RunModal();
  return Result();
}

bool StdDlg::OnCommand(int id, int notifyCode, HWND control, LPARAM lParam) {
  lastParam_ = lParam;
  if (id == IDOK) {
    if (OkCheck() != 0) {
      // Set before EndDlg, because an override may delete the object and no member may be touched
      // after it.
      result_ = 1;
      EndDlg(IDOK);
    }
    return true;
  }
  if (id == IDCANCEL) {
    if (CancelCheck() != 0) {
      result_ = 0;
      EndDlg(IDCANCEL);
    }
    return true;
  }
  OtherCommand(id);
  return true;
}

void StdDlg::EndDlg(int code) {
  if (IsModalRunning())
    EndModal(code);
  else
    Destroy();
}

void StdDlg::InputError(unsigned textId, int field) const {
  const unsigned kCaptionInputError = 103;
  const std::string text = LangText(textId);
  ShowMessage(Handle(), Module(), text.c_str(), LangText(kCaptionInputError).c_str());
  FocusItem(field);
  SendDlgItemMessageA(Handle(), field, EM_SETSEL, 0, 99);
}
