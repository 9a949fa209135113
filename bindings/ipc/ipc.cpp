// orvik_bind_ipc.dll: lines of text between two processes, over a named pipe.
//
// Reading never blocks: a poll moves what has arrived into the pipe's queue of lines, and the
// program takes them from there. Pipes are opened and closed by one thread at a time.
#include <algorithm>
#include <atomic>
#include <exception>
#include <string>

#include "bindings/common/deadline.h"
#include "bindings/common/error_text.h"
#include "bindings/common/export.h"
#include "bindings/common/slot_table.h"
#include "bindings/ipc/line_queue.h"
#include "support/windows/files.h"
#include "support/windows/handle.h"
#include "support/windows/paths.h"
#include "support/windows/utf16.h"

namespace orvik::bindings {
namespace {

constexpr int32_t kMaxPipes = 8;
constexpr DWORD kPipeBufferBytes = 64 * 1024;
constexpr DWORD kChunkBytes = 8 * 1024;
constexpr size_t kMaxBytesPerPass = 256 * 1024;
constexpr DWORD kLongestWaitMs = 200;
constexpr DWORD kRetryPauseMs = 20;
constexpr DWORD kPollPauseMs = 1;

// A server end is closed without DisconnectNamedPipe, which would discard what the client has not
// read yet.
struct PipeSlot {
  explicit PipeSlot(Handle end) : pipe(std::move(end)) {}

  Handle pipe;
  LineQueue lines;
  std::atomic<bool> closed = false;
};

SlotTable<PipeSlot, kMaxPipes> g_pipes;
LastError g_last;
// One for each thread, so that no thread overwrites a line that another is still reading.
thread_local char g_line[LineQueue::kMaxLineBytes + 1];

int32_t fail(const ErrorText& text) {
  g_last.set(text);
  return -1;
}

int32_t fail_bad_id() { return fail("无效的管道 id"); }

std::wstring build_path(std::string_view name) {
  return (name.starts_with(R"(\\)") ? L"" : LR"(\\.\pipe\)") + widen(name);
}

// Whether a path names a pipe, \\SERVER\pipe\NAME, once it is resolved as Windows resolves a path
// to open it. \\?\C:\x names a file, and so does \\.\pipe\..\C:\x. Any other is refused as
// Windows refuses a bad name, with ERROR_INVALID_NAME.
bool names_pipe(const std::wstring& path) {
  constexpr std::wstring_view kShare = LR"(\pipe\)";
  const std::optional<std::wstring> full = full_path(path);
  if (!full || !full->starts_with(LR"(\\)")) return false;
  const size_t share = full->find(L'\\', 2);
  return share != full->npos && share > 2 && full->size() > share + kShare.size() &&
         _wcsnicmp(full->c_str() + share, kShare.data(), kShare.size()) == 0;
}

Handle create_server_end(const std::wstring& path) {
  if (!names_pipe(path)) {
    throw Failure{ErrorText::format("创建命名管道失败，错误码 %lu", ERROR_INVALID_NAME)};
  }
  Handle pipe = own_file(CreateNamedPipeW(path.c_str(), PIPE_ACCESS_DUPLEX,
                                          PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT, 1,
                                          kPipeBufferBytes, kPipeBufferBytes, 0, nullptr));
  if (!pipe) throw Failure{ErrorText::format("创建命名管道失败，错误码 %lu", GetLastError())};
  return pipe;
}

// A client end starts out blocking and in byte mode, as we want it.
Handle open_client_end(const std::wstring& path, Deadline deadline) {
  if (!names_pipe(path)) {
    throw Failure{ErrorText::format("连接管道失败，错误码 %lu", ERROR_INVALID_NAME)};
  }
  for (;;) {
    Handle pipe = own_file(CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                       OPEN_EXISTING, 0, nullptr));
    if (pipe) return pipe;
    const DWORD error = GetLastError();
    if (error != ERROR_FILE_NOT_FOUND && error != ERROR_PIPE_BUSY) {
      throw Failure{ErrorText::format("连接管道失败，错误码 %lu", error)};
    }
    const DWORD remaining = deadline.remaining_ms();
    if (remaining == 0) {
      throw Failure{error == ERROR_PIPE_BUSY ? "管道忙，等待超时" : "管道不存在（宿主没启动？）"};
    }
    WaitNamedPipeW(path.c_str(), std::min(remaining, kLongestWaitMs));
    Sleep(kRetryPauseMs);
  }
}

// Gives a slot to the pipe end that `make_end` makes from a path.
template <typename MakeEnd>
int32_t add_pipe(std::string_view name, MakeEnd make_end) try {
  if (name.empty()) return fail("管道名不能为空");
  if (g_pipes.full()) return fail("管道连接数已满（最多 8 条）");
  const int32_t id = g_pipes.add(make_end(build_path(name)));
  g_last.set("");
  return id;
} catch (const Failure& failure) {
  return fail(failure.text);
} catch (const std::exception&) {
  return fail(kOutOfMemory);
}

// Queues what has arrived, up to a limit: a peer that never pauses must not keep the caller here
// until the memory is full.
void read_ready(PipeSlot& slot) {
  char chunk[kChunkBytes];
  size_t total = 0;
  for (DWORD count = 0; PeekNamedPipe(slot.pipe.get(), nullptr, 0, nullptr, &count, nullptr);) {
    if (count == 0 || total >= kMaxBytesPerPass) return;
    if (!ReadFile(slot.pipe.get(), chunk, std::min(count, kChunkBytes), &count, nullptr)) break;
    if (count == 0) break;
    total += count;
    if (!slot.lines.feed({chunk, count})) g_last.set("单行超过 64KB，已丢弃");
  }
  slot.closed = true;
}

}  // namespace

