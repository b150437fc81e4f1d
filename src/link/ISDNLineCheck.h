// The check of both B channels after a CAPI reset: two test calls to "1111111" placed at the
// same time on an access of their own, watched for four seconds. A refusal for lack of a
// channel means busy, an adapter refusal means the check is not possible, a call still being
// set up after four seconds means free. StartLineCheck runs the check with its dialog (through
// a LineCheckHost that the shell fills in); EndLineCheck clears and removes the test calls.
#pragma once

#include <cstdint>
#include <string>

#include "link/ISDNLink.h"

class CAPIAccess;

// One test call of the check.
class ISDNLineCheck : public ISDNLink {
 public:
  enum : std::int32_t { kUndecided = 0, kBusy = 2, kCannotCheck = 3 };
  static constexpr const char* kTestNumber = "1111111";

  // Default B3 protocol, CAPI controller 1.
  explicit ISDNLineCheck(CAPIAccess* access);

  std::int32_t CheckState() const { return checkState_; }
  // Dials the test call: speech, transparent B protocol, no own number. A link whose access
  // is not registered sends nothing and can tell nothing: it reads "can not check".
  void Dial();

  void ConnectFehler(std::uint16_t info) override;
  void VerbindungWurdeBeendet(std::uint16_t reason) override;
  void InfoGrund(std::uint8_t cause) override;
  // The check never takes a call: one offered to its access is ignored, so that it rings on
  // at the other terminals.
  int AnkommenderRuf(std::uint8_t si, std::uint8_t addSi, char* calledNumber,
                     char* callingNumber, const char* typeText) override;
  void NachVerarbeitung() override;

 private:
  std::int32_t checkState_ = kUndecided;
  // While an offered call is being ignored the link follows that call (so that its
  // DISCONNECT_IND is answered); the test call's own values come back afterwards.
  bool ignoring_ = false;
  std::uint32_t testPlci_ = 0;
  std::uint16_t testCip_ = 0;
  std::uint8_t testAwaited_ = 0;
};

// What the check needs of the program around it: its trace files, the main window, the
// waiting loops and the dialog "ISDN-channel-check after Reset". The shell installs one for
// the time of a reset; tests install a scripted one.
class LineCheckHost {
 public:
  virtual ~LineCheckHost() = default;
  // The trace file of a channel (0, 1) when tracing is on, else "".
  virtual std::string TraceFile(int channel) = 0;
  virtual void RedrawMainWindow() = 0;
  virtual void EnableMainWindow(bool enable) = 0;
  // Lets the window messages waiting now be processed once.
  virtual void ProcessWaiting() = 0;
  // Processes up to 10 waiting window messages, then sleeps 200 ms.
  virtual void PumpAndSleep() = 0;
  // A short pause between two fetches of the clearing wait.
  virtual void Pause() = 0;
  virtual void WaitCursor(bool on) = 0;

  // The dialog: opened without waiting, progress per channel (1, 2), cancelled by its
  // button during the check, then the results and a modal run until the user closes it.
  virtual void OpenDialog() = 0;
  virtual void ShowProgress(int channel, int count) = 0;
  virtual bool Cancelled() = 0;
  virtual void ShowResults(const std::string& channel1, const std::string& channel2,
                           const std::string& closeText) = 0;
  virtual void RunDialog() = 0;
  virtual void CloseDialog() = 0;
};

// Installs the host (not owned); null removes it. The check does not start without one.
void SetLineCheckHost(LineCheckHost* host);

// Runs the check on the access: 1 when it ran, 0 when it did not start (a check already
// exists, no host, no access, or the access's binding is not valid). The test calls stay
// until EndLineCheck.
int StartLineCheck(CAPIAccess* access);
// Clears and removes the test calls that are decided (every one when force is set); 1 when
// none is left.
int EndLineCheck(int force);

// The check links of channel 1 and 2 (index 0, 1), or null.
ISDNLineCheck* LineCheckLink(int index);

// The result text ids: 2501 busy, 2503 cannot check, 2502 free (any other state).
unsigned LineCheckResultText(std::int32_t state);
// The progress text: count characters 0x8C.
std::string LineCheckProgress(int count);
