// A DDE peer for the end-to-end tests: another program that talks to klingo32 over DDEML,
// written on the bare DDEML calls (none of the program's own DDE classes), so that the two
// cannot share a mistake. It is a client (one conversation at a time) and, on request, a
// server of its own that records every poke it receives.
//
//   dde_peer.exe DIR
//
// It reads commands from DIR\peer.in, one a line as "<seq> <verb> <args>", each once, in
// order, and answers each in DIR\peer.out as "<seq> <answer>". What arrives unasked is written
// as "event ..." lines. Data are written with \0 \r \n \\ and \xHH escapes.
//   connect SERVICE TOPIC [ms]   -> ok | fail     (retried for ms, default 5000)
//   disconnect                   -> ok
//   request ITEM FORMAT          -> ok <data> | refused
//   advise ITEM FORMAT           -> ok | refused  (then: event advise <item> <data>)
//   unadvise ITEM FORMAT         -> ok | refused
//   poke ITEM FORMAT DATA        -> ack | refused (DATA is the rest of the line, escapes read)
//   poke0 ITEM FORMAT            -> ack | refused (empty data)
//   execute TEXT                 -> ack | refused (sent with its terminating zero)
//   serve SERVICE TOPIC          -> ok | fail     (then: event poke <topic> <item> <format> <data>)
//   quit                         -> ok
// Every transaction is synchronous with a 3 s limit; messages are pumped between commands
// (Wine can lose an acknowledgement between back-to-back transactions otherwise).
#include <windows.h>
#include <ddeml.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

DWORD g_inst = 0;
HCONV g_conv = nullptr;
std::string g_dir;
std::string g_serveTopic;
HSZ g_serveService = nullptr;
constexpr DWORD kTimeout = 30000;

