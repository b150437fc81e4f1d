#include "app/ProgramFolderCheck.h"

#include <windows.h>

#include "actions/ActionMatch.h"
#include "config/MonitorConfig.h"
#include "util/LangText.h"

bool FolderWritable(const std::string& dir) {
  // What a save needs: a new file beside Klingo.dat (it is written as Klingo.dat.new and
  // then put in place). The probe goes with its handle.
  const std::string probe = dir + "Klingo.wr~";
  HANDLE h = CreateFileA(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                         FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  CloseHandle(h);
  return true;
}

bool CheckProgramFolder(const std::string& dir, MonitorConfig& config) {
  if (FolderWritable(dir)) return true;
  config.FolderReadOnly = true;
  std::string shown = dir;
  if (shown.size() > 3 && shown.back() == '\\') shown.pop_back();
  const char* args[] = {shown.c_str()};
  const std::string text = FormatText(LangText(2770).c_str(), args, 1) + LangTexts(2771, 2772);
  MessageBoxA(nullptr, text.c_str(), LangText(100).c_str(), MB_OK | MB_ICONEXCLAMATION);
  return false;
}
