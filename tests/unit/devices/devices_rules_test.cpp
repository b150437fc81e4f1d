// The rules without a window of the F11 hook and of the double-click settings dialog.
#include <gtest/gtest.h>

#include <vector>

#include "dialogs/ListBoxOptRules.h"
#include "integration/KeyboardHookRules.h"

namespace {

// The rule keeps no state of its own: whether F11 is held lives in the caller's flag, which each
// call reads and updates. The steps therefore form one sequence, and the same key A gives a
// different answer before, during and after F11 is held.
TEST(KeyboardHookRule, F11DownAndKeysWhileF11IsHeldAskForTheDeMute) {
  const unsigned kA = 'A';
  struct Step {
    unsigned key;
    bool down;
    bool wants;
  } steps[] = {
      {kA, true, false},                // other keys pass
      {kA, false, false},
      {kVirtualKeyF11, true, true},     // F11 goes down
      {kVirtualKeyF11, true, true},     // its auto-repeat
      {kA, true, true},                 // another key while F11 is held
      {kA, false, false},               // key-ups never
      {kVirtualKeyF11, false, false},   // F11 released
      {kA, true, false},                // and other keys pass again
  };
  bool held = false;
  int n = 0;
  for (const Step& s : steps) {
    EXPECT_EQ(HookWantsDeMute({s.key, s.down}, &held), s.wants) << "step " << n;
    ++n;
  }
  EXPECT_FALSE(held);
}

TEST(ListBoxOptRules, RadiosAndActionsMapBothWays) {
  // The numbering is crossed: action 1 belongs to radio 302 and action 2 to radio 301. An action
  // without a radio gives 0.
  EXPECT_EQ(DoubleClickRadioFor(0), 300);
  EXPECT_EQ(DoubleClickRadioFor(1), 302);
  EXPECT_EQ(DoubleClickRadioFor(2), 301);
  EXPECT_EQ(DoubleClickRadioFor(3), 303);
  EXPECT_EQ(DoubleClickRadioFor(4), 0);
  // The three flags stand for radios 300, 301 and 302 in that order, so the second one gives
  // action 2 and the third one action 1. The fourth choice has no flag and is what remains.
  EXPECT_EQ(DoubleClickActionFromRadios(true, false, false), 0u);
  EXPECT_EQ(DoubleClickActionFromRadios(false, true, false), 2u);
  EXPECT_EQ(DoubleClickActionFromRadios(false, false, true), 1u);
  EXPECT_EQ(DoubleClickActionFromRadios(false, false, false), 3u);  // none checked
}

TEST(ListBoxOptRules, EachChoiceEnablesItsOwnControls) {
  // The same struct is passed to each call, so a call must also clear flags: 303 has to switch off
  // chooser, program and confirm, which 302 had just set.
  DoubleClickEnabling e{};
  ASSERT_TRUE(DoubleClickEnablingFor(300, &e));
  EXPECT_FALSE(e.chooser || e.program || e.confirm || e.hint || e.port || e.comString);
  ASSERT_TRUE(DoubleClickEnablingFor(301, &e));
  EXPECT_FALSE(e.chooser || e.program || e.confirm || e.hint || e.port || e.comString);
  ASSERT_TRUE(DoubleClickEnablingFor(302, &e));
  EXPECT_TRUE(e.chooser && e.program && e.confirm && e.hint);
  EXPECT_FALSE(e.port || e.comString);
  ASSERT_TRUE(DoubleClickEnablingFor(303, &e));
  EXPECT_FALSE(e.chooser || e.program || e.confirm);
  EXPECT_TRUE(e.hint && e.port && e.comString);
  // An unknown radio returns false and must not write to the struct. The alternating values would
  // reveal a blanket set or clear.
  DoubleClickEnabling untouched{true, false, true, false, true, false};
  EXPECT_FALSE(DoubleClickEnablingFor(0, &untouched));
  EXPECT_TRUE(untouched.chooser && !untouched.program);
}

}  // namespace
