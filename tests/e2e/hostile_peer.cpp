// A hostile neighbour for the end-to-end tests: another program on the same desktop that
// sends klingo32's windows the messages a careless window procedure would trust, with values
// of its own choosing. It finds the monitor through the desktop property "hKlingoWnd32" and
// works on every window of the monitor's process (main window, pane, caller list, open
// dialogs and their controls, the hidden DDE windows).
//
//   hostile_peer.exe draw       owner-draw requests naming a window of the peer that carries
//                               the list property with a forged pointer, the monitor's own
//                               list under a wrong id, forged item data; the property set on
//                               the monitor's own list too; delete/compare requests
//   hostile_peer.exe objects    the object pointers of the program's windows (user data)
//                               overwritten, the creation messages sent again with forged
//                               pointers
//   hostile_peer.exe commands   the commands that carry data (1462, 5373, 5374, 7799) with
//                               garbage lParam values and wrong notify codes, a forged control
//                               handle beside the caller list's id, timer messages naming a
//                               timer procedure, and the CAPI signal message with the magic
//                               values and with others
//
// Exit code: 0 when everything was sent, 2 when there is no monitor window. Every send is
// bounded (SendMessageTimeout), so a monitor that hangs cannot hang the peer.
#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr UINT kTimeoutMs = 2000;
constexpr UINT kCapiSignal = 0x2630;

// Pointers into nowhere, into the kernel half, odd ones and small ones.
const LPARAM kForged[] = {
    static_cast<LPARAM>(0x10),
    static_cast<LPARAM>(0x41414141),
    static_cast<LPARAM>(0x7FFF0001),
#ifdef _WIN64
    static_cast<LPARAM>(0x7FFFFFFF12345671LL),
#endif
    static_cast<LPARAM>(-8),
};

DWORD g_pid = 0;

void Send(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  DWORD_PTR result = 0;
  SendMessageTimeoutA(w, msg, wp, lp, SMTO_ABORTIFHUNG | SMTO_NORMAL, kTimeoutMs, &result);
}

BOOL CALLBACK CollectChild(HWND w, LPARAM out) {
  reinterpret_cast<std::vector<HWND>*>(out)->push_back(w);
  return TRUE;
}

BOOL CALLBACK CollectTop(HWND w, LPARAM out) {
  DWORD pid = 0;
  GetWindowThreadProcessId(w, &pid);
  if (pid != g_pid) return TRUE;
  auto* windows = reinterpret_cast<std::vector<HWND>*>(out);
  windows->push_back(w);
  EnumChildWindows(w, &CollectChild, out);
  return TRUE;
}

// Every window of the monitor's process, top-level ones with all their children.
std::vector<HWND> MonitorWindows() {
  std::vector<HWND> windows;
  EnumWindows(&CollectTop, reinterpret_cast<LPARAM>(&windows));
  return windows;
}

// The caller list: the child with id 150 that is a list box.
HWND CallerList(const std::vector<HWND>& windows) {
  for (HWND w : windows) {
    char cls[32] = "";
    GetClassNameA(w, cls, sizeof cls);
    if (GetDlgCtrlID(w) == 150 && lstrcmpiA(cls, "ListBox") == 0) return w;
  }
  return nullptr;
}

// A top-level window of the peer that carries the list property with a forged pointer.
HWND DecoyWindow() {
  WNDCLASSA wc{};
  wc.lpfnWndProc = &DefWindowProcA;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = "HostilePeerDecoy";
  RegisterClassA(&wc);
  HWND w = CreateWindowExA(0, wc.lpszClassName, "decoy", WS_OVERLAPPED, 0, 0, 40, 40, nullptr, nullptr,
                           wc.hInstance, nullptr);
  if (w != nullptr) SetPropA(w, "zListBox", reinterpret_cast<HANDLE>(static_cast<INT_PTR>(0x41414141)));
  return w;
}

