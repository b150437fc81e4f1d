// A test double of the D-Info directory program: a top-level window with D-Info's caption
// and a DDE server "D-Info" / "3.0" that answers an execute "R;<number>" by writing
// dinfo.prz beside itself, the way the monitor reads it: a found entry as its two lines, or
// "ERROR" in the second line.
//
// Beside the program:
//   dinfo-table.txt   the entries it knows, one a line: number|field1|...|field10 (Windows
//                     characters; written in the DOS set as D-Info does); '#' starts a comment.
//                     A number listed as number|HOLD is never answered (the execute stays
//                     blocked until the double ends); number|REFUSE is refused (no DDE_FACK,
//                     dinfo.prz left as it is); number|AS=OTHER is answered with the answer
//                     for OTHER (as when the file already holds the next query's answer)
//   dinfo-options.txt optional, key=value a line: delay=MS waits that long after the start
//                     before the service and the window are there
//   dinfo-double.log  what it was asked: "START <command line>", "EXECUTE <text>" and
//                     "ANSWER <number> FOUND|ERROR", one a line
#include <windows.h>
#include <ddeml.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "common/DInfoLines.h"

namespace {
const char kCaption[] = "D-Info - Adreß- und Telefoninformation Deutschland";

std::string g_dir;
DWORD g_dde = 0;
HSZ g_service = nullptr;
HSZ g_topic = nullptr;

void Log(const std::string& line) {
  std::ofstream log(g_dir + "dinfo-double.log", std::ios::app | std::ios::binary);
  log << line << "\r\n";
}

// The table's entries by number, fields in the DOS character set.
std::map<std::string, std::string> ReadTable() {
  std::map<std::string, std::string> entries;
  std::ifstream in(g_dir + "dinfo-table.txt", std::ios::binary);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    std::string parts[11];
    std::stringstream s(line);
    for (std::string& p : parts) std::getline(s, p, '|');
    if (parts[1] == "HOLD" || parts[1] == "REFUSE" || parts[1].compare(0, 3, "AS=") == 0) {
      entries[parts[0]] = parts[1];
      continue;
    }
    std::string fields[10];
    for (int k = 0; k < 10; ++k) {
      fields[k] = parts[k + 1];
      if (!fields[k].empty()) CharToOemBuffA(fields[k].c_str(), &fields[k][0], static_cast<DWORD>(fields[k].size()));
    }
    entries[parts[0]] = dinfolines::EntryLine(fields);
  }
  return entries;
}

void Answer(const std::string& asked) {
  auto entries = ReadTable();
  std::string number = asked;
  auto other = entries.find(asked);
  if (other != entries.end() && other->second.compare(0, 3, "AS=") == 0) number = other->second.substr(3);
  auto it = entries.find(number);
  std::string text = dinfolines::FirstLine(number) + "\r\n" + (it != entries.end() ? it->second : "ERROR") + "\r\n";
  std::ofstream out(g_dir + "dinfo.prz", std::ios::binary | std::ios::trunc);
  out << text;
  out.close();
  Log("ANSWER " + number + (it != entries.end() ? " FOUND" : " ERROR"));
}

HDDEDATA CALLBACK DdeCallback(UINT type, UINT, HCONV, HSZ hsz1, HSZ hsz2, HDDEDATA data, ULONG_PTR, ULONG_PTR) {
  switch (type) {
    case XTYP_CONNECT:
      return reinterpret_cast<HDDEDATA>(static_cast<ULONG_PTR>(
          DdeCmpStringHandles(hsz1, g_topic) == 0 && DdeCmpStringHandles(hsz2, g_service) == 0));
    case XTYP_EXECUTE: {
      char command[256] = {};
      DdeGetData(data, reinterpret_cast<LPBYTE>(command), sizeof command - 1, 0);
      Log(std::string("EXECUTE ") + command);
      if (std::strncmp(command, "R;", 2) != 0)
        return reinterpret_cast<HDDEDATA>(static_cast<ULONG_PTR>(DDE_FNOTPROCESSED));
      const std::string kind = ReadTable()[command + 2];
      if (kind == "HOLD") {
        Log(std::string("HOLD ") + (command + 2));
        return CBR_BLOCK;
      }
      if (kind == "REFUSE") {
        Log(std::string("REFUSE ") + (command + 2));
        return reinterpret_cast<HDDEDATA>(static_cast<ULONG_PTR>(DDE_FNOTPROCESSED));
      }
      Answer(command + 2);
      return reinterpret_cast<HDDEDATA>(static_cast<ULONG_PTR>(DDE_FACK));
    }
    default:
      return nullptr;
  }
}

LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_DESTROY) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}
}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int show) {
  char path[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, path, sizeof path);
  g_dir = path;
  g_dir.resize(g_dir.rfind('\\') + 1);
  Log(std::string("START ") + (commandLine != nullptr ? commandLine : ""));
  {
    std::ifstream options(g_dir + "dinfo-options.txt", std::ios::binary);
    std::string line;
    while (std::getline(options, line))
      if (line.compare(0, 6, "delay=") == 0) Sleep(static_cast<DWORD>(std::atoi(line.c_str() + 6)));
  }

  // The service first: the monitor connects as soon as it sees the window.
  if (DdeInitializeA(&g_dde, &DdeCallback,
                     APPCLASS_STANDARD | CBF_FAIL_POKES | CBF_FAIL_REQUESTS | CBF_FAIL_ADVISES |
                         CBF_SKIP_ALLNOTIFICATIONS,
                     0) != DMLERR_NO_ERROR) {
    Log("DDE FAILED");
    return 1;
  }
  g_service = DdeCreateStringHandleA(g_dde, "D-Info", CP_WINANSI);
  g_topic = DdeCreateStringHandleA(g_dde, "3.0", CP_WINANSI);
  DdeNameService(g_dde, g_service, nullptr, DNS_REGISTER);

  WNDCLASSA wc{};
  wc.lpfnWndProc = &WindowProc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  wc.lpszClassName = "DInfoDoubleWindow";
  RegisterClassA(&wc);
  HWND hwnd = CreateWindowExA(0, wc.lpszClassName, kCaption, WS_OVERLAPPEDWINDOW, 600, 40, 360, 120,
                              nullptr, nullptr, instance, nullptr);
  ShowWindow(hwnd, show);
  Log("WINDOW");

  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  DdeNameService(g_dde, g_service, nullptr, DNS_UNREGISTER);
  DdeFreeStringHandle(g_dde, g_service);
  DdeFreeStringHandle(g_dde, g_topic);
  DdeUninitialize(g_dde);
  Log("END");
  return 0;
}
