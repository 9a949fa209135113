// The runtime's every call to Windows. Texts become UTF-16 here, and nowhere else.
#include "runtime/c/os.h"

#include <io.h>
#include <stdlib.h>
#include <string.h>

// tcc reads the Windows headers for every program that is built, so they are kept few.
#define WIN32_LEAN_AND_MEAN
#define NOGDI
#define NOUSER
#include <windows.h>

// Asks the linker for 16 MB of stack. Every temporary Val has its own place in a frame, so the
// usual size would end deep recursion early, and might not even hold the frame of a long script.
#ifdef __TINYC__
#pragma comment(option, "-Wl,--stack=16777216")
#else
__asm__(".section .drectve\n.ascii \" -stack 16777216\"\n.text");
#endif

enum { kPathUnits = 4096, kModeUnits = 16, kCommandUnits = 8192, kConsoleUnits = 2048 };
enum { kThreadStackSize = sizeof(void*) << 19, kMaxUtf8PerUnit = 3, kEndOfText = 0x1A };

// msvcrt.dll exports this, but no header declares it.
int __wgetmainargs(int* argc, wchar_t*** argv, wchar_t*** environment, int expand_wildcards,
                   int* new_mode);

#define WIDEN(code_page, text, out) \
  (MultiByteToWideChar(code_page, 0, text, -1, out, sizeof(out) / sizeof(wchar_t)) > 0)

static bool narrow(const wchar_t* text, char* out, int room) {
  return WideCharToMultiByte(CP_UTF8, 0, text, -1, out, room, NULL, NULL) > 0;
}

static void visit_wide(const wchar_t* text, OsTextVisitor visit, void* context) {
  const int room = (int)wcslen(text) * kMaxUtf8PerUnit + 1;
  char* utf8 = malloc(room);
  if (utf8 && narrow(text, utf8, room)) visit(context, utf8);
  free(utf8);
}

// A 64-bit kernel32 has no Interlocked functions, and tcc no intrinsics.
bool os_compare_and_swap(volatile int32_t* word, int32_t expected, int32_t desired) {
  int32_t found;
  __asm__ __volatile__("lock; cmpxchgl %2, (%1)"
                       : "=a"(found)
                       : "c"(word), "d"(desired), "0"(expected)
                       : "memory", "cc");
  return found == expected;
}

void os_sleep(uint32_t ms) { Sleep(ms); }
int32_t os_tls_new(void) { return (int32_t)TlsAlloc(); }
void os_tls_free(int32_t index) { TlsFree(index); }
void* os_tls_get(int32_t index) { return TlsGetValue(index); }
void os_tls_set(int32_t index, void* value) { TlsSetValue(index, value); }

void os_stack_bounds(uintptr_t* low, uintptr_t* high) {
  MEMORY_BASIC_INFORMATION region;
  VirtualQuery(__builtin_frame_address(0), &region, sizeof region);
  *low = (uintptr_t)region.AllocationBase;
  *high = (uintptr_t)region.BaseAddress + region.RegionSize;
}

static DWORD WINAPI run_task(void* context) {
  const OsTask* task = context;
  task->run(task->context);
  return 0;
}

void* os_thread_start(OsTask* task) {
  return CreateThread(NULL, kThreadStackSize, run_task, task, STACK_SIZE_PARAM_IS_A_RESERVATION,
                      NULL);
}

void os_thread_join(void* handle) {
  WaitForSingleObject(handle, INFINITE);
  CloseHandle(handle);
}

void* os_event_new(void) { return CreateEventW(NULL, FALSE, FALSE, NULL); }
void os_event_set(void* event) { SetEvent(event); }
void os_event_free(void* event) { CloseHandle(event); }

bool os_event_wait(void* event, uint32_t ms) {
  return WaitForSingleObject(event, ms) == WAIT_OBJECT_0;
}

