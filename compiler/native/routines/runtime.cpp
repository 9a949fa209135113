#include "compiler/native/routines/runtime.h"

#include <algorithm>

#include "compiler/native/routines/routine_writer.h"

namespace orvik::native {
namespace {

struct Definition : Signature {
  void (RoutineWriter::*emit)();
};

using W = RoutineWriter;

// In the order of Routine. An NV row calls a routine by its name here: the built-ins of kBuiltins
// (front/postfix.cpp) and the list and dict routines that the parser writes, so a name changed here
// changes there too.
constexpr Definition kRoutines[kRoutineCount] = {
    {{"bump_alloc", kUntyped, {kInteger, kInteger}}, &W::emit_rt_bump_alloc},
    {{"strlen", kInteger, {kString}}, &W::emit_rt_strlen},
    {{"str_new", kString, {kString}}, &W::emit_rt_str_new},
    {{"str_concat", kString, {kString, kString}}, &W::emit_rt_str_concat},
    {{"str_eq", kInteger, {kString, kString}}, &W::emit_rt_str_eq},
    {{"list_new", kList, {}}, &W::emit_rt_list_new},
    {{"list_get", 0, {kList | kString, kInteger}}, &W::emit_rt_list_get},
    {{"list_store", 0, {kList, kInteger, kAnything}}, &W::emit_rt_list_store},
    {{"list_append", 0, {kList, kAnything}}, &W::emit_rt_list_append},
    {{"list_len", kInteger, {kList}}, &W::emit_rt_list_len},
    {{"len", kInteger, {kPointer}}, &W::emit_rt_len},
    {{"dict_new", kDict, {}}, &W::emit_rt_dict_new},
    {{"dict_get", 0, {kDict, kString}}, &W::emit_rt_dict_get},
    {{"dict_store", 0, {kDict, kString, kAnything}}, &W::emit_rt_dict_store},
    {{"dict_len", kInteger, {kDict}}, &W::emit_rt_dict_len},
    {{"write", kInteger, {kString, kInteger}}, &W::emit_rt_write},
    {{"int_to_str", kInteger, {kInteger, kUntyped}}, &W::emit_rt_int_to_str},
    {{"ftoa", kInteger, {kUntyped, kUntyped}}, &W::emit_rt_ftoa},
    {{"ord", kInteger, {kString}}, &W::emit_rt_ord},
    {{"chr", kString, {kInteger}}, &W::emit_rt_chr},
    {{"strcut", kString, {kString, kInteger, kInteger}}, &W::emit_rt_strcut},
    {{"to_str", kString, {kInteger}}, &W::emit_rt_to_str},
    {{"div", kInteger, {kInteger, kInteger}}, &W::emit_rt_div},
    {{"exit", 0, {kInteger}}, &W::emit_rt_exit},
    {{"to_num", kInteger, {kString}}, &W::emit_rt_to_num},
    {{"args", kList, {}}, &W::emit_rt_args},
    {{"fileread", kString, {kString}}, &W::emit_rt_fileread},
    {{"filewritebytes", kInteger, {kString, kList}}, &W::emit_rt_filewritebytes},
    {{"filewrite", kInteger, {kString, kString}}, &W::emit_rt_filewrite},
    {{"fileexists", kInteger, {kString}}, &W::emit_rt_fileexists},
    {{"filemv", kInteger, {kString, kString}}, &W::emit_rt_filemv},
    {{"system", kInteger, {kString}}, &W::emit_rt_system},
    {{"runwait", kInteger, {kString}}, &W::emit_rt_runwait},
};
// A row left out would leave the last ones empty, and Routine would find the wrong routine.
static_assert(kRoutines[static_cast<size_t>(Routine::kRunwait)].name == "runwait");

}  // namespace

size_t Signature::arity() const { return std::ranges::find(parameters, 0) - parameters.begin(); }

std::optional<Routine> find_routine(std::string_view name) {
  const Definition* found = find_named(kRoutines, name);
  if (!found) return std::nullopt;
  return static_cast<Routine>(found - kRoutines);
}

const Signature& signature_of(Routine routine) { return kRoutines[static_cast<size_t>(routine)]; }

Runtime::Runtime(Encoder& code)
    : code_(code),
      bump_globals_(code.new_symbol()),
      not_found_(code.new_label()),
      invalid_division_(code.new_label()) {
  for (Label& label : routines_) label = code.new_label();
  for (Symbol& slot : imports_) slot = code.new_symbol();
}

void Runtime::emit_runtime() {
  RoutineWriter writer(code_, *this);
  for (size_t i = 0; i < kRoutineCount; ++i) {
    code_.label_define(routines_[i]);
    (writer.*kRoutines[i].emit)();
  }
}

Label Runtime::emit_start(Label main) {
  const Label start = code_.new_label();
  code_.label_define(start);
  code_.emit_push(kRbp);
  code_.emit_mov_rr(kRbp, kRsp);
  code_.emit_sub_rsp(48);
  code_.emit_call(main);
  code_.emit_xor_rr(kRcx, kRcx);
  emit_call(Import::kExitProcess);
  return start;
}

void Runtime::emit_division_check(Register divisor) const {
  const Label safe = code_.new_label();
  code_.emit_test_rr(divisor, divisor);
  code_.emit_jcc(kJe, invalid_division_);
  // Dividing by -1 overflows exactly when negating does.
  code_.emit_alu_ri(kCmp, divisor, -1);
  code_.emit_jcc(kJne, safe);
  code_.emit_mov_rr(kRdx, kRax);
  code_.emit_neg(kRdx);
  code_.emit_jcc(kJo, invalid_division_);
  code_.label_define(safe);
}

void Runtime::emit_float_negate(Xmm value) const {
  code_.emit_mov_ri32(kR10, 0);
  code_.emit_cvtsi2sd(kXmm1, kR10);
  code_.emit_subsd(kXmm1, value);
  code_.emit_movsd_rr(value, kXmm1);
}

}  // namespace orvik::native
