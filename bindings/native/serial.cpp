// Serial ports. A program holds the port's own handle, which Windows keeps within 32 bits.
#include <windows.h>

#include <algorithm>
#include <exception>

#include "bindings/common/deadline.h"
#include "bindings/common/export.h"
#include "support/windows/handle.h"
#include "support/windows/utf16.h"

namespace orvik::bindings {
namespace {

constexpr size_t kMaxDeviceNameBytes = 250;
constexpr DWORD kReadPauseMs = 10;

// 8 data bits, no parity, one stop bit, DTR and RTS on, and no flow control.
void configure(HANDLE port, DWORD baud) {
  DCB state{};
  state.DCBlength = sizeof state;
  if (!GetCommState(port, &state)) return;
  state.BaudRate = baud;
  state.ByteSize = 8;
  state.Parity = NOPARITY;
  state.StopBits = ONESTOPBIT;
  state.fBinary = TRUE;
  state.fDtrControl = DTR_CONTROL_ENABLE;
  state.fRtsControl = RTS_CONTROL_ENABLE;
  state.fParity = state.fOutxCtsFlow = state.fOutxDsrFlow = state.fDsrSensitivity = FALSE;
  state.fTXContinueOnXoff = state.fOutX = state.fInX = FALSE;
  state.fErrorChar = state.fNull = state.fAbortOnError = FALSE;
  SetCommState(port, &state);
}

// A port without time-outs of its own makes a read wait for every byte asked for, however long
// that takes. Such a port is asked only for the bytes that it already has.
DWORD readable_count(HANDLE port, DWORD wanted) {
  COMMTIMEOUTS timeouts{};
  COMSTAT status{};
  DWORD errors = 0;
  const bool waits_for_ever = GetCommTimeouts(port, &timeouts) &&
                              timeouts.ReadTotalTimeoutConstant == 0 &&
                              timeouts.ReadTotalTimeoutMultiplier == 0;
  if (!waits_for_ever || !ClearCommError(port, &errors, &status)) return wanted;
  return std::min(wanted, status.cbInQue);
}

}  // namespace

ORVIK_EXPORT int32_t ov_serial_open(const char* name, int32_t baud) try {
  if (or_empty(name).empty()) return 0;
  const std::string device = (name[0] == '\\' ? "" : R"(\\.\)") + std::string(name);
  if (device.size() > kMaxDeviceNameBytes) return 0;
  Handle port = own_file(CreateFileW(widen(device).c_str(), GENERIC_READ | GENERIC_WRITE, 0,
                                     nullptr, OPEN_EXISTING, 0, nullptr));
  if (port && baud > 0) configure(port.get(), baud);
  return HandleToLong(port.release());
} catch (const std::exception&) {
  return 0;
}

ORVIK_EXPORT int32_t ov_serial_write(int32_t handle, const void* buffer, int32_t size) {
  if (!handle || !buffer || size <= 0) return 0;
  DWORD count = 0;
  if (!WriteFile(LongToHandle(handle), buffer, size, &count, nullptr)) return 0;
  return static_cast<int32_t>(count);
}

ORVIK_EXPORT int32_t ov_serial_read(int32_t handle, void* buffer, int32_t size,
                                    int32_t timeout_ms) {
  if (!handle || !buffer || size <= 0) return 0;
  const HANDLE port = LongToHandle(handle);
  for (const Deadline deadline(timeout_ms);; Sleep(kReadPauseMs)) {
    DWORD count = readable_count(port, size);
    if (count > 0 && ReadFile(port, buffer, count, &count, nullptr) && count > 0) {
      return static_cast<int32_t>(count);
    }
    if (deadline.passed()) return 0;
  }
}

ORVIK_EXPORT void ov_serial_close(int32_t handle) {
  if (handle) CloseHandle(LongToHandle(handle));
}

}  // namespace orvik::bindings
