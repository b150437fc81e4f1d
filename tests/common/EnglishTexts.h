// The English language texts the core's tests need, as the English library holds them; used
// natively and under Wine where the tests run without the library.
#pragma once

#include <map>
#include <string>

namespace testtexts {

inline std::string English(unsigned id) {
  static const std::map<unsigned, std::string> texts = {
      {100, "Message from the Klingo-Guard"},
      {101, "Klingo-Guard"},
      {107, "Errormessage Klingo-Guard"},
      {1000, "- nicht in englisch -"},
      {1001, "<other calls>"},
      {1002, "Action \"%s\" could not be completed. Please check the access-path."},
      {1031, "<rejected>"},
      {2076, "<unknown>"},
      {2091, "Caller-logfile is not available"},
      {2400, "Emergency: The file Klingo.dat (configuration)"},
      {2401, " could not be written back to the harddisk.\n"},
      {2402, "Check your filesystem (e.g. use 'ScanDisk')."},
      {2403, " Is the file write protected ?"},
      {2404, "%-24s %-24s %s\r\n"},
      {2405, "Calling-Nr."},
      {2406, "Name"},
      {2407, "when called"},
      {2412, "<unknown>"},
      {2413, "<?? ISDN>"},
      {2630, "Emergency: The file %s (ring alerts and actions)"},
  };
  auto it = texts.find(id);
  return it == texts.end() ? std::string() : it->second;
}

}  // namespace testtexts
