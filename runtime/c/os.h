// Everything that the runtime asks of the operating system. All texts are UTF-8.
#pragma once

#include <stdbool.h>
#include <stdint.h>
#include <stdio.h>

#define OS_FOREVER UINT32_MAX

typedef enum { kOsDone, kOsBadPath, kOsFailed } OsResult;
typedef void (*OsTextVisitor)(void* context, const char* text);

// Threads
bool os_compare_and_swap(volatile int32_t* word, int32_t expected, int32_t desired);
void os_sleep(uint32_t ms);
int32_t os_tls_new(void);  // -1 when there is no index left
void os_tls_free(int32_t index);
void* os_tls_get(int32_t index);
void os_tls_set(int32_t index, void* value);
void os_stack_bounds(uintptr_t* low, uintptr_t* high);

typedef struct OsTask {
  void (*run)(void* context);
  void* context;
} OsTask;

void* os_thread_start(OsTask* task);  // `task` must outlive the thread; null on failure
void os_thread_join(void* handle);    // also closes the handle

// An event stays set until one wait has seen it.
void* os_event_new(void);
void os_event_set(void* event);
bool os_event_wait(void* event, uint32_t ms);
void os_event_free(void* event);

// The process
bool os_program_path(char* path, int room);
bool os_visit_arguments(OsTextVisitor visit, void* context);  // all but the program's name
int64_t os_run(const char* command);                          // the exit code, or -1
__attribute__((noreturn)) void os_terminate(int code);        // runs no exit handler

// Writes nothing and answers false unless the stream, stdout or stderr, is a console.
bool os_write_console(FILE* stream, const char* text, size_t size);
// Reads one line typed at the console as UTF-8 with its line end, as fgets would, into `room`
// bytes: the bytes read, 0 at the end of input, or -1 when standard input is no console.
int os_read_console(char* line, int room);

// Files
FILE* os_open(const char* path, const char* mode);
int64_t os_file_size(FILE* file);  // -1 when unknown
bool os_exists(const char* path);
OsResult os_move(const char* source, const char* target);
OsResult os_make_folder(const char* path);
OsResult os_visit_folder(const char* path, OsTextVisitor visit, void* context);

// Native libraries
void* os_library_load(const char* path);
void* os_library_symbol(void* library, const char* name);
