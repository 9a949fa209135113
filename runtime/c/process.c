// How the program was started, how it starts others, and how it ends.
#include "runtime/c/internal.h"

enum { kProgramPathSize = 4096 };

static int32_t g_argc;
static char** g_argv;
static char g_exedir[kProgramPathSize] = ".";

void rt_args_init(int argc, char** argv) {
  g_argc = argc;
  g_argv = argv;
  rt_adopt_main_thread();
  if (!os_program_path(g_exedir, sizeof g_exedir)) {
    rt_format(g_exedir, sizeof g_exedir, "%s", argc > 0 ? argv[0] : "");
  }
  const size_t name_start = rt_path_base(g_exedir) - g_exedir;
  if (name_start > 0) {
    g_exedir[name_start - 1] = '\0';
  } else {
    memcpy(g_exedir, ".", sizeof ".");
  }
}

const char* rt_path_base(const char* path) {
  const char* base = path;
  for (; *path; path++) {
    if (*path == '/' || *path == '\\') base = path + 1;
  }
  return base;
}

static void collect_argument(void* arguments, const char* text) {
  rt_arr_push(arguments, v_str(text));
}

// The narrow arguments have lost what the ANSI code page lacks, and so are only a last resort.
Val rt_args(void) {
  const Val arguments = rt_array_new(g_argc - 1);
  if (!os_visit_arguments(collect_argument, arguments.a)) {
    for (int i = 1; i < g_argc; i++) collect_argument(arguments.a, g_argv[i]);
  }
  return arguments;
}

Val rt_exedir(void) { return v_str(g_exedir); }
Val rt_system(Val command) { return v_int(os_run(rt_text_of(&command))); }

// Waits for no thread. While one runs, even `exit` is out of the question, since its handler would.
void rt_exit_at_once(int code) {
  if (!rt_threads_running()) exit(code);
  rt_report_leaks();
  os_terminate(code);
}

// On the main thread this is the end of the program, and so waits for the other threads. The exit
// handler would be too late for that: msvcrt.dll runs it under a lock that a thread needs in order
// to load a library.
void rt_end_program(int code) {
  if (rt_tls()->id != 0) rt_exit_at_once(code);
  rt_join_all_threads();
  exit(code);
}

// The first call decides the code, even if another thread calls it while the first one waits.
Val rt_exit(Val code) {
  static volatile int32_t lock;
  static bool chosen;
  static int first_code;
  rt_spin_lock(&lock);
  if (!chosen) first_code = (int32_t)rt_as_int(code);
  chosen = true;
  rt_spin_unlock(&lock);
  rt_end_program(first_code);
}

void rt_exit0(void) { rt_exit(v_int(0)); }
