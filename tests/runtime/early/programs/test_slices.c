// Slices of a list and of a text, negative indexes, and updates of an item in place.
#include "runtime/early/program.h"

static OldVal g_list, g_text, g_dict;

int main(int argc, char** argv) {
  g_prog_argc = argc;
  g_prog_argv = argv;

  g_list = early_rt_arr_of(6, INT(0), INT(1), INT(2), INT(3), INT(4), INT(5));
  early_rt_print(1, early_rt_slice(g_list, INT(1), INT(4), NONE));
  // expect: [1, 2, 3]
  early_rt_print(1, early_rt_slice(g_list, NONE, INT(3), NONE));
  // expect: [0, 1, 2]
  early_rt_print(1, early_rt_slice(g_list, early_rt_neg(INT(2)), NONE, NONE));
  // expect: [4, 5]
  early_rt_print(1, early_rt_slice(g_list, NONE, NONE, INT(2)));
  // expect: [0, 2, 4]
  early_rt_print(1, early_rt_slice(g_list, NONE, NONE, early_rt_neg(INT(1))));
  // expect: [5, 4, 3, 2, 1, 0]

  g_text = STR("abcdef");
  early_rt_print(1, early_rt_slice(g_text, INT(1), INT(3), NONE));              // expect: bc
  early_rt_print(1, early_rt_index(g_text, early_rt_neg(INT(1))));              // expect: f
  early_rt_print(1, early_rt_slice(g_text, NONE, NONE, early_rt_neg(INT(1))));  // expect: fedcba

  // list[0] += 10
  OldVal item = early_rt_index(g_list, INT(0));
  g_list = early_rt_arr_set(g_list, INT(0), early_rt_add(item, INT(10)));
  early_rt_print(1, early_rt_index(g_list, INT(0)));  // expect: 10

  // dict["n"] *= 2
  g_dict = early_rt_dict_of(1, STR("n"), INT(4));
  OldVal entry = early_rt_index(g_dict, STR("n"));
  g_dict = early_rt_arr_set(g_dict, STR("n"), early_rt_mul(entry, INT(2)));
  early_rt_print(1, early_rt_index(g_dict, STR("n")));  // expect: 8
  return 0;
}
