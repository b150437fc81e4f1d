// The files of import and export: reading an address book (with its size limit), writing an
// export, and the copy of Klingo.dat kept before the first import.
#pragma once

#include <string>

#include "addressbook/Contact.h"
#include "app/SmallFile.h"  // WriteFileSafely

namespace addressbook {

// The backup's file name beside Klingo.dat.
constexpr const char* kBackupName = "Klingo-before-import.dat";

// Reads the whole file into *data. None, Unreadable or TooLarge (then nothing is read).
FileProblem LoadAddressFile(const std::string& path, std::string* data);
// Reads and parses the file.
AddressBook ReadAddressFile(const std::string& path);
// Before the first import: copies the configuration file to backupPath unless that exists
// already (or there is no configuration file yet). False when the copy failed.
bool KeepBackupOnce(const std::string& configPath, const std::string& backupPath);

}  // namespace addressbook
