// The binding to the CAPI driver library "CAPI2032.DLL": loads it and holds its ten entry
// points. Every forwarding operation gives the driver's result unchanged.
#pragma once

#include <cstdint>

#include "capi/CapiLibrary.h"

class TraceLog;

class CAPIFunctions {
 public:
  static constexpr const char* kLibraryName = "CAPI2032.DLL";

  // Loads the library; with showErrors a load failure is shown in a message box.
  CAPIFunctions(TraceLog* trace, bool showErrors);
  ~CAPIFunctions();
  CAPIFunctions(const CAPIFunctions&) = delete;
  CAPIFunctions& operator=(const CAPIFunctions&) = delete;

  bool IsValid() const { return valid_ != 0; }
  bool IsLoaded() const { return loaded_ != 0; }

  std::uint32_t Register(std::uint32_t msgBufSize, std::uint32_t maxLogicalConnection,
                         std::uint32_t maxBDataBlocks, std::uint32_t maxBDataLen,
                         std::uint32_t* applId);
  std::uint32_t Release(std::uint32_t applId);
  std::uint32_t PutMessage(std::uint32_t applId, void* message);
  std::uint32_t GetMessage(std::uint32_t applId, void** message);
  std::uint32_t GetManufacturer(char* buffer);
  // "CAPI: %d.%d  Manu: %d.%d"; returns 0.
  std::uint32_t GetVersion(char* buffer);
  std::uint32_t GetSerialNo(char* buffer);
  bool Installed();
  std::uint32_t GetProfile(void* buffer, std::uint32_t controller);

  // The load-failure text for a loader failure code.
  static void FormatLoadFailure(char* out, unsigned size, const char* name, unsigned long code);

 private:
  bool CheckValid(const char* text);

  TraceLog* trace_;  // not owned
  std::int32_t valid_ = 0;
  std::int32_t loaded_ = 0;
  void* handle_ = nullptr;
  CapiRegisterFn register_ = nullptr;
  CapiReleaseFn release_ = nullptr;
  CapiPutMessageFn putMessage_ = nullptr;
  CapiGetMessageFn getMessage_ = nullptr;
  CapiWaitForSignalFn waitForSignal_ = nullptr;
  CapiGetManufacturerFn getManufacturer_ = nullptr;
  CapiGetVersionFn getVersion_ = nullptr;
  CapiGetSerialNumberFn getSerialNumber_ = nullptr;
  CapiInstalledFn installed_ = nullptr;
  CapiGetProfileFn getProfile_ = nullptr;
};
