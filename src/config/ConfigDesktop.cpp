/*
 * Keeps the program's single set of desktop callbacks, empty until one is installed.
 */
#include "config/ConfigDesktop.h"

namespace {
ConfigDesktop g_desktop;
}

ConfigDesktop SetConfigDesktop(const ConfigDesktop& desktop) {
  const ConfigDesktop old = g_desktop;
  g_desktop = desktop;
  return old;
}

const ConfigDesktop& GetConfigDesktop() { return g_desktop; }
