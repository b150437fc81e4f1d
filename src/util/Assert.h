// Active assertions: a broken contract or exhausted memory stops the program with
// "Assertion failed: <expr>, file <module>, line <n>". The core only reports; what reporting
// means is up to the handler: the Win32 shell shows a message box captioned with the program
// file name and ends the process, tests can install their own.
#pragma once

using AssertHandler = void (*)(const char* expr, const char* module, int line);

// Installs a handler; null restores the default (text to stderr, then abort).
// Returns the previous handler.
AssertHandler SetAssertHandler(AssertHandler handler);

// Reports the failure through the handler and ends the process should the handler return.
[[noreturn]] void AssertFailed(const char* expr, const char* module, int line);

// Formats the text of the message: "Assertion failed: <expr>, file <module>, line <n>".
// Writes at most size-1 characters and always terminates.
void FormatAssertText(char* out, unsigned size, const char* expr, const char* module, int line);

// KLINGO_ASSERT(expr, "DARRAY"): the expression text goes into the message as written.
#define KLINGO_ASSERT(expr, module) \
  ((expr) ? (void)0 : AssertFailed(#expr, module, __LINE__))
