#include "actions/Win32ActionPlatform.h"

#include <windows.h>
#include <mmsystem.h>

bool Win32ActionPlatform::PlaySoundFile(const char* path) {
  // Asynchronous: the call processing does not wait for the sound. An asynchronous
  // PlaySound answers TRUE before it has looked for the file, so a missing file is found
  // here, where the user can still be told.
  char found[MAX_PATH];
  if (SearchPathA(nullptr, path, nullptr, MAX_PATH, found, nullptr) == 0) return false;
  return PlaySoundA(path, nullptr, SND_ASYNC | SND_FILENAME | SND_NODEFAULT) != FALSE;
}

unsigned Win32ActionPlatform::StartProgram(const char* commandLine) {
  return WinExec(commandLine, SW_SHOWNORMAL);
}

bool Win32ActionPlatform::GetAuxVolume(unsigned device, std::uint32_t* volume) {
  DWORD value = 0;
  if (auxGetVolume(device, &value) != MMSYSERR_NOERROR) return false;
  *volume = value;
  return true;
}

void Win32ActionPlatform::SetAuxVolume(unsigned device, std::uint32_t volume) {
  auxSetVolume(device, volume);
}

void Win32ActionPlatform::ShowMainWindowNormal() {
  if (mainWindow_ != nullptr) ShowWindow(static_cast<HWND>(mainWindow_), SW_SHOWNORMAL);
}
