// The code-to-text tables of the trace file and of the CAPI messages. The texts are those
// the program has always shown, odd spellings included: users quote them in reports.
#include <cstdio>

#include "capi/TraceLog.h"

namespace {

// One row of the tables below. The rows stand in ascending order for the reader's sake; the search
// does not depend on it. Different codes may share a text, as 0x1005 and 0x1103 do, so a text
// cannot be turned back into its code.
struct CodeText {
  // Compared as a whole, so the caller has to bring the value to the table's width first: 16 bits
  // for the info texts, 8 bits for the causes.
  unsigned code;
  // Points to a string literal, which lives as long as the program; Find can hand it out without a
  // copy.
  const char* text;
};

// Info and Reason values (two generations of the interface mixed; 0x40xx are Stollmann codes).
const CodeText kInfoTexts[] = {
    {0x0000, "Kein Fehler"},
    {0x1001, "Fehler beim Registrieren - zuviele Applikationen"},
    {0x1002, "Applikationsnummer falsch"},
    {0x1003, "Message zu klein oder Messagenummer falsch kodiert"},
    {0x1004, "Falsches Kommando oder SubKommando"},
    {0x1005, "Message-Queue voll"},
    {0x1006, "Message-Queue war leer"},
    {0x1007, "Mindestens eine Message an die Applikation istverlorengegangen, da die Message-Queue voll war"},
    {0x1008, "Fehler bei Deinstallation"},
    {0x1101, "Applikationsnummer falsch"},
    {0x1102, "Ungültiges Kommando, Subcommand oder message  ist kleiner 12 Byte"},
    {0x1103, "Message-Queue voll"},
    {0x1104, "Message-Queue war leer"},
    {0x1105, "Mindestens eine Message an die Applikation istverlorengegangen, da die Message-Queue voll war"},
    {0x2001, "Falscher Controller"},
    {0x2002, "Falscher PLCI"},
    {0x2003, "Falscher NCCI"},
    {0x2007, "Ungültige Message-Parameter Codierung"},
    {0x3005, "B2-Protokoll wird nicht unterstützt"},
    {0x3006, "B3-Protokoll wird nicht unterstützt"},
    {0x3101, "B-Channel falsch kodiert"},
    {0x3102, "Info-Mask falsch kodiert"},
    {0x3103, "Serviced-EAZ-Mask falsch kodiert"},
    {0x3104, "Serviced-SI-Mask falsch kodiert"},
    {0x3105, "B2-Protocol falsch"},
    {0x3106, "DLPD falsch"},
    {0x3107, "B3-Protocol falsch"},
    {0x3108, "NCPD falsch"},
    {0x3109, "NCPI falsch"},
    {0x310A, "Flags falsch kodiert"},
    {0x3201, "Genereller Controllerfehler"},
    {0x3202, "Konflikt zwischen LISTEN-Anmeldungen"},
    {0x3203, "Funktion wird nicht unterstützt"},
    {0x3204, "PLCI nicht aktiv"},
    {0x3205, "NCCI nicht aktiv"},
    {0x3206, "B2-Protokoll wird nicht unterstützt"},
    {0x3207, "Umschalten des B2-Protokolls in diesem Zustand nicht möglich"},
    {0x3208, "B3-Protokoll wird nicht unterstützt"},
    {0x3209, "Umschalten des B3-Protokolls in diesem Zustand nicht möglich"},
    {0x320A, "Verwendete Parameter im DLPD werden nicht unterstützt"},
    {0x320B, "Verwendete Parameter im NCPD werden nicht unterstützt"},
    {0x320C, "Verwendete Parameter im NCPI werden nicht unterstützt"},
    {0x320D, "Nicht unterstützte Data-Length"},
    {0x3301, "Fehler beim Aufbau D-Kanal Ebene 1"},
    {0x3302, "Fehler beim Aufbau D-Kanal Ebene 2"},
    {0x3303, "Fehler beim Aufbau B-Kanal Ebene 1"},
    {0x3304, "Fehler beim Aufbau B-Kanal Ebene 2"},
    {0x3305, "Abbruch D-Kanal Ebene 1"},
    {0x3306, "Abbruch D-Kanal Ebene 2"},
    {0x3307, "Abbruch D-Kanal Ebene 3"},
    {0x3308, "Abbruch B-Kanal Ebene 1"},
    {0x3309, "Abbruch B-Kanal Ebene 2"},
    {0x330A, "Abbruch B-Kanal Ebene 3"},
    {0x330B, "Reestablish B-Kanal Ebene 2"},
    {0x330C, "Reestablish B-Kanal Ebene 3"},
    {0x3400, "Normaler Disconnect, kein Begründung vom Netzwerk"},
    {0x3480, "Normaler Disconnect, kein Begründung vom Netzwerk"},
    {0x3481, "Ungültiger CR-Wert"},
    {0x3483, "Bearer service not implemented"},
    {0x3487, "Unknown caller identity"},
    {0x3488, "Call Identity already suspended"},
    {0x3489, "Kein Kanal verfügbar"},
    {0x348A, "Kein Kanal verfügbar"},
    {0x3490, "FAC Code unknown in this network"},
    {0x3491, "requested service rejected"},
    {0x34A0, "Outgoing calls barred"},
    {0x34A1, "User access busy"},
    {0x34A2, "Nonexistent CUG"},
    {0x34A3, "Nonexistent CUG"},
    {0x34A5, "Invalid or unknown destination"},
    {0x34B5, "Destination not obtainable"},
    {0x34B8, "Number changed"},
    {0x34B9, "Out of order"},
    {0x34BA, "No user responding"},
    {0x34BB, "User busy"},
    {0x34BD, "Incoming calls barred"},
    {0x34BE, "Call rejected"},
    {0x34D8, "Invalid destination address"},
    {0x34D9, "Network congestion"},
    {0x34DA, "Remote user initiated"},
    {0x34F0, "Local procedure error"},
    {0x34F1, "Remote procedure error"},
    {0x34F2, "Remote suspended"},
    {0x34F3, "Remote not suspended"},
    {0x34FF, "Local reject of User to User info"},
    {0x4001, "Stollmann: too many applications"},
    {0x4002, "Stollmann: block size too large"},
    {0x4003, "Stollmann: error on init of message queue"},
    {0x4004, "Stollmann: no PLCI cntl block available"},
    {0x40FF, "Stollmann: function not allowed in current context"},
    {0x4101, "Verlust der Frame-Synchronisation"},
    {0x4201, "Stollmann: can't deinstall, not on top of int chain"},
    {0x4202, "Stollmann: can't deinstall, application still active"},
};

// Network causes, with the extension bit.
const CodeText kCauseTexts[] = {
    {0x81, "Wert der Transaktionsnummer nicht zulässig"},
    {0x83, "Dienst nicht verfügbar"},
    {0x87, "Verbindungskennzeichen unbekannt"},
    {0x88, "Verbindungskennzeichen bereits verwendet"},
    {0x8A, "Kein Kanal frei"},
    {0x90, "Dienstmerkmal nicht verfügbar"},
    {0x91, "Dienstmerkmal nicht beantragt"},
    {0xA0, "Sperre für abgehende Rufe"},
    {0xA1, "B-Teilnehmeranschluß belegt"},
    {0xB5, "B-Teilnehmer nicht erreichbar"},
    {0xB8, "Rufnummer wurde geändert"},
    {0xB9, "B-Endsystem nicht betriebsbereit"},
    {0xBA, "Maximale Rufzeit überschritten"},
    {0xBB, "B-Endsystem belegt"},
    {0xBD, "Ankommende Rufe gesperrt"},
    {0xBE, "Ankommender Ruf zurückgewiesen"},
    {0xD9, "Engpaß im Netz"},
    {0xDA, "B-seitiger Abbau oder Zurückweisung"},
    {0xF0, "A-seitiger Protokollfehler"},
    {0xF1, "B-seitiger Protokollfehler"},
    {0xF2, "Transaktion beim Verbindungspartner unterbrochen"},
    {0xF3, "Transaktion beim Verbindungspartner wieder aufgenommen"},
    {0xFF, "Datenblock vom Netz zurückgewiesen"},
};

// Command codes in the internal numbering (INFO is 0x07 there).
const CodeText kCommandNames[] = {
    {0x01, "CAPI_RESET_B3"},
    {0x02, "CAPI_CONNECT"},
    {0x03, "CAPI_CONNECT_ACTIVE"},
    {0x04, "CAPI_DISCONNECT"},
    {0x05, "CAPI_LISTEN"},
    {0x06, "CAPI_GET_PARAMS"},
    {0x07, "CAPI_INFO"},
    {0x08, "CAPI_DATA"},
    {0x09, "CAPI_CONNECT_INFO"},
    {0x40, "CAPI_SELECT_B2_PROTOCOL"},
    {0x80, "CAPI20_FACILITY"},
    {0x81, "CAPI_LISTEN_B3"},
    {0x82, "CAPI_CONNECT_B3"},
    {0x83, "CAPI_CONNECT_B3_ACTIVE"},
    {0x84, "CAPI_DISCONNECT_B3"},
    {0x85, "CAPI_GET_B3_PARAMS"},
    {0x86, "CAPI_DATA_B3"},
    {0x87, "CAPI_HANDSET"},
    {0xFF, "CAPI_MANUFACTURER"},
};

// The subcommand code is the index: 0 request, 1 confirm, 2 indication, 3 response. The order is
// therefore fixed, and the number of names must match the limit tested in SubcommandName.
const char* const kSubcommandNames[] = {"CAPI_SUB_REQUEST", "CAPI_SUB_CONFIRM",
                                        "CAPI_SUB_INDICATION", "CAPI_SUB_RESPONSE"};

// Taking the array by reference lets the compiler work out N, so a table can grow without a count
// to maintain. A plain pointer to a table would not compile here.
template <std::size_t N>
const char* Find(const CodeText (&table)[N], unsigned code) {
  // Searches from the front and stops at the first match; if a code were entered twice, the later
  // row would have no effect.
  for (const CodeText& e : table)
    if (e.code == code) return e.text;
  // Null instead of a ready text, because each caller words its own fallback.
  return nullptr;
}

// The format must hold exactly one conversion, for an unsigned value.
std::string Unknown(const char* format, unsigned code) {
  // The longest format used here has 28 characters before the number; with 8 hex digits and the
  // terminator it needs 37 bytes.
  char buf[64];
  // %0X has no width, so nothing is padded: 5 prints as "5" and 0x3484 as "3484".
  std::snprintf(buf, sizeof buf, format, code);
  // The conversion to std::string copies the text before the local buffer goes.
  return buf;
}

}  // namespace

