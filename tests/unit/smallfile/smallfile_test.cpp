/*
 * Checks on real files how SmallFile reads lines, opens, writes and seeks, and how a finished
 * temporary file takes the place of another. Each test gets a directory of its own, and Put and
 * Get fill and read the files there with standard streams, so that the class is not checked by its
 * own code. Written bytes are compared only after the SmallFile is closed, by Close or by the end
 * of a block, because output may be held back until then. The replace hook is shared by the whole
 * program, so the test that sets it also puts the earlier one back.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "app/SmallFile.h"
#include "common/SmallFileLines.h"

namespace {

// A fresh directory per test, removed afterwards.
class SmallFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the real name over the X characters, so this has to be a writable array and
    // not a pointer to a literal.
    char tmpl[] = "/tmp/smallfile-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override { std::system(("rm -rf '" + dir_ + "'").c_str()); }

  std::string Path(const char* name) const { return dir_ + "/" + name; }
  void Put(const std::string& path, const std::string& bytes) {
    // Binary mode keeps each CR LF as given, and the temporary stream closes at the end of the
    // statement, so the bytes are in the file before a SmallFile opens it.
    std::ofstream(path, std::ios::binary) << bytes;
  }
  std::string Get(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  // True for directories too, unlike SmallFile::Exists, which accepts only files.
  bool Present(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

  std::string dir_;
};

using smallfiletest::Lines;
using V = std::vector<std::string>;

}  // namespace

TEST_F(SmallFileTest, ReadLineLineEnds) {
  smallfiletest::CheckLineEnds(Path("lines.txt"),
                               [this](const std::string& path, const std::string& bytes) { Put(path, bytes); });
}

TEST_F(SmallFileTest, ReadLineAcrossManyLines) {
  std::string bytes;
  // Makes 37890 bytes (27000 fixed ones and 10890 digits), so lines cross the edges of any smaller
  // read-ahead buffer.
  for (int i = 0; i < 3000; ++i) bytes += "#Line|" + std::to_string(i) + "|\r\n";
  const std::string path = Path("big.txt");
  Put(path, bytes);
  SmallFile f(path.c_str(), SmallFile::ModeRead);
  const V lines = Lines(f, 512);
  // ASSERT, because the checks below index up to 2999 and would read past the end of a shorter
  // result.
  ASSERT_EQ(lines.size(), 3000u);
  EXPECT_EQ(lines[0], "#Line|0|");
  EXPECT_EQ(lines[1234], "#Line|1234|");
  EXPECT_EQ(lines[2999], "#Line|2999|");
}

TEST_F(SmallFileTest, FailedOpenIsHarmless) {
  const std::string path = Path("missing.dat");
  SmallFile f(path.c_str(), SmallFile::ModeRead);
  EXPECT_FALSE(f.IsOpen());
  EXPECT_NE(f.LastError(), 0);
  // Filled beforehand to show that a failed ReadLine empties the buffer, so a caller never sees
  // the text of an earlier line.
  char buf[8] = "junk";
  EXPECT_FALSE(f.ReadLine(buf, sizeof buf));
  EXPECT_STREQ(buf, "");
  EXPECT_EQ(f.Printf("%d", 42), -1);
  EXPECT_EQ(f.Write("x"), -1);
  EXPECT_EQ(f.Seek(0, SmallFile::SeekEnd), -1);
  EXPECT_TRUE(f.Close());
  EXPECT_FALSE(Present(path));

  SmallFile byDefault(path.c_str());  // read and write: never creates
  EXPECT_FALSE(byDefault.IsOpen());
  EXPECT_FALSE(Present(path));
  SmallFile noName(nullptr, SmallFile::ModeCreate);
  EXPECT_FALSE(noName.IsOpen());
  // POSIX lets a directory be opened for reading, so a successful open call is not enough and
  // SmallFile has to turn it down itself.
  SmallFile aDirectory(dir_.c_str(), SmallFile::ModeRead);
  EXPECT_FALSE(aDirectory.IsOpen());
}

TEST_F(SmallFileTest, OpenModes) {
  const std::string path = Path("f.txt");
  {
    Put(path, "hello world");
    SmallFile f(path.c_str(), SmallFile::ModeRead);
    ASSERT_TRUE(f.IsOpen());
    EXPECT_EQ(f.Write("XX"), -1) << "read-only";
    EXPECT_EQ(f.Mode(), SmallFile::ModeRead);
  }
  EXPECT_EQ(Get(path), "hello world");
  {
    SmallFile f(path.c_str(), SmallFile::ModeReadWrite);
    ASSERT_TRUE(f.IsOpen());
    // Writing starts at offset 0 and replaces just two bytes, so the rest of the text stays.
    EXPECT_EQ(f.Write("HE"), 2);
  }
  EXPECT_EQ(Get(path), "HEllo world") << "read-write neither empties nor appends";
  {
    SmallFile f(path.c_str(), SmallFile::ModeCreate);
    ASSERT_TRUE(f.IsOpen());
    EXPECT_EQ(f.Write("new"), 3);
  }
  EXPECT_EQ(Get(path), "new") << "create empties an existing file";

  const std::string fresh = Path("fresh.txt");
  {
    SmallFile f(fresh.c_str(), SmallFile::ModeCreate);
    ASSERT_TRUE(f.IsOpen());
  }
  EXPECT_TRUE(Present(fresh));
  EXPECT_EQ(Get(fresh), "");
}

TEST_F(SmallFileTest, AppendCreatesOrWritesAfterTheLastByte) {
  const std::string path = Path("Klingo.tel");
  {
    SmallFile f(path.c_str(), SmallFile::ModeAppend);
    ASSERT_TRUE(f.IsOpen());
    EXPECT_EQ(f.Printf("%s\r\n", "one"), 5);
  }
  EXPECT_EQ(Get(path), "one\r\n");
  {
    SmallFile f(path.c_str(), SmallFile::ModeAppend);
    ASSERT_TRUE(f.IsOpen());
    EXPECT_EQ(f.Printf("%s\r\n", "two"), 5);
  }
  EXPECT_EQ(Get(path), "one\r\ntwo\r\n");
}

TEST_F(SmallFileTest, ExistsAndDelete) {
  const std::string path = Path("here.txt");
  const std::string missing = Path("gone.txt");
  Put(path, "x");
  EXPECT_TRUE(SmallFile::Exists(path.c_str()));
  EXPECT_FALSE(SmallFile::Exists(missing.c_str()));
  EXPECT_FALSE(SmallFile::Exists(dir_.c_str())) << "a directory is not a file";
  EXPECT_FALSE(SmallFile::Exists(""));
  {
    SmallFile probe(path.c_str(), SmallFile::ModeExist);
    // In this mode IsOpen reports only that the file exists; nothing is held open, which is why
    // the write below fails and Close still succeeds.
    EXPECT_TRUE(probe.IsOpen());
    EXPECT_EQ(probe.Write("y"), -1) << "the test holds no file";
    EXPECT_TRUE(probe.Close());
    SmallFile none(missing.c_str(), SmallFile::ModeExist);
    EXPECT_FALSE(none.IsOpen());
  }
  EXPECT_EQ(Get(path), "x");
  {
    // The constructor itself deletes the file, and IsOpen then tells whether that worked.
    SmallFile del(path.c_str(), SmallFile::ModeDelete);
    EXPECT_TRUE(del.IsOpen());
    SmallFile delMissing(missing.c_str(), SmallFile::ModeDelete);
    EXPECT_FALSE(delMissing.IsOpen());
  }
  EXPECT_FALSE(Present(path));
}

TEST_F(SmallFileTest, OpenWhileOpenDoesNothing) {
  const std::string a = Path("a.txt"), b = Path("b.txt");
  Put(a, "");
  Put(b, "");
  SmallFile f(a.c_str(), SmallFile::ModeReadWrite);
  // Returns true because a file is open, but this is still a.txt: neither the new name nor the new
  // mode is taken over. Switching files needs a Close first.
  EXPECT_TRUE(f.Open(b.c_str(), SmallFile::ModeCreate));
  f.Write("to a");
  f.Close();
  EXPECT_EQ(Get(a), "to a");
  EXPECT_EQ(Get(b), "");
  EXPECT_EQ(std::string(f.PathName()), a);
}

TEST_F(SmallFileTest, PrintfAndWrite) {
  const std::string path = Path("out.txt");
  {
    SmallFile f(path.c_str(), SmallFile::ModeCreate);
    // 17 is the number of bytes written: 5 for the name, 3 for -12, 5 for 003.5, two separators
    // and CR LF.
    EXPECT_EQ(f.Printf("%s|%d|%05.1f\r\n", "Meier", -12, 3.5), 17);
    EXPECT_EQ(f.Printf("%s", ""), 0);
    EXPECT_EQ(f.Write("abc"), 3) << "length 0: the length of the text";
    // The length has to be given, because a text measured up to its first zero byte would end
    // after the x.
    EXPECT_EQ(f.Write("x\0y", 3), 3);
  }
  EXPECT_EQ(Get(path), std::string("Meier|-12|003.5\r\nabcx\0y", 23));

  // Output beyond the 1024-byte buffer is cut, never overflows it.
  const std::string big(3000, 'z');
  {
    SmallFile f(path.c_str(), SmallFile::ModeCreate);
    // 3004 characters are cut to 1023, since one byte of the buffer goes to the final zero. The
    // next call makes 1024 characters and loses just its '!'. Hence the file holds 2 * 1023 = 2046
    // times 'z' and nothing else.
    EXPECT_EQ(f.Printf("%s%s", big.c_str(), "tail"), 1023);
    EXPECT_EQ(f.Printf("%.1023s!", big.c_str()), 1023);
  }
  EXPECT_EQ(Get(path), std::string(2046, 'z'));
}

TEST_F(SmallFileTest, SeekAndTheLineReaderAgree) {
  const std::string path = Path("rw.txt");
  Put(path, "first\r\nsecond\r\nthird\r\n");
  SmallFile f(path.c_str(), SmallFile::ModeReadWrite);
  char buf[64];
  ASSERT_TRUE(f.ReadLine(buf, sizeof buf));
  EXPECT_STREQ(buf, "first");
  // "first" and its CR LF are 7 bytes. Whatever the reader has fetched beyond them must not count,
  // or the write that follows would land in the wrong place.
  EXPECT_EQ(f.Seek(0, SmallFile::SeekCurrent), 7) << "the position after the line, not after the read-ahead";
  EXPECT_EQ(f.Write("SECOND"), 6) << "writes at the reader's position";
  // The write ended at offset 13, right before the old CR LF. ReadLine returns false for this
  // empty line, so false does not by itself mean the end of the file.
  EXPECT_FALSE(f.ReadLine(buf, sizeof buf)) << "the CR LF after the written text: an empty line";
  // 7 + 8 + 7 = 22 bytes: the file has not grown, because SECOND replaced a word of the same
  // length.
  EXPECT_EQ(f.Seek(0, SmallFile::SeekEnd), 22);
  EXPECT_EQ(f.Seek(3, SmallFile::SeekBegin), 3);
  ASSERT_TRUE(f.ReadLine(buf, sizeof buf));
  EXPECT_STREQ(buf, "st");
  // A failed move puts the position at the start.
  EXPECT_EQ(f.Seek(-100, SmallFile::SeekBegin), 0);
  ASSERT_TRUE(f.ReadLine(buf, sizeof buf));
  EXPECT_STREQ(buf, "first");
  EXPECT_TRUE(f.Flush());
  f.Close();
  EXPECT_EQ(Get(path), "first\r\nSECOND\r\nthird\r\n");
}

namespace {
// Stands in for the real replace step and reports failure without touching either file.
bool FailingReplace(const char*, const char*) { return false; }
}  // namespace

TEST_F(SmallFileTest, ReplaceFileAtomically) {
  const std::string fin = Path("Klingo.dat"), tmp = Path("Klingo.da~");
  Put(fin, "old");
  Put(tmp, "new");
  EXPECT_TRUE(ReplaceFileAtomically(tmp.c_str(), fin.c_str()));
  EXPECT_EQ(Get(fin), "new");
  EXPECT_FALSE(Present(tmp));

  // The replace above used up the temporary file, so a second call has nothing to move; it must
  // fail and leave the target as it was.
  EXPECT_FALSE(ReplaceFileAtomically(tmp.c_str(), fin.c_str())) << "no temporary file";
  EXPECT_EQ(Get(fin), "new");

  // A directory in the way: the replace fails, both stay.
  const std::string blocked = Path("blocked");
  ASSERT_EQ(mkdir(blocked.c_str(), 0700), 0);
  Put(blocked + "/inside", "");
  Put(tmp, "newer");
  EXPECT_FALSE(ReplaceFileAtomically(tmp.c_str(), blocked.c_str()));
  EXPECT_EQ(Get(tmp), "newer");

  // The test seam.
  ReplaceFileHook old = SetReplaceFileHook(FailingReplace);
  EXPECT_FALSE(ReplaceFileAtomically(tmp.c_str(), fin.c_str()));
  EXPECT_EQ(Get(fin), "new");
  SetReplaceFileHook(old);
  // Works with the same temporary file, which shows that the failed attempts before it left that
  // file in place.
  EXPECT_TRUE(ReplaceFileAtomically(tmp.c_str(), fin.c_str()));
  EXPECT_EQ(Get(fin), "newer");
}
