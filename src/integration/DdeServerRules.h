// What the DDE server answers and what the DDE client sends, without DDEML: the last call as
// other programs see it, the answers to requests, the meaning of a poke and of an execute,
// and the data the client pokes on every call. The DDEML shell (DDEAnrufService, KlingoDde)
// carries out what these rules decide.
#pragma once

#include <cstddef>
#include <string>

#include "monitor/AnruferEintrag.h"

class MonitorConfig;

// Clipboard formats the server and the client speak: text and OEM text.
constexpr unsigned kDdeFormatText = 1;     // CF_TEXT
constexpr unsigned kDdeFormatOemText = 7;  // CF_OEMTEXT
inline bool IsDdeTextFormat(unsigned format) {
  return format == kDdeFormatText || format == kDdeFormatOemText;
}

// The item a client reads "number|name" from, and the one it pokes new names to (letter
// case ignored in both).
constexpr const char* kDdeItemNumberName = "RufNrName";
constexpr const char* kDdeItemNewName = "RufNrNameNeu";
// The execute command that rejects the ringing call (letter case ignored).
constexpr const char* kDdeCommandReject = "F12";

// The server's current value: the last call's number and name; both empty at start.
struct DdeCurrentCall {
  char Number[40];  // at most 39 characters
  char Name[60];    // at most 59 characters
};

// Takes the call: its number, with "->" and the called number appended when allCalled is
// set and one was delivered (cut at the field's 39 characters: the number comes first, so
// only the end of the called number can be lost), and its name, left empty when it begins
// with '<' (the unknown-caller and no-number texts are not passed on).
void SetCurrentCall(DdeCurrentCall& current, const AnruferEintrag& call, bool allCalled);
void ClearCurrentCall(DdeCurrentCall& current);

// The value of every item: the number, and "|" with the name when withName is set and the
// name is not empty.
std::string DdeServerValue(const DdeCurrentCall& current, bool withName);
// The answer to a request: "RufNrName" always gets the name when there is one, every other
// item gets the server value.
std::string DdeRequestAnswer(const DdeCurrentCall& current, const char* item, bool withName);

// What a poke means.
enum class DdePokeKind {
  NewCaller,     // "RufNrNameNeu" with "number|name": remember the caller, acknowledge
  Clear,         // any other item with empty data: clear the current value, acknowledge
  NotProcessed,  // "RufNrNameNeu" without '|', with an empty number or name, or with a
                 // '*' in the number
  Refused,       // any other item with data, or a format that is not text
};
struct DdePokeOutcome {
  DdePokeKind kind;
  AnruferEintrag caller;  // NewCaller: RufNr and Name set, everything else zero
};

// Reads a poke. The data are the client's bytes (text, a terminating zero optional: the text
// ends at the first zero). A poke comes from another program, so it is taken with care:
//  - a line end at the end of the text (clients often send one) is dropped;
//  - the text is split at its first '|'; both parts must be non-empty;
//  - the number is a number, never a pattern: one holding '*' is not processed (it would
//    add a pattern naming other callers, or rename the user's pattern of that text);
//  - the number is cut at the 21 characters a directory pattern holds, the name at the 26
//    characters Klingo.dat keeps of a directory name, so the name shown now is the name
//    found after the next start;
//  - every byte below 0x20 (CR, LF, TAB, ...) in the number and in the name becomes a
//    blank, as in a number from the line, and so does '|' inside the name (a second '|'
//    belongs to the name), the way the Klingo.dat writer stores it: a poked name or number
//    can never start a line or a field of its own in the file, the list or a command line.
//    (A number beginning with '#', '$' or '@' is kept in memory only: the writer leaves such
//    patterns out.)
constexpr std::size_t kDdePokedNameMax = 26;
DdePokeOutcome EvaluatePoke(const char* item, unsigned format, const char* data,
                            std::size_t size);

// Is the executed command "F12" (letter case ignored; a terminating zero and a line end at
// the end do not count)?
bool IsRejectCommand(const char* data, std::size_t size);

// The DDE client pokes on every call when server, topic and format are all set.
bool DdeClientConfigured(const MonitorConfig& cfg);
// The item the client pokes: DdeClientItem, or the topic when the item is empty.
std::string DdeClientItemName(const MonitorConfig& cfg);
// The client's data: the format with $R, $M, $D and $N of the call replaced (numbers as
// delivered), at most 255 characters (the poke buffer's size less its terminating zero).
std::string DdeClientData(const char* format, const AnruferEintrag& call);
constexpr std::size_t kDdePokeBufferSize = 256;

// A debug or information text with up to two "%s" values, at most 299 characters: longer
// values are cut, so a long server name can never overflow the message.
std::string DdeMessageText(const char* format, const char* first = "", const char* second = "");
constexpr std::size_t kDdeMessageMax = 299;

// The caption of the debug message boxes.
constexpr const char* kDdeDebugCaption = "Klingo-Wart: Debug-Message";
