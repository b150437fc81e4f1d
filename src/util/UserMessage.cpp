/*
 * Routes message boxes and dialogs through two replaceable handlers, whose pointers are never null
 * because the setters put the defaults in place of null. The default dialog reuses the default box
 * and drops its answer.
 */
#include "util/UserMessage.h"

#include <cstdio>

namespace {

int DefaultBox(MessageOwner, const char* text, const char* caption, unsigned style) {
  std::fprintf(stderr, "[%s] %s\n", caption ? caption : "", text ? text : "");
  // The low four bits hold the buttons, the higher ones the icon: kMbYesNo with kMbIconQuestion is
  // 0x24, which masks to 0x04 and answers kIdYes.
  unsigned buttons = style & 0x0F;
  return (buttons == kMbYesNo || buttons == kMbYesNoCancel) ? kIdYes : kIdOk;
}

void DefaultDialog(const char* text, const char* caption) {
  DefaultBox(MessageOwner::MainWindow, text, caption, kMbOk);
}

MessageBoxHandler g_box = DefaultBox;
MessageDialogHandler g_dialog = DefaultDialog;

}  // namespace

MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler) {
  MessageBoxHandler old = g_box;
  g_box = handler ? handler : DefaultBox;
  return old;
}

MessageDialogHandler SetMessageDialogHandler(MessageDialogHandler handler) {
  MessageDialogHandler old = g_dialog;
  g_dialog = handler ? handler : DefaultDialog;
  return old;
}

int ShowMessageBox(MessageOwner owner, const char* text, const char* caption, unsigned style) {
  return g_box(owner, text, caption, style);
}

void ShowMessageDialog(const char* text, const char* caption) { g_dialog(text, caption); }
