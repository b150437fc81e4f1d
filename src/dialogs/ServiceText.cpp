/*
 * Formats a service for display; only a zusatzDienst of -1 drops the pair, so 7 with 0 gives
 * "07/00".
 */
#include "dialogs/ServiceText.h"

#include <cstdio>

std::string ServiceText(std::int32_t dienst, std::int32_t zusatzDienst) {
  char text[32];
  if (zusatzDienst == -1)
    std::snprintf(text, sizeof text, "%d", static_cast<int>(dienst));
  else
    std::snprintf(text, sizeof text, "%02d/%02d", static_cast<int>(dienst), static_cast<int>(zusatzDienst));
  return text;
}
