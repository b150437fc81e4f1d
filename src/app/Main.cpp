// The entry routine: switches, the single instance, the program directory, the language,
// the main window and the message loop; then everything is taken down in reverse order.
#include <windows.h>

#include <cstdio>
#include <memory>
#include <string>

#include "app/AppGlobals.h"
#include "app/CapiMonitor.h"
#include "app/DpiScale.h"
#include "app/MonitorApp.h"
#include "app/ProgramFolderCheck.h"
#include "app/ShellRules.h"
#include "app/Win32Seams.h"
#include "capi/TraceLog.h"
#include "config/MonitorConfig.h"
#include "integration/KeyboardHook.h"
#include "util/LangText.h"
#include "dialogs/RufGrossAnzDlg.h"
#include "zapp/zApp.h"

namespace {
const char kInstanceProperty[] = "hKlingoWnd32";

bool FileExists(const std::string& path) {
  DWORD a = GetFileAttributesA(path.c_str());
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

void ReportMissingLibrary(std::uint32_t language, const std::string& path) {
  char text[600];
  if (language == 0) {
    std::snprintf(text, sizeof text,
                  "Die Datei %s wird benötigt, ist aber nicht verfügbar.\nBitte überpüfen Sie Ihre installation.",
                  path.c_str());
    MessageBoxA(nullptr, text, "Fataler Fehler Klingo-Wache !", MB_OK | MB_ICONEXCLAMATION);
  } else {
    std::snprintf(text, sizeof text,
                  "The file %s is required but not available.\nPlease check your installation.", path.c_str());
    MessageBoxA(nullptr, text, "Error Klingo-Guard !", MB_OK | MB_ICONEXCLAMATION);
  }
}
}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int showCommand) {
  // 1. Switches.
  const char* commandLine = GetCommandLineA();
  DebugMode = HasSwitch(commandLine, "DEBUG") ? 1 : 0;
  SetTracingOn(DebugMode != 0);
  if (!DebugMode) WaitCursorOn();

  // 2. Another instance runs: bring it to the front and end.
  HWND running = static_cast<HWND>(GetPropA(GetDesktopWindow(), kInstanceProperty));
  if (running != nullptr && IsWindow(running)) {
    ShowWindow(running, SW_RESTORE);
    SetForegroundWindow(running);
    SetActiveWindow(running);
    SetFocus(running);
    return 0;
  }

  // 3-4. A path the file functions cannot take whole would put every file into another
  // folder (a cut path names a parent): refuse to start.
  StartShowState = showCommand;
  ProgramDir = ProgramDirOf(ProgramFilePath());
  WaitCursorOff();
  if (!ProgramDirUsable(ProgramDir)) {
    MessageBoxA(nullptr, ProgramDirMessage(ProgramFilePath()).c_str(),
                "Fataler Fehler Klingo-Wache / Error Klingo-Guard", MB_OK | MB_ICONSTOP);
    return 1;
  }

  // 5. The configuration.
  InstallSystemSeams();
  // The directory's entries follow once monitoring has started (MonitorApp).
  auto config = std::make_unique<MonitorConfig>(ProgramDir, MonitorConfig::DirectoryLoad::Later);
  TheConfig = config.get();

  // 6. The language, asked at the first start.
  if (config->Language == kNotChosen) {
    int answer = MessageBoxA(nullptr, "Wollen Sie die deutsche Version ?\nWould you like the german version ?",
                             "Sprache Klingo-Wache / Language Klingo-Guard", MB_YESNO | MB_ICONQUESTION);
    config->Language = answer == IDYES ? 0 : 1;
    config->Changed = 1;
  }

  // 7-8. The language library. A hand-edited value other than 0 or 1 counts as English.
  std::uint32_t language = config->Language == 0 ? 0 : 1;
  LanguageLibraryPath = ProgramDir + (language == 0 ? "klingo32d.dll" : "klingo32e.dll");
  if (FileExists(LanguageLibraryPath))
    LanguageLibrary = LoadLibraryA(LanguageLibraryPath.c_str());
  if (LanguageLibrary == nullptr) {
    // A file that is there but cannot be loaded is reported like a missing one.
    ReportMissingLibrary(language, LanguageLibraryPath);
    TheConfig = nullptr;
    KeyboardHookInstall(0);
    return 1;
  }
  InstallLanguageSeams(LanguageLibrary);
  SetExtraDisplayOpener(&RufGrossAnzDlg::Open);
  // A folder that cannot be written is told once, in the chosen language; nothing is saved.
  CheckProgramFolder(ProgramDir, *config);

  // 9-10.
  Accelerators = LoadAcceleratorsA(instance, MAKEINTRESOURCEA(199));
  if (!HasSwitch(commandLine, "NOLARGE"))
    // the metrics as at 96 DPI: a finer display alone is no large font (it is scaled anyway)
    LargeMode = UnscaleForDpi(GetSystemMetrics(SM_CYCAPTION)) - UnscaleForDpi(GetSystemMetrics(SM_CYBORDER)) >= 20
                    ? 1 : 0;

  // 11-12. The main window.
  auto app = std::make_unique<MonitorApp>(LargeMode ? 590 : 576, LargeMode ? 260 : 235);
  SetMessageOwnerWindow(app->Handle());
  SetPropA(GetDesktopWindow(), "KlingoWnd", app->Handle());

  // 13-14. The window itself saves when Windows asks to shut down (WM_QUERYENDSESSION).
  int exitCode = zApp::Run(app->Handle(), Accelerators);

  // 15. Down in reverse order.
  SetMessageOwnerWindow(nullptr);
  app.reset();
  CapiMonitor::DestroyAccess();
  TheConfig = nullptr;
  config.reset();
  RemovePropA(GetDesktopWindow(), kInstanceProperty);
  SetLangTextProvider(nullptr);
  FreeLibrary(LanguageLibrary);
  LanguageLibrary = nullptr;
  KeyboardHookInstall(0);
  return exitCode;
}
