#include "monitor/CallListLines.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "actions/ActionMatch.h"
#include "app/SmallFile.h"
#include "config/MonitorConfig.h"
#include "monitor/OwnNumbers.h"
#include "util/Assert.h"
#include "util/Clock.h"
#include "util/FieldText.h"
#include "util/LangText.h"
#include "util/UserMessage.h"

namespace {

enum : unsigned {
  kTextUnknownCaller = 2076,  // "<unknown>"
  kTextNoCallLog = 2091,      // "Caller-logfile is not available"
  kTextLogHeaderFormat = 2404,
  kTextLogHeaderNumber = 2405,
  kTextLogHeaderName = 2406,
  kTextLogHeaderWhen = 2407,
  kCaptionMessage = 100,
};

}  // namespace

std::string ServiceText(std::int32_t dienst, bool asText) {
  if (asText) {
    switch (dienst) {
      case 1: return " TEL";
      case 2: return " FAX";
      case 3: return " FAX3";
      case 4: return " DFAX";
      case 7: return " DATA";
      default: break;
    }
  }
  // Also reached from the switch for values without a text: 7 gives " DATA" or " @7" depending on
  // asText, while 5 gives " @5" either way.
  return " @" + std::to_string(dienst);
}

CallListLines::CallListLines(CallListView* view, MonitorConfig* config,
                             const std::string& programDir, bool largeMode)
    : CurrentCall(), view_(view), config_(config), programDir_(programDir),
      largeMode_(largeMode) {
  // CurrentCall is zeroed by its initializer, but these arrays need a terminator here to read as
  // empty before the first line is built.
  NumberColumn[0] = '\0';
  TimeText[0] = '\0';
  ListLine[0] = '\0';
}

MonitorConfig& CallListLines::Config() const {
  MonitorConfig* config = config_ != nullptr ? config_ : TheConfig;
  KLINGO_ASSERT(config != nullptr, "CALLLIST");
  return *config;
}

void CallListLines::FormatListLine(unsigned n, std::int32_t* reject) {
  MonitorConfig& config = Config();
  CurrentCall = CallList[n];

  // A name not looked up yet (new call, or cleared after the directory changed) is looked
  // up once and cached in the list.
  if (CurrentCall.Name[0] == '\0') {
    const AnruferNamen* found =
        FindCaller(config.Directory, Field(CurrentCall.RufNr).c_str(), CurrentCall.Dienst,
                   CurrentCall.ZusatzDienst);
    if (found != nullptr)
      CopyField(CurrentCall.Name, Field(found->Name).c_str());
    else
      CopyField(CurrentCall.Name, LangText(kTextUnknownCaller).c_str());
    // CurrentCall is a copy, so the name has to be written back. The unknown-caller text is stored
    // too; as long as it is not empty, an unmatched number is not searched again.
    CallList[n] = CurrentCall;
  }

  // Day and month first: 14:05  24.12.96, or 14:05 24.12. in the large mode.
  const std::tm local = LocalTime(static_cast<std::time_t>(CurrentCall.Zeit));
  // When the result does not fit, strftime returns 0 and leaves the buffer contents unspecified,
  // hence the reset to an empty text.
  if (std::strftime(TimeText, sizeof TimeText, largeMode_ ? "%H:%M %d.%m." : "%H:%M  %d.%m.%y",
                    &local) == 0)
    TimeText[0] = '\0';

  const std::string rufNr = Field(CurrentCall.RufNr);
  const std::string gerufen = Field(CurrentCall.Gerufen);
  // The padding comes before the additions; a longer number is not cut.
  std::string column =
      config.AutoColumnAlign ? PadRight(rufNr, static_cast<std::size_t>(std::max(NumberWidth, 0)))
                             : rufNr;

  const MSNzuKurzBez* own = FindOwnNumber(config.OwnNumbers, gerufen.c_str(), CurrentCall.Dienst);
  // A nonzero *reject from the caller is kept, so an own number can add a rejection but not lift
  // one.
  if (own != nullptr && reject != nullptr && *reject == 0) *reject = IsRejectedNow(own) ? 1 : 0;

  // With NumberWidth 9 and every option on, a rejected speech call from "0891234" to an own number
  // named "Home" gives "0891234  ->Home TEL X".
  if (config.ShowCalledNumber && !gerufen.empty())
    column += "->" + (own != nullptr ? Field(own->KurzBez) : gerufen);
  if (config.ServiceInList) column += ServiceText(CurrentCall.Dienst, config.ServiceAsText != 0);
  if (CurrentCall.Abgewiesen) column += " X";
  CopyField(NumberColumn, column.c_str());

  // The columns are padded, never cut.
  const std::size_t width = largeMode_ ? 19 : 24;
  const std::string line = PadRight(column, width) + " " +
                           PadRight(Field(CurrentCall.Name), width) + " " + TimeText;
  CopyField(ListLine, line.c_str());

  if (view_ != nullptr) view_->AddLine(ListLine);
}

