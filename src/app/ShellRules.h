// Rules of the main window that need no window: the command-line switches, the program
// directory, the three window sizes with the whole-line rule, the event block for other
// programs, the padding of caller numbers, the animation frames and the tray tip. Kept apart
// from the window code so that they can be checked on their own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "monitor/AnruferEintrag.h"
#include "monitor/MSNzuKurzBez.h"

// True when the command line contains the switch anywhere, in any letter case (a-z are
// compared as A-Z), with any prefix ("DEBUG", "/debug", "-Debug", "xdebugx" all count).
bool HasSwitch(const char* commandLine, const char* upperSwitch);

// The program file's directory with its trailing backslash: the path cut after its last
// backslash; a backslash among the first two characters does not count. Empty when none.
std::string ProgramDirOf(const char* programPath);

// The program keeps its files in its directory and opens them through the ANSI file
// functions, which take at most MAX_PATH - 1 (259) characters. With room for the longest
// file name it uses there (16 characters, "Klingo.dat.new" and the like), the directory may
// have at most this many characters, its backslash included.
constexpr std::size_t kProgramDirMax = 259 - 16;
// Can the program work in this directory? Not when it is empty (the path could not be read
// whole) or longer than kProgramDirMax.
bool ProgramDirUsable(const std::string& programDir);
// The message for a directory that is not usable, German and English (the language is not
// known before the configuration is read from that very directory); path may be empty.
std::string ProgramDirMessage(const std::string& programPath);

struct LayoutRect {
  int left, top, right, bottom;
};

struct WindowLayout {
  int width;
  int height;
  LayoutRect list;
  bool headingsOn;
};

// The window size and the list rectangle for the setting MainWindowSize (0 full, 1 half,
// 2 small; other values: empty rectangles), the list font's height (0: no font of the
// user's) and the system's menu-bar height. With a font the list shows whole lines of
// |fontHeight| + 4 pixels.
WindowLayout ComputeLayout(std::uint32_t mainWindowSize, std::int32_t fontHeight, bool largeMode,
                           int menuBarHeight);

// The 60-byte block posted to "KlingoEventHandler" after a call: bytes 0-39 the calling
// number, byte 40 the last character of the called number (a blank when there is none),
// 41-44 zero, 45-59 the service in decimal; every other byte zero.
constexpr std::size_t kEventBufferSize = 60;
void FillEventBuffer(unsigned char* buffer, const AnruferEintrag& call);

// The calling number as the list keeps it: one leading '*' dropped, then the zero padding
// of the setting ZeroPadFrom (a number starting with 1-9 whose length, compared unsigned, is
// at least ZeroPadFrom gets a leading "0"; otherwise with a negative ZeroPadFrom a leading
// '0' is removed). The result is cut to the record's 21 characters.
std::string PadCallerNumber(const char* callerNumber, std::int32_t zeroPadFrom);

// The animation bitmap for countdown c: c mod 4 = 0 -> 100, 1 -> 400, 2 -> 300, 3 -> 200.
int AnimationBitmapFor(std::int32_t countdown);
// The tray icon during the alert: as the bitmaps, but icon 110 at the end (c = 0).
int TrayIconFor(std::int32_t countdown);

// The tray tip for a call: its name, or its number when the name is a placeholder ("<...");
// with showCalledNumber and a called number: "->" and the own number's short name (or the
// called number itself when no own number fits). Cut to 63 characters.
std::string TrayTipText(const AnruferEintrag& call, bool showCalledNumber,
                        const MSNzuKurzBezPtrDynaArray& ownNumbers);

// A tip with a note in a line of its own below it (what runs besides the monitor, such as the
// call feed): the note is kept whole and the tip is cut so that both fit 63 characters.
std::string TipWithNote(const std::string& tip, const std::string& note);