bool os_program_path(char* path, int room) {
  wchar_t wide[kPathUnits];
  const DWORD length = GetModuleFileNameW(NULL, wide, kPathUnits);
  return length > 0 && length < kPathUnits && narrow(wide, path, room);
}

bool os_visit_arguments(OsTextVisitor visit, void* context) {
  int argc = 0, new_mode = 0;
  wchar_t **argv = NULL, **environment = NULL;
  if (__wgetmainargs(&argc, &argv, &environment, 0, &new_mode) < 0 || !argv) return false;
  for (int i = 1; i < argc; i++) visit_wide(argv[i], visit, context);
  return true;
}

int64_t os_run(const char* command) {
  wchar_t line[kCommandUnits];
  STARTUPINFOW startup;
  PROCESS_INFORMATION child;
  memset(&startup, 0, sizeof startup);
  startup.cb = sizeof startup;
  if (!WIDEN(CP_UTF8, command, line)) return -1;
  if (!CreateProcessW(NULL, line, NULL, NULL, FALSE, 0, NULL, NULL, &startup, &child)) return -1;
  DWORD code = 1;
  WaitForSingleObject(child.hProcess, INFINITE);
  GetExitCodeProcess(child.hProcess, &code);
  CloseHandle(child.hThread);
  CloseHandle(child.hProcess);
  return code;
}

void os_terminate(int code) {
  for (;;) TerminateProcess(GetCurrentProcess(), code);
}

// Null for a pipe or a file. Asking is slow, and the answer does not change.
static HANDLE console_of(FILE* stream) {
  static HANDLE volatile consoles[3] = {INVALID_HANDLE_VALUE, INVALID_HANDLE_VALUE,
                                        INVALID_HANDLE_VALUE};
  static const DWORD kStandardHandles[3] = {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE};
  const int which = stream == stdin ? 0 : stream == stdout ? 1 : 2;
  if (consoles[which] == INVALID_HANDLE_VALUE) {
    HANDLE handle = GetStdHandle(kStandardHandles[which]);
    DWORD mode;
    consoles[which] = GetConsoleMode(handle, &mode) ? handle : NULL;
  }
  return consoles[which];
}

// A console hands out UTF-16 as it was typed, where the C library would read it in the console's
// code page. Each call takes at most a third of the room that is left, so that no character need
// be cut, and so a long line may fill the room to within a few bytes.
int os_read_console(char* line, int room) {
  HANDLE console = console_of(stdin);
  if (!console) return -1;
  int size = 0;
  // A unit takes at most three bytes, and a pair of units four, whose second half may come after
  // those asked for: so one byte is kept for that, and one for the zero.
  for (int left = room - 2; left >= kMaxUtf8PerUnit; left = room - 2 - size) {
    wchar_t wide[kConsoleUnits + 1];
    DWORD want = (DWORD)left / kMaxUtf8PerUnit, got = 0, rest = 0;
    if (want > kConsoleUnits) want = kConsoleUnits;
    if (!ReadConsoleW(console, wide, want, &got, NULL) || !got) break;
    const bool first_half = (wide[got - 1] & 0xFC00) == 0xD800;
    if (first_half) ReadConsoleW(console, wide + got, 1, &rest, NULL);
    got += rest;
    size +=
        WideCharToMultiByte(CP_UTF8, 0, wide, (int)got, line + size, room - 1 - size, NULL, NULL);
    if (wide[got - 1] == L'\n') break;
  }
  line[size] = 0;
  // As in the C library's text mode, Ctrl+Z ends the text, and at the start of a line the input.
  const char* end_of_text = memchr(line, kEndOfText, size);
  if (end_of_text) line[size = (int)(end_of_text - line)] = 0;
  return size;
}