ORVIK_EXPORT const char* orvik_ipc_last_error() { return g_last.get(); }

ORVIK_EXPORT int32_t orvik_ipc_serve(const char* name) {
  return add_pipe(or_empty(name), create_server_end);
}

ORVIK_EXPORT int32_t orvik_ipc_accept(int32_t id) {
  const PipeSlot* const slot = g_pipes.find(id);
  if (!slot) return fail_bad_id();
  if (ConnectNamedPipe(slot->pipe.get(), nullptr)) return 1;
  const DWORD error = GetLastError();
  if (error == ERROR_PIPE_CONNECTED) return 1;
  g_last.set(ErrorText::format("等待连接失败，错误码 %lu", error));
  return 0;
}

ORVIK_EXPORT int32_t orvik_ipc_open(const char* name, int32_t timeout_ms) {
  return add_pipe(or_empty(name), [timeout_ms](const std::wstring& path) {
    return open_client_end(path, Deadline(timeout_ms));
  });
}

ORVIK_EXPORT int32_t orvik_ipc_write(int32_t id, const char* text) {
  PipeSlot* const slot = g_pipes.find(id);
  if (!slot) return fail_bad_id();
  const std::string_view bytes = or_empty(text);
  if (write_all(slot->pipe.get(), bytes)) return static_cast<int32_t>(bytes.size());
  slot->closed = true;
  return fail(ErrorText::format("写入失败，错误码 %lu", GetLastError()));
}

ORVIK_EXPORT int32_t orvik_ipc_write_line(int32_t id, const char* text) {
  const int32_t written = orvik_ipc_write(id, text);
  return written < 0 || orvik_ipc_write(id, "\n") < 0 ? -1 : written + 1;
}

ORVIK_EXPORT int32_t orvik_ipc_poll(int32_t id, int32_t timeout_ms) {
  PipeSlot* const slot = g_pipes.find(id);
  if (!slot) return fail_bad_id();
  for (const Deadline deadline(timeout_ms);; Sleep(kPollPauseMs)) {
    if (slot->lines.size() == 0) read_ready(*slot);
    if (const size_t count = slot->lines.size()) return static_cast<int32_t>(count);
    if (slot->closed) return -1;
    if (deadline.passed()) return 0;
  }
}

ORVIK_EXPORT const char* orvik_ipc_line(int32_t id) {
  PipeSlot* const slot = g_pipes.find(id);
  const std::optional<std::string> line = slot ? slot->lines.take() : std::nullopt;
  if (!line) return "";
  g_line[line->copy(g_line, LineQueue::kMaxLineBytes)] = '\0';
  return g_line;
}

ORVIK_EXPORT int32_t orvik_ipc_lines(int32_t id) {
  const PipeSlot* const slot = g_pipes.find(id);
  return slot ? static_cast<int32_t>(slot->lines.size()) : -1;
}

ORVIK_EXPORT int32_t orvik_ipc_closed(int32_t id) {
  const PipeSlot* const slot = g_pipes.find(id);
  return !slot || slot->closed;
}

ORVIK_EXPORT int32_t orvik_ipc_close(int32_t id) { return g_pipes.remove(id); }

ORVIK_EXPORT int32_t orvik_ipc_close_all() {
  int32_t count = 0;
  for (int32_t id = 1; id <= kMaxPipes; ++id) count += g_pipes.remove(id);
  return count;
}

}  // namespace orvik::bindings
