// What the test programs share: the joined runtime, and short ways to say what orvikc generates.
#include "c_runtime.c"

#define I v_int
#define F v_float
#define S v_str_lit

// Prints the values as the elements of one array.
#define SHOW(...) show(0, __VA_ARGS__, rt_end_of_arguments())

void show(int unused, ...) {
  va_list values;
  va_start(values, unused);
  Val all = rt_arr_of(0);
  for (Val v = va_arg(values, Val); v.t >= 0; v = va_arg(values, Val)) rt_arrappend(all, v);
  va_end(values);
  rt_print_val(all);
  rt_print_nl();
}
