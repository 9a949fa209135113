// Where the three compilers and their C libraries could part ways: 64-bit arithmetic, floats, their
// texts, values through "...", and globals named as the runtime's own are.
#include "program.h"

Val g_threads, g_argc, g_exedir, g_rt_bytes, g_cls_n;

int main(int argc, char** argv) {
  rt_args_init(argc, argv);
  g_threads = g_argc = I(9007199254740993);
  Val infinity = rt_mul(F(1e308), I(10)), nan = rt_sub(infinity, infinity);

  // expect: [9007199254740993, -9223372036854775808, False, True, 9223372030926249001]
  SHOW(g_threads, I(INT64_MIN), rt_cmp(g_argc, I(9007199254740992), "=="),
       rt_cmp(g_argc, I(9007199254740992), ">"), rt_mul(I(3037000499), I(3037000499)));
  // expect: [False, 9007199254740990.0]
  SHOW(rt_cmp(g_argc, F(9007199254740992.0), ">"), rt_sub(g_argc, F(2)));
  // expect: [2, -2, 0, -4, -1.0, 3.5]
  SHOW(rt_mod(I(-7), I(3)), rt_mod(I(7), I(-3)), rt_mod(I(INT64_MIN), I(-1)), rt_idiv(I(-7), I(2)),
       rt_mod(F(-7), I(3)), rt_div(I(7), I(2)));
  // expect: [0.30000000000000004, 1e+16, 1e-05, 1e+100, -0.0, 0.0, -inf, nan]
  SHOW(rt_add(F(0.1), F(0.2)), F(1e16), F(0.00001), F(1e100), rt_neg(F(0)), rt_abs(rt_neg(F(0))),
       rt_neg(infinity), nan);
  // expect: [False, True, False, True, False, 0, 0, 9223372036854775807]
  SHOW(rt_cmp(nan, nan, "=="), rt_cmp(nan, nan, "!="), rt_cmp(nan, F(1), "<"),
       rt_cmp(nan, F(1), "<="), rt_not(nan), rt_sign(nan), rt_to_int(nan), rt_to_int(infinity));
  // expect: [0.0, 0.0, 1.0, 1000.0, 9223372036854775807]
  SHOW(rt_to_num(S("0x1.8p1")), rt_to_num(S("inf.")), rt_to_num(S("1d5.")), rt_to_num(S("1E3")),
       rt_to_num(S("99999999999999999999")));
  // expect: ['[1e+20,1e+100,0.10000000000000001,null,null]']
  SHOW(rt_json_dumps(rt_arr_of(5, F(1e20), F(1e100), F(0.1), infinity, nan)));
  // expect: [{'键': [1, None], 2.5: True}, '界世', 24]
  SHOW(rt_dict_of(2, S("键"), rt_arr_of(2, I(1), v_null()), F(2.5), v_bool(1)),
       rt_slice(S("世界"), v_null(), v_null(), I(-1)), rt_len(rt_now()));
  rt_seed(I(42));                          // the same sequence under every compiler
  SHOW(rt_randi(I(0), I(1000000000000)));  // expect: [532741595956]
  SHOW(rt_randstr(I(8)));                  // expect: ['72SYu7MD']
  return 0;
}
