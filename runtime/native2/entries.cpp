// The routines that C++ cannot express, because they are about particular registers. Each puts
// them in order and leaves the work to a C++ function.
asm(R"(
  .intel_syntax noprefix
  .text

  .macro routine name
    .globl \name
    .seh_proc \name
    \name:
  .endm

# The entry of the image. Its frame is where the collector's scan of the stack ends.
routine rt2_start
  push rbp
  .seh_pushreg rbp
  mov rbp, rsp
  sub rsp, 48
  .seh_stackalloc 48
  .seh_endprologue
  mov rcx, rbp
  call rt2_heap_init
  call rt2_top_level
  xor ecx, ecx
  call exit_process
  ud2
.seh_endproc

# A preserved register still holds its caller's value, or some frame on the way here has saved it.
# Copying them all to the stack therefore leaves the stack as the only place to scan. The vector
# registers are among them because an optimiser may park addresses there.
routine rt2_collect
  .set kShadow, 32
  .set kFrame, kShadow + 8 * 8 + 10 * 16 + 8
  sub rsp, kFrame
  .seh_stackalloc kFrame
  .seh_endprologue
  .set offset_, kShadow
  .irp register, rbx, rbp, rsi, rdi, r12, r13, r14, r15
    mov [rsp + offset_], \register
    .set offset_, offset_ + 8
  .endr
  .irp number, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15
    movups [rsp + offset_], xmm\number
    .set offset_, offset_ + 16
  .endr
  lea rcx, [rsp + kShadow]
  call collect_from
  add rsp, kFrame
  ret
.seh_endproc

# Takes the bytes in r10 and their count in r11.
routine rt2_write_err
  .seh_endprologue
  mov rcx, r10
  mov rdx, r11
  jmp write_error_stream
.seh_endproc

# Returns the slot in rax, and in r9 whether it holds the key.
routine rt2_dict_probe
  sub rsp, 56
  .seh_stackalloc 56
  .seh_endprologue
  lea r8, [rsp + kShadow]
  call probe_dict
  movzx r9d, byte ptr [rsp + kShadow]
  add rsp, 56
  ret
.seh_endproc

# rt2_big_zero and its family take their target in rdi and their operand in rsi.
.irp operation, zero, set, copy, mul10, add, sub, cmp, is_zero, shl, pow10
  routine rt2_big_\operation
    .seh_endprologue
    mov rcx, rdi
    mov rdx, rsi
    jmp big_\operation
  .seh_endproc
.endr

  .att_syntax
)");
