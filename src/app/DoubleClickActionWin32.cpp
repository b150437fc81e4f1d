// The double-click action on the main window: the selected line, WinExec, and the serial
// port whose handle the window keeps until its close countdown ends (see OnTimer).
#include <string>

#include "app/DoubleClickAction.h"
#include "app/MonitorApp.h"
#include "config/MonitorConfig.h"

void MonitorApp::RunDoubleClickAction() {
  // The outside world of the action, on this window.
  class Platform : public DoubleClickPlatform {
   public:
    explicit Platform(MonitorApp& app) : app_(app) {}
    void PostCommand(int commandId, long lParam) override { app_.PostCommand(commandId, lParam); }
    unsigned StartProgram(const char* commandLine) override { return WinExec(commandLine, SW_SHOW); }
    bool SerialIsOpen() const override { return app_.ComPortHandle != INVALID_HANDLE_VALUE; }
    void SerialClose() override { app_.CloseComPort(); }
    bool SerialOpen(const char* portName) override {
      // The device name form opens any COMn, also beyond COM9.
      const std::string device = std::string("\\\\.\\") + portName;
      HANDLE h = CreateFileA(device.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
      if (h == INVALID_HANDLE_VALUE) return false;
      app_.ComPortHandle = h;
      app_.ComCloseTicks = 0;
      return true;
    }
    bool SerialConfigure(const SerialLineSettings& line) override {
      DCB dcb{};
      dcb.DCBlength = sizeof dcb;
      if (!GetCommState(app_.ComPortHandle, &dcb)) return false;
      dcb.BaudRate = line.baud;
      dcb.ByteSize = static_cast<BYTE>(line.dataBits);
      dcb.Parity = line.parity == 'E' ? EVENPARITY : line.parity == 'O' ? ODDPARITY
                   : line.parity == 'M' ? MARKPARITY : line.parity == 'S' ? SPACEPARITY : NOPARITY;
      dcb.fParity = dcb.Parity != NOPARITY;
      dcb.StopBits = line.stopBits == 2 ? TWOSTOPBITS : line.stopBits == 15 ? ONE5STOPBITS : ONESTOPBIT;
      dcb.fBinary = TRUE;
      // No handshake: a device that never raises CTS or DSR, or sends XOFF, must not hold
      // the write (and with it the whole program) up.
      dcb.fOutxCtsFlow = FALSE;
      dcb.fOutxDsrFlow = FALSE;
      dcb.fDsrSensitivity = FALSE;
      dcb.fOutX = FALSE;
      dcb.fInX = FALSE;
      dcb.fDtrControl = DTR_CONTROL_ENABLE;
      dcb.fRtsControl = RTS_CONTROL_ENABLE;
      if (!SetCommState(app_.ComPortHandle, &dcb)) return false;
      // The write ends after a bounded time whatever the device does: about 1 ms per
      // character at 9600 baud, and a second to spare.
      COMMTIMEOUTS timeouts{};
      timeouts.WriteTotalTimeoutMultiplier = 2;
      timeouts.WriteTotalTimeoutConstant = 1000;
      SetCommTimeouts(app_.ComPortHandle, &timeouts);
      return true;
    }
    void SerialWrite(const char* data, std::size_t size) override {
      DWORD written = 0;
      WriteFile(app_.ComPortHandle, data, static_cast<DWORD>(size), &written, nullptr);
    }
    void SetSerialCloseTicks(std::int32_t ticks) override { app_.ComCloseTicks = ticks; }

   private:
    MonitorApp& app_;
  } platform(*this);

  // The selected line, when it is a call (the start-up lines are not). Its number is copied:
  // calls keep arriving while a message box of the action is open.
  std::string selectedNumber;
  bool selected = false;
  if (ListBoxHandle() != nullptr) {
    int s = listBox_->Selection();
    if (s >= 0 && static_cast<unsigned>(s) < lines_.CallList.GetCount()) {
      selectedNumber = lines_.CallList.Item(s).RufNr;
      selected = true;
    }
  }
  const std::string newestNumber = lines_.CurrentCall.RufNr;
  const MonitorConfig& cfg = *TheConfig;
  DoubleClickSettings settings;
  settings.action = cfg.DoubleClickAction;
  settings.program = cfg.DoubleClickProgram;
  settings.comString = cfg.DoubleClickComString;
  settings.comPort = cfg.DoubleClickComPort;
  settings.confirm = cfg.DoubleClickConfirm != 0;
  ::RunDoubleClickAction(settings, selected ? selectedNumber.c_str() : nullptr, newestNumber.c_str(), platform,
                         modalDepth_);
}
