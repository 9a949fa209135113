#include "compiler/bootstrap/translate/builtins.h"

#include <algorithm>
#include <span>

#include "support/concat.h"

namespace orvik::bootstrap {
namespace {

// A built-in called `name` becomes a call of rt_name, or of `function` where that is given, so
// runtime/c/c_runtime.h must declare each with the arguments that the call passes. Nothing here
// includes it: a name that it lacks is found only when the C compiler builds a program. The same
// holds for rt_range and rt_fileexists, which parse_word (primaries.cpp) writes itself, and for
// to_str and to_int, which parse_name there makes of `str` and `int`. native_call writes ffi_call.
// clang-format off
constexpr Builtin kReserved[] = {
    {"len"}, {"strcut"}, {"strpad"}, {"upper"}, {"lower"}, {"trim", "rtmi_trim"},
    {"to_num"}, {"to_str", "rt_tostr"}, {.name = "to_int", .form = Builtin::kOfNumber},
    {"type"}, {"type_of", "rt_type"},
    {"abs"}, {"min", "rt_min2"}, {"max", "rt_max2"}, {"sign"}, {"clamp"}, {"div", "rt_idiv"},
    {"fileread"}, {"filewrite"}, {"filemv"}, {"system"}, {"exit"}, {"sleep"},
    {.name = "mem", .form = Builtin::kWithoutArguments},
    {.name = "gc", .form = Builtin::kWithoutArguments},
    {.name = "args", .form = Builtin::kWithoutArguments},
    {.name = "exedir", .form = Builtin::kWithoutArguments},
};

constexpr Builtin kHideable[] = {
    {.name = "expect", .third_argument = "v_str(\"\")"},
    {"orvikc_module", "rt_module_new"},
    {"mutex_new"}, {"mutex_lock"}, {"mutex_unlock"}, {"mutex_trylock"},
    {"cond_new"}, {"cond_wait"}, {"cond_wait_ms"}, {"cond_notify"}, {"cond_notify_all"},
    {"atomic_new"}, {"atomic_load"}, {"atomic_store"}, {"atomic_add"}, {"atomic_sub"},
    {"atomic_exchange"}, {"atomic_cas"},
    {"thread_spawn"}, {"thread_join"}, {"thread_alive"}, {"thread_id"},
    {"arrappend"}, {"arrpop"}, {"arrfind"}, {"arrdup"}, {"arrrev"},
    {.name = "strfind", .third_argument = "v_int(0)"},
    {"clock"}, {"now"}, {"seed"}, {"randi"}, {"randstr"},
    {"filelist"},
    {"ffi_open"}, {"ffi_call"}, {"ffi_alloc"}, {"ffi_read_i64"}, {"ffi_read_str"},
};
// clang-format on

const Builtin* find_builtin(std::span<const Builtin> table, std::string_view name) {
  const auto found = std::ranges::find(table, name, &Builtin::name);
  return found == table.end() ? nullptr : &*found;
}

}  // namespace

const Builtin* find_reserved_builtin(std::string_view name) {
  return find_builtin(kReserved, name);
}

const Builtin* find_hideable_builtin(std::string_view name) {
  return find_builtin(kHideable, name);
}

std::string bi_expr(const Builtin& builtin, const Expressions& arguments) {
  std::string list = joined(arguments);
  if (builtin.form == Builtin::kWithoutArguments) list.clear();
  if (builtin.form == Builtin::kOfNumber) list = concat("rt_to_num(", list, ')');
  if (arguments.size() == 2 && !builtin.third_argument.empty()) {
    append_item(list, builtin.third_argument);
  }
  if (builtin.function.empty()) return concat("rt_", builtin.name, '(', list, ')');
  return concat(builtin.function, '(', list, ')');
}

}  // namespace orvik::bootstrap
