// A stand-in for Windows, so that the runtime can run on this machine under the sanitizers. Threads
// and plain files work; consoles, processes, folders and native libraries are simply not there.
#define _GNU_SOURCE  // NOLINT(bugprone-reserved-identifier)
#include <pthread.h>
#include <semaphore.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include "runtime/c/os.h"

// Returns true just when the word held the expected value and was replaced. The builtin is also a
// full memory barrier, so a lock can be built on it.
bool os_compare_and_swap(volatile int32_t* word, int32_t expected, int32_t desired) {
  return __sync_bool_compare_and_swap(word, expected, desired);
}

void os_sleep(uint32_t ms) { usleep(ms * 1000); }

// Returns -1 when no key is left, so callers must check for a negative index before they use it.
int32_t os_tls_new(void) {
  pthread_key_t key;
  return pthread_key_create(&key, NULL) == 0 ? (int32_t)key : -1;
}

void os_tls_free(int32_t index) { pthread_key_delete(index); }
void* os_tls_get(int32_t index) { return pthread_getspecific(index); }
void os_tls_set(int32_t index, void* value) { pthread_setspecific(index, value); }

// Gives the bounds of the calling thread's own stack. pthread_attr_getstack reports the lowest
// address whichever way the stack grows, so high is one past the last byte.
void os_stack_bounds(uintptr_t* low, uintptr_t* high) {
  pthread_attr_t attributes;
  void* start = NULL;
  size_t size = 0;
  pthread_getattr_np(pthread_self(), &attributes);
  pthread_attr_getstack(&attributes, &start, &size);
  // pthread_getattr_np may allocate memory inside the attributes, which this call releases.
  pthread_attr_destroy(&attributes);
  *low = (uintptr_t)start;
  *high = *low + size;
}

// Fits a task to the signature that pthreads expects. The task is passed by address and read on
// the new thread, so it must stay alive until then.
static void* run_task(void* context) {
  const OsTask* task = context;
  task->run(task->context);
  return NULL;
}

void* os_thread_start(OsTask* task) {
  pthread_t thread;
  // The thread's identifier itself serves as the handle, with NULL for a failed start. It must be
  // joined once, which also releases the thread.
  return pthread_create(&thread, NULL, run_task, task) == 0 ? (void*)thread : NULL;
}

void os_thread_join(void* handle) { pthread_join((pthread_t)handle, NULL); }

void* os_event_new(void) {
  sem_t* event = malloc(sizeof *event);
  // Starts at zero, so a wait blocks until someone sets the event. The middle argument keeps the
  // semaphore within this process.
  sem_init(event, 0, 0);
  return event;
}

// Each successful wait uses up one set, and a set made before the wait is not lost. False covers
// the timeout and every other failure.
bool os_event_wait(void* event, uint32_t ms) {
  struct timespec until;
  clock_gettime(CLOCK_REALTIME, &until);
  // sem_timedwait wants a moment on the clock, not a duration, with nanoseconds below one second.
  // Waiting 2500 ms from 0.6 s past a second makes 3100000000 ns, which is carried as 3 s and
  // 100000000 ns.
  const int64_t second = 1000000000, nanoseconds = until.tv_nsec + (int64_t)ms * 1000000;
  until.tv_sec += nanoseconds / second;
  until.tv_nsec = nanoseconds % second;
  return sem_timedwait(event, &until) == 0;
}

void os_event_set(void* event) { sem_post(event); }
void os_event_free(void* event) { free(event); }
// Ends at once, without exit handlers and without flushing open streams.
void os_terminate(int code) { _exit(code); }

// Pipes, terminals and folders have no useful size and give -1, as a failed fstat does.
int64_t os_file_size(FILE* file) {
  struct stat status;
  return fstat(fileno(file), &status) == 0 && S_ISREG(status.st_mode) ? status.st_size : -1;
}

FILE* os_open(const char* path, const char* mode) { return fopen(path, mode); }
bool os_exists(const char* path) { return access(path, F_OK) == 0; }

#pragma GCC diagnostic ignored "-Wunused-parameter"
// From here on each function reports failure in the way its result type allows. None writes to its
// buffer or calls its visitor.
bool os_program_path(char* path, int room) { return false; }
bool os_visit_arguments(OsTextVisitor visit, void* context) { return false; }
int64_t os_run(const char* command) { return -1; }
bool os_write_console(FILE* stream, const char* text, size_t size) { return false; }
int os_read_console(char* line, int room) { return -1; }
OsResult os_move(const char* source, const char* target) { return kOsFailed; }
OsResult os_make_folder(const char* path) { return kOsFailed; }
OsResult os_visit_folder(const char* path, OsTextVisitor visit, void* context) { return kOsFailed; }
void* os_library_load(const char* path) { return NULL; }
void* os_library_symbol(void* library, const char* name) { return NULL; }
