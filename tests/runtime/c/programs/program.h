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

// Prints the error that the statement raises, as "Kind: message".
#define SHOW_ERROR(statement)              \
  if (setjmp(g_jmp_stack[g_jmp_n]) == 0) { \
    g_jmp_n++;                             \
    statement;                             \
    g_jmp_n--;                             \
  } else {                                 \
    g_jmp_n--;                             \
    show_error();                          \
  }

void show_error(void) {
  rt_print_val(rt_getattr(rt_err_obj(), "name"));
  rt_print_cstr(": ");
  rt_print_val(rt_getattr(rt_err_obj(), "msg"));
  rt_print_nl();
}

#define FUNCTION(code, nparams) rt_fn_new(code, 0, 0, #code, nparams)
