/*
 * Pumps window messages and offers keyboard input to modeless dialogs and accelerators before
 * normal dispatch. Run and DispatchWaiting share PreTranslate, and a message it has consumed must
 * not be dispatched again. The window, accelerator table, dialog list and modal count are shared
 * state without locks, so the calls belong on the thread that runs the loop.
 */
#include "zapp/zApp.h"

#include <algorithm>
#include <vector>

namespace {
std::vector<HWND>& ModelessDialogs() {
  static std::vector<HWND> list;
  return list;
}
HWND g_mainWindow = nullptr;      // we don't own it
HACCEL g_accelerators = nullptr;  // loaded by the program; we don't own it
int g_modalLoops = 0;
}  // namespace

bool zApp::PreTranslate(MSG& msg) {
  if (msg.message < WM_KEYFIRST || msg.message > WM_KEYLAST) return false;
  // The list may still name a destroyed window, hence IsWindow first. IsChild catches keys sent to
  // a control inside the dialog.
  for (HWND d : ModelessDialogs())
    if (IsWindow(d) && (d == msg.hwnd || IsChild(d, msg.hwnd)) && IsDialogMessageA(d, &msg)) return true;
  // Accelerators only while no modal dialog runs: its keys are its own.
  if (g_accelerators != nullptr && g_mainWindow != nullptr && g_modalLoops == 0 &&
      TranslateAcceleratorA(g_mainWindow, g_accelerators, &msg))
    return true;
  return false;
}

int zApp::Run(HWND mainWindow, HACCEL accelerators) {
  g_mainWindow = mainWindow;
  g_accelerators = accelerators;
  MSG msg;
  int code = 0;
  for (;;) {
    BOOL r = GetMessageA(&msg, nullptr, 0, 0);
    if (r == 0) {
      code = static_cast<int>(msg.wParam);
      break;
    }
    // GetMessageA returns -1 on an error, with no message to dispatch; the loop then ends with
    // code 0.
    if (r == -1) break;
    if (PreTranslate(msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  g_mainWindow = nullptr;
  g_accelerators = nullptr;
  return code;
}

void zApp::Quit(int exitCode) { PostQuitMessage(exitCode); }

void zApp::AddModeless(HWND dialog) {
  auto& l = ModelessDialogs();
  if (std::find(l.begin(), l.end(), dialog) == l.end()) l.push_back(dialog);
}

void zApp::RemoveModeless(HWND dialog) {
  auto& l = ModelessDialogs();
  l.erase(std::remove(l.begin(), l.end(), dialog), l.end());
}

bool zApp::DispatchWaiting(int maxMessages, HWND dialog) {
  MSG msg;
  for (int i = 0; i < maxMessages && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE); ++i) {
    if (msg.message == WM_QUIT) {
      // PM_REMOVE has taken the quit message off the queue, so it is posted again with the same
      // exit code; otherwise the outer loop would keep running.
      PostQuitMessage(static_cast<int>(msg.wParam));
      return false;
    }
    if (dialog != nullptr && IsDialogMessageA(dialog, &msg)) continue;
    if (PreTranslate(msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  return true;
}

int zApp::ModalLoopDepth() { return g_modalLoops; }
void zApp::EnterModalLoop() { ++g_modalLoops; }
void zApp::LeaveModalLoop() { --g_modalLoops; }
