/*
 * Fills the system's open-file structure from the arguments; a failure of the chooser returns
 * false just like a cancel.
 */
#include "dialogs/FileChooser.h"

#include <commdlg.h>

bool ChooseFileToOpen(HWND owner, const char* filter, const char* title, char* path, DWORD pathSize,
                      ChooserDirectory directory) {
  OPENFILENAMEA ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = owner;
  ofn.lpstrFilter = filter;
  ofn.nFilterIndex = 1;
  ofn.lpstrFile = path;
  ofn.nMaxFile = pathSize;
  ofn.lpstrTitle = title;
  ofn.Flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY;
  // With MayChange the process's current directory, on which relative paths depend, can move.
  if (directory == ChooserDirectory::Keep) ofn.Flags |= OFN_NOCHANGEDIR;
  return GetOpenFileNameA(&ofn) != FALSE;
}
