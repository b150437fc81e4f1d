// The caller list's font record of the configuration as a LOGFONT and back: the fields are
// the same, the face name is cut to 31 characters. Klingo.dat keeps the height and width in
// pixels at 96 DPI (what every file written so far holds); the LOGFONT has them in pixels
// of the display's DPI.
#pragma once

#include <windows.h>

#include "app/DpiScale.h"
#include "config/MonitorConfig.h"

LOGFONTA LogFontFrom(const ListFontDesc& desc, int dpi = ScreenDpi());
ListFontDesc ListFontFrom(const LOGFONTA& font, int dpi = ScreenDpi());
