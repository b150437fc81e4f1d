// SmallFile: the handle-based file class for the program's text files (Klingo.dat,
// Klingo.tel, the notes, the D-Info files). It adds a line reader with fixed line-end rules,
// formatted output through one 1024-byte buffer and an append mode that creates a missing
// file. Every mode lets other programs read and write the same file meanwhile.
//
// Objects are made for one use and destroyed right after it; no file stays open between two
// events. Every operation on a file that failed to open is harmless.
#pragma once

#include <cstdint>
#include <string>

class SmallFile {
 public:
  // Open modes: the values of the Windows open-file flags, plus two of the program's own.
  enum : uint32_t {
    ModeRead = 0x0040,       // read; others may read and write
    ModeReadWrite = 0x0042,  // read and write; others may read and write
    ModeCreate = 0x1040,     // create (an existing file is emptied), read and write
    ModeExist = 0x4000,      // only test whether the file exists
    ModeAppend = 0xFF00,     // read and write at the end; a missing file is created
    ModeDelete = 0xFF01,     // delete the file
  };
  enum : int { SeekBegin = 0, SeekCurrent = 1, SeekEnd = 2 };
  static constexpr unsigned kFormatBufferSize = 1024;

  explicit SmallFile(const char* path, uint32_t mode = ModeReadWrite);
  ~SmallFile();
  SmallFile(const SmallFile&) = delete;
  SmallFile& operator=(const SmallFile&) = delete;

  // Opens as the mode says; does nothing while a file is open. Returns IsOpen().
  // In ModeExist and ModeDelete no file is held: IsOpen() then says whether the file exists
  // or was deleted, and reads and writes behave as on a file that is not open.
  bool Open(const char* path, uint32_t mode);
  bool IsOpen() const { return hFile != -1; }

  // One line without its line end: LF ends it; CR ends it and the byte after the CR is
  // dropped, whatever it is. At most size-1 characters are stored; a byte read when the
  // buffer is full is dropped and the line ends there. False for an empty line, at the end
  // of the file and when no file is open. The buffer is always terminated (size > 0).
  bool ReadLine(char* buffer, unsigned size);

  // Formats into the 1024-byte buffer and writes the text without its zero. Longer output is
  // cut at 1023 characters. Returns the bytes written, -1 when no file is open or the write
  // failed.
  int Printf(const char* format, ...)
#if defined(__GNUC__)
      __attribute__((format(printf, 2, 3)))
#endif
      ;

  // Writes length bytes of text (0 = the length of the text). Returns the bytes written, -1
  // when no file is open or the write failed.
  int Write(const char* text, unsigned length = 0);

  // Moves the file position (origin SeekBegin, SeekCurrent, SeekEnd). Returns the new
  // position, -1 when no file is open; when the move fails the position is set to the start
  // of the file and 0 is returned.
  long Seek(long offset, int origin);

  // Pushes written data to the disk (before a replace of the real file by this one).
  bool Flush();

  // Closes the file; in ModeExist nothing is done. False only when closing failed.
  bool Close();

  // The open call in ModeExist succeeds.
  static bool Exists(const char* path);

  // What the open call filled in: the full path and the system's error code of the last
  // failed call (0 when none).
  const char* PathName() const { return szPathName; }
  int LastError() const { return nErrCode; }
  uint32_t Mode() const { return nMode; }

 private:
  bool FillReadBuffer();
  bool DropReadBuffer();  // moves the system's file position back to the logical one

  intptr_t hFile = -1;          // -1 = not open
  uint32_t nMode = 0;           // mode of the last open
  int nErrCode = 0;
  char szPathName[260] = {};
  char* pFormatBuffer;          // owned, kFormatBufferSize bytes

  // Read-ahead for the line reader, so that it does not ask the system for every byte.
  unsigned char aReadBuffer[512];
  unsigned nReadPos = 0;
  unsigned nReadEnd = 0;
};

// Replaces finalPath by tempPath in one step: either the old or the new file is there
// afterwards, never a half-written one. The data of tempPath are pushed to the disk first.
// Windows: MoveFileExA with MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH; host:
// fsync and rename. False when the replace failed (tempPath is then left in place).
bool ReplaceFileAtomically(const char* tempPath, const char* finalPath);

// Writes text as the whole new content of path, crash-safe: into path + ".new", pushed to the
// disk, then put in place by ReplaceFileAtomically. False when anything failed; the old file
// is then whole and no ".new" is left behind.
bool WriteFileSafely(const std::string& path, const std::string& text);

// Test seam: a hook that runs instead of the real replace (null restores it). Returns the
// previous hook.
using ReplaceFileHook = bool (*)(const char* tempPath, const char* finalPath);
ReplaceFileHook SetReplaceFileHook(ReplaceFileHook hook);

// Test seam: told the path of every file whose data were pushed to the disk (Flush). Returns
// the previous hook.
using FlushHook = void (*)(const char* path);
FlushHook SetFlushHook(FlushHook hook);