bool os_write_console(FILE* stream, const char* text, size_t size) {
  HANDLE console = console_of(stream);
  if (!console) return false;
  while (size > 0) {
    // A piece ends before the first byte of a character, if one is near.
    int piece = size < kConsoleUnits ? (int)size : kConsoleUnits;
    while ((size_t)piece < size && piece > kConsoleUnits / 2 && (text[piece] & 0xC0) == 0x80) {
      piece--;
    }
    wchar_t wide[kConsoleUnits];
    DWORD written;
    const int units = MultiByteToWideChar(CP_UTF8, 0, text, piece, wide, kConsoleUnits);
    WriteConsoleW(console, wide, units, &written, NULL);
    text += piece;
    size -= piece;
  }
  return true;
}

FILE* os_open(const char* path, const char* mode) {
  wchar_t wide_path[kPathUnits], wide_mode[kModeUnits];
  if (!WIDEN(CP_UTF8, path, wide_path) || !WIDEN(CP_UTF8, mode, wide_mode)) return NULL;
  return _wfopen(wide_path, wide_mode);
}

int64_t os_file_size(FILE* file) { return _filelengthi64(_fileno(file)); }

bool os_exists(const char* path) {
  wchar_t wide[kPathUnits];
  return WIDEN(CP_UTF8, path, wide) && GetFileAttributesW(wide) != INVALID_FILE_ATTRIBUTES;
}

static bool move_as_ansi(const char* source, const char* target) {
  wchar_t from[kPathUnits], to[kPathUnits];
  return WIDEN(CP_ACP, source, from) && WIDEN(CP_ACP, target, to) &&
         MoveFileExW(from, to, MOVEFILE_REPLACE_EXISTING);
}

// Reading the paths as ANSI is tried only for a source that does not exist as UTF-8; otherwise a
// move that failed for another reason could succeed, under a garbled name.
OsResult os_move(const char* source, const char* target) {
  wchar_t from[kPathUnits], to[kPathUnits];
  if (!WIDEN(CP_UTF8, source, from) || !WIDEN(CP_UTF8, target, to)) return kOsBadPath;
  if (MoveFileExW(from, to, MOVEFILE_REPLACE_EXISTING)) return kOsDone;
  if (!os_exists(source) && move_as_ansi(source, target)) return kOsDone;
  if (!CopyFileW(from, to, FALSE)) return kOsFailed;
  DeleteFileW(from);
  return kOsDone;
}

OsResult os_make_folder(const char* path) {
  wchar_t wide[kPathUnits];
  if (!WIDEN(CP_UTF8, path, wide)) return kOsBadPath;
  if (CreateDirectoryW(wide, NULL)) return kOsDone;
  const DWORD found = GetFileAttributesW(wide);  // what is in the way may be a file
  return found != INVALID_FILE_ATTRIBUTES && found & FILE_ATTRIBUTE_DIRECTORY ? kOsDone : kOsFailed;
}

OsResult os_visit_folder(const char* path, OsTextVisitor visit, void* context) {
  static const wchar_t kEverything[] = L"\\*";
  wchar_t pattern[kPathUnits + sizeof kEverything];
  const int units = MultiByteToWideChar(CP_UTF8, 0, path, -1, pattern, kPathUnits);
  if (units == 0) return kOsBadPath;
  memcpy(pattern + units - 1, kEverything, sizeof kEverything);
  WIN32_FIND_DATAW entry;
  HANDLE search = FindFirstFileW(pattern, &entry);
  if (search == INVALID_HANDLE_VALUE) return kOsFailed;
  do {
    visit_wide(entry.cFileName, visit, context);
  } while (FindNextFileW(search, &entry));
  FindClose(search);
  return kOsDone;
}

// Left to itself, Windows answers a damaged file with a message box, and waits for a click.
void* os_library_load(const char* path) {
  wchar_t wide[kPathUnits];
  if (!WIDEN(CP_UTF8, path, wide)) return NULL;
  const UINT mode = SetErrorMode(SEM_FAILCRITICALERRORS);
  void* library = LoadLibraryW(wide);
  SetErrorMode(mode);
  return library;
}

void* os_library_symbol(void* library, const char* name) {
  return (void*)GetProcAddress(library, name);
}
