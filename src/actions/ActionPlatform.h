// What running an action needs of the outside world: playing a sound, starting a program,
// the volumes of the auxiliary audio devices, and the main window shown again before a
// failure is reported. The Win32 shell fills it (Win32ActionPlatform); tests record the
// calls.
#pragma once

#include <cstdint>

struct AnruferEintrag;

class ActionPlatform {
 public:
  virtual ~ActionPlatform() = default;

  // Plays the sound file asynchronously; false when the player reports a failure.
  virtual bool PlaySoundFile(const char* path) = 0;
  // Starts the command line, shown normally; returns the start function's result, where a
  // value of 31 or less means failure (the WinExec convention).
  virtual unsigned StartProgram(const char* commandLine) = 0;
  // Volume of auxiliary device 0..9; false when it cannot be read.
  virtual bool GetAuxVolume(unsigned device, std::uint32_t* volume) = 0;
  virtual void SetAuxVolume(unsigned device, std::uint32_t volume) = 0;
  // Shows the main window normally (restored), before a message box owned by it appears.
  virtual void ShowMainWindowNormal() = 0;
};

// The DDE step of every call: update the server's current number and name, notify the hot
// link, poke the client's data. Owned by ActionSettings; filled by the DDE module.
class ActionDde {
 public:
  virtual ~ActionDde() = default;
  virtual void OnCall(const AnruferEintrag& call) = 0;
};
