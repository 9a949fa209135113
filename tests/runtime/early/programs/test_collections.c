// List and dict literals, their lengths and items, and a loop over a dict's keys.
#include "runtime/early/program.h"

static OldVal g_list, g_dict, g_joined, g_key;

int main(int argc, char** argv) {
  g_prog_argc = argc;
  g_prog_argv = argv;

  g_list = early_rt_arr_of(3, INT(3), INT(1), INT(4));
  early_rt_arrappend(g_list, INT(5));
  early_rt_print(6, STR("len"), early_rt_len(g_list), STR("first"), early_rt_index(g_list, INT(0)),
                 STR("last"), early_rt_index(g_list, INT(3)));
  // expect: len 4 first 3 last 5

  g_dict = early_rt_dict_of(2, STR("a"), INT(1), STR("b"), INT(2));
  early_rt_print(4, STR("d"), early_rt_index(g_dict, STR("a")), early_rt_index(g_dict, STR("b")),
                 early_rt_len(g_dict));
  // expect: d 1 2 2

  // for key in keys(dict)
  g_joined = STR("");
  OldVal keys = early_rt_keys(g_dict);
  for (int64_t i = 0, count = early_rt_as_int(early_rt_len(keys)); i < count; i++) {
    g_key = early_rt_iter_at(keys, INT(i));
    g_joined = early_rt_add(g_joined, g_key);
  }
  early_rt_print(2, STR("keys"), g_joined);  // expect: keys ab
  return 0;
}
