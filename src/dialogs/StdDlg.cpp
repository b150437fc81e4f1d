#include "dialogs/StdDlg.h"

#include "dialogs/DialogRules.h"

StdDlg::StdDlg(HWND parent, HINSTANCE language, int templateId)
    : zDialogFrame(parent, language, templateId) {}

void StdDlg::Place() const {
  if (Handle() == nullptr) return;
  RECT own = ScreenRect();
  RECT parentRect{};
  DlgRect p{};
  bool haveParent = Parent() != nullptr && GetWindowRect(Parent(), &parentRect);
  if (haveParent) p = DlgRect{parentRect.left, parentRect.top, parentRect.right, parentRect.bottom};
  DlgPoint at = PlaceDialog(haveParent ? &p : nullptr, own.right - own.left, own.bottom - own.top,
                            GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN),
                            GetSystemMetrics(SM_CYMENU));
  MoveTo(at.x, at.y);
}

std::int32_t StdDlg::Run() {
  if (!Create()) return result_;
  Place();
  RunModal();
  return Result();
}

bool StdDlg::OnCommand(int id, int notifyCode, HWND control, LPARAM lParam) {
  lastParam_ = static_cast<std::int32_t>(lParam);
  if (id == IDOK) {
    if (OkCheck() != 0) {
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
