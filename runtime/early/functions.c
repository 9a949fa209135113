// Function values, and the two kinds of dict that make one callable: bound methods and closures.
#include <stdarg.h>

#include "runtime/early/early_runtime.h"

static const char kFunctionKey[] = "@f";
static const char kReceiverKey[] = "@self";
static const char kEnvironmentKey[] = "@e";

OldFunction g_fn_table[kEarlyMaxFunctions];
int64_t g_fn_count;

OldVal early_v_fn(OldFunction function) {
  if (g_fn_count == kEarlyMaxFunctions) early_rt_stop("too many function values");
  g_fn_table[g_fn_count] = function;
  return (OldVal){.tag = kOldFn, .i = g_fn_count++};
}

static OldVal new_callable(OldFunction function, const char* key, OldVal value) {
  const OldVal callable = early_rt_dict_new();
  early_rt_objset(callable, kFunctionKey, early_v_fn(function));
  return early_rt_objset(callable, key, value);
}

OldVal early_rt_bind(OldVal object, const char* name, OldFunction function) {
  return early_rt_objset(object, name, new_callable(function, kReceiverKey, object));
}

OldVal early_rt_bind_default(OldVal object, const char* name, OldFunction function) {
  if (early_rt_truth(early_rt_has(object, early_v_str(name)))) return object;
  return early_rt_bind(object, name, function);
}

OldVal early_rt_fn_new(OldFunction function, int count, ...) {
  const OldVal environment = early_rt_dict_new();
  va_list pairs;
  va_start(pairs, count);
  for (int i = 0; i < count; i++) {
    const char* name = va_arg(pairs, const char*);
    early_rt_objset(environment, name, va_arg(pairs, OldVal));
  }
  va_end(pairs);
  return new_callable(function, kEnvironmentKey, environment);
}

OldVal early_rt_call(OldVal callable, EARLY_PARAMETERS) {
  const OldVal function = early_rt_getfield(callable, kFunctionKey);
  if (function.tag != kOldFn) return early_v_null();
  const OldVal environment = early_rt_getfield(callable, kEnvironmentKey);
  const OldVal receiver = early_rt_getfield(callable, kReceiverKey);
  return g_fn_table[function.i](environment, receiver, EARLY_ARGUMENTS);
}

OldVal early_rt_call0(OldVal callable) { return early_rt_call1(callable, early_v_null()); }

OldVal early_rt_call1(OldVal callable, OldVal a1) {
  return early_rt_call(callable, EARLY_PADDED(a1));
}

OldVal early_rt_call2(OldVal callable, OldVal a1, OldVal a2) {
  return early_rt_call(callable, EARLY_PADDED(a1, a2));
}
