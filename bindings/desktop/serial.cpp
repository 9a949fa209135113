// Serial ports. A program holds the port's own handle, which Windows keeps within 32 bits.
#include <windows.h>

#include <algorithm>
#include <exception>
#include <optional>
#include <string>
#include <string_view>

#include "bindings/common/deadline.h"
#include "bindings/common/export.h"
#include "support/windows/handle.h"
#include "support/windows/utf16.h"

namespace orvik::bindings {
namespace {

constexpr size_t kMaxDeviceNameBytes = 250;
constexpr DWORD kReadPauseMs = 10;

// A port's name is that of a device, with no folder or drive in it: given a path, Windows would
// open a file, or reach for another machine.
std::optional<std::string> device_name(std::string_view port) {
  constexpr std::string_view kDevices = R"(\\.\)";
  std::string device = (port.starts_with('\\') ? "" : std::string(kDevices)).append(port);
  const std::string_view name = std::string_view(device).substr(kDevices.size());
  if (!device.starts_with(kDevices) || name.empty() || name.find_first_of(R"(\/:)") != name.npos ||
      device.size() > kMaxDeviceNameBytes) {
    return std::nullopt;
  }
  return device;
}

// Only a port has a state to read: any other handle is refused.
std::optional<DCB> state_of(HANDLE port) {
  DCB state{};
  state.DCBlength = sizeof state;
  if (!GetCommState(port, &state)) return std::nullopt;
  return state;
}

// 8 data bits, no parity, one stop bit, DTR and RTS on, and no flow control.
void configure(HANDLE port, DCB state, DWORD baud) {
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
  const std::optional<std::string> device = device_name(or_empty(name));
  if (!device) return 0;
  Handle port = own_file(CreateFileW(widen(*device).c_str(), GENERIC_READ | GENERIC_WRITE, 0,
                                     nullptr, OPEN_EXISTING, 0, nullptr));
  const std::optional<DCB> state = port ? state_of(port.get()) : std::nullopt;
  if (!state) return 0;
  if (baud > 0) configure(port.get(), *state, baud);
  return HandleToLong(port.release());
} catch (const std::exception&) {
  return 0;
}

ORVIK_EXPORT int32_t ov_serial_write(int32_t handle, const void* buffer, int32_t size) {
  if (!handle || !buffer || size <= 0 || !state_of(LongToHandle(handle))) return 0;
  DWORD count = 0;
  if (!WriteFile(LongToHandle(handle), buffer, size, &count, nullptr)) return 0;
  return static_cast<int32_t>(count);
}

ORVIK_EXPORT int32_t ov_serial_read(int32_t handle, void* buffer, int32_t size,
                                    int32_t timeout_ms) {
  const HANDLE port = LongToHandle(handle);
  if (!handle || !buffer || size <= 0 || !state_of(port)) return 0;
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
