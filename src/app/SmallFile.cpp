#include "app/SmallFile.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <new>

#include "app/SmallFileOs.h"

namespace os = smallfile_os;

namespace {

// ModeExist and ModeDelete hold no handle of the system: this marks "the call succeeded".
constexpr intptr_t kDoneWithoutHandle = -2;

ReplaceFileHook g_replaceHook = nullptr;
FlushHook g_flushHook = nullptr;

}  // namespace

SmallFile::SmallFile(const char* path, uint32_t mode)
    : nMode(ModeReadWrite), pFormatBuffer(new (std::nothrow) char[kFormatBufferSize]) {
  Open(path, mode);
}

SmallFile::~SmallFile() {
  Close();
  delete[] pFormatBuffer;
}

bool SmallFile::Open(const char* path, uint32_t mode) {
  if (IsOpen()) return true;
  nMode = mode;
  nErrCode = 0;
  nReadPos = nReadEnd = 0;
  szPathName[0] = '\0';
  if (path == nullptr || *path == '\0') {
    nErrCode = 2;  // file not found, as the system says it
    return false;
  }
  os::FullPath(path, szPathName, sizeof szPathName);

  switch (mode) {
    case ModeRead:
      hFile = os::Open(path, os::Access::Read, os::Disposition::OpenExisting, &nErrCode);
      break;
    case ModeReadWrite:
      hFile = os::Open(path, os::Access::ReadWrite, os::Disposition::OpenExisting, &nErrCode);
      break;
    case ModeCreate:
      hFile = os::Open(path, os::Access::ReadWrite, os::Disposition::CreateAlways, &nErrCode);
      break;
    case ModeAppend:
      // Opening and creating in one call: a file that appears between a failed open and a
      // create must not be emptied.
      hFile = os::Open(path, os::Access::ReadWrite, os::Disposition::OpenAlways, &nErrCode);
      if (hFile != os::kNoHandle && os::Seek(hFile, 0, SeekEnd) < 0) {
        os::Close(hFile);
        hFile = os::kNoHandle;
      }
      break;
    case ModeExist:
      if (os::Exists(path, &nErrCode)) hFile = kDoneWithoutHandle;
      break;
    case ModeDelete:
      if (os::Delete(path, &nErrCode)) hFile = kDoneWithoutHandle;
      break;
    default:
      nErrCode = 87;  // invalid parameter
      break;
  }
  if (hFile == os::kNoHandle && nErrCode == 0) nErrCode = 1;
  return IsOpen();
}

bool SmallFile::FillReadBuffer() {
  nReadPos = nReadEnd = 0;
  const long got = os::Read(hFile, aReadBuffer, sizeof aReadBuffer);
  if (got <= 0) return false;
  nReadEnd = static_cast<unsigned>(got);
  return true;
}

bool SmallFile::DropReadBuffer() {
  const unsigned unread = nReadEnd - nReadPos;
  nReadPos = nReadEnd = 0;
  if (unread == 0) return true;
  return os::Seek(hFile, -static_cast<long>(unread), SeekCurrent) >= 0;
}

bool SmallFile::ReadLine(char* buffer, unsigned size) {
  if (buffer == nullptr || size == 0) return false;
  buffer[0] = '\0';
  if (!IsOpen() || hFile == kDoneWithoutHandle) return false;

  auto next = [this]() -> int {
    if (nReadPos == nReadEnd && !FillReadBuffer()) return -1;
    return aReadBuffer[nReadPos++];
  };

  unsigned n = 0;
  for (int c = next(); c != -1; c = next()) {
    if (c == '\n') break;
    if (c == '\r') {
      next();  // the byte after a CR belongs to the line end, whatever it is
      break;
    }
    if (n == size - 1) break;  // full: this byte is dropped and the line ends
    buffer[n++] = static_cast<char>(c);
  }
  buffer[n] = '\0';
  return n > 0;
}

int SmallFile::Write(const char* text, unsigned length) {
  if (!IsOpen() || hFile == kDoneWithoutHandle || text == nullptr) return -1;
  if (length == 0) length = static_cast<unsigned>(std::strlen(text));
  if (length == 0) return 0;
  if (!DropReadBuffer()) return -1;
  const long written = os::Write(hFile, text, length);
  return written < 0 ? -1 : static_cast<int>(written);
}

int SmallFile::Printf(const char* format, ...) {
  if (!IsOpen() || hFile == kDoneWithoutHandle || pFormatBuffer == nullptr) return -1;
  if (format == nullptr) return -1;
  va_list args;
  va_start(args, format);
  const int n = std::vsnprintf(pFormatBuffer, kFormatBufferSize, format, args);
  va_end(args);
  if (n < 0) return -1;
  // vsnprintf has cut a longer text at the buffer's end; write what is in the buffer.
  const unsigned length = n < static_cast<int>(kFormatBufferSize)
                              ? static_cast<unsigned>(n)
                              : kFormatBufferSize - 1;
  if (length == 0) return 0;
  return Write(pFormatBuffer, length);
}

long SmallFile::Seek(long offset, int origin) {
  if (!IsOpen() || hFile == kDoneWithoutHandle) return -1;
  // The read-ahead is given up; a move from the current position starts at the logical one.
  if (origin == SeekCurrent) offset -= static_cast<long>(nReadEnd - nReadPos);
  nReadPos = nReadEnd = 0;
  long pos = os::Seek(hFile, offset, origin);
  if (pos < 0) {
    os::Seek(hFile, 0, SeekBegin);
    pos = 0;
  }
  return pos;
}

bool SmallFile::Flush() {
  if (!IsOpen() || hFile == kDoneWithoutHandle) return false;
  DropReadBuffer();
  const bool ok = os::Flush(hFile);
  if (ok && g_flushHook != nullptr) g_flushHook(szPathName);
  return ok;
}

bool SmallFile::Close() {
  if (nMode == ModeExist) return true;
  if (!IsOpen()) return true;
  bool ok = true;
  if (hFile != kDoneWithoutHandle) ok = os::Close(hFile);
  hFile = os::kNoHandle;
  nReadPos = nReadEnd = 0;
  return ok;
}

bool SmallFile::Exists(const char* path) {
  int error = 0;
  return path != nullptr && *path != '\0' && os::Exists(path, &error);
}

FlushHook SetFlushHook(FlushHook hook) {
  FlushHook old = g_flushHook;
  g_flushHook = hook;
  return old;
}

ReplaceFileHook SetReplaceFileHook(ReplaceFileHook hook) {
  ReplaceFileHook old = g_replaceHook;
  g_replaceHook = hook;
  return old;
}

bool ReplaceFileAtomically(const char* tempPath, const char* finalPath) {
  if (tempPath == nullptr || finalPath == nullptr) return false;
  if (g_replaceHook != nullptr) return g_replaceHook(tempPath, finalPath);
  return os::Replace(tempPath, finalPath);
}

bool WriteFileSafely(const std::string& path, const std::string& text) {
  const std::string temp = path + ".new";
  bool ok;
  {
    SmallFile file(temp.c_str(), SmallFile::ModeCreate);
    // The data must be on the disk before the name points at them (the move is written
    // through, the file's data are not): after a power cut the file is whole, never empty.
    ok = file.IsOpen() &&
         file.Write(text.data(), static_cast<unsigned>(text.size())) ==
             static_cast<int>(text.size()) &&
         file.Flush();
    ok = file.Close() && ok;
  }
  if (ok) ok = ReplaceFileAtomically(temp.c_str(), path.c_str());
  if (!ok) SmallFile(temp.c_str(), SmallFile::ModeDelete);
  return ok;
}
