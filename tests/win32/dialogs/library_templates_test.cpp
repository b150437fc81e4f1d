// The dialogs' templates in the real language libraries: ids, kinds and texts of the controls
// in template order, and the captions. The dialogs find their controls by these ids only.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Builds each listed dialog from the language libraries beside the test program and compares its
// child windows, one by one, with a table. Cases holds the table; CheckTemplate creates the dialog
// with Quiet as its procedure, walks the children in order and sorts them with KindOf. Position
// matters, so moving a control in a template means moving its row. A library that cannot be loaded
// is skipped, and captions and texts are compared for the English one only.
std::string BinDir() {
  char path[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  char* slash = std::strrchr(path, '\\');
  if (slash) slash[1] = '\0';
  return path;
}

// Kinds as the templates name them.
enum Kind { Frame, GroupBox, CentredText, DefButton, Button };

struct Control {
  Kind kind;
  int id;            // -1: no id
  const char* text;  // null: not checked
};

struct TemplateCase {
  const char* name;
  int id;
  const char* caption;
  std::vector<Control> controls;
};

// Frame is the fallback: whatever is neither a button nor centred text counts as one, left-aligned
// text included. Likewise, a button that is neither a group box nor the default one counts as
// Button.
Kind KindOf(HWND c) {
  char cls[32] = {};
  GetClassNameA(c, cls, sizeof cls);
  LONG style = GetWindowLongA(c, GWL_STYLE);
  if (_stricmp(cls, "Button") == 0) {
    LONG t = style & BS_TYPEMASK;
    if (t == BS_GROUPBOX) return GroupBox;
    return t == BS_DEFPUSHBUTTON ? DefButton : Button;
  }
  LONG t = style & SS_TYPEMASK;
  if (t == SS_CENTER) return CentredText;
  return Frame;
}

// TRUE for WM_INITDIALOG lets the system set the first focus; 0 for the rest leaves them to the
// default handling.
INT_PTR CALLBACK Quiet(HWND, UINT msg, WPARAM, LPARAM) { return msg == WM_INITDIALOG; }

const char* KindName(Kind k) {
  // Indexed by the enum value, so the order must match Kind.
  static const char* names[] = {"frame", "group box", "centred text", "default button", "button"};
  return names[k];
}

// A failed ASSERT leaves only this function, so the caller's loop still goes on to the other
// templates.
void CheckTemplate(HMODULE lib, const TemplateCase& c, bool texts) {
  HWND d = CreateDialogParamA(lib, MAKEINTRESOURCEA(c.id), nullptr, Quiet, 0);
  ASSERT_TRUE(d) << "no template " << c.id;
  char buf[512] = {};
  if (texts) {
    GetWindowTextA(d, buf, sizeof buf);
    EXPECT_STREQ(buf, c.caption) << "caption of " << c.id;
  }
  std::vector<HWND> got;
  for (HWND w = GetWindow(d, GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT)) got.push_back(w);
  // The counts must agree before the loop, which uses one index for both lists.
  ASSERT_EQ(got.size(), c.controls.size()) << "controls of " << c.id;
  for (size_t i = 0; i < got.size(); ++i) {
    const Control& want = c.controls[i];
    Kind kind = KindOf(got[i]);
    // a frame may be drawn as a group box in the other library's layout
    bool kindOk = kind == want.kind || (want.kind == Frame && kind == GroupBox) ||
                  (want.kind == GroupBox && kind == Frame);
    EXPECT_TRUE(kindOk) << c.id << " control " << i << ": want " << KindName(want.kind) << ", got "
                        << KindName(kind);
    // Controls without a number of their own are checked by place and kind only.
    if (want.id != -1) {
      EXPECT_EQ(GetDlgCtrlID(got[i]), want.id) << c.id << " control " << i;
    }
    if (texts && want.text) {
      GetWindowTextA(got[i], buf, sizeof buf);
      EXPECT_STREQ(buf, want.text) << c.id << " control " << i;
    }
  }
  DestroyWindow(d);
}

// Shared by four about templates, so a change here applies to all of them. The lines stand in the
// order 202, 201, 200, as the children do.
const std::vector<Control> kAbout = {{DefButton, 1, "&OK"}, {CentredText, 534, nullptr},
                                     {CentredText, 202, nullptr}, {CentredText, 201, nullptr},
                                     {CentredText, 200, nullptr}, {CentredText, -1, "Version 1.4"},
                                     {CentredText, -1, "Version 1.4"},
                                     {Button, 444, "&Address to Clipboard for eMail or fax"}};

const std::vector<TemplateCase>& Cases() {
  static const std::vector<TemplateCase> cases = {
      {"Message4", 672, "Message",
       {{Frame, -1, nullptr}, {DefButton, 1, "&OK"}, {CentredText, 101, "Text1\nText2\nText3\nText4"}}},
      {"Message7", 675, "Message",
       {{Frame, -1, nullptr},
        {DefButton, 1, "&OK"},
        {CentredText, 101, "Text1\nText2\nText3\nText4\nText5\nText6\nText7"}}},
      {"About", 150, "About Klingo-Guard...", kAbout},
      {"About100", 100, "About Klingo-Guard...", kAbout},
      {"About102", 102, "About Klingo-Guard...", kAbout},
      {"About152", 152, "About Klingo-Guard...", kAbout},
      {"DisplayLarge", 950, "Klingo-Guard: somebody calls!",
       {{Frame, -1, nullptr}, {CentredText, 110, nullptr}, {Button, 2, "Clo&se"}, {Button, 2, "&OK"},
        {Button, 2, "&Cancel"}, {CentredText, 174, nullptr}}},
      {"DisplayMedium", 952, "Klingo-Guard: somebody calls!",
       {{GroupBox, -1, nullptr}, {CentredText, 110, nullptr}, {Button, 2, "&Schließen"}, {Button, 2, "&OK"},
        {Button, 2, "&Abbruch"}, {CentredText, 174, nullptr}}},
      {"DisplaySmall", 954, "Klingo-Guard: somebody calls!",
       {{GroupBox, -1, nullptr}, {CentredText, 110, nullptr}, {Button, 2, "&OK"}, {CentredText, 174, nullptr}}},
  };
  return cases;
}

class LanguageLibrary : public ::testing::TestWithParam<const char*> {};

TEST_P(LanguageLibrary, DialogTemplatesHaveTheirControls) {
  std::string path = BinDir() + GetParam();
  // Loaded as data, the library runs no code of its own, yet its dialog templates can be used.
  HMODULE lib = LoadLibraryExA(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  if (!lib) GTEST_SKIP() << path << " is not built";
  // the English library's texts are fixed; the German one has its own
  bool texts = std::string(GetParam()) == "klingo32e.dll";
  for (const auto& c : Cases()) {
    SCOPED_TRACE(c.name);
    CheckTemplate(lib, c, texts);
  }
  // Each dialog that passed through CheckTemplate has been destroyed by then, so none is left
  // using the library.
  FreeLibrary(lib);
}

INSTANTIATE_TEST_SUITE_P(Both, LanguageLibrary, ::testing::Values("klingo32e.dll", "klingo32d.dll"),
                         [](const auto& info) {
                           // Test names may hold only letters, digits and underscores, so the
                           // ending is cut off: "klingo32e.dll" becomes "klingo32e".
                           return std::string(info.param).substr(0, 9);
                         });

}  // namespace
