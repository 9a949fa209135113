// One program for all that windows_test.py must watch from outside. Its first argument names what
// it does, and the others are for that scenario.
#define RT_SOURCE_LINES "def lookup(d)", "    return d[0]", "lookup({})",
#include "programs/program.h"

Val g_args, g_mutex;

#define ARG(position) rt_index(g_args, I(position))

// Errors

static void raise_at_depth(int depth) {
  if (depth == 0) rt_throw("Mine", "自定义");
  rt_trace_push("deep", depth);
  if (depth > 0) raise_at_depth(depth - 1);
  rt_trace_pop();
}

static void return_from_depth(int depth) {
  rt_trace_push("gone", 1);
  if (depth > 0) return_from_depth(depth - 1);
  rt_trace_pop();
}

static void diagnostic(void) {
  rt_trace_push("outer", 3);
  rt_trace_push("method", 0);
  return_from_depth(300);
  SHOW_ERROR(raise_at_depth(300));
  rt_trace_push("lookup", 2);
  rt_index(rt_dict_new(), I(0));
}

static void passed_on(void) {
  if (setjmp(g_jmp_stack[g_jmp_n]) == 0) {
    g_jmp_n++;
    raise_at_depth(ARG(1).s[0] == 'd' ? 300 : 1);
  } else {
    g_jmp_n--;
    rt_throw_again();
  }
}

static void failed_assert(void) { rt_assert(v_bool(0), NULL); }
static void endless_calls(void) { raise_at_depth(INT32_MAX); }
static Val call_again(void* env, Val* args) { return rt_call(args[0], args, 1); }

static void endless_closure(void) {
  Val f = FUNCTION(call_again, 1);
  rt_call(f, &f, 1);
}

static void endless_thread(void) {
  const Val f = FUNCTION(call_again, 1);
  rt_thread_join(rt_thread_spawn(f, rt_identity(f)));
}

static Val construct_again(Obj* self, Val* args) { return rt_new("Again", 0, 0); }

static void endless_constructor(void) {
  static const Method methods[] = {{"__init__", construct_again}, {0, 0}};
  static ClassInfo info = {"Again", "Again", "", methods, 0};
  reg_class(&info);
  rt_new("Again", 0, 0);
}

static void nest_tries(int count) {
  if (count == 0) return;
  SHOW_ERROR(nest_tries(count - 1));
}

static void tries(void) { nest_tries((int)rt_as_int(ARG(1))); }
static void deep_calls(void) { return_from_depth(20000); }

// Endings, while one thread is blocked for good and another allocates

static Val block(void* env, Val* args) { return rt_mutex_lock(g_mutex); }

static Val allocate(void* env, Val* args) {
  for (Val kept = rt_range(I(100));; rt_sleep(F(0.001))) rt_sum_arr(rt_val_dup(kept));
  return v_null();
}

static Val end(void* env, Val* args) {
  rt_sleep(F(0.1));
  if (rt_as_int(ARG(2))) rt_exit(ARG(2));
  rt_throw("ValueError", "结束");
}

static void ending(void) {
  rt_mutex_lock(g_mutex = rt_mutex_new());
  rt_thread_spawn(FUNCTION(block, 0));
  rt_thread_spawn(FUNCTION(allocate, 0));
  if (!strcmp(ARG(1).s, "main")) end(0, 0);
  const Val thread = rt_thread_spawn(FUNCTION(end, 0));
  if (!strcmp(ARG(1).s, "joined")) rt_thread_join(thread);
}

static Val finish_late(void* env, Val* args) {
  rt_sleep(F(0.1));
  rt_print_cstr("thread ");
  return v_null();
}

static void report_exit(void) { rt_print_cstr("exit"); }

static void unjoined(void) {
  rt_thread_spawn(FUNCTION(finish_late, 0));
  atexit(report_exit);
}

static void leaks(void) {
  rt_val_free(rt_arr_of(1, rt_arr_of(0)));
  rt_exit(F(3.9));
}

// The outside world

static void echo(void) { SHOW(g_args, rt_exedir()); }
static void run(void) { SHOW(rt_system(ARG(1))); }

static void read_lines(void) {
  for (int i = 0; i < 3; i++) SHOW(rt_len(rt_input(S("? "))));
  for (int i = 0; i < 2; i++) SHOW(rt_input_line(v_null()));
}

// What each typed line holds, in characters and in bytes.
static void typed_lines(void) {
  for (int i = 0; i < 2; i++) {
    Val line = rt_input(S("? "));  // tcc cannot pass a const struct through "..."
    SHOW(rt_len(line), I((int64_t)strlen(rt_text_of(&line))), line);
  }
  for (int i = 0; i < 2; i++) SHOW(rt_input_line(v_null()));
}

static void float_texts(void) {
  for (Val bits = rt_input(v_null()); rt_truth(bits); bits = rt_input(v_null())) {
    bits = rt_to_num(bits);
    bits.t = V_FLOAT;
    rt_print_val(bits);
    rt_print_nl();
  }
}

static void fileread(void) { rt_fileread(ARG(1)); }
static void filewrite(void) { rt_filewrite(ARG(1), ARG(2)); }
static void filewritebytes(void) { rt_filewritebytes(ARG(1), rt_json_parse(ARG(2))); }
static void filemv(void) { rt_filemv(ARG(1), ARG(2)); }
static void filemkdir(void) { rt_filemkdir(ARG(1)); }

int main(int argc, char** argv) {
  rt_args_init(argc, argv);
  g_args = rt_args();
#define SCENARIO(name) \
  if (!strcmp(ARG(0).s, #name)) return name(), 0
  SCENARIO(diagnostic);
  SCENARIO(passed_on);
  SCENARIO(failed_assert);
  SCENARIO(endless_calls);
  SCENARIO(endless_closure);
  SCENARIO(endless_thread);
  SCENARIO(endless_constructor);
  SCENARIO(tries);
  SCENARIO(deep_calls);
  SCENARIO(ending);
  SCENARIO(unjoined);
  SCENARIO(leaks);
  SCENARIO(echo);
  SCENARIO(run);
  SCENARIO(read_lines);
  SCENARIO(typed_lines);
  SCENARIO(float_texts);
  SCENARIO(fileread);
  SCENARIO(filewrite);
  SCENARIO(filewritebytes);
  SCENARIO(filemv);
  SCENARIO(filemkdir);
  rt_abort("no such scenario");
}
