// Every setting of Klingo.dat, the caller directory and the own numbers, with the reader and
// the writer of the file.
//
// One MonitorConfig exists for the whole run of the program. It is reached through
// TheConfig: the entry routine creates the object, sets TheConfig before it creates the main
// window and clears it after the last save; a test sets it to an object of its own for the
// time of the test (or leaves it null when the code under test gets the object passed).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "monitor/CallerDirectory.h"
#include "monitor/MSNzuKurzBez.h"

struct ScreenPoint {
  std::int32_t x;
  std::int32_t y;
};

// The caller list's font, laid out like the fields of a LOGFONT.
struct ListFontDesc {
  std::int32_t Height;
  std::int32_t Width;
  std::int32_t Escapement;
  std::int32_t Orientation;
  std::int32_t Weight;
  std::uint8_t Italic;
  std::uint8_t Underline;
  std::uint8_t StrikeOut;
  std::uint8_t CharSet;
  std::uint8_t OutPrecision;
  std::uint8_t ClipPrecision;
  std::uint8_t Quality;
  std::uint8_t PitchAndFamily;
  char FaceName[32];  // at most 31 characters (the rest of the line is cut)
};

// Indexes of ListColors.
enum ListColorIndex { kColorPhone = 0, kColorData = 1, kColorRejected = 2, kColorOther = 3 };
constexpr std::uint32_t kDefaultListColor = 0x80000000u;  // bit 31: the default colour

// 4711: a setting not chosen yet (Language, PreferCapi20).
constexpr std::uint32_t kNotChosen = 4711;

// The own country code of the address-book import until the user chooses another.
constexpr std::uint32_t kOwnCountryDefault = 49;

class MonitorConfig {
 public:
  // Defaults only; no file (Path stays empty, SaveConfig then does nothing but clear
  // Changed).
  MonitorConfig();
  // When the directory's entries are read: with the rest of the file, or (the program's
  // start) once the directory is first used, so that a large directory does not delay the
  // start of monitoring. Later reads every other record at once, and also the entries when a
  // line of the previous version's form is among them (the migration needs them at once).
  enum class DirectoryLoad { Now, Later };
  // Defaults, then Path = programDir + "Klingo.dat" and Load(). programDir ends in the
  // separator (the entry routine computes it).
  explicit MonitorConfig(const std::string& programDir,
                         DirectoryLoad directory = DirectoryLoad::Now);
  MonitorConfig(const MonitorConfig&) = delete;
  MonitorConfig& operator=(const MonitorConfig&) = delete;
  ~MonitorConfig();  // no save

  // Every setting to its default, both lists empty, Changed cleared.
  void SetDefaults();

  // Reads Path: the lines, then the migration of the previous version's directory lines
  // (message and rewrite), the DDE name defaults, the legacy window position and the clamp
  // of IconPos against the screen. A missing file keeps the defaults. So does a file that is
  // there but cannot be opened or read to its end, without a message; it is then never
  // replaced during this run (every save reports the save error instead).
  void Load();

  // Writes Path when Changed is set (and clears it first): the window position first, then
  // every line. The file is written beside the old one and put in its place in one step, so
  // a failed save leaves the old file whole. A failed save sets Changed again, so that the
  // next save (the minute save, the one at Exit) tries once more and nothing pending is
  // lost; the failure is shown (texts 2400-2403, caption 107) once per spell of failures,
  // not at every try: again only after a save succeeded, or after ReportNextSaveFailure.
  // Returns false only when a write was due and failed.
  bool SaveConfig();
  // The next failed save is shown even within a spell of failures (the save at Exit: the
  // user's last chance to hear of it).
  void ReportNextSaveFailure() { saveFailureShown_ = false; }

  // The reader's parts, also used by the fuzz target and the tests.
  // One line without its line end: a '#', '$' or '@' record or a directory line.
  void ReadLine(const char* line);
  // Splits a whole file's bytes into lines as the reader does and reads each: a line ends at
  // LF, or at CR, which takes the byte after it along; the first 511 characters of a line
  // are kept and the rest of that line is dropped (it never becomes a line of its own);
  // reading stops at the first empty line.
  void ReadText(const char* data, std::size_t size);
  // The steps after the lines: migration (message + SaveConfig), DDE name defaults, legacy
  // position, IconPos clamp.
  void FinishLoad();
  // The whole file as the writer produces it (every line with CR LF). A CR, LF or '|' inside
  // a text is written as a blank, and a directory entry whose pattern begins with '#', '$' or
  // '@' is not written, so that every line reads back as the record it was written as.
  std::string WriteText() const;

