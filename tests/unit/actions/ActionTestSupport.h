// Shared by the action and list-line tests: the English language texts they need, a
// recorder for message boxes and dialogs, and a scratch directory per test.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "common/EnglishTexts.h"
#include "util/LangText.h"
#include "util/UserMessage.h"

namespace testsupport {

inline std::string EnglishText(unsigned id) { return testtexts::English(id); }

struct ShownMessage {
  MessageOwner owner;
  std::string text;
  std::string caption;
  unsigned style;
  bool dialog;  // the message dialog rather than a message box
};

inline std::vector<ShownMessage>& Shown() {
  static std::vector<ShownMessage> shown;
  return shown;
}

inline int RecordBox(MessageOwner owner, const char* text, const char* caption, unsigned style) {
  Shown().push_back({owner, text, caption, style, false});
  return kIdOk;
}

inline void RecordDialog(const char* text, const char* caption) {
  Shown().push_back({MessageOwner::MainWindow, text, caption, 0, true});
}

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

inline bool FileExists(const std::string& path) {
  std::ifstream in(path);
  return in.good();
}

inline std::string DataPath(const std::string& name) {
  const char* dir = std::getenv("KLINGO_TEST_DATA");
  return std::string(dir != nullptr ? dir : "tests/data") + "/" + name;
}

// English texts, recorded messages and a fresh directory (with a trailing '/') per test.
class TextsAndScratch : public ::testing::Test {
 protected:
  void SetUp() override {
    SetLangTextProvider(EnglishText);
    SetMessageBoxHandler(RecordBox);
    SetMessageDialogHandler(RecordDialog);
    Shown().clear();
    char templ[] = "/tmp/klingo-test-XXXXXX";
    ASSERT_NE(mkdtemp(templ), nullptr);
    dir_ = std::string(templ) + "/";
  }
  void TearDown() override {
    SetLangTextProvider(nullptr);
    SetMessageBoxHandler(nullptr);
    SetMessageDialogHandler(nullptr);
    std::string cmd = "rm -rf '" + dir_ + "'";
    if (std::system(cmd.c_str()) != 0) ADD_FAILURE() << "could not remove " << dir_;
  }
  std::string dir_;
};

}  // namespace testsupport
