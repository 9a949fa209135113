// Making values, and reading truth, numbers and texts out of them.
#include "runtime/c/internal.h"

static Val pointer_value(int tag, void* pointer) {
  Val v;
  v.t = tag;
  v.i = 0;
  v.o = pointer;
  return v;
}

Val v_arr(void) { return pointer_value(V_ARR, NULL); }
Val v_dict(void) { return pointer_value(V_DICT, NULL); }
Val v_fn(Fn* fn) { return pointer_value(V_FN, fn); }
Val v_module(Module* module) { return pointer_value(V_MOD, module); }
Val rt_container(int tag, Arr* storage) { return pointer_value(tag, storage); }

int rt_truth_any(Val v) {
  switch (v.t) {
    case V_INT:
    case V_BOOL: return v.i != 0;
    case V_FLOAT: return v.f != 0.0;
    case V_STR: return v.s && v.s[0];
    case V_ARR:
    case V_DICT: return v.a && v.a->n > 0;
    case V_OBJ:
    case V_MOD: return v.o != NULL;
    case V_FN: return v.fn != NULL;
    default: return 0;
  }
}

int rt_is_num(int tag) { return tag == V_INT || tag == V_FLOAT || tag == V_BOOL; }

static const char* skip_spaces(const char* text) {
  while (*text == ' ' || (*text >= '\t' && *text <= '\r')) text++;
  return text;
}

static const char* skip_sign(const char* text) { return text + (*text == '-' || *text == '+'); }

static const char* skip_digits(const char* text) {
  while (RT_IS_DIGIT(*text)) text++;
  return text;
}

bool rt_parse_int(const char* text, int64_t* out) {
  text = skip_spaces(text);
  const bool negative = *text == '-';
  const uint64_t limit = (uint64_t)INT64_MAX + negative;
  uint64_t magnitude = 0;
  for (text = skip_sign(text); RT_IS_DIGIT(*text); text++) {
    const unsigned digit = *text - '0';
    if (magnitude > (limit - digit) / 10) {
      *out = negative ? INT64_MIN : INT64_MAX;
      return false;
    }
    magnitude = magnitude * 10 + digit;
  }
  *out = (int64_t)(negative ? 0 - magnitude : magnitude);
  return true;
}

const char* rt_skip_decimal(const char* text) {
  const char* end = skip_digits(skip_sign(text));
  if (*end == '.') end = skip_digits(end + 1);
  if (*end == 'e' || *end == 'E') end = skip_digits(skip_sign(end + 1));
  return end;
}

// C libraries disagree about "inf", "0x10" and "1d5", so strtod sees only the decimal prefix.
double rt_parse_float(const char* text) {
  text = skip_spaces(text);
  const char* end = rt_skip_decimal(text);
  if (!*end) return strtod(text, NULL);

  TextBuf prefix;
  rt_sb_init(&prefix);
  rt_sb_put(&prefix, text, end - text);
  const double x = strtod(prefix.buf, NULL);
  free(prefix.buf);
  return x;
}

static int64_t truncate_float(double x) {
  if (x >= RT_TWO_TO_THE_63) return INT64_MAX;
  if (x <= -RT_TWO_TO_THE_63) return INT64_MIN;
  return x == x ? (int64_t)x : 0;
}

int64_t rt_as_int(Val v) {
  if (RT_IS_INTEGER(v)) return v.i;
  if (v.t == V_FLOAT) return truncate_float(v.f);
  int64_t n = 0;
  rt_parse_int(rt_text_of(&v), &n);
  return n;
}

double rt_as_float(Val v) {
  if (v.t == V_FLOAT) return v.f;
  if (!RT_IS_INTEGER(v)) return v.t == V_STR ? rt_parse_float(rt_text_of(&v)) : 0.0;
  volatile double rounded = (double)v.i;  // an x87 register would keep all 64 bits
  return rounded;
}

const char* rt_as_cstr(Val v) { return rt_text_of(&v); }

Val rt_to_num(Val v) {
  if (rt_is_num(v.t)) return v;
  const char* text = rt_text_of(&v);
  return strpbrk(text, ".eE") ? v_float(rt_parse_float(text)) : v_int(rt_as_int(v));
}

Val rt_to_int(Val v) { return v_int(RT_AS_INT(v)); }

Val rt_type(Val v) {
  static const char* const kNames[] = {"null", "int", "float", "str",      "bool",
                                       "list", "obj", "dict",  "function", "module"};
  const ClassInfo* info = v.t == V_OBJ ? rt_class_of(v.o) : NULL;
  if (info) return v_str(info->display ? info->display : info->name);
  return v_str(v.t >= 0 && v.t < RT_COUNT(kNames) ? kNames[v.t] : "unknown");
}
