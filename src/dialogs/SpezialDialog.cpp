/*
 * Shows the service mask, the CAPI mode and, where offered, the reject cause, and stores them on
 * OK. OnInitDialog decides once whether the cause list is usable and keeps the answer in
 * rejectList_, which ReadForm needs to know whether a selection means anything. OkCheck reads the
 * controls into a form and lets the rules check and apply it, so a refused form changes no
 * setting.
 */
#include "dialogs/SpezialDialog.h"

#include "config/MonitorConfig.h"
#include "dialogs/MeldungCls.h"
#include "util/LangText.h"

namespace {
const int kServiceBox0 = 400;  // box 400 + i = bit i of the mask
const int kServiceBoxes = 16;
const int kRejectCause = 231;
const int kRejectCauseLabel = 232;
const int kPolling = 950;
const int kInterrupt = 951;
const unsigned kTextFirstCause = 2218;
const unsigned kTextNoService = 2219;
const unsigned kCaptionInputError = 103;
}  // namespace

// The base class is built before capi20_ is set, so the template is chosen from the parameter.
SpezialDialog::SpezialDialog(HWND parent, HINSTANCE language, MonitorConfig& cfg, bool capi20)
    : StdDlg(parent, language, SpecialTemplateFor(capi20)), cfg_(cfg), capi20_(capi20) {}

bool SpezialDialog::OnInitDialog() {
  // The box ids must be consecutive: a mask of 5 checks boxes 400 and 402.
  for (int i = 0; i < kServiceBoxes; ++i) CheckItem(kServiceBox0 + i, (cfg_.ServiceMask >> i) & 1u);
  CheckItem(cfg_.CapiPolling == 0 ? kInterrupt : kPolling, true);

  HWND list = Item(kRejectCause);
  const std::string first = LangText(kTextFirstCause);
  rejectList_ = list != nullptr && OffersRejectCauses(capi20_, first);
  if (rejectList_) {
    // This text must be added first, so that each cause's number equals its index in the list.
    SendMessageA(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(first.c_str()));
    for (int cause = 1; cause <= kBuiltInRejectCauses; ++cause)
      SendMessageA(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(BuiltInRejectCause(cause)));
    // a stored cause outside the list selects nothing and is kept by OK
    SendMessageA(list, CB_SETCURSEL, static_cast<WPARAM>(cfg_.RejectCause), 0);
    SetFocus(list);
    return false;
  }
  // A template with the list, where it is not offered (CAPI 2.0): an empty list would only
  // puzzle, so it goes with its label.
  if (list != nullptr) {
    ShowWindow(list, SW_HIDE);
    if (HWND label = Item(kRejectCauseLabel)) ShowWindow(label, SW_HIDE);
    DropEmptyRoom(kInterrupt);
  }
  return true;
}

// Shortens the window by the room below lastShown. With a client height of 300, the control ending
// at 240 and a margin of 11 pixels, spare is 49 and the outer height shrinks by 49, leaving
// caption and frame as they were. It never enlarges the window.
void SpezialDialog::DropEmptyRoom(int lastShown) const {
  RECT last{};
  if (!GetWindowRect(Item(lastShown), &last)) return;
  MapWindowPoints(nullptr, Handle(), reinterpret_cast<POINT*>(&last), 2);
  RECT margin{0, 0, 0, 7};  // dialog units, as the template keeps its edges
  MapDialogRect(Handle(), &margin);
  RECT client{}, outer{};
  GetClientRect(Handle(), &client);
  GetWindowRect(Handle(), &outer);
  int spare = client.bottom - (last.bottom + margin.bottom);
  if (spare <= 0) return;
  SetWindowPos(Handle(), nullptr, 0, 0, outer.right - outer.left, outer.bottom - outer.top - spare,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

SpecialForm SpezialDialog::ReadForm() const {
  SpecialForm f{};
  for (int i = 0; i < kServiceBoxes; ++i)
    if (IsItemChecked(kServiceBox0 + i)) f.serviceMask = static_cast<std::uint16_t>(f.serviceMask | (1u << i));
  f.hasRejectList = rejectList_;
  // Without a selection CB_GETCURSEL returns CB_ERR, which is -1, the form's value for none.
  f.rejectIndex = rejectList_ ? static_cast<int>(SendMessageA(Item(kRejectCause), CB_GETCURSEL, 0, 0)) : -1;
  f.polling = !IsItemChecked(kInterrupt);
  return f;
}

// Returning 0 keeps the dialog open, with the focus on the first service box.
int SpezialDialog::OkCheck() {
  const SpecialForm f = ReadForm();
  if (!SpecialFormAcceptable(f)) {
    ShowMessage(Handle(), Module(), LangText(kTextNoService).c_str(), LangText(kCaptionInputError).c_str());
    FocusItem(kServiceBox0);
    return 0;
  }
  ApplySpecial(f, cfg_);
  return 1;
}
