// The built-ins that reach outside the program. They are the back end's to supply rather than the
// runtime's, and the stand-in writes them on the C++ library.
#pragma once

#include <string_view>

#include "runtime/native2/stand_in/generated_code.h"

namespace orvik::native2 {

// A new heap string. It ends at the first zero byte, as every string does.
const char* new_string(std::string_view bytes);

// A new list with one integer for each byte.
Rt2List* new_byte_list(std::string_view bytes);

// The words of the command line after the program's name, as a list of strings.
Rt2List* args();

bool fileexists(const char* path);

// The whole file as a string, or null when it cannot be read.
const char* fileread(const char* path);

// Creates or replaces a file with the low byte of each item. False unless all were written.
bool filewritebytes(const char* path, const Rt2List* bytes);

// Prints without a line feed.
inline void write(std::string_view text) { __rt_write(text.data(), text.size()); }

[[noreturn]] void exit_with(int code);

}  // namespace orvik::native2
