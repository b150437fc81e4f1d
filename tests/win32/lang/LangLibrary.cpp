/*
 * Loads a language library from the test program's own folder, creates its dialog templates as
 * real windows and reads back what the system made of them. LangLibrary owns the module and
 * CreatedDialog the window, so the library should outlive the dialogs made from it. Controls walks
 * the child windows and lets KindOf turn each one's class and style into a Kind. The id table at
 * the end drives the loops over all templates.
 */
#include "LangLibrary.h"

std::string BinDir() {
  char path[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string dir = path;
  return dir.substr(0, dir.find_last_of('\\') + 1);
}

// path_ is declared before module_ and so is built first; the load depends on that order. A failed
// load leaves a null handle for the caller to check.
LangLibrary::LangLibrary(const char* fileName)
    : path_(BinDir() + fileName), module_(LoadLibraryA(path_.c_str())) {}

LangLibrary::~LangLibrary() {
  if (module_) FreeLibrary(module_);
}

const char* KindName(Kind kind) {
  switch (kind) {
    case Kind::Frame: return "frame";
    case Kind::Group: return "group box";
    case Kind::Text: return "text";
    case Kind::CText: return "centred text";
    case Kind::Edit: return "edit";
    case Kind::MultiEdit: return "multi-line edit";
    case Kind::List: return "list box";
    case Kind::DropList: return "drop-down list";
    case Kind::Check: return "check box";
    case Kind::Radio: return "radio button";
    case Kind::Push: return "push button";
    case Kind::DefPush: return "default push button";
    case Kind::Other: return "other";
  }
  return "?";
}

namespace {

Kind KindOf(HWND hwnd) {
  char cls[64] = {};
  GetClassNameA(hwnd, cls, sizeof cls);
  LONG style = GetWindowLongA(hwnd, GWL_STYLE);
  if (lstrcmpiA(cls, "Button") == 0) {
    // The button type is a number in the low bits, not a set of flags, so it is masked out and
    // compared as a whole.
    switch (style & BS_TYPEMASK) {
      case BS_PUSHBUTTON: return Kind::Push;
      case BS_DEFPUSHBUTTON: return Kind::DefPush;
      case BS_CHECKBOX: case BS_AUTOCHECKBOX: return Kind::Check;
      case BS_RADIOBUTTON: case BS_AUTORADIOBUTTON: return Kind::Radio;
      case BS_GROUPBOX: return Kind::Group;
      default: return Kind::Other;
    }
  }
  if (lstrcmpiA(cls, "Edit") == 0) return (style & ES_MULTILINE) ? Kind::MultiEdit : Kind::Edit;
  if (lstrcmpiA(cls, "ListBox") == 0) return Kind::List;
  // The low two bits hold the combo box type; CBS_DROPDOWNLIST is 3, so CBS_SIMPLE (1) and
  // CBS_DROPDOWN (2) become Other.
  if (lstrcmpiA(cls, "ComboBox") == 0)
    return (style & 3) == CBS_DROPDOWNLIST ? Kind::DropList : Kind::Other;
  if (lstrcmpiA(cls, "Static") == 0) {
    switch (style & SS_TYPEMASK) {
      case SS_LEFT: case SS_LEFTNOWORDWRAP: return Kind::Text;
      case SS_CENTER: return Kind::CText;
      case SS_BLACKFRAME: case SS_GRAYFRAME: case SS_WHITEFRAME: case SS_ETCHEDFRAME:
        return Kind::Frame;
      default: return Kind::Other;
    }
  }
  return Kind::Other;
}

// Returning FALSE keeps the dialog manager from moving the focus, which would make the
// focused push button the default one and change the styles under test.
INT_PTR CALLBACK QuietProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

}  // namespace

// A null module would make the system search the test program itself, so no dialog is created
// then.
CreatedDialog::CreatedDialog(HINSTANCE module, int templateId)
    : hwnd_(module ? CreateDialogParamA(module, MAKEINTRESOURCEA(templateId), nullptr, QuietProc, 0)
                   : nullptr) {}

CreatedDialog::~CreatedDialog() {
  if (hwnd_) DestroyWindow(hwnd_);
}

std::string CreatedDialog::Caption() const {
  char text[512] = {};
  GetWindowTextA(hwnd_, text, sizeof text);
  return text;
}

std::vector<Control> CreatedDialog::Controls() const {
  std::vector<Control> out;
  if (!hwnd_) return out;
  for (HWND child = GetWindow(hwnd_, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    Control c{};
    int id = GetDlgCtrlID(child);
    // An unnamed static may report its id as 65535 or as -1; both become -1.
    c.id = (id == 0xFFFF || id == -1) ? -1 : id;
    c.kind = KindOf(child);
    char text[1024] = {};
    GetWindowTextA(child, text, sizeof text);
    c.text = text;
    GetWindowRect(child, &c.rect);
    MapWindowPoints(nullptr, hwnd_, reinterpret_cast<POINT*>(&c.rect), 2);
    LONG style = GetWindowLongA(child, GWL_STYLE);
    // The style bit is read because IsWindowVisible would be false for every child of a hidden
    // dialog.
    c.visible = (style & WS_VISIBLE) != 0;
    c.enabled = (style & WS_DISABLED) == 0;
    c.hwnd = child;
    out.push_back(c);
  }
  return out;
}

const int kDialogIds[] = {100, 102, 150, 152, 200, 300, 400, 500, 502, 505, 520, 550, 560, 565,
                          580, 590, 600, 605, 650, 672, 675, 700, 750, 760, 800, 900, 950, 952,
                          954, 1050, 1150, 1151};
const int kDialogCount = sizeof kDialogIds / sizeof kDialogIds[0];