std::string TraceLog::InfoText(unsigned info) {
  // Only the low 16 bits count: 0x13302 becomes 0x3302 and gives "Fehler beim Aufbau D-Kanal Ebene
  // 2". The fallback prints the masked value as well, so 0x13484 reads "unbekannter Code: 3484".
  info &= 0xFFFF;
  const char* t = Find(kInfoTexts, info);
  // The two branches differ in type, so the table text is turned into a std::string too and the
  // caller owns a copy.
  return t ? t : Unknown("unbekannter Code: %0X", info);
}

std::string TraceLog::CauseText(unsigned cause) {
  // Keeps the low byte, so a full 0x3490 is looked up as 0x90 and gives "Dienstmerkmal nicht
  // verfügbar". The extension bit has to be set already: 0x10 is not in the table and gives
  // "unbekannter Grund: 10".
  cause &= 0xFF;
  const char* t = Find(kCauseTexts, cause);
  return t ? t : Unknown("unbekannter Grund: %0X", cause);
}

// Expects the internal numbering, in which 0x08 is CAPI_DATA; a code in another numbering has to
// be translated first or it gets a wrong name.
std::string TraceLog::CommandName(unsigned code) {
  // Nothing is masked here, unlike in the two functions above: 0x86 gives CAPI_DATA_B3, but 0x186
  // gives "unbekannter CommandCode: 186".
  const char* t = Find(kCommandNames, code);
  return t ? t : Unknown("unbekannter CommandCode: %0X", code);
}

std::string TraceLog::SubcommandName(unsigned code) {
  // The code is unsigned, so one comparison guards both ends of the array. 3 gives
  // CAPI_SUB_RESPONSE; 4 and above go to the fallback, so 0x80 reads "unbekannter SubCommandCode:
  // 80".
  if (code < 4) return kSubcommandNames[code];
  return Unknown("unbekannter SubCommandCode: %0X", code);
}
