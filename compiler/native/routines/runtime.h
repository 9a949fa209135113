// The runtime of a built program: 33 routines and an entry stub, which the compiler writes into
// every image instruction by instruction. They import nothing but fourteen kernel32 functions.
//
// A routine takes its arguments in rcx, rdx and r8, returns in rax, and preserves what the Windows
// convention preserves. On failure it ends the process silently, with one of the ExitCodes.
#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "compiler/native/routines/values.h"
#include "compiler/native/x64/encoder.h"

namespace orvik::native {

// clang-format off
// In the order of the image.
enum class Routine : uint8_t {
  kBumpAlloc, kStrlen, kStrNew, kStrConcat, kStrEq,
  kListNew, kListGet, kListStore, kListAppend, kListLen, kLen,
  kDictNew, kDictGet, kDictStore, kDictLen,
  kWrite, kIntToStr, kFtoa, kOrd, kChr, kStrcut, kToStr, kDiv, kExit, kToNum, kArgs,
  kFileread, kFilewritebytes, kFilewrite, kFileexists, kFilemv, kSystem, kRunwait
};
constexpr size_t kRoutineCount = 33;
// kRoutines (runtime.cpp) lists the routines in this order; docs/architecture.md and the top of
// this file count them.
static_assert(static_cast<size_t>(Routine::kRunwait) + 1 == kRoutineCount);

enum class Import : uint8_t {
  kGetStdHandle, kWriteFile, kExitProcess, kVirtualAlloc, kGetCommandLineA, kCreateFileA, kReadFile,
  kGetFileSize, kCloseHandle, kMoveFileA, kWinExec, kCreateProcessA, kWaitForSingleObject,
  kGetExitCodeProcess
};
constexpr std::string_view kImportLibrary = "kernel32.dll";
inline constexpr std::array<std::string_view, 14> kImportNames = {
  "GetStdHandle", "WriteFile", "ExitProcess", "VirtualAlloc", "GetCommandLineA", "CreateFileA",
  "ReadFile", "GetFileSize", "CloseHandle", "MoveFileA", "WinExec", "CreateProcessA",
  "WaitForSingleObject", "GetExitCodeProcess"
};
// clang-format on
// One order for both: kernel32_imports (codegen/backend.cpp) casts an index of kImportNames to an
// Import, and bind_assembly (codegen/binding.cpp) keeps the index of the name that an asm call
// finds. docs/language.md counts them, as "the fourteen of kernel32", and so does the top of this
// file.
static_assert(kImportNames.size() == static_cast<size_t>(Import::kGetExitCodeProcess) + 1);
static_assert(kImportNames[static_cast<size_t>(Import::kGetExitCodeProcess)] ==
              "GetExitCodeProcess");

// A routine as an NV row sees it.
struct Signature {
  std::string_view name;
  Kinds result;                     // Empty if there is none, or if it is an item of a container.
  std::array<Kinds, 3> parameters;  // What each accepts; empty after the last.

  size_t arity() const;
};

std::optional<Routine> find_routine(std::string_view name);
const Signature& signature_of(Routine routine);

// The labels and symbols through which generated code reaches the runtime.
class Runtime {
 public:
  explicit Runtime(Encoder& code);

  void emit_runtime();
  // Runs `main` and exits with 0. Returns the entry point.
  Label emit_start(Label main);

  void emit_call(Routine routine) const { code_.emit_call(label_of(routine)); }
  void emit_call(Import function) const { code_.emit_call_import(slot_of(function)); }

  // Ends the process if `idiv divisor` would fault on rax. Changes rdx.
  void emit_division_check(Register divisor) const;
  // Changes r10 and xmm1.
  void emit_float_negate(Xmm value) const;

  Label label_of(Routine routine) const { return routines_[static_cast<size_t>(routine)]; }
  Symbol slot_of(Import function) const { return imports_[static_cast<size_t>(function)]; }
  Symbol bump_globals() const { return bump_globals_; }
  // Two exits that generated code may jump to.
  Label not_found() const { return not_found_; }
  Label invalid_division() const { return invalid_division_; }

 private:
  Encoder& code_;
  std::array<Label, kRoutineCount> routines_;
  std::array<Symbol, kImportNames.size()> imports_;
  Symbol bump_globals_;
  Label not_found_;
  Label invalid_division_;
};

}  // namespace orvik::native
