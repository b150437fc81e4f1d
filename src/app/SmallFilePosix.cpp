// SmallFile's OS layer on the host (POSIX): used by the native build and its unit tests.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "app/SmallFileOs.h"

namespace smallfile_os {

intptr_t Open(const char* path, Access access, Disposition disposition, int* error) {
  int flags = (access == Access::Read ? O_RDONLY : O_RDWR) | O_CLOEXEC;
  if (disposition == Disposition::CreateAlways) flags |= O_CREAT | O_TRUNC;
  if (disposition == Disposition::OpenAlways) flags |= O_CREAT;
  int fd;
  do {
    // A signal can interrupt the call before anything is opened, so EINTR means try again. The
    // umask narrows mode 0666 for a new file.
    fd = ::open(path, flags, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    *error = errno;
    return kNoHandle;
  }
  // Windows does not open a directory as a file; neither do we.
  struct stat st;
  // A read-only open of a directory succeeds on POSIX, so the type is checked on the descriptor
  // just opened.
  if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    ::close(fd);
    *error = EISDIR;
    return kNoHandle;
  }
  return fd;
}

bool Close(intptr_t handle) { return ::close(static_cast<int>(handle)) == 0; }

long Read(intptr_t handle, void* data, unsigned size) {
  ssize_t got;
  do {
    got = ::read(static_cast<int>(handle), data, size);
  } while (got < 0 && errno == EINTR);
  // A short read is passed on as it is; callers must go by the count, not by size.
  return got < 0 ? -1 : static_cast<long>(got);
}

long Write(intptr_t handle, const void* data, unsigned size) {
  const char* p = static_cast<const char*>(data);
  unsigned done = 0;
  // One call may take only a part: if 600 of 1000 bytes go out, the next turn sends 400 from p +
  // 600. A failure gives -1 even when earlier bytes are already written.
  while (done < size) {
    const ssize_t n = ::write(static_cast<int>(handle), p + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return -1;
    done += static_cast<unsigned>(n);
  }
  return static_cast<long>(done);
}

long Seek(intptr_t handle, long offset, int origin) {
  const int whence = origin == 0 ? SEEK_SET : origin == 1 ? SEEK_CUR : origin == 2 ? SEEK_END : -1;
  if (whence < 0) return -1;
  const off_t pos = ::lseek(static_cast<int>(handle), static_cast<off_t>(offset), whence);
  return pos < 0 ? -1 : static_cast<long>(pos);
}

bool Flush(intptr_t handle) { return ::fsync(static_cast<int>(handle)) == 0; }

bool Delete(const char* path, int* error) {
  if (::unlink(path) == 0) return true;
  *error = errno;
  return false;
}

bool Exists(const char* path, int* error) {
  struct stat st;
  if (::stat(path, &st) != 0) {
    *error = errno;
    return false;
  }
  if (S_ISDIR(st.st_mode)) {
    *error = EISDIR;
    return false;
  }
  return true;
}

void FullPath(const char* path, char* out, unsigned size) {
  if (size == 0) return;
  char cwd[4096];
  // An absolute path, or any path when the current directory cannot be read, is copied unchanged;
  // ".." parts stay unresolved.
  if (path[0] == '/' || ::getcwd(cwd, sizeof cwd) == nullptr)
    std::snprintf(out, size, "%s", path);
  else
    std::snprintf(out, size, "%s/%s", cwd, path);
}

bool Replace(const char* tempPath, const char* finalPath) {
  // The new data must be on the disk before the name points at them.
  const int fd = ::open(tempPath, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool synced = ::fsync(fd) == 0;
  ::close(fd);
  if (!synced) return false;
  // The name changes over in one step, but only within one file system, so the temporary file must
  // be on the same one as the target.
  if (::rename(tempPath, finalPath) != 0) return false;
  // Make the rename itself durable.
  std::string dir(finalPath);
  const size_t slash = dir.rfind('/');
  // "/a.dat" gives "/", "a.dat" gives "." and "x/a.dat" gives "x".
  dir = slash == std::string::npos ? std::string(".") : dir.substr(0, slash == 0 ? 1 : slash);
  const int dfd = ::open(dir.c_str(), O_RDONLY | O_CLOEXEC);
  // The new file is already in place, so a failed directory sync does not turn the result into
  // false.
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  return true;
}

}  // namespace smallfile_os
