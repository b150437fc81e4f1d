// SmallFile's OS layer on Windows: the handle-based file functions of the kernel. This is
// the one file of the class that includes <windows.h>; the build puts it into the core only
// when it builds for Windows.
#include <windows.h>

#include "app/SmallFileOs.h"

namespace smallfile_os {

namespace {

// The interface carries handles as intptr_t, so its users need no Windows types; this undoes the
// cast at the end of Open.
HANDLE AsHandle(intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

}  // namespace

intptr_t Open(const char* path, Access access, Disposition disposition, int* error) {
  // Write access includes reading, so a file opened for writing can be read back through the same
  // handle.
  const DWORD desired = access == Access::Read ? GENERIC_READ : GENERIC_READ | GENERIC_WRITE;
  const DWORD how = disposition == Disposition::OpenExisting ? OPEN_EXISTING
                    : disposition == Disposition::CreateAlways ? CREATE_ALWAYS
                                                                : OPEN_ALWAYS;
  // Other opens for reading or writing stay possible while this handle is open. Delete sharing is
  // not granted, so deleting or renaming the file fails until Close.
  HANDLE h = CreateFileA(path, desired, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, how,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  // CreateFileA reports failure as INVALID_HANDLE_VALUE, not as null. *error is written on this
  // path alone and keeps its old value after a success.
  if (h == INVALID_HANDLE_VALUE) {
    *error = static_cast<int>(GetLastError());
    return kNoHandle;
  }
  return reinterpret_cast<intptr_t>(h);
}

bool Close(intptr_t handle) { return CloseHandle(AsHandle(handle)) != 0; }

long Read(intptr_t handle, void* data, unsigned size) {
  DWORD got = 0;
  // At the end of a file ReadFile succeeds with got at 0, so 0 means the end and -1 an error.
  if (!ReadFile(AsHandle(handle), data, size, &got, nullptr)) return -1;
  return static_cast<long>(got);
}

long Write(intptr_t handle, const void* data, unsigned size) {
  DWORD written = 0;
  if (!WriteFile(AsHandle(handle), data, size, &written, nullptr)) return -1;
  return static_cast<long>(written);
}

long Seek(intptr_t handle, long offset, int origin) {
  const DWORD method = origin == 0 ? FILE_BEGIN : origin == 1 ? FILE_CURRENT : FILE_END;
  // The mapping above turns an origin such as 3 into FILE_END; this check rejects it before the
  // file pointer is touched.
  if (origin < 0 || origin > 2) return -1;
  // Without the high part, a failure is INVALID_SET_FILE_POINTER (files here stay small).
  const DWORD pos = SetFilePointer(AsHandle(handle), static_cast<LONG>(offset), nullptr, method);
  // Positions from 0x80000000 up would turn negative in the 32-bit long of Windows and look like
  // errors.
  if (pos == INVALID_SET_FILE_POINTER || pos > 0x7FFFFFFFu) return -1;
  return static_cast<long>(pos);
}

// FlushFileBuffers needs a handle with write access, so this gives false for a file opened with
// Access::Read.
bool Flush(intptr_t handle) { return FlushFileBuffers(AsHandle(handle)) != 0; }

bool Delete(const char* path, int* error) {
  if (DeleteFileA(path)) return true;
  *error = static_cast<int>(GetLastError());
  return false;
}

bool Exists(const char* path, int* error) {
  const DWORD attributes = GetFileAttributesA(path);
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    *error = static_cast<int>(GetLastError());
    return false;
  }
  // A directory has valid attributes too but does not count as a file. No system call failed here,
  // so the error code is set by hand.
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
    *error = ERROR_ACCESS_DENIED;
    return false;
  }
  return true;
}

void FullPath(const char* path, char* out, unsigned size) {
  if (size == 0) return;
  const DWORD n = GetFullPathNameA(path, size, out, nullptr);
  // For a buffer that is too small the call returns the size it needs: a full path of 20
  // characters with size 16 gives 21. The path is then copied as given, cut to size - 1 characters
  // and terminated.
  if (n == 0 || n >= size) lstrcpynA(out, path, static_cast<int>(size));
}

bool Replace(const char* tempPath, const char* finalPath) {
  // Without MOVEFILE_COPY_ALLOWED both paths must lie on the same volume. Write-through makes the
  // call return only after the move has reached the disk.
  return MoveFileExA(tempPath, finalPath, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

}  // namespace smallfile_os
