// How the core reaches the CAPI driver library: load it by name (without the system's
// file-not-found box), look up entry points by name, unload it. The Win32 shell installs
// the LoadLibrary form; tests install a scripted driver.
#pragma once

#include <cstdint>

#if defined(_WIN32) && !defined(_WIN64)
#define CAPI_CALL __stdcall
#else
#define CAPI_CALL
#endif

// The ten entry points of the CAPI 2.0 Windows binding.
using CapiRegisterFn = std::uint32_t(CAPI_CALL*)(std::uint32_t msgBufSize,
                                                 std::uint32_t maxLogicalConnection,
                                                 std::uint32_t maxBDataBlocks,
                                                 std::uint32_t maxBDataLen,
                                                 std::uint32_t* applId);
using CapiReleaseFn = std::uint32_t(CAPI_CALL*)(std::uint32_t applId);
using CapiPutMessageFn = std::uint32_t(CAPI_CALL*)(std::uint32_t applId, void* message);
using CapiGetMessageFn = std::uint32_t(CAPI_CALL*)(std::uint32_t applId, void** message);
using CapiWaitForSignalFn = std::uint32_t(CAPI_CALL*)(std::uint32_t applId);
using CapiGetManufacturerFn = std::uint32_t(CAPI_CALL*)(char* buffer);
using CapiGetVersionFn = std::uint32_t(CAPI_CALL*)(std::uint32_t* capiMajor,
                                                   std::uint32_t* capiMinor,
                                                   std::uint32_t* manuMajor,
                                                   std::uint32_t* manuMinor);
using CapiGetSerialNumberFn = std::uint32_t(CAPI_CALL*)(char* buffer);
using CapiInstalledFn = std::uint32_t(CAPI_CALL*)();
using CapiGetProfileFn = std::uint32_t(CAPI_CALL*)(void* buffer, std::uint32_t controller);

class CapiLibrary {
 public:
  virtual ~CapiLibrary() = default;
  // Loads the library; null on failure with the loader's failure code in *failCode.
  virtual void* Load(const char* name, unsigned long* failCode) = 0;
  // The entry point of that name, or null.
  virtual void* GetProc(void* handle, const char* name) = 0;
  virtual void Free(void* handle) = 0;
};

// Installs the loader (not owned); null restores the default, which loads nothing
// (failure code 2) in the core and LoadLibrary in the Win32 shell.
void SetCapiLibrary(CapiLibrary* library);
CapiLibrary& GetCapiLibrary();
