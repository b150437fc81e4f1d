// The service field of the caller-directory and action dialogs: Dienst alone, or Dienst and
// ZusatzDienst as a pair.
#pragma once

#include <cstdint>
#include <string>

// "%d" of Dienst when ZusatzDienst is -1 (e.g. "7"), else "%02d/%02d" (e.g. "01/01").
std::string ServiceText(std::int32_t dienst, std::int32_t zusatzDienst);
