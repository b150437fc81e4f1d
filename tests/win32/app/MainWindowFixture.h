// Shared by the tests that build the real main window without a message loop: the language
// library from bin/, the program directory in the scratch directory, a configuration from the
// defaults per case, and the commands the window posted to a queue.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <memory>
#include <string>

#include "app/AppGlobals.h"
#include "app/MonitorApp.h"
#include "app/Win32Seams.h"
#include "config/MonitorConfig.h"

namespace mainwindowtest {

// The directory of this program, ending in '\'.
inline std::string BinDir() {
  char path[MAX_PATH] = "";
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  char* slash = std::strrchr(path, '\\');
  if (slash != nullptr) slash[1] = '\0';
  return path;
}

// Takes a posted WM_COMMAND with the id off the window's queue; false when there is none.
inline bool TakeCommand(HWND window, WPARAM id, LPARAM* lParam = nullptr) {
  MSG msg;
  bool found = false;
  while (PeekMessageA(&msg, window, WM_COMMAND, WM_COMMAND, PM_REMOVE)) {
    if (msg.wParam != id) continue;
    found = true;
    if (lParam != nullptr) *lParam = msg.lParam;
  }
  return found;
}

// The main window of type App (built as App(576, 235)) over a fresh configuration: Klingo.dat
// is removed first, so each case starts from the defaults, in English; Configure sets what a
// suite needs before the window is built. A suite that does more in SetUp calls this one
// first and stops when it failed or skipped.
template <class App = MonitorApp>
class MainWindowFixture : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    char dir[MAX_PATH] = "";
    GetCurrentDirectoryA(MAX_PATH, dir);
    ProgramDir = std::string(dir) + "\\";
    InstallSystemSeams();
    LanguageLibrary = LoadLibraryA((BinDir() + "klingo32e.dll").c_str());
    InstallLanguageSeams(LanguageLibrary);
  }

  void SetUp() override {
    ASSERT_NE(LanguageLibrary, nullptr) << "klingo32e.dll next to the test";
    DeleteFileA((ProgramDir + "Klingo.dat").c_str());
    config_ = std::make_unique<MonitorConfig>(ProgramDir);
    TheConfig = config_.get();
    config_->Language = 1;
    Configure(*config_);
    app_ = std::make_unique<App>(576, 235);
    ASSERT_NE(app_->ListBoxHandle(), nullptr);
    AlertCountdown = 0;
  }

  void TearDown() override {
    app_.reset();
    TheConfig = nullptr;
    config_.reset();
    AlertCountdown = 0;
  }

  virtual void Configure(MonitorConfig& config) { (void)config; }

  // True when SetUp of this fixture did not get through.
  bool SetUpStopped() const { return HasFatalFailure() || IsSkipped(); }

  std::unique_ptr<MonitorConfig> config_;
  std::unique_ptr<App> app_;
};

}  // namespace mainwindowtest
