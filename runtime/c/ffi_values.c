// Values on their way to and from native code. c_runtime.h shows the call that these serve.
#include "runtime/c/internal.h"

// An array argument, which lives until the thread's next native call has returned.
typedef struct FfiCopy {
  // The thread's copies form a list, newest first: array_argument adds at its head and
  // rt_ffi_result empties it.
  struct FfiCopy* next;
  union {
    int64_t i;
    double f;
  } elements[];
} FfiCopy;

RT_NORETURN static void refuse_argument(int position, const char* type) {
  rt_throwf("FFIError", "ffi_call 的第 %d 个参数不能作为 %s 传递", position + 1, type);
}

// The range is checked on the full 64 bits, before the callers narrow the value, so -1 for a u32
// is refused instead of turning into 4294967295. Bools pass too, by their payload.
static int64_t integer_argument(const Val* args, int position, const char* type, int64_t least,
                                int64_t greatest) {
  const Val* v = args + position;
  if (!RT_IS_INTEGER(*v) || v->i < least || v->i > greatest) refuse_argument(position, type);
  return v->i;
}

int32_t rt_ffi_i32(const Val* args, int position) {
  return (int32_t)integer_argument(args, position, "i32", INT32_MIN, INT32_MAX);
}

uint32_t rt_ffi_u32(const Val* args, int position) {
  return (uint32_t)integer_argument(args, position, "u32", 0, UINT32_MAX);
}

int64_t rt_ffi_i64(const Val* args, int position) {
  return integer_argument(args, position, "i64", INT64_MIN, INT64_MAX);
}

double rt_ffi_f64(const Val* args, int position) {
  if (!rt_is_num(args[position].t)) refuse_argument(position, "f64");
  return rt_as_float(args[position]);
}

const char* rt_ffi_str(const Val* args, int position) {
  if (args[position].t != V_STR) refuse_argument(position, "str");
  return rt_text_of(args + position);
}

Val rt_ffi_address(const void* pointer) { return v_int((int64_t)(uintptr_t)pointer); }

// In a 32-bit program most ints are no address.
static bool is_address(const Val* v) { return v->t == V_INT && (int64_t)(uintptr_t)v->i == v->i; }

void* rt_ffi_ptr(const Val* args, int position) {
  if (!is_address(args + position)) refuse_argument(position, "ptr");
  return (void*)(uintptr_t)args[position].i;
}

static void* array_argument(const Val* args, int position, bool floats) {
  const char* type = floats ? "f64[]" : "i64[]";
  if (!RT_IS_ARRAY(args[position])) refuse_argument(position, type);
  const Arr* a = args[position].a;
  FfiCopy* copy = malloc(sizeof *copy + (size_t)a->n * sizeof copy->elements[0]);
  if (!copy) rt_out_of_memory();
  ThreadState* thread = rt_tls();
  // Linked in before the elements are checked, because a refusal jumps out of this function. The
  // next rt_ffi_result on this thread then still finds the block and frees it.
  copy->next = thread->ffi_copies;
  thread->ffi_copies = copy;
  for (int64_t i = 0; i < a->n; i++) {
    const Val* v = a->items + i;
    // [1, 2.5] will do as f64[] but not as i64[]. The message names the position of the whole
    // array, not of the element.
    if (floats ? !rt_is_num(v->t) : !RT_IS_INTEGER(*v)) refuse_argument(position, type);
    if (floats) {
      copy->elements[i].f = rt_as_float(*v);
    } else {
      copy->elements[i].i = v->i;
    }
  }
  return copy->elements;
}

int64_t* rt_ffi_i64_array(const Val* args, int position) {
  return array_argument(args, position, false);
}

double* rt_ffi_f64_array(const Val* args, int position) {
  return array_argument(args, position, true);
}

// What the native call wrote into the copies goes with them and never reaches the program's
// arrays.
Val rt_ffi_result(Val result) {
  ThreadState* thread = RT_THREAD();
  while (thread->ffi_copies) {
    FfiCopy* copy = thread->ffi_copies;
    thread->ffi_copies = copy->next;
    free(copy);
  }
  return result;
}

Val rt_ffi_call_untyped(void) {
  rt_throw("FFIError", "C 后端的 ffi_call 需要字面量参数数组与 argtypes，才能生成强类型原生调用");
}

Val rt_ffi_alloc(Val size) {
  if (size.t != V_INT || size.i <= 0) rt_throw("FFIError", "ffi_alloc 大小必须是正整数");
  // In a 32-bit program, size_t would cut 4294967304 down to 8, so a size above PTRDIFF_MAX fails
  // before the cast.
  const void* block = size.i <= PTRDIFF_MAX ? calloc(1, (size_t)size.i) : NULL;
  if (!block) rt_throw("FFIError", "ffi_alloc 分配失败");
  return rt_ffi_address(block);
}

Val rt_ffi_read_i64(Val address) {
  if (!is_address(&address) || !address.i)
    rt_throw("FFIError", "ffi_read_i64 的地址必须是非零整数");
  int64_t n;
  // The address need not be a multiple of eight, so the bytes are copied rather than read through
  // an int64_t pointer.
  memcpy(&n, (const void*)(uintptr_t)address.i, sizeof n);
  return v_int(n);
}

// Anything that is no address becomes a null pointer for v_str here, where rt_ffi_read_i64 would
// throw.
Val rt_ffi_read_str(Val address) {
  return v_str(is_address(&address) ? (const char*)(uintptr_t)address.i : NULL);
}
