// A helper the action tests start: writes its command line and its arguments, one a line, to
// the file named by the environment variable KLINGO_ECHO_FILE. It writes beside that file
// and renames at the end, so that the test never reads half a file.
#include <windows.h>

#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
  char target[MAX_PATH] = {};
  if (GetEnvironmentVariableA("KLINGO_ECHO_FILE", target, MAX_PATH) == 0) return 2;
  std::string text = std::string(GetCommandLineA()) + "\r\n";
  for (int i = 1; i < argc; ++i) text += std::string(argv[i]) + "\r\n";

  const std::string temp = std::string(target) + ".part";
  HANDLE h = CreateFileA(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return 3;
  DWORD n = 0;
  const BOOL ok = WriteFile(h, text.data(), static_cast<DWORD>(text.size()), &n, nullptr);
  CloseHandle(h);
  if (!ok || !MoveFileExA(temp.c_str(), target, MOVEFILE_REPLACE_EXISTING)) return 4;
  return 0;
}
