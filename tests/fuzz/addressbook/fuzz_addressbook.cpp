// The address-book readers on arbitrary bytes: no crash, no overflow; whatever the import adds
// to the directory is an exact number of digits (never a pattern) with a name that holds no
// control character and no '|', and Klingo.dat keeps it as it is. The export of the result
// reads back into the import with every exact entry already there under its name.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "addressbook/AddressExport.h"
#include "addressbook/Contact.h"
#include "addressbook/ImportPlan.h"
#include "config/MonitorConfig.h"
#include "util/UserMessage.h"

namespace {
int SilentBox(MessageOwner, const char*, const char*, unsigned) { return kIdOk; }

AnruferNamen Entry(const char* pattern, const char* name) {
  AnruferNamen e{};
  std::strcpy(e.RufNrMuster, pattern);
  std::strcpy(e.Name, name);
  e.ZusatzDienst = -1;
  return e;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace addressbook;
  SetMessageBoxHandler(SilentBox);
  const AddressBook book = ParseAddressBook(std::string_view(reinterpret_cast<const char*>(data), size));
  if (book.problem != FileProblem::None && !book.contacts.empty()) std::abort();

  MonitorConfig cfg;
  cfg.Directory.Add(Entry("0451123", "Meier"));
  cfg.Directory.Add(Entry("040*", "Hamburg"));
  const unsigned before = cfg.Directory.GetCount();
  const unsigned country = size > 0 ? 1 + data[0] % 999 : 49;
  const ImportPreview preview = PreviewImport(cfg.Directory, book, country);
  const ApplyResult result = ApplyImport(cfg.Directory, preview, size > 1 && (data[1] & 1));
  if (cfg.Directory.GetCount() != before + result.added || result.added != preview.added) std::abort();
  for (unsigned i = before; i < cfg.Directory.GetCount(); ++i) {
    const AnruferNamen& e = cfg.Directory.GetAt(i);
    const std::size_t n = std::strlen(e.RufNrMuster);
    if (n == 0 || n > 21 || std::strspn(e.RufNrMuster, "0123456789") != n) std::abort();
    if (std::strlen(e.Name) == 0 || std::strlen(e.Name) > 26) std::abort();
    for (const char* p = e.Name; *p; ++p) {
      const unsigned char c = static_cast<unsigned char>(*p);
      if (c < 0x20 || c == 0x7F || c == '|') std::abort();
    }
  }

  // Klingo.dat keeps the entries as they are.
  const std::string written = cfg.WriteText();
  MonitorConfig back;
  back.ReadText(written.data(), written.size());
  if (back.Directory.GetCount() != cfg.Directory.GetCount() || back.WriteText() != written) std::abort();

  // The export reads back (with the same own country): every exact entry is there with its name.
  for (ExportFormat format : {ExportFormat::VCard30, ExportFormat::Csv}) {
    const ExportResult out = ExportDirectory(cfg.Directory, format);
    const AddressBook again = ParseAddressBook(out.text);
    if (again.problem != FileProblem::None) std::abort();
    const ImportPreview p = PreviewImport(cfg.Directory, again, country);
    if (p.added != 0 || p.otherName != 0 || p.skipped != 0 || p.same != out.written) std::abort();
  }
  return 0;
}
