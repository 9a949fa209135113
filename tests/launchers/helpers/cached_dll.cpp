// Takes the place of a script that the tool has built as a DLL.

#include <cstdio>

#include "tests/launchers/helpers/record.h"

extern "C" __declspec(dllexport) int orvik_entry(int argument) {
  orvik::record(L"entry");
  // Left in the C library's buffer, for the launcher's exit to flush.
  std::puts("entry out");
  return 60 + argument;
}
