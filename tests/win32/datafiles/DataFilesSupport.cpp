/*
 * Hooks the program's message and text providers for the length of a test and gives the tests file
 * access straight through the Win32 API. SetUp makes an empty directory, clears the recorded boxes
 * and installs the hooks; from then on a box asked for by the code under test lands in one
 * process-wide list that the tests read. TearDown takes the hooks out and deletes the directory
 * unless the test failed. Fixtures are looked up from the program's own location first, then from
 * the path compiled in.
 */
#include "DataFilesSupport.h"

#include <windows.h>

#include <map>

#include "common/EnglishTexts.h"
#include "util/LangText.h"

namespace datafiles {

std::vector<ShownBox>& Shown() {
  static std::vector<ShownBox> shown;
  return shown;
}

namespace {

// Answers OK at once, so the code under test goes on without a user. Null becomes "", since a
// std::string cannot be built from a null pointer.
int RecordBox(MessageOwner owner, const char* text, const char* caption, unsigned style) {
  Shown().push_back({owner, text ? text : "", caption ? caption : "", style});
  return kIdOk;
}

void RecordDialog(const char* text, const char* caption) {
  RecordBox(MessageOwner::MainWindow, text, caption, kMbOk);
}

std::string TextProvider(unsigned id) { return EnglishText(id); }

// "/work/main" as the build saw it, in the form Wine gives it (Z: is the host's root).
std::string SourceTreeFromBuild() {
#ifdef KLINGO_SOURCE_DIR
  std::string path = "Z:" KLINGO_SOURCE_DIR;
  for (char& c : path)
    if (c == '/') c = '\\';
  return path;
#else
  return std::string();
#endif
}

}  // namespace

std::string EnglishText(unsigned id) { return testtexts::English(id); }

bool ReadBytes(const std::string& path, std::string* bytes) {
  // A failed open leaves *bytes as it was; the old content is cleared only after the open
  // succeeds.
  HANDLE h = CreateFileA(path.c_str(), GENERIC_READ,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  bytes->clear();
  char buf[4096];
  DWORD n = 0;
  while (ReadFile(h, buf, sizeof buf, &n, nullptr) && n > 0) bytes->append(buf, n);
  CloseHandle(h);
  return true;
}

std::string Bytes(const std::string& path) {
  std::string bytes;
  return ReadBytes(path, &bytes) ? bytes : "<missing>";
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE) << path << ": error " << GetLastError();
  DWORD n = 0;
  const BOOL ok = WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &n, nullptr);
  // Closed before the check, because a failing ASSERT returns from here at once.
  CloseHandle(h);
  ASSERT_TRUE(ok && n == bytes.size()) << path;
}

bool Present(const std::string& path) {
  return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::string BinDir() {
  char path[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string dir = path;
  return dir.substr(0, dir.find_last_of('\\') + 1);
}

std::string Fixture(const char* relative) {
  std::string tree = BinDir();  // ...\build\<tree>\bin\ .
  for (int up = 0; up < 3 && tree.size() > 1; ++up) {
    tree.pop_back();
    tree.erase(tree.find_last_of('\\') + 1);
  }
  std::string bytes;
  if (ReadBytes(tree + "tests\\data\\" + relative, &bytes)) return bytes;
  const std::string built = SourceTreeFromBuild();
  if (!built.empty() && ReadBytes(built + "\\tests\\data\\" + relative, &bytes)) return bytes;
  ADD_FAILURE() << "fixture tests\\data\\" << relative << " not found (looked in " << tree
                << " and " << built << ")";
  return std::string();
}

void RemoveTree(const std::string& dir) {
  WIN32_FIND_DATAA found;
  HANDLE h = FindFirstFileA((dir + "\\*").c_str(), &found);
  if (h != INVALID_HANDLE_VALUE) {
    do {
      const std::string name = found.cFileName;
      // Following these two would recurse into the same directory or climb to its parent.
      if (name == "." || name == "..") continue;
      const std::string path = dir + "\\" + name;
      // DeleteFile refuses read-only files. The directory test below still works, as it uses the
      // attributes found before this reset.
      SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
      if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        RemoveTree(path);
      else
        DeleteFileA(path.c_str());
    } while (FindNextFileA(h, &found));
    // An open search handle would keep the directory from being removed.
    FindClose(h);
  }
  SetFileAttributesA(dir.c_str(), FILE_ATTRIBUTE_NORMAL);
  RemoveDirectoryA(dir.c_str());
}

void ScratchTest::SetUp() {
  char cwd[MAX_PATH];
  ASSERT_NE(GetCurrentDirectoryA(MAX_PATH, cwd), 0u);
  const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string base = std::string(cwd);
  if (base.back() != '\\') base += '\\';
  base += std::string(info->test_suite_name()) + "." + info->name();
  // A leftover of an earlier run in the same working directory goes first.
  RemoveTree(base);
  ASSERT_TRUE(CreateDirectoryA(base.c_str(), nullptr)) << base << ": error " << GetLastError();
  // Set only once the directory exists; TearDown deletes nothing while it is empty.
  dir_ = base + "\\";
  Shown().clear();
  SetLangTextProvider(TextProvider);
  SetMessageBoxHandler(RecordBox);
  SetMessageDialogHandler(RecordDialog);
}

void ScratchTest::TearDown() {
  SetLangTextProvider(nullptr);
  SetMessageBoxHandler(nullptr);
  SetMessageDialogHandler(nullptr);
  // The files of a failed test stay for a look.
  if (!dir_.empty() && !HasFailure()) RemoveTree(dir_.substr(0, dir_.size() - 1));
}

}  // namespace datafiles
