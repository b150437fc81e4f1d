// The program's registration as a CAPI application: owns the binding, keeps the
// application id, the message-number counter and the two small buffers, and forwards
// messages to and from the driver. It also remembers what the driver said about the
// registration since it was made: a result of GET/PUT that means the application is gone or
// the driver broke, and a reported queue overflow (messages lost). The monitor reads both
// to register again or to re-synchronise.
#pragma once

#include <cstdint>

#include "capi/CAPIFunctions.h"

class TraceLog;

class CAPIAccess {
 public:
  static constexpr int kBufferSize = 180;   // largest message the program builds
  static constexpr std::uint32_t kNotRegistered = 4711;

  // With showErrors off (a quiet re-registration) no failure is shown in a message box;
  // the trace lines are written all the same. The driver's message buffer for us holds
  // messageBufferSize bytes; 0 gives 1024 + 1024 per logical connection.
  CAPIAccess(int maxLogicalConnections, int maxB3Blocks, int maxB3DataLen, TraceLog* trace,
             bool showErrors = true, std::uint32_t messageBufferSize = 0);
  ~CAPIAccess();
  CAPIAccess(const CAPIAccess&) = delete;
  CAPIAccess& operator=(const CAPIAccess&) = delete;

  bool IsValid() const { return binding_->IsValid(); }
  bool IsRegistered() const { return registered_ != 0; }
  std::uint32_t ApplicationId() const { return applId_; }

  // The text buffer, cleared and (only when registered) filled by the driver.
  const char* GetManufacturer();
  const char* GetVersion();
  const char* GetSerialNo();

  // The request buffer cleared to zero bytes; null when not registered.
  std::uint8_t* GetRequestBuffer();
  // 0 ... 32767; the 16-bit counter behind it wraps at 65536.
  std::uint16_t NextMessageNumber();

  std::uint32_t PutMessage(void* message);
  std::uint32_t GetMessage(void** message);

  // The first GET/PUT result that means the registration is lost (0x1101 illegal
  // application, 0x1108 OS resource error, 0x1109 not installed, 0x110A, 0x110B), or 0.
  std::uint32_t DriverFailure() const { return driverFailure_; }
  // CAPI_GET_MESSAGE reported a queue overflow (0x1105) since the last ClearQueueOverflow.
  bool QueueOverflowed() const { return queueOverflowed_; }
  void ClearQueueOverflow() { queueOverflowed_ = false; }
  static bool IsDriverFailure(std::uint32_t result);

  int GetMaxLenB3Data();
  int GetMaxCountB3Blocks();
  std::uint8_t* AllocDataBlock();
  void FreeDataBlock(std::uint8_t* block);

  // 2 when a CAPI 2.0 driver is installed, else 0 (binds without any message box).
  static int InstalledVersion();
  // Releases the application ids 0 ... 32, whoever registered them.
  static void ReleaseAll();

 private:
  TraceLog* trace_;  // not owned
  std::int32_t registered_ = 0;
  char* textBuffer_ = nullptr;
  std::int32_t nAnzahlB3Data;
  std::int32_t nMaxLenB3Data;
  std::uint32_t applId_ = 0;
  std::uint8_t* requestBuffer_ = nullptr;
  CAPIFunctions* binding_;  // owned
  std::uint16_t messageNumber_ = 0;
  std::uint32_t driverFailure_ = 0;
  bool queueOverflowed_ = false;

  void Note(std::uint32_t result);
};
