// The monitor link: listens for every incoming call, decides whether the user watches it,
// hands watched calls to the main window's new-call pipeline and answers the call so that
// it rings on at the other terminals, is ignored or is rejected.
#pragma once

#include <string>

#include "link/ISDNLink.h"

class Klingowatch : public ISDNLink {
 public:
  static constexpr int kRejectCommand = 129;
  static constexpr long kRejectWithoutAsking = 1111;
  static constexpr unsigned kListenServiceMask = 0x9FFF03FF;  // a CIP mask (bit 31)
  static constexpr unsigned kListenInfoMask = 0x3F;

  // Sends the LISTEN requests for CAPI controllers 2 and 1.
  Klingowatch(CAPIAccess* access, TraceLog* trace);

  void ListenFehler(std::uint16_t info) override;
  int AnkommenderRuf(std::uint8_t si, std::uint8_t addSi, char* calledNumber,
                     char* callingNumber, const char* typeText) override;
  void VerbindungWurdeBeendet(std::uint16_t reason) override;
  // The monitor has no use for received data.
  void DatenEmpfangen(const std::uint8_t*, unsigned) override {}

  // Asks every window on a running screen saver's desktop to close (Win32 shell).
  static void CloseScreenSaver();

  // The previous caller is remembered for the whole process; tests start afresh.
  static void ForgetLastCaller();

  // The listen error text: the language text with the Info value (hex) and its text put
  // into its %X and %s places. Other conversions are copied as they stand.
  static std::string FormatListenError(const std::string& format, unsigned info,
                                       const std::string& infoText);
};
