// The program keeps every file in its own folder. A folder it cannot write (a copy unpacked
// under "Program Files", a read-only share) is found once at start and told to the user;
// the configuration then makes no save attempts for the run, instead of failing every minute.
#pragma once

#include <string>

class MonitorConfig;

// True when a new file can be made in dir (a probe file, removed again at once).
bool FolderWritable(const std::string& dir);

// When dir cannot be written: one message (texts 2770-2772, which folder, what to do) and
// config.FolderReadOnly set. Returns true when the folder is writable.
bool CheckProgramFolder(const std::string& dir, MonitorConfig& config);
