// The operating-system side of SmallFile: a handful of calls on handle-based files. Two
// implementations, chosen by the build: SmallFileWin32.cpp (Windows file functions) and
// SmallFilePosix.cpp (the host, for the unit tests). Every open shares the file for reading
// and writing with other programs.
#pragma once

#include <cstdint>

namespace smallfile_os {

constexpr intptr_t kNoHandle = -1;

enum class Access { Read, ReadWrite };
enum class Disposition {
  OpenExisting,   // fails when the file is missing
  CreateAlways,   // creates, or empties an existing file
  OpenAlways,     // opens, creating a missing file without touching an existing one
};

// Returns kNoHandle on failure and sets *error to the system's error code.
intptr_t Open(const char* path, Access access, Disposition disposition, int* error);
bool Close(intptr_t handle);
// Bytes read (0 at the end of the file), or -1.
long Read(intptr_t handle, void* data, unsigned size);
// Bytes written, or -1.
long Write(intptr_t handle, const void* data, unsigned size);
// New position, or -1 when the move failed. origin: 0 begin, 1 current, 2 end.
long Seek(intptr_t handle, long offset, int origin);
bool Flush(intptr_t handle);

bool Delete(const char* path, int* error);
bool Exists(const char* path, int* error);
// Full form of path, cut to size-1 characters.
void FullPath(const char* path, char* out, unsigned size);
bool Replace(const char* tempPath, const char* finalPath);

}  // namespace smallfile_os
