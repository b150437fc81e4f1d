/*
 * Reads address files whole into memory under a size limit, hands their bytes to the parser, and
 * copies the configuration file once. A failed read becomes a FileProblem with no data, so the
 * parser never sees part of a file.
 */
#include "addressbook/AddressFiles.h"

#include "app/SmallFile.h"
#include "app/SmallFileOs.h"

namespace addressbook {

FileProblem LoadAddressFile(const std::string& path, std::string* data) {
  data->clear();
  int error = 0;
  const intptr_t h = smallfile_os::Open(path.c_str(), smallfile_os::Access::Read,
                                        smallfile_os::Disposition::OpenExisting, &error);
  if (h == smallfile_os::kNoHandle) return FileProblem::Unreadable;
  FileProblem problem = FileProblem::None;
  char chunk[65536];
  for (;;) {
    // A negative count is an error, zero the end of the file; both end the loop.
    const long got = smallfile_os::Read(h, chunk, sizeof chunk);
    if (got < 0) problem = FileProblem::Unreadable;
    if (got <= 0) break;
    data->append(chunk, static_cast<std::size_t>(got));
    // Tested after each chunk, so memory holds at most one chunk beyond the limit.
    if (data->size() > kMaxAddressFileSize) {
      problem = FileProblem::TooLarge;
      break;
    }
  }
  smallfile_os::Close(h);
  if (problem != FileProblem::None) data->clear();
  return problem;
}

AddressBook ReadAddressFile(const std::string& path) {
  std::string data;
  const FileProblem problem = LoadAddressFile(path, &data);
  if (problem != FileProblem::None) {
    AddressBook book;
    book.problem = problem;
    return book;
  }
  return ParseAddressBook(data);
}

bool KeepBackupOnce(const std::string& configPath, const std::string& backupPath) {
  int error = 0;
  // An existing backup is kept, as a later copy would already contain imported entries.
  if (smallfile_os::Exists(backupPath.c_str(), &error)) return true;
  if (!smallfile_os::Exists(configPath.c_str(), &error)) return true;
  std::string data;
  if (LoadAddressFile(configPath, &data) == FileProblem::Unreadable) return false;
  return WriteFileSafely(backupPath, data);
}

}  // namespace addressbook
