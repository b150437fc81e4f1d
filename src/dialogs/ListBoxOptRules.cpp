/*
 * Translates between stored actions, radio ids and enabled controls. Actions and radios are
 * numbered in a different order: action 1 belongs to radio 302 and action 2 to 301, so adding 300
 * to an action would not give its radio.
 */
#include "dialogs/ListBoxOptRules.h"

int DoubleClickRadioFor(std::uint32_t action) {
  switch (action) {
    case 0: return kDblRadioDetails;
    case 1: return kDblRadioProgram;
    case 2: return kDblRadioSecond;
    case 3: return kDblRadioSerial;
    default: return 0;
  }
}

std::uint32_t DoubleClickActionFromRadios(bool details, bool second, bool program) {
  if (details) return 0;
  if (second) return 2;
  if (program) return 1;
  return 3;
}

bool DoubleClickEnablingFor(int checkedRadio, DoubleClickEnabling* out) {
  switch (checkedRadio) {
    case kDblRadioDetails:
    case kDblRadioSecond:
      *out = {false, false, false, false, false, false};
      return true;
    case kDblRadioProgram:
      *out = {true, true, true, true, false, false};
      return true;
    case kDblRadioSerial:
      // The '$R' hint applies to the string as well.
      *out = {false, false, false, true, true, true};
      return true;
    default:
      // out is left unwritten here.
      return false;
  }
}
