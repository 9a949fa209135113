// The runtime's calls into kernel32.
#include "runtime/native2/system.h"

#include <windows.h>

#include "runtime/native2/runtime.h"

namespace orvik::native2 {
namespace {

constexpr size_t kMappingAlignment = 0x10000;

// An integer that equals a heap address is taken for one, and a dict would lose such a key. So the
// heap lies far from the numbers that programs count with, unless Windows refuses those addresses.
constinit Value next_far_address = 0x3A7B'5C00'0000;

void* allocate_far(size_t bytes, DWORD how) {
  void* start = VirtualAlloc(from_value<void>(next_far_address), bytes, how, PAGE_READWRITE);
  if (!start) start = VirtualAlloc(nullptr, bytes, how, PAGE_READWRITE);
  if (start) next_far_address += (bytes + kMappingAlignment - 1) & -kMappingAlignment;
  return start;
}

int write_stream(DWORD stream, const char* bytes, size_t count) {
  DWORD written = 0;
  return WriteFile(GetStdHandle(stream), bytes, static_cast<DWORD>(count), &written, nullptr);
}

}  // namespace

void* map_memory(size_t bytes) { return allocate_far(bytes, MEM_COMMIT | MEM_RESERVE); }

void unmap_memory(void* memory) { VirtualFree(memory, 0, MEM_RELEASE); }

char* reserve_addresses(size_t bytes) {
  return static_cast<char*>(allocate_far(bytes, MEM_RESERVE));
}

bool commit_memory(char* address, size_t bytes) {
  return VirtualAlloc(address, bytes, MEM_COMMIT, PAGE_READWRITE) != nullptr;
}

int __rt_write(const char* bytes, size_t count) {
  return write_stream(STD_OUTPUT_HANDLE, bytes, count);
}

void write_error_stream(const char* bytes, size_t count) {
  write_stream(STD_ERROR_HANDLE, bytes, count);
}

void exit_process(unsigned code) { ExitProcess(code); }

}  // namespace orvik::native2
