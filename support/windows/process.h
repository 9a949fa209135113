#pragma once

#include <optional>
#include <string>

#include "support/windows/handle.h"

namespace orvik {

// How to start a process. What is left empty is as the caller has it.
struct Command {
  std::wstring line;
  std::wstring program = {};  // The exact file to start, with no search for the line's first word.
  std::wstring folder = {};
  HANDLE error_stream = nullptr;  // Must be inheritable.
  DWORD creation_flags = 0;
  bool inherit_handles = true;
};

// The new process, or none with the reason in GetLastError().
Handle start_process(Command command);

// Starts a process and waits for its exit code. Nothing if it did not start.
std::optional<DWORD> run_process(Command command);

// The folder of the running program, without a final separator.
std::wstring program_folder();

// Empty when the variable is not set.
std::wstring environment_variable(const wchar_t* name);

// Whether the variable is set, even to nothing.
bool has_environment_variable(const wchar_t* name);

}  // namespace orvik
