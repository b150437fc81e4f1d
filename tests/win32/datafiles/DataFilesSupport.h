// Shared by the data-file and action tests under Wine: a scratch program directory per test,
// the English language texts the code under test asks for, recorded message boxes, byte-exact
// file access on the Windows file functions, and the paths of the fixtures and of bin/.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "util/UserMessage.h"

namespace datafiles {

struct ShownBox {
  MessageOwner owner;
  std::string text;
  std::string caption;
  unsigned style;
};

// Every message box asked for since the current test began.
std::vector<ShownBox>& Shown();

std::string EnglishText(unsigned id);

// The whole file, or false when it cannot be opened. Reads with full sharing, so that it
// works while another handle holds the file.
bool ReadBytes(const std::string& path, std::string* bytes);
// The whole file; "<missing>" when it cannot be opened.
std::string Bytes(const std::string& path);
void WriteBytes(const std::string& path, const std::string& bytes);
bool Present(const std::string& path);

// The directory of this program, ending in '\'.
std::string BinDir();
// A file of the source tree's tests\data (relative path with '\'), read whole. The tree is
// three levels above the program (build\<tree>\bin), else where the build says it is.
std::string Fixture(const char* relative);

// Each test gets its own program directory under the working directory, the English texts
// and a recorder for message boxes; all three are undone afterwards.
class ScratchTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The program directory, ending in '\'.
  const std::string& Dir() const { return dir_; }

 private:
  std::string dir_;
};

// The directory and everything in it (read-only marks are cleared first).
void RemoveTree(const std::string& dir);

}  // namespace datafiles
