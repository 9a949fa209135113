// Typed calls in the form that orvikc generates, and the refusals around them. The folder 库😀
// holds own.dll, for this program's bitness, and other.dll, for the other.
#define RT_FFI_ALLOW "somewhere/OWN.dll", "other.dll", "missing.dll",
#include "programs/program.h"

Val g_library;

static Val mix(Val* args) {
  double (*f)(int32_t, double, int64_t, uint32_t, const char*, double) =
      rt_ffi_sym(g_library, S("mix"));
  return rt_ffi_result(v_float(f(rt_ffi_i32(args, 0), rt_ffi_f64(args, 1), rt_ffi_i64(args, 2),
                                 rt_ffi_u32(args, 3), rt_ffi_str(args, 4), rt_ffi_f64(args, 5))));
}

static Val dot(Val* args) {
  int64_t (*f)(int64_t*, double*, int32_t) = rt_ffi_sym(g_library, S("dot"));
  return rt_ffi_result(v_int(f(rt_ffi_i64_array(args, 0), rt_ffi_f64_array(args, 1), 2)));
}

static Val fill(Val address) {
  void* (*f)(void*) = rt_ffi_sym(g_library, S("fill"));
  return rt_ffi_result(rt_ffi_address(f(rt_ffi_ptr(&address, 0))));
}

int main(int argc, char** argv) {
  rt_args_init(argc, argv);
  g_library = rt_ffi_open(S("库😀\\own.dll"));

  Val scalars[6] = {I(-1), F(0.5), I(1LL << 40), I(UINT32_MAX), S("A"), I(2)};
  SHOW(mix(scalars));  // expect: [1103806595137.5]
  scalars[0] = I(1LL << 31);
  SHOW_ERROR(mix(scalars));  // expect: FFIError: ffi_call 的第 1 个参数不能作为 i32 传递
  scalars[0] = scalars[4] = I(0);
  SHOW_ERROR(mix(scalars));  // expect: FFIError: ffi_call 的第 5 个参数不能作为 str 传递

  Val arrays[2] = {rt_arr_of(2, I(1LL << 33), I(1)), rt_arr_of(2, I(2), F(3))};
  SHOW(dot(arrays));  // expect: [17179869187]
  arrays[0] = arrays[1];
  SHOW_ERROR(dot(arrays));  // expect: FFIError: ffi_call 的第 1 个参数不能作为 i64[] 传递

  const Val block = rt_ffi_alloc(I(8));
  SHOW(rt_ffi_read_str(fill(block)), rt_ffi_read_str(fill(I(0))));  // expect: ['填好了', '']
  SHOW(rt_ffi_read_i64(block));                                     // expect: [-1099511627776]
  SHOW_ERROR(rt_ffi_read_i64(I(0)));  // expect: FFIError: ffi_read_i64 的地址必须是非零整数
  SHOW_ERROR(rt_ffi_alloc(F(8)));     // expect: FFIError: ffi_alloc 大小必须是正整数
  SHOW_ERROR(rt_ffi_alloc(I(INT64_MAX)));  // expect: FFIError: ffi_alloc 分配失败

  // expect: FFIError: 原生库 库😀\own.dll 中找不到函数 nothing
  SHOW_ERROR(rt_ffi_sym(g_library, S("nothing")));
  // clang-format off
  // expect: FFIAccessError: 原生库 own.dll/kernel32.dll 不在编译期 FFI 允许清单内（清单来自 .orvik/ffi_allow.json 与 ORVIK_FFI_ALLOW）
  // clang-format on
  SHOW_ERROR(rt_ffi_open(S("own.dll/kernel32.dll")));
  // expect: FFIError: 加载原生库失败：missing.dll（请确认位数与当前产物一致，且路径可访问）
  SHOW_ERROR(rt_ffi_open(S("missing.dll")));

  for (int i = 1; i < 32; i++) rt_ffi_open(rt_add(rt_mul(S("./"), I(i)), g_library));
  rt_ffi_open(g_library);
  SHOW_ERROR(rt_ffi_open(S("库😀/own.dll")));  // expect: FFIError: 已加载的原生库超过 32 个

  rt_ffi_open(S("库😀/other.dll"));  // expect error: FFIArchError: 位宽不匹配
  return 0;                         // expect exit: 1
}
