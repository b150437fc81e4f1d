// Shared pieces of the configuration tests: a scratch program directory, recorded message
// boxes, the language texts the save error uses, and a desktop of a given size.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/ConfigDesktop.h"
#include "util/UserMessage.h"

struct RecordedBox {
  MessageOwner owner;
  std::string text;
  std::string caption;
  unsigned style;
};

class ConfigTest : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The scratch directory, ending in '/'.
  const std::string& Dir() const { return dir_; }
  std::string DatPath() const { return dir_ + "Klingo.dat"; }
  void WriteFile(const std::string& path, const std::string& bytes);
  std::string ReadFile(const std::string& path) const;
  bool FileExists(const std::string& path) const;
  // A fixture file of tests/data/config.
  std::string Fixture(const std::string& name) const;

  // The main window as the save sees it: absent unless set.
  static void SetMainWindow(bool exists, int left, int top, bool iconic);
  static void SetScreen(int width, int height);


 public:
  static std::vector<RecordedBox> boxes;  // every message box asked for during the test

 private:
  std::string dir_;
  ConfigDesktop oldDesktop_;
};
