/*
 * Passes a failed assertion to one replaceable handler, by default a function that writes to
 * stderr, and aborts if the handler returns.
 */
#include "util/Assert.h"

#include <cstdio>
#include <cstdlib>

namespace {

void DefaultHandler(const char* expr, const char* module, int line) {
  // A stack buffer needs no heap, which may be what ran out; longer text is cut to 511 characters.
  char text[512];
  FormatAssertText(text, sizeof text, expr, module, line);
  std::fprintf(stderr, "%s\n", text);
  std::fflush(stderr);
}

AssertHandler g_handler = DefaultHandler;

}  // namespace

AssertHandler SetAssertHandler(AssertHandler handler) {
  AssertHandler old = g_handler;
  g_handler = handler ? handler : DefaultHandler;
  return old;
}

void FormatAssertText(char* out, unsigned size, const char* expr, const char* module, int line) {
  if (size == 0) return;
  std::snprintf(out, size, "Assertion failed: %s, file %s, line %d", expr, module, line);
}

void AssertFailed(const char* expr, const char* module, int line) {
  g_handler(expr, module, line);
  // A handler that returns does not get to continue the broken operation.
  std::abort();
}
