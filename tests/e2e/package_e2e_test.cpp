// The release packages as a user meets them: each archive unpacked into an empty folder
// (by the test command; KLINGO_PACKAGE_DIRS names the folders, separated by ';'), the
// simulated line copied beside the program as simulator\SIMULATOR.TXT tells, the first
// start with its language question, one call placed the way the text shows (a line
// appended to capisim.in, CR LF as a Windows command prompt writes it), and Exit.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "E2EFixture.h"
#include "Harness.h"

using namespace e2e;

namespace {

std::vector<std::string> PackageDirs() {
  std::vector<std::string> dirs;
  const char* env = getenv("KLINGO_PACKAGE_DIRS");
  std::string all = env ? env : "";
  size_t start = 0;
  while (start < all.size()) {
    size_t end = all.find(';', start);
    if (end == std::string::npos) end = all.size();
    if (end > start) dirs.push_back(all.substr(start, end - start));
    start = end + 1;
  }
  return dirs;
}

// ProductVersion of the version resource.
std::string ProductVersion(const std::string& exe) {
  DWORD handle = 0;
  DWORD size = GetFileVersionInfoSizeA(exe.c_str(), &handle);
  if (size == 0) return "";
  std::vector<char> data(size);
  if (!GetFileVersionInfoA(exe.c_str(), 0, size, data.data())) return "";
  struct Translation {
    WORD language, codePage;
  }* tr = nullptr;
  UINT len = 0;
  if (!VerQueryValueA(data.data(), "\\VarFileInfo\\Translation", reinterpret_cast<void**>(&tr), &len) ||
      len < sizeof *tr)
    return "";
  char key[64];
  snprintf(key, sizeof key, "\\StringFileInfo\\%04x%04x\\ProductVersion", tr->language, tr->codePage);
  char* value = nullptr;
  if (!VerQueryValueA(data.data(), key, reinterpret_cast<void**>(&value), &len) || !value) return "";
  return value;
}

class Package : public KlingoE2E, public ::testing::WithParamInterface<std::string> {};

TEST_P(Package, UnpackedFolderTakesACallLogsItAndSavesOnExit) {
  ProgramDir dir(GetParam(), ProgramDir::Existing{});
  ASSERT_TRUE(dir.Complete()) << "missing: " << dir.Missing();
  for (const char* file : {"README.TXT", "LIESMICH.TXT", "simulator\\CAPI2032.DLL", "simulator\\SIMULATOR.TXT"})
    EXPECT_TRUE(dir.Has(file)) << file << " is not in the package";
  ASSERT_FALSE(dir.Has("Klingo.dat")) << "the folder is not fresh";

  // the archive's name carries the version the program says it has
  const char* version = getenv("KLINGO_PACKAGE_VERSION");
  ASSERT_TRUE(version && *version);
  EXPECT_EQ(ProductVersion(dir.Path("klingo32.exe")), version);

  ASSERT_TRUE(CopyFileA(dir.Path("simulator\\CAPI2032.DLL").c_str(), dir.Path("CAPI2032.DLL").c_str(), FALSE));
  Klingo k;
  ASSERT_TRUE(k.Start(dir, "", DriverEnv(false)));
  ASSERT_TRUE(k.AnswerLanguage(false, kStart)) << "no language question";
  ASSERT_TRUE(k.WaitMainWindow(kStart)) << "no main window";
  ASSERT_TRUE(dir.WaitLog("GET .*LISTEN_CONF", kStart)) << "the program does not listen";

  dir.Line("call 0451123 5\r");  // the line a command prompt's echo appends ends in CR LF
  ASSERT_TRUE(k.WaitLines(1, kAlert)) << "the call is not listed";
  std::vector<std::string> lines = k.Lines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].substr(0, 12), "0451123  ->5") << lines[0];
  EXPECT_NE(lines[0].find("<unknown>"), std::string::npos) << lines[0];
  Shot(GetParam().find("win32") != std::string::npos ? "win32" : "x64");

  std::string tel = dir.Read("Klingo.tel");
  EXPECT_NE(tel.find(lines[0] + "\r\n"), std::string::npos) << "Klingo.tel: " << tel;
  ASSERT_TRUE(k.Exit());
  std::string dat = dir.Read("Klingo.dat");
  EXPECT_NE(dat.find("\r\n$N 1\r\n"), std::string::npos) << dat;
  EXPECT_NE(dat.find("\r\n0451123|<unknown>|0|0|0\r\n"), std::string::npos) << dat;
}

INSTANTIATE_TEST_SUITE_P(Archives, Package, ::testing::ValuesIn(PackageDirs()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                           return info.param.find("win32") != std::string::npos ? std::string("win32")
                                                                                 : std::string("x64");
                         });
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(Package);

}  // namespace
