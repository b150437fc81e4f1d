// Linked into every Win32 test program: what it prints reaches its log as it goes, and a
// crash leaves its cause there. With stdout redirected to a file the C runtime buffers it
// fully, and a process that dies (a crash, a lost X connection, a time bound) takes the
// buffer along; so both streams are unbuffered. An exception nothing handles is written to
// stderr with its code and address before the process ends with it.
#include <windows.h>

#include <cstdio>

namespace {

LONG WINAPI ReportUnhandled(EXCEPTION_POINTERS* info) {
  const EXCEPTION_RECORD* r = info->ExceptionRecord;
  std::fprintf(stderr, "test program: unhandled exception 0x%08lx at %p\n",
               static_cast<unsigned long>(r->ExceptionCode), r->ExceptionAddress);
  std::fflush(stderr);
  return EXCEPTION_CONTINUE_SEARCH;
}

struct UnbufferedOutput {
  UnbufferedOutput() {
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    std::setvbuf(stderr, nullptr, _IONBF, 0);
    SetUnhandledExceptionFilter(ReportUnhandled);
  }
} unbufferedOutput;

}  // namespace
