// Typed catches, finally on every path, and calls that fill all four argument slots.
#include "runtime/early/program.h"

static OldVal g_sum;

static OldVal check(OldVal env, OldVal self, EARLY_PARAMETERS) {
  OldVal value = a1;
  OldVal MyErr = early_rt_getfield(env, "MyErr");
  if (early_rt_truth(early_rt_gt(value, INT(0)))) {
    early_rt_throw(early_rt_exc_new("MyErr", STR("too big")));
  }
  return value;
}

// a + b + c + rest[0] + rest[1]
static OldVal sum_with_pair(OldVal env, OldVal self, EARLY_PARAMETERS) {
  OldVal a = a1, b = a2, c = a3, rest = a4;
  return early_rt_add(
      early_rt_add(early_rt_add(early_rt_add(a, b), c), early_rt_index(rest, INT(0))),
      early_rt_index(rest, INT(1)));
}

// a + b + c + rest[0], nested in make_sum.
static OldVal nested_sum(OldVal env, OldVal self, EARLY_PARAMETERS) {
  OldVal a = a1, b = a2, c = a3, rest = a4;
  return early_rt_add(early_rt_add(early_rt_add(a, b), c), early_rt_index(rest, INT(0)));
}

static OldVal make_sum(OldVal env, OldVal self, EARLY_PARAMETERS) {
  OldVal sum = NONE;
  sum = early_rt_fn_new(nested_sum, 0);
  return sum;
}

int main(int argc, char** argv) {
  g_prog_argc = argc;
  g_prog_argv = argv;

  // try, catch MyErr as e, finally. A finally body stands twice: for an exception on its way out,
  // and for the other paths.
  {
    int ok = 0, handled = 0;
    early_rt_try_enter();
    if (setjmp(g_try_bufs[g_try_depth - 1]) == 0) {
      early_rt_print(1, CALL(check, INT(1)));
      early_rt_try_leave();
      ok = 1;
    } else {
      early_rt_try_leave();
      OldVal ex = g_thrown;
      if (early_rt_exc_is(ex, "MyErr")) {
        handled = 1;
        OldVal e = ex;
        early_rt_print(1, early_rt_add(STR("outer caught: "), early_rt_getattr(e, "msg")));
      }
      if (!handled) {
        early_rt_print(1, STR("outer finally"));
        early_rt_throw(ex);
      }
    }
    if (ok || handled) early_rt_print(1, STR("outer finally"));
  }
  // expect: outer caught: too big
  // expect: outer finally

  // An XErr passes through a try that catches only MyErr, to one that catches XErr as x.
  {
    int ok = 0, handled = 0;
    early_rt_try_enter();
    if (setjmp(g_try_bufs[g_try_depth - 1]) == 0) {
      int inner_ok = 0, inner_handled = 0;
      early_rt_try_enter();
      if (setjmp(g_try_bufs[g_try_depth - 1]) == 0) {
        early_rt_throw(early_rt_exc_new("XErr", STR("boom")));
        early_rt_try_leave();
        inner_ok = 1;
      } else {
        early_rt_try_leave();
        OldVal ex = g_thrown;
        if (early_rt_exc_is(ex, "MyErr")) {
          inner_handled = 1;
          early_rt_print(1, STR("never"));
        }
        if (!inner_handled) {
          early_rt_print(1, STR("inner-unmatched finally"));
          early_rt_throw(ex);
        }
      }
      if (inner_ok || inner_handled) early_rt_print(1, STR("inner-unmatched finally"));
      early_rt_try_leave();
      ok = 1;
    } else {
      early_rt_try_leave();
      OldVal ex = g_thrown;
      if (early_rt_exc_is(ex, "XErr")) {
        handled = 1;
        OldVal x = ex;
        early_rt_print(1, early_rt_add(STR("x caught: "), early_rt_getattr(x, "msg")));
      }
      if (!handled) early_rt_throw(ex);
    }
  }
  // expect: inner-unmatched finally
  // expect: x caught: boom

  early_rt_print(1,
                 CALL(sum_with_pair, INT(1), INT(2), INT(3), early_rt_arr_of(2, INT(4), INT(5))));
  // expect: 15

  early_rt_print(1, INT(0));                 // expect: 0
  early_rt_print(1, INT(2));                 // expect: 2
  early_rt_print(1, INT(3));                 // expect: 3
  early_rt_print(1, early_rt_type(INT(0)));  // expect: int

  g_sum = CALL(make_sum, NONE);
  early_rt_print(1, early_rt_call(g_sum, INT(1), INT(2), INT(3), early_rt_arr_of(1, INT(4))));
  // expect: 10
  return 0;
}
