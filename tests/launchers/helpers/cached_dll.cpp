// Takes the place of a script that the tool has built as a DLL.

#include <cstdio>

#include "tests/launchers/helpers/record.h"

// Wine shows no message box for a damaged DLL, so we check for the mode that stops Windows' own.
const DWORD kModeWhileLoading = GetThreadErrorMode();

extern "C" __declspec(dllexport) int orvik_entry(int argument) {
  if (kModeWhileLoading != SEM_FAILCRITICALERRORS || GetThreadErrorMode() != 0) return 1;
  orvik::record(L"entry");
  // Left in the C library's buffer, for the launcher's exit to flush.
  std::puts("entry out");
  return 60 + argument;
}