std::string Escape(const std::string& bytes) {
  std::string out;
  for (unsigned char c : bytes) {
    char buf[8];
    if (c == 0) out += "\\0";
    else if (c == '\r') out += "\\r";
    else if (c == '\n') out += "\\n";
    else if (c == '\\') out += "\\\\";
    else if (c < 0x20 || c >= 0x7F) {
      std::snprintf(buf, sizeof buf, "\\x%02X", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

std::string Unescape(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\' || i + 1 == text.size()) {
      out += text[i];
      continue;
    }
    char n = text[++i];
    if (n == '0') out += '\0';
    else if (n == 'r') out += '\r';
    else if (n == 'n') out += '\n';
    else if (n == 'x' && i + 2 < text.size()) {
      out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      out += n;
    }
  }
  return out;
}

void Write(const std::string& line) {
  std::FILE* f = std::fopen((g_dir + "peer.out").c_str(), "ab");
  if (f == nullptr) return;
  std::fprintf(f, "%s\r\n", line.c_str());
  std::fclose(f);
}

std::string StringOf(HSZ hsz) {
  char buf[256] = "";
  DdeQueryStringA(g_inst, hsz, buf, sizeof buf, CP_WINANSI);
  return buf;
}

std::string BytesOf(HDDEDATA h) {
  if (h == nullptr) return "";
  DWORD size = DdeGetData(h, nullptr, 0, 0);
  std::string bytes(size, '\0');
  if (size) DdeGetData(h, reinterpret_cast<LPBYTE>(&bytes[0]), size, 0);
  return bytes;
}

HDDEDATA CALLBACK Callback(UINT type, UINT format, HCONV, HSZ hsz1, HSZ hsz2, HDDEDATA data,
                           ULONG_PTR, ULONG_PTR) {
  switch (type) {
    case XTYP_ADVDATA:
      Write("event advise " + StringOf(hsz2) + " " + Escape(BytesOf(data)));
      return reinterpret_cast<HDDEDATA>(DDE_FACK);
    case XTYP_CONNECT:
      return reinterpret_cast<HDDEDATA>(static_cast<ULONG_PTR>(
          !g_serveTopic.empty() && lstrcmpiA(StringOf(hsz1).c_str(), g_serveTopic.c_str()) == 0));
    case XTYP_POKE:
      Write("event poke " + StringOf(hsz1) + " " + StringOf(hsz2) + " " + std::to_string(format) +
            " " + Escape(BytesOf(data)));
      return reinterpret_cast<HDDEDATA>(DDE_FACK);
    default:
      return nullptr;
  }
}

void Pump() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

// Waits ms while the messages keep flowing.
void PumpFor(DWORD ms) {
  DWORD start = GetTickCount();
  do {
    Pump();
    Sleep(10);
  } while (GetTickCount() - start < ms);
}

// Splits off the next blank-separated word.
std::string Word(std::string& rest) {
  size_t start = rest.find_first_not_of(' ');
  if (start == std::string::npos) {
    rest.clear();
    return "";
  }
  size_t end = rest.find(' ', start);
  std::string w = rest.substr(start, end == std::string::npos ? std::string::npos : end - start);
  rest = end == std::string::npos ? "" : rest.substr(end + 1);
  return w;
}

HDDEDATA Transact(const std::string& data, const std::string& item, UINT format, UINT type,
                  DWORD* status = nullptr) {
  if (g_conv == nullptr) return nullptr;
  HSZ hszItem = item.empty() ? nullptr : DdeCreateStringHandleA(g_inst, item.c_str(), CP_WINANSI);
  DWORD result = 0;
  // DDEML refuses a data pointer for the transactions that carry no data
  const bool carries = type == XTYP_POKE || type == XTYP_EXECUTE;
  HDDEDATA h = DdeClientTransaction(carries ? reinterpret_cast<LPBYTE>(const_cast<char*>(data.data())) : nullptr,
                                    static_cast<DWORD>(carries ? data.size() : 0), g_conv, hszItem, format,
                                    type, kTimeout, &result);
  if (hszItem) DdeFreeStringHandle(g_inst, hszItem);
  if (status) *status = result;
  return h;
}

std::string Run(std::string rest, bool* quit) {
  const std::string verb = Word(rest);
  if (verb == "connect") {
    std::string service = Word(rest), topic = Word(rest), ms = Word(rest);
    DWORD limit = ms.empty() ? 5000 : static_cast<DWORD>(std::stoul(ms));
    if (g_conv) DdeDisconnect(g_conv);
    g_conv = nullptr;
    HSZ s = DdeCreateStringHandleA(g_inst, service.c_str(), CP_WINANSI);
    HSZ t = DdeCreateStringHandleA(g_inst, topic.c_str(), CP_WINANSI);
    DWORD start = GetTickCount();
    for (;;) {
      g_conv = DdeConnect(g_inst, s, t, nullptr);
      if (g_conv || GetTickCount() - start >= limit) break;
      PumpFor(100);
    }
    DdeFreeStringHandle(g_inst, s);
    DdeFreeStringHandle(g_inst, t);
    return g_conv ? "ok" : "fail " + std::to_string(DdeGetLastError(g_inst));
  }
  if (verb == "disconnect") {
    if (g_conv) DdeDisconnect(g_conv);
    g_conv = nullptr;
    return "ok";
  }
  if (verb == "request") {
    std::string item = Word(rest), format = Word(rest);
    HDDEDATA h = Transact("", item, static_cast<UINT>(std::stoul(format)), XTYP_REQUEST);
    if (!h) return "refused";
    std::string bytes = BytesOf(h);
    DdeFreeDataHandle(h);
    return "ok " + Escape(bytes);
  }
  if (verb == "advise" || verb == "unadvise") {
    std::string item = Word(rest), format = Word(rest);
    HDDEDATA h = Transact("", item, static_cast<UINT>(std::stoul(format)),
                          verb == "advise" ? XTYP_ADVSTART : XTYP_ADVSTOP);
    return h ? "ok" : "refused";
  }
  if (verb == "poke" || verb == "poke0") {
    std::string item = Word(rest), format = Word(rest);
    std::string data = verb == "poke" ? Unescape(rest) : "";
    // Wine answers a refused poke with TRUE too: the server's acknowledgement is the status
    DWORD status = 0;
    HDDEDATA h = Transact(data, item, static_cast<UINT>(std::stoul(format)), XTYP_POKE, &status);
    return h && (status & DDE_FACK) ? "ack" : "refused";
  }
  if (verb == "execute") {
    std::string command = Unescape(rest);
    command.push_back('\0');
    return Transact(command, "", 0, XTYP_EXECUTE) ? "ack" : "refused";
  }
  if (verb == "serve") {
    std::string service = Word(rest);
    g_serveTopic = Word(rest);
    g_serveService = DdeCreateStringHandleA(g_inst, service.c_str(), CP_WINANSI);
    return DdeNameService(g_inst, g_serveService, nullptr, DNS_REGISTER) ? "ok" : "fail";
  }
  if (verb == "quit") {
    *quit = true;
    return "ok";
  }
  return "unknown " + verb;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: dde_peer DIR\n");
    return 2;
  }
  g_dir = argv[1];
  if (!g_dir.empty() && g_dir.back() != '\\' && g_dir.back() != '/') g_dir += '\\';
  if (DdeInitializeA(&g_inst, Callback, CBF_SKIP_REGISTRATIONS | CBF_SKIP_UNREGISTRATIONS, 0) !=
      DMLERR_NO_ERROR) {
    Write("event fatal DdeInitialize");
    return 1;
  }
  Write("event started");
  size_t done = 0;
  bool quit = false;
  while (!quit) {
    PumpFor(20);
    std::FILE* f = std::fopen((g_dir + "peer.in").c_str(), "rb");
    if (f == nullptr) continue;
    std::string text;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
    std::fclose(f);
    std::vector<std::string> lines;
    size_t pos = 0;
    // only whole lines count: the test may be writing the last one
    for (size_t nl; (nl = text.find('\n', pos)) != std::string::npos; pos = nl + 1) {
      std::string line = text.substr(pos, nl - pos);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      lines.push_back(line);
    }
    for (; done < lines.size() && !quit; ++done) {
      std::string rest = lines[done];
      std::string seq = Word(rest);
      Write(seq + " " + Run(rest, &quit));
      PumpFor(20);
    }
  }
  if (g_conv) DdeDisconnect(g_conv);
  if (g_serveService) {
    DdeNameService(g_inst, g_serveService, nullptr, DNS_UNREGISTER);
    DdeFreeStringHandle(g_inst, g_serveService);
  }
  DdeUninitialize(g_inst);
  return 0;
}
