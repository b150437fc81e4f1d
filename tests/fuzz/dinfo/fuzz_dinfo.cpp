// D-Info's files on arbitrary bytes: the answer file dinfo.prz through the field cutter and
// the name take-over, and dinfo.ini / dinfo.inf through the CD check. No crash, no read
// past a buffer, and the results keep their bounds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "dinfo/DInfoRules.h"

namespace {
std::string g_ini, g_inf;

// The input's two halves are the first lines of dinfo.ini and dinfo.inf.
bool FirstLine(const std::string& path, std::size_t maxChars, std::string* line) {
  const std::string& text = path.size() >= 9 && path.compare(path.size() - 9, 9, "dinfo.ini") == 0 ? g_ini : g_inf;
  std::size_t end = text.find_first_of("\r\n");
  *line = text.substr(0, end == std::string::npos ? std::string::npos : end).substr(0, maxChars);
  return !line->empty();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const char* text = reinterpret_cast<const char*>(data);
  DInfoAnswer answer = ParseDInfoAnswer(text, size);
  for (const std::string& t : answer.texts.text)
    if (t.size() > 2 * kDInfoLineMax) std::abort();
  if (!answer.found && answer.texts.text[0] != dinfo_text::kNoEntry) std::abort();
  DInfoAnswerIsFor(text, size, "0451123456");
  DInfoAnswerIsFor(text, size, std::string(text, size < 24 ? size : 24));
  std::string name = DInfoTakeOverName(answer.texts.text[0], answer.texts.text[1]);
  if (name.size() > 20) std::abort();

  std::string line(text, size);
  std::string fields[kDInfoFieldCount];
  int found = CutDInfoFields(line, fields);
  if (found < 0 || found > kDInfoFieldCount) std::abort();
  for (int k = found; k < kDInfoFieldCount; ++k)
    if (!fields[k].empty()) std::abort();

  g_ini.assign(text, size / 2);
  g_inf.assign(text + size / 2, size - size / 2);
  std::string inf;
  DInfoCdPresent("C:\\DINFO\\DInfoWin.exe", &FirstLine, &inf);
  if (inf.size() > 100 + 10) std::abort();
  return 0;
}
