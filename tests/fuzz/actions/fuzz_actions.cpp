// Klingo.Act reader over arbitrary bytes: the settings and entries are parsed, the reserved
// entries put in place, and the result written and read once more; the second reading must
// give the same entries, and the same settings unless the header line is longer than the 99
// characters the reader takes (only values near the 32-bit limits make it so long).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "actions/ActionSettings.h"
#include "util/LangText.h"

namespace {

std::string Texts(unsigned id) {
  switch (id) {
    case 1001: return "<other calls>";
    case 2412: return "<unknown>";
    case 2413: return "<?? ISDN>";
    case 1031: return "<rejected>";
    default: return std::string();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  SetLangTextProvider(Texts);
  // A directory that does not exist: the constructor finds no file and writes nothing.
  ActionSettings first("/nonexistent-klingo-fuzz/", nullptr);
  first.Actions.RemoveAll();
  first.ReadActionText(reinterpret_cast<const char*>(data), size);
  first.PlaceReservedEntries();
  const std::string text = first.WriteActionText();

  ActionSettings second("/nonexistent-klingo-fuzz/", nullptr);
  second.Actions.RemoveAll();
  if (second.ReadActionText(text.data(), text.size())) std::abort();  // always current form
  second.PlaceReservedEntries();
  const std::string again = second.WriteActionText();
  const std::size_t headerEnd = text.find("\r\n");
  if (headerEnd <= 99) {
    if (again != text) std::abort();
  } else if (again.substr(again.find("\r\n")) != text.substr(headerEnd)) {
    std::abort();
  }
  return 0;
}
