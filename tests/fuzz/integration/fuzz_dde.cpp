// A DDE poke of arbitrary bytes, as another program may send it: no overflow; a caller it
// names has a number without line ends and a name without line ends or '|', each within its
// field; and the Klingo.dat written afterwards reads back to the same file, with no record
// but the directory line the poke added. Also the execute check and the request answers.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "config/MonitorConfig.h"
#include "integration/DdeServerRules.h"
#include "util/UserMessage.h"

namespace {
int SilentBox(MessageOwner, const char*, const char*, unsigned) { return kIdOk; }

template <std::size_t N>
bool Terminated(const char (&field)[N]) {
  return std::memchr(field, '\0', N) != nullptr;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  SetMessageBoxHandler(SilentBox);
  const char* text = reinterpret_cast<const char*>(data);
  const unsigned format = size > 0 ? (data[0] % 2 == 0 ? 1u : 7u) : 1u;
  const char* item = size > 1 && data[1] % 3 == 0 ? "Rufnummer" : "rufnrnameneu";

  const DdePokeOutcome out = EvaluatePoke(item, format, text, size);
  IsRejectCommand(text, size);
  if (out.kind != DdePokeKind::NewCaller) return 0;
  const AnruferEintrag& c = out.caller;
  if (!Terminated(c.RufNr) || !Terminated(c.Name) || c.RufNr[0] == '\0' || c.Name[0] == '\0')
    std::abort();
  if (std::strpbrk(c.RufNr, "\r\n") != nullptr || std::strpbrk(c.Name, "\r\n|") != nullptr)
    std::abort();

  MonitorConfig cfg;
  const std::string before = cfg.WriteText();
  RememberCaller(cfg.Directory, c);
  const std::string written = cfg.WriteText();
  // the settings part is unchanged: at most one directory line follows it
  if (written.compare(0, before.size(), before) != 0) std::abort();
  const std::string added = written.substr(before.size());
  const std::size_t end = added.find("\r\n");
  if (!added.empty() && end + 2 != added.size()) std::abort();

  MonitorConfig back;
  back.ReadText(written.data(), written.size());
  back.FinishLoad();
  if (back.WriteText() != written) std::abort();

  // the value served after such a caller stays within its fields
  DdeCurrentCall current{};
  SetCurrentCall(current, c, true);
  if (DdeRequestAnswer(current, "RufNrName", false).size() > 39 + 1 + 59) std::abort();
  return 0;
}
