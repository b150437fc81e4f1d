// The Klingo.dat reader on arbitrary bytes: no crash, no overflow, and what the writer makes
// of the result reads back to the same file (writing is a fixed point after one read). The
// directory's index must agree with the plain matching rule on a number taken from the input.
// A caller remembered with a number and a name of arbitrary bytes keeps that fixed point too.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "config/MonitorConfig.h"
#include "util/UserMessage.h"

namespace {
int SilentBox(MessageOwner, const char*, const char*, unsigned) { return kIdOk; }
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  SetMessageBoxHandler(SilentBox);
  const char* text = reinterpret_cast<const char*>(data);

  MonitorConfig first;
  first.ReadText(text, size);
  first.FinishLoad();
  // A caller as another program may poke it: number and name are any bytes of the input.
  AnruferEintrag poked{};
  if (size > 0) {
    const std::size_t half = size / 2;
    std::memcpy(poked.RufNr, text, half < 21 ? half : 21);
    // 26 characters: the reader takes no more of a name (a 27th is cut on reading).
    std::memcpy(poked.Name, text + half, size - half < 26 ? size - half : 26);
    RememberCaller(first.Directory, poked);
  }
  const std::string written = first.WriteText();

  MonitorConfig second;
  second.ReadText(written.data(), written.size());
  second.FinishLoad();
  if (second.PreviousForm || second.WriteText() != written) std::abort();

  // Index against the plain rule, with a number and services from the input.
  char number[22] = {};
  std::memcpy(number, text, size < 21 ? size : 21);
  for (char* p = number; *p; ++p) {
    if (*p == '\r' || *p == '\n') *p = '\0';
  }
  const int service = size > 0 ? data[size - 1] % 9 : 0;
  const int addService = size > 1 ? static_cast<int>(data[size - 2] % 4) - 1 : -1;
  if (first.Directory.Find(number, service, addService) !=
      FindCallerLinear(first.Directory.Entries(), number, service, addService)) {
    std::abort();
  }
  return 0;
}
