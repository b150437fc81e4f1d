#include "dinfo/DInfoAuswertDlg.h"

#include <cstring>

namespace {
constexpr int kTemplate = 590;
constexpr int kFirstField = 150;
constexpr int kCopy = 284;
constexpr int kTakeName = 931;
constexpr UINT_PTR kCloseTimer = 1;
}  // namespace

int DInfoAuswertDlg::count_ = 0;

std::string ReadDInfoAnswerFile(const std::string& dinfoPath) {
  std::string dir = DInfoDirectory(dinfoPath);
  if (dir.empty()) return std::string();
  // Write sharing lets the open succeed while another process still has the file open for writing.
  HANDLE h = CreateFileA((dir + "dinfo.prz").c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                         nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return std::string();
  std::string data(kDInfoAnswerFileMax, '\0');
  DWORD total = 0;
  DWORD got = 0;
  // ReadFile may deliver less than asked for, so reading goes on until the buffer is full, the
  // file ends (got is 0) or a read fails; what came before a failure is kept.
  while (total < data.size() &&
         ReadFile(h, &data[total], static_cast<DWORD>(data.size() - total), &got, nullptr) && got > 0)
    total += got;
  CloseHandle(h);
  data.resize(total);
  return data;
}

DInfoAuswertDlg::DInfoAuswertDlg(HWND owner, HINSTANCE language, AnruferEintrag& record,
                                 const DInfoAnswer& answer, const DInfoResultSettings& settings,
                                 TakeOver takeOver)
    : StdDlg(owner, language, kTemplate),
      record_(record),
      settings_(settings),
      takeOver_(std::move(takeOver)),
      answer_(answer) {
  ++count_;
  limited_ = DInfoDisplaySeconds(settings_.showTime, settings_.animationTicks, &seconds_);
}

DInfoAuswertDlg::~DInfoAuswertDlg() {
  --count_;
  if (timerOn_ && Handle() != nullptr) KillTimer(Handle(), kCloseTimer);
}

bool DInfoAuswertDlg::ShowAndRun() {
  if (!DInfoShowResult(answer_.found, settings_.attempts, settings_.silentNotFound, count_)) return false;
  Run();
  return true;
}

bool DInfoAuswertDlg::OnInitDialog() {
  for (int i = 0; i < 6; ++i) SetItemText(kFirstField + i, answer_.texts.text[i]);
  if (limited_) {
    // Taken before the timer starts, so the first tick, about 1000 ms later, passes the 900 ms
    // test in OnTimer.
    lastTick_ = GetTickCount();
    timerOn_ = SetTimer(Handle(), kCloseTimer, 1000, nullptr) != 0;
  }
  if (!answer_.found) {
    EnableItem(kCopy, false);
    EnableItem(kTakeName, false);
  }
  FocusItem(IDCANCEL);
  return false;
}

void DInfoAuswertDlg::OnTimer(UINT_PTR timerId) {
  if (timerId != kCloseTimer || !IsModalRunning()) return;
  // Ticks that come in a bunch (after a long handler) count once.
  DWORD now = GetTickCount();
  // The unsigned difference stays right when GetTickCount wraps to 0. After ticks at 1000 and 3500
  // one at 3510 is dropped, being only 10 ms later.
  if (now - lastTick_ < 900) return;
  lastTick_ = now;
  // With seconds_ 4 the fourth counted tick closes the dialog; with 0 the first one does.
  if (++elapsed_ < seconds_) return;
  KillTimer(Handle(), kCloseTimer);
  timerOn_ = false;
  EndDlg(IDCANCEL);
}

void DInfoAuswertDlg::OtherCommand(int id) {
  if (id == kCopy && answer_.found) CopyToClipboard();
  if (id == kTakeName && answer_.found) TakeOverName();
}

void DInfoAuswertDlg::CopyToClipboard() const {
  std::string text;
  for (const std::string& t : answer_.texts.text) {
    if (t.empty()) continue;
    if (!text.empty()) text += "\r\n";
    text += t;
  }
  // Another program may hold the clipboard for a moment.
  bool open = false;
  for (int i = 0; i < 10 && !(open = OpenClipboard(Handle()) != 0); ++i) Sleep(20);
  if (!open) return;
  // Makes our window the clipboard owner, which SetClipboardData needs.
  EmptyClipboard();
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
  if (memory != nullptr) {
    void* p = GlobalLock(memory);
    if (p != nullptr) {
      std::memcpy(p, text.c_str(), text.size() + 1);
      GlobalUnlock(memory);
      // On success the system owns the memory and we must not free it; only a refused block is
      // still ours.
      if (SetClipboardData(CF_TEXT, memory) == nullptr) GlobalFree(memory);
    } else {
      GlobalFree(memory);
    }
  }
  CloseClipboard();
}

void DInfoAuswertDlg::TakeOverName() {
  std::string name = DInfoTakeOverName(answer_.texts.text[0], answer_.texts.text[1]);
  CopyField(record_.Name, name.c_str());
  if (takeOver_) takeOver_(record_);
  // The focus leaves the button before it is disabled, or the keyboard would be stuck on a dead
  // control.
  FocusItem(IDCANCEL);
  EnableItem(kTakeName, false);
}
