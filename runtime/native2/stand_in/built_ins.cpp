// Arguments, files and the exit, on the runtime's values.
#include "runtime/native2/stand_in/built_ins.h"

#include <windows.h>

#include <shellapi.h>

#include "support/windows/files.h"
#include "support/windows/handle.h"
#include "support/windows/paths.h"
#include "support/windows/utf16.h"

namespace orvik::native2 {

const char* new_string(std::string_view bytes) { return rt2_str_new(std::string(bytes).c_str()); }

Rt2List* new_byte_list(std::string_view bytes) {
  Rt2List* list = rt2_list_new(std::ssize(bytes));
  for (size_t i = 0; i < bytes.size(); ++i) rt2_list_set(list, i, static_cast<uint8_t>(bytes[i]));
  return list;
}

Rt2List* args() {
  int count = 0;
  const Owned<wchar_t**, LocalFree> words(CommandLineToArgvW(GetCommandLineW(), &count));
  Rt2List* list = rt2_list_new(0);
  for (int i = 1; i < count; ++i) {
    rt2_list_append(list, to_value(new_string(narrow(words.get()[i]))));
  }
  return list;
}

bool fileexists(const char* path) { return is_file(widen(path)); }

const char* fileread(const char* path) {
  const std::optional<std::string> bytes = read_file(widen(path));
  return bytes ? rt2_str_new(bytes->c_str()) : nullptr;
}

bool filewritebytes(const char* path, const Rt2List* bytes) {
  std::string buffer(rt2_list_len(bytes), '\0');
  for (size_t i = 0; i < buffer.size(); ++i) buffer[i] = static_cast<char>(rt2_list_get(bytes, i));
  return write_file(widen(path), buffer);
}

void exit_with(int code) { ExitProcess(code); }

}  // namespace orvik::native2
