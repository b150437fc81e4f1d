/*
 * Replaces the desktop, the message boxes and the language texts with fakes for the length of one
 * test. The fakes are plain functions, so what they answer and record lives in file-level
 * variables and the static boxes. SetUp resets that state and installs the hooks, so a test calls
 * SetMainWindow or SetScreen after it. TearDown puts back the former desktop, clears the other two
 * hooks and deletes the scratch directory.
 */
#include "config_fixture.h"

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "util/LangText.h"

// Static because RecordBox has no fixture object to reach; it therefore outlives each test and
// SetUp has to empty it.
std::vector<RecordedBox> ConfigTest::boxes;

namespace {

struct Window {
  bool exists = false;
  int left = 0, top = 0;
  bool iconic = false;
} g_window;
int g_screenW = 0, g_screenH = 0;

bool ScreenSize(std::int32_t* w, std::int32_t* h) {
  // Width 0, the state after SetUp, means no screen size is available; the outputs stay untouched.
  if (g_screenW == 0) return false;
  *w = g_screenW;
  *h = g_screenH;
  return true;
}

bool Placement(std::int32_t* left, std::int32_t* top, bool* iconic) {
  if (!g_window.exists) return false;
  *left = g_window.left;
  *top = g_window.top;
  *iconic = g_window.iconic;
  return true;
}

int RecordBox(MessageOwner owner, const char* text, const char* caption, unsigned style) {
  ConfigTest::boxes.push_back({owner, text, caption, style});
  return kIdOk;
}

std::string Texts(unsigned id) {
  switch (id) {
    case 107: return "Errormessage Klingo-Guard";
    case 2400: return "Emergency: The file Klingo.dat (configuration)";
    case 2401: return " could not be written back to the harddisk.\n";
    case 2402: return "Check your filesystem (e.g. use 'ScanDisk').";
    case 2403: return " Is the file write protected ?";
    default: return "";
  }
}

}  // namespace

void ConfigTest::SetUp() {
  // A writable array, since mkdtemp puts the final name in place of the X's.
  char tmpl[] = "/tmp/klingo-config-XXXXXX";
  ASSERT_NE(nullptr, mkdtemp(tmpl));
  dir_ = std::string(tmpl) + "/";
  boxes.clear();
  g_window = Window{};
  g_screenW = g_screenH = 0;
  ConfigDesktop d;
  d.ScreenSize = ScreenSize;
  d.MainWindowPlacement = Placement;
  oldDesktop_ = SetConfigDesktop(d);
  SetMessageBoxHandler(RecordBox);
  SetLangTextProvider(Texts);
}

void ConfigTest::TearDown() {
  SetConfigDesktop(oldDesktop_);
  SetMessageBoxHandler(nullptr);
  SetLangTextProvider(nullptr);
  std::system(("rm -rf '" + dir_ + "'").c_str());
}

void ConfigTest::WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

std::string ConfigTest::ReadFile(const std::string& path) const {
  // A file that can't be opened gives an empty string; FileExists tells it from an empty file.
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

bool ConfigTest::FileExists(const std::string& path) const {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

std::string ConfigTest::Fixture(const std::string& name) const {
  const char* data = std::getenv("KLINGO_TEST_DATA");
  return ReadFile(std::string(data ? data : "tests/data") + "/config/" + name);
}

void ConfigTest::SetMainWindow(bool exists, int left, int top, bool iconic) {
  g_window = Window{exists, left, top, iconic};
}

void ConfigTest::SetScreen(int width, int height) {
  g_screenW = width;
  g_screenH = height;
}
