/*
 * Keeps the function that opens extra displays, null until one is set.
 */
#include "app/ExtraDisplayHost.h"

namespace {
ExtraDisplayOpener g_opener = nullptr;
}

void SetExtraDisplayOpener(ExtraDisplayOpener opener) { g_opener = opener; }
ExtraDisplayOpener GetExtraDisplayOpener() { return g_opener; }
