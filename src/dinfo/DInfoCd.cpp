/*
 * Answers whether D-Info runs and whether its CD can be read, by looking for its window caption
 * and by giving the CD rule a reader for real files. The rule itself stays free of file access.
 */
#include "dinfo/DInfoCd.h"

#include <string>
#include <vector>

#include "app/SmallFile.h"
#include "dinfo/DInfoRules.h"
#include "util/LangText.h"

namespace {
// One byte more than maxChars leaves room for the terminator; the text handed back ends at the
// first NUL.
bool ReadFirstLine(const std::string& path, std::size_t maxChars, std::string* line) {
  SmallFile file(path.c_str(), SmallFile::ModeRead);
  if (!file.IsOpen()) return false;
  std::vector<char> buffer(maxChars + 1, '\0');
  if (!file.ReadLine(buffer.data(), static_cast<unsigned>(buffer.size()))) return false;
  line->assign(buffer.data());
  return true;
}
}  // namespace

bool DInfoLaeuft() { return FindWindowA(nullptr, dinfo_text::kWindowCaption) != nullptr; }

bool DInfoCdVorhanden(const char* programPath) {
  if (programPath == nullptr) return false;
  // A CD drive without a disc would otherwise ask the user to insert one.
  UINT old = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
  bool present = DInfoCdPresent(programPath, &ReadFirstLine);
  // The error mode belongs to the whole process, so the previous one has to come back.
  SetErrorMode(old);
  return present;
}

void ShowDInfoCdMissing(HWND owner) {
  MessageBoxA(owner, dinfo_text::kCdMissing, LangText(107).c_str(), MB_OK | MB_ICONEXCLAMATION);
}
