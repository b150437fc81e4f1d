/*
 * Diverts message boxes and dialogs into BoxRecorder's lists while a BoxRecorder exists;
 * construction empties the lists and installs the handlers, destruction removes the handlers but
 * keeps the entries.
 */
#include "unit/link/ScriptedCapi.h"
#include "util/UserMessage.h"

namespace {
int RecordBox(MessageOwner, const char* text, const char* caption, unsigned style) {
  BoxRecorder::boxes.push_back({text, caption, style});
  return kIdOk;
}
void RecordDialog(const char* text, const char* caption) {
  BoxRecorder::dialogs.push_back({text, caption, 0});
}
}  // namespace

BoxRecorder::BoxRecorder() {
  boxes.clear();
  dialogs.clear();
  SetMessageBoxHandler(RecordBox);
  SetMessageDialogHandler(RecordDialog);
}
BoxRecorder::~BoxRecorder() {
  SetMessageBoxHandler(nullptr);
  SetMessageDialogHandler(nullptr);
}
