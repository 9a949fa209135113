// The console and file routines. Paths go to Windows as they are, in the ANSI code page.

#include "compiler/native/routines/routine_writer.h"

namespace orvik::native {

// The arguments of CreateFileA that vary.
struct OpenMode {
  int64_t access;
  int share;
  int creation;
};

namespace {

constexpr int64_t kGenericRead = 0x80000000, kGenericWrite = 0x40000000;
constexpr int kShareNothing = 0, kShareRead = 1;
constexpr int kCreateAlways = 2, kOpenExisting = 3;

constexpr OpenMode kForReading = {kGenericRead, kShareRead, kOpenExisting};

}  // namespace

// write(address, size): to standard output.
void RoutineWriter::emit_rt_write() {
  constexpr int kStandardOutput = -11;
  constexpr Memory bytes = slot(0), size = slot(1);
  enter(48);
  store(kRcx, bytes);
  store(kRdx, size);
  set(kRcx, kStandardOutput);
  call(Import::kGetStdHandle);
  code_.emit_mov_rr(kRcx, kRax);
  // The slots are free again once they are loaded: they take the count and the fifth argument.
  transfer(Import::kWriteFile, bytes, size, bytes);
  leave();
}

// Calls ReadFile or WriteFile on the handle in rcx. rax is 0 if that failed.
void RoutineWriter::transfer(Import function, Memory bytes, Memory size, Memory count) {
  load(kRdx, bytes);
  load(kR8, size);
  code_.emit_lea(kR9, count);
  set(kRax, 0);
  store(kRax, count);
  store(kRax, stack_argument(4));
  call(function);
  zero_extend_eax();
}

// Leaves the handle in rax and in `file`.
void RoutineWriter::open_file(Memory path, const OpenMode& mode, Memory file, Label failed) {
  constexpr int kNormalAttributes = 0x80, kInvalidHandle = -1;
  load(kRcx, path);
  set(kRdx, mode.access);
  set(kR8, mode.share);
  set(kR9, 0);
  set(kRax, mode.creation);
  store(kRax, stack_argument(4));
  set(kRax, kNormalAttributes);
  store(kRax, stack_argument(5));
  store(kR9, stack_argument(6));
  call(Import::kCreateFileA);
  jump_if(kRax, kJe, kInvalidHandle, failed);
  store(kRax, file);
}

void RoutineWriter::close_handle(Memory handle) {
  load(kRcx, handle);
  call(Import::kCloseHandle);
}

// Returns from the routine with 1 if every byte was written. Uses the slot after `file`.
void RoutineWriter::write_and_return(Memory file, Memory bytes, Memory size, Label failed) {
  const Memory count = file + -kWordSize;
  load(kRcx, file);
  transfer(Import::kWriteFile, bytes, size, count);
  close_handle(file);
  load(kRax, count);
  load(kR10, size);
  jump_if(kRax, kJne, kR10, failed);
  set(kRax, 1);
  leave();
}

// fileread(path): the whole file as a string.
void RoutineWriter::emit_rt_fileread() {
  constexpr Memory path = slot(0), file = slot(1), size = slot(2), text = slot(3), count = slot(4);
  const Label failed = label();
  enter(80);
  store(kRcx, path);
  open_file(path, kForReading, file, failed);

  // One read takes less than 4 GiB, so the upper half of the size must be 0.
  code_.emit_mov_rr(kRcx, kRax);
  code_.emit_lea(kRdx, count);
  set(kRax, 0);
  store(kRax, count);
  call(Import::kGetFileSize);
  zero_extend_eax();
  store(kRax, size);
  set(kR10, UINT32_MAX);
  jump_if(kRax, kJe, kR10, failed);
  load(kR10, count);
  jump_if(kR10, kJne, 0, failed);

  allocate_string(size);
  store(kRax, text);
  load(kRcx, file);
  transfer(Import::kReadFile, text, size, count);
  jump_if_zero(kRax, failed);
  close_handle(file);
  load(kRax, text);
  leave();

  place(failed);
  exit_with(ExitCode::kFileFailure);
}

// filewritebytes(path, list): writes the low byte of each item, and returns 1.
void RoutineWriter::emit_rt_filewritebytes() {
  constexpr Memory path = slot(0), bytes = slot(1), size = slot(2), file = slot(3);
  constexpr Memory list = slot(4), index = slot(5);  // Needed only before the file is opened.
  const Label next = label(), copied = label(), failed = label();
  enter(96);
  store(kRcx, path);
  store(kRdx, list);
  code_.emit_mov_rr(kRcx, kRdx);
  call(Routine::kListLen);
  store(kRax, size);
  code_.emit_mov_rr(kRcx, kRax);
  allocate(kRawTag);
  store(kRax, bytes);

  set(kRdx, 0);
  place(next);
  load(kR10, size);
  jump_if(kRdx, kJae, kR10, copied);
  store(kRdx, index);
  load(kRcx, list);
  call(Routine::kListGet);
  load(kR10, bytes);
  load(kRdx, index);
  code_.emit_mov_store8_idx(kRax, {kR10, kRdx});
  add(kRdx, 1);
  code_.emit_jmp(next);

  place(copied);
  open_file(path, {kGenericWrite, kShareRead, kCreateAlways}, file, failed);
  write_and_return(file, bytes, size, failed);
  place(failed);
  exit_with(ExitCode::kFileFailure);
}

// filewrite(path, string): 1, or 0 if it could not be written.
void RoutineWriter::emit_rt_filewrite() {
  constexpr Memory path = slot(0), text = slot(1), size = slot(2), file = slot(3);
  const Label failed = label();
  enter(96);
  store(kRcx, path);
  store(kRdx, text);
  code_.emit_mov_rr(kRcx, kRdx);
  call(Routine::kStrlen);
  store(kRax, size);
  open_file(path, {kGenericWrite, kShareNothing, kCreateAlways}, file, failed);
  write_and_return(file, text, size, failed);
  place(failed);
  set(kRax, 0);
  leave();
}

// fileexists(path): 1 if it can be opened for reading, else 0.
void RoutineWriter::emit_rt_fileexists() {
  constexpr Memory path = slot(0), file = slot(1);
  const Label missing = label(), done = label();
  enter(96);
  store(kRcx, path);
  open_file(path, kForReading, file, missing);
  close_handle(file);
  set(kRax, 1);
  code_.emit_jmp(done);
  place(missing);
  set(kRax, 0);
  place(done);
  leave();
}

// filemv(from, to): 0 on failure.
void RoutineWriter::emit_rt_filemv() {
  enter(96);
  call(Import::kMoveFileA);
  zero_extend_eax();
  leave();
}

}  // namespace orvik::native
