// Rules of the double-click settings dialog (1050) that need no window: which radio shows
// which action, and which controls a choice enables.
#pragma once

#include <cstdint>

enum : int {
  kDblRadioDetails = 300,  // action 0
  kDblRadioSecond = 301,   // action 2
  kDblRadioProgram = 302,  // action 1
  kDblRadioSerial = 303,   // action 3
};

// The radio of an action; 0 for a value without one.
int DoubleClickRadioFor(std::uint32_t action);

// The action the checked radios stand for, tried in the order 300, 301, 302; with none of
// them checked it is 3 (send a string).
std::uint32_t DoubleClickActionFromRadios(bool details, bool second, bool program);

// Which controls are enabled for a choice.
struct DoubleClickEnabling {
  bool chooser;    // 117, the program chooser
  bool program;    // 120, the command line
  bool confirm;    // 257, the safety request
  bool hint;       // 833, the '$R' hint
  bool port;       // 830, the port list
  bool comString;  // 127, the string to send
};

// The enabling of the checked radio (one of the four ids); false for any other value (no
// radio checked: nothing changes).
bool DoubleClickEnablingFor(int checkedRadio, DoubleClickEnabling* out);
