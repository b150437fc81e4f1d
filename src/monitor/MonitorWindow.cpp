/*
 * Keeps the installed window in one pointer, null until set.
 */
#include "monitor/MonitorWindow.h"

namespace {
MonitorWindow* g_window = nullptr;  // not owned
}

void SetMonitorWindow(MonitorWindow* window) { g_window = window; }
MonitorWindow* GetMonitorWindow() { return g_window; }
