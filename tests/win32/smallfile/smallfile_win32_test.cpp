// SmallFile on the Windows file functions: the line reader, the modes, the sharing that lets
// other programs read and write the same file meanwhile, and the atomic replace.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/SmallFile.h"
#include "common/SmallFileLines.h"

namespace {

// A fresh directory under the working directory per test.
class SmallFileWin32 : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id and counter make the name unique, as in sf1234_1 and then sf1234_2.
    // CreateDirectoryA fails on an existing directory, so a test cannot start among the files of
    // an earlier run.
    static int serial = 0;
    char cwd[MAX_PATH];
    ASSERT_NE(GetCurrentDirectoryA(MAX_PATH, cwd), 0u);
    dir_ = std::string(cwd) + "\\sf" + std::to_string(GetCurrentProcessId()) + "_" +
           std::to_string(++serial);
    ASSERT_TRUE(CreateDirectoryA(dir_.c_str(), nullptr)) << GetLastError();
  }

  std::string Path(const char* name) const { return dir_ + "\\" + name; }

  // Replaces old content. The share mode of 0 makes this fail while the file is open elsewhere for
  // reading or writing, so SmallFile objects on the path must be closed first.
  static void Put(const std::string& path, const std::string& bytes) {
    HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    DWORD n = 0;
    WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &n, nullptr);
    CloseHandle(h);
  }
  // Read with full sharing, so that it works while SmallFile holds the file.
  static std::string Get(const std::string& path) {
    HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                           nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return "<missing>";
    std::string out;
    char buf[4096];
    DWORD n = 0;
    while (ReadFile(h, buf, sizeof buf, &n, nullptr) && n > 0) out.append(buf, n);
    CloseHandle(h);
    return out;
  }
  static bool Present(const std::string& path) {
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
  }

  std::string dir_;
};

using smallfiletest::Lines;
using V = std::vector<std::string>;

}  // namespace

TEST_F(SmallFileWin32, ReadLineLineEnds) { smallfiletest::CheckLineEnds(Path("lines.txt"), Put); }

