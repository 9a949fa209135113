// All that the runtime asks of Windows.
#pragma once

#include <cstddef>

namespace orvik::native2 {

// Zeroed memory, or null.
void* map_memory(size_t bytes);
void unmap_memory(void* memory);

// Addresses with no memory behind them until it is committed, or null.
char* reserve_addresses(size_t bytes);
bool commit_memory(char* address, size_t bytes);

// entries.cpp reaches these two by name.
extern "C" void write_error_stream(const char* bytes, size_t count);
extern "C" [[noreturn]] void exit_process(unsigned code);

}  // namespace orvik::native2
