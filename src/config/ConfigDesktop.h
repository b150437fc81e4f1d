// What the configuration needs to know of the desktop: the screen size (to keep a stored icon
// position on the screen) and the main window's position (stored when saving). The main
// window fills this in at start; tests install their own. Without it the screen size is
// unknown (no clamping) and there is no main window.
#pragma once

#include <cstdint>

struct ConfigDesktop {
  // Screen width and height in pixels; false when unknown.
  bool (*ScreenSize)(std::int32_t* width, std::int32_t* height) = nullptr;
  // false when no main window exists. Otherwise the top-left corner of the main window's
  // rectangle (0, 0 when its handle is not valid) and whether it is iconic.
  bool (*MainWindowPlacement)(std::int32_t* left, std::int32_t* top, bool* iconic) = nullptr;
};

// Installs the functions; a default-constructed value removes them. Returns the old ones.
ConfigDesktop SetConfigDesktop(const ConfigDesktop& desktop);
const ConfigDesktop& GetConfigDesktop();
