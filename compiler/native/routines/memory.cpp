// The allocator, and the ways in which the other routines call it.

#include "compiler/native/routines/routine_writer.h"

namespace orvik::native {

// bump_alloc(size, tag): a zeroed payload.
void RoutineWriter::emit_rt_bump_alloc() {
  constexpr Memory size = slot(0), tag = slot(1), block_size = slot(2);
  const Label fits = label(), oversized = label(), out_of_memory = label();
  enter(64);
  store(kRcx, size);
  store(kRdx, tag);

  // Round up, and add the header.
  load(kRcx, size);
  add(kRcx, kHeapAlignment - 1);
  code_.emit_mov_rr(kRax, kRcx);
  code_.emit_xor_rr(kRdx, kRdx);
  set(kR10, kHeapAlignment);
  code_.emit_div(kR10);
  set(kR11, kHeapAlignment);
  code_.emit_imul_rr(kRax, kR11);
  add(kRax, kHeaderSize);
  code_.emit_mov_rr(kR10, kRax);
  store(kR10, block_size);

  // Is there room in the current chunk?
  code_.emit_lea_rip(kR11, runtime_.bump_globals());
  load(kR9, {kR11, kBumpNext});
  load(kR10, {kR11, kBumpLimit});
  load(kR8, block_size);
  code_.emit_mov_rr(kRcx, kR9);
  code_.emit_alu_rr(kAdd, kRcx, kR8);
  jump_if(kRcx, kJbe, kR10, fits);

  // If not, abandon the rest of it.
  jump_if(kR8, kJa, kChunkSize, oversized);
  code_.emit_xor_rr(kRcx, kRcx);
  set(kRdx, kChunkSize);
  call_virtual_alloc(out_of_memory);
  code_.emit_lea_rip(kR11, runtime_.bump_globals());
  store(kRax, {kR11, kBumpNext});
  code_.emit_mov_rr(kR10, kRax);
  add(kR10, kChunkSize);
  store(kR10, {kR11, kBumpLimit});

  place(fits);
  code_.emit_lea_rip(kR11, runtime_.bump_globals());
  load(kR9, {kR11, kBumpNext});
  load(kR8, block_size);
  code_.emit_mov_rr(kR10, kR9);
  code_.emit_alu_rr(kAdd, kR10, kR8);
  store(kR10, {kR11, kBumpNext});
  cut_block(block_size, tag);

  // A block that no chunk holds gets memory of its own.
  place(oversized);
  code_.emit_xor_rr(kRcx, kRcx);
  code_.emit_mov_rr(kRdx, kR8);
  call_virtual_alloc(out_of_memory);
  code_.emit_mov_rr(kR9, kRax);
  cut_block(block_size, tag);

  place(out_of_memory);
  exit_with(ExitCode::kOutOfMemory);
}

// The address and the size are in rcx and rdx.
void RoutineWriter::call_virtual_alloc(Label failed) {
  constexpr int kCommitAndReserve = 0x3000, kReadWrite = 4;
  set(kR8, kCommitAndReserve);
  set(kR9, kReadWrite);
  call(Import::kVirtualAlloc);
  jump_if_zero(kRax, failed);
}

// Writes the header at r9 and returns from the routine with the payload.
void RoutineWriter::cut_block(Memory block_size, Memory tag) {
  load(kR8, block_size);
  store(kR8, {kR9, kHeaderBlockSize});
  load(kR8, tag);
  store(kR8, {kR9, kHeaderTag});
  code_.emit_lea(kRax, {kR9, kHeaderSize});
  leave();
}

// The size is in rcx.
void RoutineWriter::allocate(HeapTag tag) {
  set(kRdx, tag);
  call(Routine::kBumpAlloc);
}

void RoutineWriter::allocate(HeapTag tag, int size) {
  set(kRcx, size);
  allocate(tag);
}

// A new block is all zero, so the string is terminated however little of it is filled.
void RoutineWriter::allocate_string(Memory length) {
  load(kRcx, length);
  add(kRcx, 1);
  allocate(kStringTag);
}

// Changes rsi and rdi, which end up behind the bytes copied.
void RoutineWriter::copy_to_new_string(Memory source, Memory length) {
  allocate_string(length);
  code_.emit_mov_rr(kRdi, kRax);
  load(kRsi, source);
  load(kRcx, length);
  code_.emit_rep_movsb();
  terminate_string({kRdi});
}

// Changes r10.
void RoutineWriter::terminate_string(Memory end) {
  set(kR10, 0);
  code_.emit_mov_store8(kR10, end);
}

}  // namespace orvik::native
