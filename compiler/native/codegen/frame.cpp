#include "compiler/native/codegen/frame.h"

#include "compiler/native/common/error.h"
#include "compiler/native/pe/image.h"
#include "compiler/native/routines/values.h"

namespace orvik::native {
namespace {

constexpr size_t kScratchSize = kMaxArguments * kWordSize;
constexpr size_t kStackAlignment = 16;
constexpr int kFirstIncoming = 16;  // Above the saved rbp and the return address.

// What is left of the stack is for Windows and the runtime.
constexpr size_t kMaxFrameSize = kStackReserve - 64 * 1024;

int32_t cg_frame_size(const Program& program, const FunctionRecord& function) {
  const size_t used = kScratchSize + size_t{function.slot_count} * kWordSize;
  if (used > kMaxFrameSize) {
    const std::string_view name = program.names.text(function.name);
    throw CompileError(ExitCode::kInvalidProgram,
                       concat(name == kMainFunction ? "the top level" : quoted(name),
                              " is too long for the stack: move some of it into functions"));
  }
  return static_cast<int32_t>((used + kStackAlignment - 1) / kStackAlignment * kStackAlignment);
}

}  // namespace

Addresses::Addresses(const Program& program, CodeBuffer& code)
    : entries(program.functions.size()),
      epilogues(program.functions.size()),
      labels(program.labels.size()),
      globals(program.global_count) {
  for (std::vector<Label>* table : {&entries, &epilogues, &labels}) {
    for (Label& label : *table) label = code.new_label();
  }
  for (Symbol& global : globals) global = code.new_symbol();
}

Frame::Frame(const Program& program, const FunctionRecord& function, const Addresses& addresses,
             Encoder& code)
    : program_(program),
      function_(function),
      addresses_(addresses),
      code_(code),
      frame_size_(cg_frame_size(program, function)) {}

void Frame::cg_prologue() {
  code_.label_define(addresses_.entries[function_.definition]);
  code_.emit_push(kRbp);
  code_.emit_mov_rr(kRbp, kRsp);
  probe_stack();
  code_.emit_sub_rsp(frame_size_);
  for (size_t i = 0; i < function_.params.size(); ++i) {
    const bool in_register = i < kArgRegisters.size();
    if (!in_register) {
      code_.emit_mov_load(kR10, {kRbp, kFirstIncoming + static_cast<int32_t>(i) * kWordSize});
    }
    cg_store_var(in_register ? kArgRegisters[i] : kR10, function_.params[i]);
  }
  if (function_.zero != kNone) {
    code_.emit_mov_ri32(kR10, 0);
    cg_store_var(kR10, function_.zero);
  }
}

// Windows commits the stack one guard page at a time, so touch each page in order.
void Frame::probe_stack() {
  const uint32_t pages = frame_size_ / kPageSize;
  if (pages == 0) return;
  const Label next_page = code_.new_label();
  code_.emit_mov_rr(kR10, kRsp);
  code_.emit_mov_ri32(kR11, pages);
  code_.label_define(next_page);
  code_.emit_alu_ri(kSub, kR10, kPageSize);
  code_.emit_mov_load(kRax, {kR10});
  code_.emit_alu_ri(kSub, kR11, 1);
  code_.emit_jcc(kJne, next_page);
}

void Frame::cg_epilogue() {
  code_.label_define(addresses_.epilogues[function_.definition]);
  code_.emit_add_rsp(frame_size_);
  code_.emit_pop(kRbp);
  code_.emit_ret();
}

Memory Frame::locate(VariableId id, Register scratch) {
  const Variable& variable = program_.variables[id];
  if (!variable.is_global) return {kRbp, -kWordSize * static_cast<int32_t>(variable.index + 1)};
  code_.emit_lea_rip(scratch, addresses_.globals[variable.index]);
  return {scratch};
}

void Frame::cg_load_var(VariableId variable, Register reg) {
  code_.emit_mov_load(reg, locate(variable, reg));
}

void Frame::cg_store_var(Register reg, VariableId variable) {
  code_.emit_mov_store(reg, locate(variable, reg == kR11 ? kR10 : kR11));
}

void Frame::cg_load_float(VariableId variable, Xmm reg) {
  code_.emit_movsd_load(reg, locate(variable, kR11));
}

void Frame::cg_store_float(Xmm reg, VariableId variable) {
  code_.emit_movsd_store(reg, locate(variable, kR11));
}

void Frame::load_address(VariableId variable, Register reg) {
  const Memory slot = locate(variable, reg);
  if (!program_.variables[variable].is_global) code_.emit_lea(reg, slot);
}

}  // namespace orvik::native
