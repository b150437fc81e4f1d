/*
 * Runs a message window from creation to the click on OK inside its constructor, so the caller
 * only has to destroy it afterwards. The template is picked from the text before the window
 * exists. The second half lets a plain function pointer reach this dialog, which is why the
 * language library and the parent are kept in two file-wide variables.
 */
#include "dialogs/MeldungCls.h"

#include "dialogs/DialogRules.h"
#include "util/UserMessage.h"
#include "zapp/zGdi.h"

namespace {
const int kTextField = 101;
// where the icon sits in the client area, left of the text
const int kIconX = 20;
const int kIconY = 22;
}  // namespace

MeldungCls::MeldungCls(HWND parent, HINSTANCE language, const char* text, const char* caption,
                       bool topmost)
    : StdDlg(parent, language, MessageTemplateFor(text)), text_(text ? text : ""), caption_(caption) {
  if (!Create()) {
    // without its template the text must still reach the user
    MessageBoxA(parent, text_, caption_ ? caption_ : "Message", MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  Place();
  if (topmost) SetWindowPos(Handle(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  RunModal();
}

bool MeldungCls::OnInitDialog() {
  SetItemText(kTextField, text_);
  if (caption_ != nullptr) SetCaption(caption_);
  return true;
}

bool MeldungCls::OnPaint() {
  zPaintDC dc(Handle());
  DrawIcon(dc.Get(), kIconX, kIconY, LoadIcon(nullptr, IDI_EXCLAMATION));
  return true;
}

void ShowMessage(HWND parent, HINSTANCE language, const char* text, const char* caption, bool topmost) {
  MeldungCls dialog(parent, language, text, caption, topmost);
  dialog.Destroy();
}

namespace {
HINSTANCE g_language = nullptr;
HWND g_parent = nullptr;

void ShowThroughDialog(const char* text, const char* caption) {
  // The stored parent may have been destroyed since it was installed; the message then appears
  // without an owner.
  HWND parent = (g_parent != nullptr && IsWindow(g_parent)) ? g_parent : nullptr;
  ShowMessage(parent, g_language, text, caption, false);
}
}  // namespace

void InstallMessageDialog(HINSTANCE language, HWND parent) {
  // Both values are stored before the handler is registered, so the first message through it
  // already finds them.
  g_language = language;
  g_parent = parent;
  SetMessageDialogHandler(&ShowThroughDialog);
}