TEST_F(SmallFileWin32, ModesOnTheWindowsFileFunctions) {
  const std::string path = Path("Klingo.dat");
  const std::string missing = Path("missing.dat");

  SmallFile none(missing.c_str(), SmallFile::ModeRead);
  EXPECT_FALSE(none.IsOpen());
  EXPECT_EQ(none.LastError(), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(none.Printf("x"), -1);
  EXPECT_TRUE(none.Close());
  SmallFile noCreate(missing.c_str());
  EXPECT_FALSE(noCreate.IsOpen());
  EXPECT_FALSE(Present(missing));

  Put(path, "hello world");
  {
    SmallFile f(path.c_str(), SmallFile::ModeRead);
    ASSERT_TRUE(f.IsOpen());
    EXPECT_EQ(f.Write("XX"), -1) << "read-only";
    EXPECT_NE(std::string(f.PathName()).find(":\\"), std::string::npos) << f.PathName();
  }
  {
    SmallFile f(path.c_str(), SmallFile::ModeReadWrite);
    // Writing starts at offset 0 and leaves the rest alone: 2 of the 11 bytes change.
    EXPECT_EQ(f.Write("HE"), 2);
  }
  EXPECT_EQ(Get(path), "HEllo world");
  {
    SmallFile f(path.c_str(), SmallFile::ModeCreate);
    // 3 + 1 + 1 + 2 = 7 bytes. The old 11 bytes are gone, so nothing of them follows the new line.
    EXPECT_EQ(f.Printf("%s|%d\r\n", "new", 7), 7);
  }
  EXPECT_EQ(Get(path), "new|7\r\n");

  const std::string log = Path("Klingo.tel");
  // Opens the file anew for each line: the first round creates it, and the second must go to the
  // end instead of overwriting.
  for (const char* line : {"one\r\n", "two\r\n"}) {
    SmallFile f(log.c_str(), SmallFile::ModeAppend);
    ASSERT_TRUE(f.IsOpen());
    EXPECT_EQ(f.Write(line), 5);
  }
  EXPECT_EQ(Get(log), "one\r\ntwo\r\n");

  EXPECT_TRUE(SmallFile::Exists(log.c_str()));
  EXPECT_FALSE(SmallFile::Exists(missing.c_str()));
  EXPECT_FALSE(SmallFile::Exists(dir_.c_str()));
  {
    // The block matters: the file is looked for after the object is destroyed, while the object
    // itself still counts as open inside.
    SmallFile del(log.c_str(), SmallFile::ModeDelete);
    EXPECT_TRUE(del.IsOpen());
  }
  EXPECT_FALSE(Present(log));

  {
    SmallFile f(path.c_str(), SmallFile::ModeReadWrite);
    EXPECT_EQ(f.Seek(0, SmallFile::SeekEnd), 7);
    // 7 - 50 would lie before the start; the position becomes 0, and the ReadLine below proves it
    // by returning the first line without its line end.
    EXPECT_EQ(f.Seek(-50, SmallFile::SeekCurrent), 0) << "a failed move goes to the start";
    char buf[16];
    ASSERT_TRUE(f.ReadLine(buf, sizeof buf));
    EXPECT_STREQ(buf, "new|7");
  }
}

TEST_F(SmallFileWin32, OthersMayReadAndWriteMeanwhile) {
  const std::string path = Path("Klingo.txt");
  Put(path, "first\r\n");

  // Stays open until the Close further down, so that each open in between meets a file in use.
  SmallFile reader(path.c_str(), SmallFile::ModeRead);
  ASSERT_TRUE(reader.IsOpen());
  {
    // A second open of every writing mode while the first is open.
    SmallFile writer(path.c_str(), SmallFile::ModeAppend);
    ASSERT_TRUE(writer.IsOpen()) << "error " << writer.LastError();
    EXPECT_EQ(writer.Write("second\r\n"), 8);
    SmallFile rw(path.c_str(), SmallFile::ModeReadWrite);
    EXPECT_TRUE(rw.IsOpen()) << "error " << rw.LastError();
  }
  EXPECT_EQ(Lines(reader, 64), (V{"first", "second"}));

  // Another program that writes with sharing gets in; one that wants the file alone does not.
  HANDLE shared = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  EXPECT_NE(shared, INVALID_HANDLE_VALUE);
  if (shared != INVALID_HANDLE_VALUE) CloseHandle(shared);
  // A share mode of 0 cannot be granted while the reader has the file open for reading.
  HANDLE alone = CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
  EXPECT_EQ(alone, INVALID_HANDLE_VALUE);
  if (alone != INVALID_HANDLE_VALUE) CloseHandle(alone);
  // Needed before the next part, whose exclusive open would otherwise fail on the reader's handle.
  EXPECT_TRUE(reader.Close());

  // And the other way round: a file held without sharing cannot be opened.
  HANDLE locked = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(locked, INVALID_HANDLE_VALUE);
  SmallFile blocked(path.c_str(), SmallFile::ModeAppend);
  EXPECT_FALSE(blocked.IsOpen());
  EXPECT_EQ(blocked.LastError(), ERROR_SHARING_VIOLATION);
  // Must come before Get, which could not open the file either and would return its text for a
  // missing file.
  CloseHandle(locked);
  EXPECT_EQ(Get(path), "first\r\nsecond\r\n") << "a blocked append empties nothing";
}

namespace {
// Fails without touching either file, like a replace that did not take place.
bool FailingReplace(const char*, const char*) { return false; }
}  // namespace

TEST_F(SmallFileWin32, ReplaceFileAtomically) {
  const std::string fin = Path("Klingo.Act"), tmp = Path("Klingo.Ac~");
  Put(fin, "old");
  Put(tmp, "new");
  EXPECT_TRUE(ReplaceFileAtomically(tmp.c_str(), fin.c_str())) << GetLastError();
  EXPECT_EQ(Get(fin), "new");
  EXPECT_FALSE(Present(tmp));
  // The first call used up the temporary file, so the second has no source.
  EXPECT_FALSE(ReplaceFileAtomically(tmp.c_str(), fin.c_str())) << "no temporary file";

  Put(tmp, "newer");
  // The hook stays set for later calls, so the previous one is kept and put back before the real
  // replace is tried again.
  ReplaceFileHook old = SetReplaceFileHook(FailingReplace);
  EXPECT_FALSE(ReplaceFileAtomically(tmp.c_str(), fin.c_str()));
  SetReplaceFileHook(old);
  EXPECT_EQ(Get(fin), "new");
  // Works without writing the temporary file again, which shows that the failed attempt left it in
  // place.
  EXPECT_TRUE(ReplaceFileAtomically(tmp.c_str(), fin.c_str()));
  EXPECT_EQ(Get(fin), "newer");
}
