// Shared by the SmallFile tests of both builds: the line reader's cases, which must come out
// the same on the POSIX and on the Windows file functions.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/SmallFile.h"

namespace smallfiletest {

// Reads until ReadLine returns false.
inline std::vector<std::string> Lines(SmallFile& f, unsigned size) {
  std::vector<std::string> out;
  std::vector<char> buf(size + 1, 'X');
  while (f.ReadLine(buf.data(), size)) out.push_back(buf.data());
  return out;
}

// Writes each case's bytes to path with put(path, bytes) and reads them back line by line with
// the case's buffer size.
template <class Put>
void CheckLineEnds(const std::string& path, Put put) {
  using V = std::vector<std::string>;
  struct Case { const char* what; std::string bytes; unsigned size; V want; };
  const std::string long600 = std::string(511, 'a') + "B" + std::string(88, 'c');
  const Case cases[] = {
      {"CR LF", "a\r\nb\r\n", 100, {"a", "b"}},
      {"an empty line ends the reading", "a\n\nb", 100, {"a"}},
      {"CR eats the next byte, whatever it is", "a\rXb\n", 100, {"a", "b"}},
      {"CR LF after a CR's byte", "a\r\n\r\nb", 100, {"a"}},
      {"last line without its end", "a\nlast", 100, {"a", "last"}},
      {"last line without its end, after CR LF", "a\r\nlast", 100, {"a", "last"}},
      {"CR at the end of the file", "a\r", 100, {"a"}},
      {"empty file", "", 100, {}},
      {"too long: the byte after size-1 is lost", long600, 512,
       {std::string(511, 'a'), std::string(88, 'c')}},
      {"a line that just fits keeps its CR LF", "abc\r\nd\r\n", 4, {"abc", "d"}},
      {"bytes above 127 pass", "\xE4\xF6\xFC\r\n", 100, {"\xE4\xF6\xFC"}},
  };
  for (const Case& c : cases) {
    put(path, c.bytes);
    SmallFile f(path.c_str(), SmallFile::ModeRead);
    ASSERT_TRUE(f.IsOpen()) << c.what << ": error " << f.LastError();
    EXPECT_EQ(Lines(f, c.size), c.want) << c.what;
  }
}

}  // namespace smallfiletest
