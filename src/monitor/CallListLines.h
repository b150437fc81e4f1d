// The caller list's lines: one text line per call in CallList, with the number column that
// adapts to the longest number, the own number's short name, the service and the reject
// mark, and the call log Klingo.tel that receives a copy of every new line.
//
// The main window owns one object and forwards to it; the lines reach its list box through
// CallListView. The settings (AutoColumnAlign, ShowCalledNumber, ServiceInList,
// ServiceAsText), the caller directory and the own numbers are read from the configuration
// at every use, so changes made by the dialogs count at once.
#pragma once

#include <cstdint>
#include <string>

#include "monitor/AnruferEintrag.h"

class MonitorConfig;

// The list box the lines are shown in.
class CallListView {
 public:
  virtual ~CallListView() = default;
  // Appends a line at the end of the list.
  virtual void AddLine(const char* text) = 0;
  // Removes every line.
  virtual void ClearLines() = 0;
};

class CallListLines {
 public:
  // view may be null (no list box yet: the lines are built but shown nowhere). config null =
  // the process-wide TheConfig at each use. programDir ends in the separator.
  CallListLines(CallListView* view, MonitorConfig* config, const std::string& programDir,
                bool largeMode);

  // Builds the line of CallList entry n and appends it to the list box. Looks the name up
  // when the entry has none yet and caches it in the entry. When reject is given and *reject
  // is 0, *reject becomes the reject decision of the own number the call went to (at the
  // current local time). Leaves CurrentCall, NumberColumn, TimeText and ListLine set to this
  // line. Requires n < CallList.GetCount().
  void FormatListLine(unsigned n, std::int32_t* reject = nullptr);

  // NumberWidth = width (-1: the longest RufNr in CallList, 0 for an empty list), at most
  // kMaxNumberWidth; then the list box is emptied and every line built again, in list order.
  void RecalcNumberWidth(std::int32_t width);

  // Appends line and CR LF to Klingo.tel in the program directory; a new file first gets the
  // header line. When the file cannot be opened nothing is logged and nothing is reported.
  void AppendCallLog(const char* line);

  // Full path of the call log.
  std::string CallLogPath() const { return programDir_ + "Klingo.tel"; }
  // The history view's precondition: when the log does not exist, shows text 2091 under
  // caption 100 in the message dialog and returns false. Otherwise returns true with the
  // command line that shows it: the editor's full path and the log's, each in quotes, so a
  // program folder with blanks opens this very file and no program is searched for.
  bool PrepareHistoryView(const std::string& editor, std::string* commandLine) const;

  void SetView(CallListView* view) { view_ = view; }
  void SetLargeMode(bool largeMode) { largeMode_ = largeMode; }
  bool LargeMode() const { return largeMode_; }

  static constexpr std::int32_t kInitialNumberWidth = 9;
  static constexpr std::int32_t kMaxNumberWidth = 13;

  AnruferEintragPtrDynaArray CallList;  // every call shown, oldest first
  AnruferEintrag CurrentCall;           // the call being processed / the last line built
  std::int32_t NumberWidth = kInitialNumberWidth;

  // The last line built: the number column with its additions (the extra caller display's
  // first line), the time text and the whole line (what the call log receives). Always
  // terminated; the parts are cut at these sizes (they stay far shorter).
  char NumberColumn[276];
  char TimeText[100];
  char ListLine[150];

 private:
  MonitorConfig& Config() const;

  CallListView* view_;      // not owned
  MonitorConfig* config_;   // not owned; null = TheConfig
  std::string programDir_;
  bool largeMode_;
};

// The service text of a list line: " TEL", " FAX", " FAX3", " DFAX", " DATA" for 1, 2, 3, 4,
// 7 when asText is set; otherwise, and for other values, " @" and the value in decimal.
std::string ServiceText(std::int32_t dienst, bool asText);
