// The display's DPI for a program that declares itself system-aware (its manifest): Windows
// then gives it real pixels and no longer enlarges its windows. Dialogs grow by themselves
// (dialog units follow the system font); what the program draws in fixed pixels (the caller
// list's layout and font, the headings, the ring animation, the extra display's fonts) is
// given in pixels at 96 DPI and scaled here. The DPI is read once: system-aware programs
// keep the DPI of the session they started in.
#pragma once

inline constexpr int kBaseDpi = 96;

// LOGPIXELSY of the screen (96 when it cannot be read).
int ScreenDpi();
// v pixels at 96 DPI in pixels at dpi, and back (rounded to the nearest).
int ScaleForDpi(int v, int dpi = ScreenDpi());
int UnscaleForDpi(int v, int dpi = ScreenDpi());