void CallListLines::RecalcNumberWidth(std::int32_t width) {
  const unsigned count = CallList.GetCount();
  if (width == -1) {
    width = 0;
    // strnlen stops at the field size, so a RufNr without a terminator is not read past its end.
    for (unsigned i = 0; i < count; ++i)
      width = std::max(width, static_cast<std::int32_t>(strnlen(CallList[i].RufNr,
                                                                sizeof CallList[i].RufNr)));
  }
  // If the longest number has 16 characters, the width becomes 13: shorter numbers are padded to
  // 13 and the long one sticks out. Negative widths other than -1 are stored as they are and count
  // as 0 when a line is padded.
  NumberWidth = std::min(width, kMaxNumberWidth);
  // FormatListLine only appends to the view, so without this step each call would be listed twice.
  if (view_ != nullptr) view_->ClearLines();
  // Afterwards CurrentCall and the text buffers describe the last entry, so a caller working on
  // another call has to build its line again. The null reject keeps a redraw from making new
  // reject decisions.
  for (unsigned i = 0; i < count; ++i) FormatListLine(i, nullptr);
}

void CallListLines::AppendCallLog(const char* line) {
  const std::string path = CallLogPath();
  // Has to be asked before the open below, which creates a missing file and would hide that the
  // header is still due.
  const bool existed = SmallFile::Exists(path.c_str());
  SmallFile log(path.c_str(), SmallFile::ModeAppend);
  if (!log.IsOpen()) return;
  if (!existed) {
    const std::string number = LangText(kTextLogHeaderNumber);
    const std::string name = LangText(kTextLogHeaderName);
    const std::string when = LangText(kTextLogHeaderWhen);
    // The array holds pointers into the three strings above, which must therefore stay alive until
    // FormatText has returned.
    const char* args[] = {number.c_str(), name.c_str(), when.c_str()};
    const std::string header = FormatText(LangText(kTextLogHeaderFormat).c_str(), args, 3);
    // The header goes out exactly as formatted; unlike the call lines it gets no CR LF here.
    if (!header.empty()) log.Write(header.c_str(), static_cast<unsigned>(header.size()));
  }
  const std::string text = std::string(line != nullptr ? line : "") + "\r\n";
  log.Write(text.c_str(), static_cast<unsigned>(text.size()));
  log.Close();
}

bool CallListLines::PrepareHistoryView(const std::string& editor, std::string* commandLine) const {
  const std::string path = CallLogPath();
  if (!SmallFile::Exists(path.c_str())) {
    ShowMessageDialog(LangText(kTextNoCallLog).c_str(), LangText(kCaptionMessage).c_str());
    return false;
  }
  if (commandLine != nullptr) *commandLine = "\"" + editor + "\" \"" + path + "\"";
  return true;
}
