#pragma once

#include <windows.h>

#include <string>
#include <utility>

namespace orvik {

// Owns a Windows resource that `Close` releases. `T{}` stands for none.
template <typename T, auto Close>
class Owned {
 public:
  Owned() = default;
  explicit Owned(T value) : value_(value) {}
  Owned(Owned&& other) noexcept : value_(other.release()) {}
  Owned& operator=(Owned other) noexcept {
    std::swap(value_, other.value_);
    return *this;
  }
  ~Owned() {
    if (*this) Close(value_);
  }

  explicit operator bool() const { return value_ != T{}; }
  T get() const { return value_; }
  T release() { return std::exchange(value_, T{}); }

 private:
  T value_{};
};

using Handle = Owned<HANDLE, CloseHandle>;
using Library = Owned<HMODULE, FreeLibrary>;

// For the calls that report failure as INVALID_HANDLE_VALUE, such as CreateFileW.
inline Handle own_file(HANDLE file) {
  return file == INVALID_HANDLE_VALUE ? Handle() : Handle(file);
}

// The library, or none with the reason in GetLastError(). Left to itself, Windows answers a damaged
// file with a message box, and waits until someone has closed it.
inline Library load_library(const std::wstring& path) {
  DWORD mode = 0;
  SetThreadErrorMode(SEM_FAILCRITICALERRORS, &mode);
  Library library(LoadLibraryW(path.c_str()));
  const DWORD error = GetLastError();
  SetThreadErrorMode(mode, nullptr);
  SetLastError(error);
  return library;
}

// The export `name` of a loaded library as a `Function*`, or null.
template <typename Function>
Function* find_export(HMODULE library, const char* name) {
  return reinterpret_cast<Function*>(reinterpret_cast<void*>(GetProcAddress(library, name)));
}

}  // namespace orvik
