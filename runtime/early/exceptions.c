// Throwing a value to the innermost try statement. Kinds have no hierarchy: each matches itself.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "runtime/early/early_runtime.h"

static const char kKindKey[] = "@t";
static const char kMessageKey[] = "msg";

jmp_buf g_try_bufs[kEarlyMaxTryDepth];
int64_t g_try_depth;
OldVal g_thrown;

void early_rt_try_enter(void) {
  if (g_try_depth == kEarlyMaxTryDepth) early_rt_stop("too many nested try blocks");
  g_try_depth++;
}

void early_rt_try_leave(void) { g_try_depth--; }

void early_rt_throw(OldVal value) {
  if (g_try_depth > 0) {
    g_thrown = value;
    longjmp(g_try_bufs[g_try_depth - 1], 1);
  }
  printf("Uncaught exception: %s\n", early_rt_cstr_of(early_rt_getfield(value, kMessageKey)));
  exit(1);
}

OldVal early_rt_exc_new(const char* kind, OldVal message) {
  const OldVal exception = early_rt_dict_new();
  early_rt_objset(exception, kKindKey, early_v_str(kind));
  return early_rt_objset(exception, kMessageKey, message);
}

int early_rt_exc_is(OldVal value, const char* kind) {
  const OldVal actual = early_rt_getfield(value, kKindKey);
  return actual.tag == kOldStr && strcmp(early_rt_cstr_of(actual), kind) == 0;
}
