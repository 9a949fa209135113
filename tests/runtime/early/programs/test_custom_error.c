// An exception of the script's own kind, thrown from a function, and a catch without a kind.
#include "runtime/early/program.h"

static OldVal check_age(OldVal env, OldVal self, EARLY_PARAMETERS) {
  OldVal age = a1;
  OldVal AgeError = early_rt_getfield(env, "AgeError");
  if (early_rt_truth(early_rt_lt(age, INT(0)))) {
    early_rt_throw(early_rt_exc_new("AgeError", STR("bad age")));
  }
  return age;
}

int main(int argc, char** argv) {
  g_prog_argc = argc;
  g_prog_argv = argv;

  // try, catch AgeError as e, finally
  {
    int ok = 0, handled = 0;
    early_rt_try_enter();
    if (setjmp(g_try_bufs[g_try_depth - 1]) == 0) {
      early_rt_print(1, CALL(check_age, early_rt_neg(INT(1))));
      early_rt_try_leave();
      ok = 1;
    } else {
      early_rt_try_leave();
      OldVal ex = g_thrown;
      if (early_rt_exc_is(ex, "AgeError")) {
        handled = 1;
        OldVal e = ex;
        early_rt_print(1, early_rt_add(STR("caught: "), early_rt_getattr(e, "msg")));
      }
      if (!handled) {
        early_rt_print(1, STR("done"));
        early_rt_throw(ex);
      }
    }
    if (ok || handled) early_rt_print(1, STR("done"));
  }
  // expect: caught: bad age
  // expect: done

  // try, catch as e. Nothing gets past this catch and no finally follows, so it needs no flags.
  early_rt_try_enter();
  if (setjmp(g_try_bufs[g_try_depth - 1]) == 0) {
    early_rt_print(1, CALL(check_age, INT(5)));  // expect: 5
    early_rt_try_leave();
  } else {
    early_rt_try_leave();
    OldVal e = g_thrown;
    early_rt_print(1, early_rt_add(STR("any: "), early_rt_getattr(e, "msg")));
  }

  early_rt_print(1, STR("end"));  // expect: end
  return 0;
}