  std::string Path;        // full path of Klingo.dat
  std::int32_t Changed;    // 1 = unsaved changes
  bool PreviousForm;       // a directory line of the previous version was read
  // The program's folder cannot be written (found and told once at start): no save is tried
  // for the rest of the run, so no save error comes every minute.
  bool FolderReadOnly = false;

  CallerDirectory Directory;         // the caller directory
  MSNzuKurzBezPtrDynaArray OwnNumbers;  // the own numbers with short names and periods

  // Settings, with their defaults (SetDefaults). Fixed-size texts keep at most size-1
  // characters; longer values from a hand-edited file are cut at the field size.
  std::int32_t ShowCalledNumber;      // 1
  std::int32_t SaveAllCalls;          // 1
  std::uint16_t WatchedDigits;        // 0x3FF
  std::int32_t AlwaysOnTop;           // 1
  char DdeServiceName[32];            // "Klingo", at most 31 characters
  char DdeTopicName[32];              // "Rufnummer", at most 31 characters
  std::int32_t DdeAllCalledNumbers;   // 0
  ScreenPoint IconPos;                // -1, -1 (none stored)
  ScreenPoint WindowPos;              // 0, 0
  std::int32_t DdeWithName;           // 0
  std::int32_t InitAfterEveryCall;    // 0
  std::int32_t ServiceInList;         // 0
  std::int32_t ZeroPadFrom;           // 9
  std::int32_t RejectCause;           // 0
  std::uint16_t ServiceMask;          // 0xA2
  std::uint32_t MainWindowSize;       // 0
  std::int32_t CapiPolling;           // 1
  std::int32_t ConfirmReject;         // 1
  std::int32_t AutoColumnAlign;       // 1
  std::uint32_t PreferCapi20;         // 4711
  std::int32_t RejectWithF12;         // 1
  std::uint32_t Language;             // 4711 (0 German, 1 English)
  std::uint32_t DInfoStartMode;       // 3
  std::uint32_t DInfoShowTime;        // 0
  std::uint32_t DInfoQueryMode;       // 0
  char DInfoPath[256];                // "", at most 255 characters
  ListFontDesc ListFont;              // all 0
  std::uint32_t DoubleClickAction;    // 0
  // The two double-click texts hold at most 199 characters each, so that their "$R" line
  // stays within the 511 characters the reader takes of a line.
  char DoubleClickProgram[200];       // "", at most 199 characters
  char DoubleClickComString[200];     // "", at most 199 characters
  std::uint32_t DoubleClickComPort;   // 0
  std::int32_t DoubleClickConfirm;    // 0
  char DdeClientServer[140];          // "", at most 139 characters
  char DdeClientTopic[32];            // "", at most 31 characters
  char DdeClientFormat[256];          // "", at most 255 characters
  char DdeClientItem[32];             // "", at most 31 characters
  char DataReceiveDirectory[256];     // "", at most 255 characters
  char DataReceiveNumber[40];         // "", at most 39 characters
  std::int32_t DataReceiveFlag;       // 0
  char SpareText[40];                 // "", at most 39 characters
  std::uint32_t ListColors[4];        // kDefaultListColor each
  std::int32_t DInfoCdMessage;        // 1
  std::int32_t DInfoSilentNotFound;   // 0
  std::int32_t ServiceAsText;         // 0
  // Country code of the own line for the address-book import ("$C", written only when it is
  // not the default): +<code> numbers become national ones. 1 to 999.
  std::uint32_t OwnCountry;           // 49
  // The call feed for other machines ("$F" switch|port|from network, "$G" allow-list);
  // written only when one of them differs from its default.
  std::int32_t FeedOn;                // 0
  std::uint32_t FeedPort;             // 1012
  std::int32_t FeedFromNetwork;       // 0
  char FeedAllowList[256];            // "", at most 255 characters

 private:
  void ReadHashLine(const char* line);
  void ReadDollarLine(const char* line);
  void ReadOwnNumberLine(const char* line);
  void ReadDirectoryLine(const char* line);
  // Which lines ReadLines reads: all, all but the directory's (those are only looked at:
  // counted, and the previous version's form noted), or only the directory's.
  enum class Lines { All, Settings, Directory };
  // Returns the number of directory lines seen.
  std::uint32_t ReadLines(const char* data, std::size_t size, Lines which);
  void ReportSaveError();  // texts 2400-2403 under caption 107, over the main window

  // The window position of the previous version's '#' line (state -1 = none).
  std::int32_t legacyX_;
  std::int32_t legacyY_;
  std::int32_t legacyState_;
  bool unreadable_;  // Klingo.dat was there at start but could not be read
  bool saveFailureShown_ = false;  // the failure of this spell was shown
  DirectoryLoad directoryLoad_ = DirectoryLoad::Now;
};

// The process-wide configuration (see above); null when none is set.
extern MonitorConfig* TheConfig;
