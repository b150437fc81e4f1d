// Messages to the user: system message boxes and the program's own message dialog. The core
// asks through these two calls; the shell shows real windows, tests record what was asked.
#pragma once

// Styles and answers have the values of the Windows message-box flags, so the shell passes
// them through unchanged.
enum : unsigned {
  kMbOk = 0x00,
  kMbOkCancel = 0x01,
  kMbYesNoCancel = 0x03,
  kMbYesNo = 0x04,
  kMbIconStop = 0x10,
  kMbIconQuestion = 0x20,
  kMbIconExclamation = 0x30,
  kMbIconInformation = 0x40,
};
enum : int { kIdOk = 1, kIdCancel = 2, kIdYes = 6, kIdNo = 7 };

// Who owns a message box: nobody (a box of its own) or the main window.
enum class MessageOwner { None, MainWindow };

using MessageBoxHandler = int (*)(MessageOwner owner, const char* text, const char* caption,
                                  unsigned style);
using MessageDialogHandler = void (*)(const char* text, const char* caption);

// Installs a handler; null restores the default (text to stderr, answer OK / Yes).
MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler);
MessageDialogHandler SetMessageDialogHandler(MessageDialogHandler handler);

// A system message box; returns the answer (kIdOk, kIdYes, ...).
int ShowMessageBox(MessageOwner owner, const char* text, const char* caption, unsigned style);

// The program's own message dialog over the main window (modal).
void ShowMessageDialog(const char* text, const char* caption);
