// The code of one function. Each kind of row has a fixed pattern: load the operands into scratch
// registers, compute, and store the result. The types choose between the patterns for integers,
// floats and strings. Operators are in operators.cpp, and the text of values in printing.cpp.
#pragma once

#include <functional>

#include "compiler/native/codegen/frame.h"
#include "compiler/native/codegen/types.h"
#include "compiler/native/pe/image.h"
#include "compiler/native/routines/runtime.h"

namespace orvik::native {

// What all the functions of one program share.
struct Unit {
  const Program& program;
  const Types& types;
  const Addresses& addresses;
  const Runtime& runtime;
  Encoder& code;
  std::vector<ImageData::Literal>& literals;
};

class FunctionEmitter : Unit {
 public:
  FunctionEmitter(const Unit& unit, const FunctionRecord& function)
      : Unit(unit), function_(function), frame_(program, function, addresses, code) {}

  void emit();

 private:
  // rows.cpp
  void clear_unset_pointers();
  void cg_row(const Row& row);
  void cg_row_cn_int(const Row& row);
  void cg_row_cn_float(const Row& row);
  void cg_row_cn_str(const Row& row);
  void cg_row_jf(const Row& row);
  void cg_row_cl(const Row& row);
  void cg_row_nv(const Row& row);
  void pass_argument(const Row& row, size_t index, Kinds parameter);
  void load_pointer(VariableId variable, Register reg);
  void load_small_float(uint32_t whole, uint32_t fraction, size_t fraction_digits);
  void load_integer_as_double(uint32_t value, Xmm reg);
  void compare_with_zero(VariableId variable);

  // Between a variable and a register, converting an integer whose new place holds floats.
  void load_for(Kinds place, VariableId variable, Register reg);
  void store_result(Register reg, Kinds value, const Row& row);
  void cg_load_double(VariableId variable, Xmm reg);
  void convert(Register reg, Kinds from, Kinds to);

  // operators.cpp
  void cg_row_bo(const Row& row);
  void cg_row_un(const Row& row);
  void cg_not(const Row& row);
  void cg_int_arith(const Row& row);
  void cg_int_division(const Row& row);
  void cg_float_arith(const Row& row);
  void cg_float_remainder();
  void cg_float_truncate();
  void cg_int_cmp(const Row& row);
  void cg_float_cmp(const Row& row);
  void cg_str_cmp(const Row& row);
  void cg_str_concat(const Row& row);
  void cg_row_bo_logic(const Row& row);
  void set_rax_if(Register a, Condition condition, Register b);

  // printing.cpp
  void cg_row_pr(const Row& row);
  void cg_print_int(VariableId variable);
  void cg_print_str(VariableId variable);
  void cg_print_float(VariableId variable);
  void cg_print_newline(Memory buffer);
  void cg_row_to_text(const Row& row);
  void cg_row_to_integer(const Row& row);
  void format_float(VariableId variable);
  void write_buffer(Memory buffer);
  void call_with(Routine routine, VariableId argument);
  void text_or_integer(VariableId variable, const std::function<void()>& emit_for_text,
                       const std::function<void()>& emit_for_integer);

  VariableId left(const Row& row) const { return program.operand(row, 0); }
  VariableId right(const Row& row) const { return program.operand(row, 1); }
  bool cg_is_float(VariableId variable) const { return is_float(types.of(variable)); }
  bool cg_is_str(VariableId variable) const { return is_text(types.of(variable)); }

  const FunctionRecord& function_;
  Frame frame_;
};

}  // namespace orvik::native