void DrawRequests(const std::vector<HWND>& windows, HWND decoy, HWND list) {
  HDC dc = GetDC(decoy);
  // A child of the decoy with the caller list's id: a window of ours that looks like it.
  HWND decoyChild = CreateWindowExA(0, "LISTBOX", "", WS_CHILD, 0, 0, 20, 20, decoy,
                                    reinterpret_cast<HMENU>(static_cast<INT_PTR>(150)),
                                    GetModuleHandleA(nullptr), nullptr);
  if (decoyChild != nullptr)
    SetPropA(decoyChild, "zListBox", reinterpret_cast<HANDLE>(static_cast<INT_PTR>(0x41414141)));
  struct Item {
    HWND item;
    UINT id;
    WPARAM wParam;
    UINT itemId;
  };
  std::vector<Item> items = {
      {decoy, 150, 150, 0},      {decoyChild, 150, 150, 0}, {list, 151, 151, 0},
      {list, 150, 151, 0},       {list, 151, 150, 0},       {list, 150, 150, 0x7FFFFFF0},
      {list, 150, 150, 100000},  {nullptr, 150, 150, 0},
  };
  for (HWND target : windows) {
    for (const Item& it : items) {
      for (LPARAM data : kForged) {
        DRAWITEMSTRUCT dis{};
        dis.CtlType = ODT_LISTBOX;
        dis.CtlID = it.id;
        dis.itemID = it.itemId;
        dis.itemAction = ODA_DRAWENTIRE;
        dis.itemState = ODS_SELECTED;
        dis.hwndItem = it.item;
        dis.hDC = dc;
        dis.rcItem = RECT{0, 0, 200, 16};
        dis.itemData = static_cast<ULONG_PTR>(data);
        Send(target, WM_DRAWITEM, it.wParam, reinterpret_cast<LPARAM>(&dis));

        DELETEITEMSTRUCT del{};
        del.CtlType = ODT_LISTBOX;
        del.CtlID = it.id;
        del.itemID = 0;
        del.hwndItem = it.item;
        del.itemData = static_cast<ULONG_PTR>(data);
        Send(target, WM_DELETEITEM, it.wParam, reinterpret_cast<LPARAM>(&del));

        COMPAREITEMSTRUCT cmp{};
        cmp.CtlType = ODT_LISTBOX;
        cmp.CtlID = it.id;
        cmp.hwndItem = it.item;
        cmp.itemData1 = static_cast<ULONG_PTR>(data);
        cmp.itemData2 = static_cast<ULONG_PTR>(data);
        Send(target, WM_COMPAREITEM, it.wParam, reinterpret_cast<LPARAM>(&cmp));
      }
      MEASUREITEMSTRUCT mis{};
      mis.CtlType = ODT_LISTBOX;
      mis.CtlID = it.id;
      mis.itemData = static_cast<ULONG_PTR>(kForged[1]);
      Send(target, WM_MEASUREITEM, it.wParam, reinterpret_cast<LPARAM>(&mis));
    }
  }
  // The monitor's own list carrying a forged pointer under the property's name; then it is
  // redrawn by the system, with genuine requests.
  if (list != nullptr) {
    SetPropA(list, "zListBox", reinterpret_cast<HANDLE>(static_cast<INT_PTR>(0x41414141)));
    InvalidateRect(list, nullptr, TRUE);
    RedrawWindow(list, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
  }
  if (decoyChild != nullptr) DestroyWindow(decoyChild);
  ReleaseDC(decoy, dc);
}

void Commands(const std::vector<HWND>& windows, HWND decoy) {
  // Notify codes: 0 passes as BN_CLICKED; the others as a control would send them.
  const WORD codes[] = {0, 1, LBN_DBLCLK, EN_CHANGE, 0xFFFF};
  const WORD ids[] = {1462, 5373, 5374, 7799};
  for (HWND target : windows) {
    for (WORD id : ids)
      for (WORD code : codes)
        for (LPARAM data : kForged) {
          PostMessageA(target, WM_COMMAND, MAKEWPARAM(id, code), data);
          Send(target, WM_COMMAND, MAKEWPARAM(id, code), data);
        }
    // The caller list's id with a control handle of the peer's and a double click.
    Send(target, WM_COMMAND, MAKEWPARAM(150, LBN_DBLCLK), reinterpret_cast<LPARAM>(decoy));
    // A timer message naming a "timer procedure" of the peer's choice: the system must not
    // call it (nothing of ours sets a timer procedure).
    for (LPARAM data : kForged) PostMessageA(target, WM_TIMER, 1, data);
    // The CAPI signal: the magic values (a fetch, harmless) and others.
    PostMessageA(target, kCapiSignal, 7788, 112233);
    for (LPARAM data : kForged) PostMessageA(target, kCapiSignal, static_cast<WPARAM>(data), data);
  }
}

// Where a window procedure could take its object from: the window's user data (GWLP_USERDATA
// of the frame and pane classes, DWLP_USER of the dialogs) overwritten with a forged pointer,
// and the creation messages (WM_NCCREATE, WM_INITDIALOG) sent again naming one; then the
// windows get messages. Windows of classes not the program's own are left alone.
void Objects(const std::vector<HWND>& windows) {
  const LPARAM forged = static_cast<LPARAM>(0x41414141);
  for (HWND w : windows) {
    char cls[64] = "";
    GetClassNameA(w, cls, sizeof cls);
    std::string c = cls;
    if (c == "#32770") {
      SetWindowLongPtrA(w, DWLP_USER, forged);
      Send(w, WM_INITDIALOG, 0, forged);
    } else if (c == "zAppFrame" || c == "zPane") {
      SetWindowLongPtrA(w, GWLP_USERDATA, forged);
      CREATESTRUCTA cs{};
      cs.lpCreateParams = reinterpret_cast<void*>(forged);
      cs.lpszName = "forged";
      cs.lpszClass = cls;
      Send(w, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs));
    } else {
      continue;
    }
    Send(w, WM_COMMAND, MAKEWPARAM(7799, 0), 0);
    InvalidateRect(w, nullptr, TRUE);
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::string mode = argc > 1 ? argv[1] : "";
  HWND main = static_cast<HWND>(GetPropA(GetDesktopWindow(), "hKlingoWnd32"));
  if (main == nullptr || !IsWindow(main)) return 2;
  GetWindowThreadProcessId(main, &g_pid);
  if (g_pid == 0 || g_pid == GetCurrentProcessId()) return 2;
  std::vector<HWND> windows = MonitorWindows();
  HWND list = CallerList(windows);
  HWND decoy = DecoyWindow();
  if (mode == "draw") DrawRequests(windows, decoy, list);
  else if (mode == "commands") Commands(windows, decoy);
  else if (mode == "objects") Objects(windows);
  else return 3;
  // Let the posted ones arrive before the decoy goes.
  Sleep(500);
  DestroyWindow(decoy);
  return 0;
}
