// The Windows side of running actions: PlaySound, WinExec and the aux volume calls.
#pragma once

#include "actions/ActionPlatform.h"

class Win32ActionPlatform : public ActionPlatform {
 public:
  // mainWindow (an HWND, not owned) is shown normally before a failure is reported; it may
  // be set later, when the window exists.
  explicit Win32ActionPlatform(void* mainWindow = nullptr) : mainWindow_(mainWindow) {}
  void SetMainWindow(void* mainWindow) { mainWindow_ = mainWindow; }

  bool PlaySoundFile(const char* path) override;
  unsigned StartProgram(const char* commandLine) override;
  bool GetAuxVolume(unsigned device, std::uint32_t* volume) override;
  void SetAuxVolume(unsigned device, std::uint32_t volume) override;
  void ShowMainWindowNormal() override;

 private:
  void* mainWindow_;
};
