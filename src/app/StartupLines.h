// The "not ready" lines that the start-up wait puts into the caller list while the CAPI
// interface does not answer, and their removal when the start-up phase ends.
#pragma once

#include <string>

#include "zapp/zListBox.h"

// Removes, last one first, up to count lines whose text is the "not ready" text. They are
// looked for by their text, not taken as the first lines of the list: a call in the start-up
// phase with a number longer than the number column rebuilds the list (which drops them), and
// a monitor re-created after a call may put more of them behind the call lines. Lines of
// calls never equal the text (they are padded columns). Returns how many went.
inline int RemoveStartupLines(zListBox& list, const std::string& notReadyText, int count) {
  int removed = 0;
  for (int i = list.Count() - 1; i >= 0 && removed < count; --i) {
    if (list.Text(i) != notReadyText) continue;
    list.Delete(i);
    ++removed;
  }
  return removed;
}
