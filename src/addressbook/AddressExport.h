// The caller directory written out as vCard 3.0 or as CSV (UTF-8 with a header line), so
// that other programs and this import read it back. Only exact numbers are written: patterns
// (and whatever else is not a plain number) are left out and counted.
#pragma once

#include <string>

class CallerDirectory;

namespace addressbook {

enum class ExportFormat { VCard30, Csv };

struct ExportResult {
  std::string text;
  unsigned written = 0;
  unsigned leftOut = 0;
};

ExportResult ExportDirectory(const CallerDirectory& directory, ExportFormat format);

}  // namespace addressbook
