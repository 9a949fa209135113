// The methods of dicts, strings and arrays. Each ignores arguments beyond those it takes.
#include "runtime/c/internal.h"

// Finds a method of a dict, string or array by its name and runs it. rt_builtin_method packs the
// receiver and arguments into a MethodCall, picks the table for the receiver's tag and calls the
// handler that find_builtin returns. The handlers deal with missing arguments and leave much of
// the work to the runtime's ordinary functions. An unknown name, or a receiver of another kind,
// raises AttributeError.
typedef struct MethodCall {
  Val self;
  const Val* args;
  int n;
} MethodCall;

// Runs before a handler reads args, since n is the only record of how many there are.
static void require_arguments(const MethodCall* call, int count, const char* complaint) {
  if (call->n < count) rt_throw("TypeError", complaint);
}

static Val dict_keys(const MethodCall* call) { return rt_dict_keys(call->self); }
static Val dict_values(const MethodCall* call) { return rt_dict_values(call->self); }

static Val dict_items(const MethodCall* call) {
  const int64_t count = rt_dict_len(call->self).i;
  Val items = rt_array_new(count);
  for (int64_t i = 0; i < count; i++) {
    // Keys and values alternate in the storage, so entry 3 has its key in slot 6 and its value in
    // slot 7.
    Val* entry = call->self.a->items + 2 * i;  // tcc cannot pass a const struct through "..."
    // rt_arr_of has already copied both into a fresh pair, which can then be pushed without
    // another copy.
    rt_arr_push(items.a, rt_arr_of(2, entry[0], entry[1]));
  }
  return items;
}

static Val dict_get(const MethodCall* call) {
  require_arguments(call, 1, "dict.get 至少需要 1 个参数");
  // Without a default, a missing key reads as null.
  if (call->n == 1) return rt_dict_get_or(call->self, call->args[0], v_null());
  return rt_dict_get_or(call->self, call->args[0], call->args[1]);
}

static Val dict_has(const MethodCall* call) {
  require_arguments(call, 1, "dict.has 需要 1 个参数");
  // A dict value may have no storage at all, and then it holds no key.
  return v_bool(call->self.a && rt_dict_find(call->self.a, call->args));
}

static Val string_upper(const MethodCall* call) { return rt_upper(call->self); }
static Val string_lower(const MethodCall* call) { return rt_lower(call->self); }
static Val string_trim(const MethodCall* call) { return rtmi_trim(call->self); }

static Val string_replace(const MethodCall* call) {
  require_arguments(call, 2, "replace 需要 2 个参数");
  return rt_str_replace(rt_text_of(&call->self), rt_text_of(call->args),
                        rt_text_of(call->args + 1));
}

static Val string_has_affix(const MethodCall* call, bool at_end) {
  // A missing argument answers false here, where replace would raise.
  if (call->n < 1) return v_bool(false);
  const char *text = rt_text_of(&call->self), *affix = rt_text_of(call->args);
  const size_t size = RT_HEAD(text)->size, affix_size = RT_HEAD(affix)->size;
  // This must precede the subtraction, which is unsigned and would wrap for an affix longer than
  // the text.
  if (affix_size > size) return v_bool(false);
  // For "report.txt" and ".txt" at the end, the sizes are 10 and 4, so the comparison starts at
  // byte 6. An empty affix compares no bytes and matches.
  return v_bool(memcmp(text + (at_end ? size - affix_size : 0), affix, affix_size) == 0);
}

static Val string_starts_with(const MethodCall* call) { return string_has_affix(call, false); }
static Val string_ends_with(const MethodCall* call) { return string_has_affix(call, true); }

static Val string_find(const MethodCall* call) {
  // With nothing to look for, the answer is the same -1 as for a needle that is not there.
  if (call->n < 1) return v_int(-1);
  return rt_strfind(call->self, call->args[0], v_int(0));
}

static Val array_append(const MethodCall* call) {
  require_arguments(call, 1, "append 需要 1 个参数");
  // The result is the receiver itself, so calls can be chained.
  return rt_arrappend(call->self, call->args[0]);
}

static Val array_pop(const MethodCall* call) { return rt_arrpop(call->self); }
static Val array_len(const MethodCall* call) { return rt_len(call->self); }

typedef struct BuiltinMethod {
  const char* name;
  Val (*fn)(const MethodCall* call);
} BuiltinMethod;

// The null name is where find_builtin stops, so new rows go above it. Two names may share a
// handler, as has and contains do.
static const BuiltinMethod kDictMethods[] = {
    {"get", dict_get},       {"has", dict_has},     {"contains", dict_has}, {"keys", dict_keys},
    {"values", dict_values}, {"items", dict_items}, {NULL, NULL},
};

static const BuiltinMethod kStringMethods[] = {
    {"find", string_find},
    {"upper", string_upper},
    {"lower", string_lower},
    {"trim", string_trim},
    {"strip", string_trim},
    {"replace", string_replace},
    {"starts_with", string_starts_with},
    {"startsWith", string_starts_with},
    {"ends_with", string_ends_with},
    {"endsWith", string_ends_with},
    {NULL, NULL},
};

static const BuiltinMethod kArrayMethods[] = {
    {"append", array_append}, {"push", array_append}, {"pop", array_pop},
    {"len", array_len},       {"size", array_len},    {NULL, NULL},
};

static const BuiltinMethod* find_builtin(const BuiltinMethod* table, const char* name,
                                         const char* complaint) {
  for (; table->name; table++) {
    // Comparing the first characters here spares a call for rows that already differ there. An
    // empty name matches no row.
    if (table->name[0] == name[0] && rt_same_name(table->name, name)) return table;
  }
  // rt_throw does not return, so callers can use the result without a null check.
  rt_throw("AttributeError", complaint);
}

Val rt_builtin_method(Val recv, const char* name, Val* args, int n) {
  // The handlers get a pointer into this frame, so neither it nor args may be kept after they
  // return.
  MethodCall call;
  call.self = recv;
  call.args = args;
  call.n = n;
  switch (recv.t) {
    case V_DICT: return find_builtin(kDictMethods, name, "字典无此方法")->fn(&call);
    case V_STR: return find_builtin(kStringMethods, name, "字符串无此方法")->fn(&call);
    case V_ARR: return find_builtin(kArrayMethods, name, "数组无此方法")->fn(&call);
    default: rt_throw("AttributeError", "该类型不支持方法调用");
  }
}
