// Helpers of the language-library tests: loading a library from bin/ beside the test, and a
// description of a dialog's controls as the system created them.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

// The directory of this test program, with a trailing backslash.
std::string BinDir();

// A language library loaded the way the program loads it (LoadLibrary by full path).
class LangLibrary {
 public:
  explicit LangLibrary(const char* fileName);
  ~LangLibrary();
  LangLibrary(const LangLibrary&) = delete;
  LangLibrary& operator=(const LangLibrary&) = delete;
  HINSTANCE Handle() const { return module_; }
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
  HINSTANCE module_;
};

// What kind of control a child window of a dialog is.
enum class Kind {
  Frame, Group, Text, CText, Edit, MultiEdit, List, DropList, Check, Radio, Push, DefPush, Other
};
const char* KindName(Kind kind);

struct Control {
  int id;            // -1 for the unnamed statics
  Kind kind;
  std::string text;  // window text as created (cp1252)
  RECT rect;         // in the dialog's client coordinates
  bool visible;
  bool enabled;
  HWND hwnd;
};

// A dialog template created as a real (hidden) dialog; destroyed with the object.
class CreatedDialog {
 public:
  CreatedDialog(HINSTANCE module, int templateId);
  ~CreatedDialog();
  CreatedDialog(const CreatedDialog&) = delete;
  CreatedDialog& operator=(const CreatedDialog&) = delete;
  HWND Handle() const { return hwnd_; }
  std::string Caption() const;
  // Every child in template order.
  std::vector<Control> Controls() const;

 private:
  HWND hwnd_;
};

// Every dialog template id of the libraries.
extern const int kDialogIds[];
extern const int kDialogCount;
