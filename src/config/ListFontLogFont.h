// The caller list's font record of the configuration as a LOGFONT and back: the fields are
// the same, the face name is cut to 31 characters.
#pragma once

#include <windows.h>

#include "config/MonitorConfig.h"

LOGFONTA LogFontFrom(const ListFontDesc& desc);
ListFontDesc ListFontFrom(const LOGFONTA& font);
