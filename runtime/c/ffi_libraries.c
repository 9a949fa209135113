// Loading native libraries. A program knows a library by its path, and may load only those whose
// file names were baked into it when it was built.
#include "runtime/c/internal.h"

#ifndef RT_FFI_ALLOW
#define RT_FFI_ALLOW
#endif

enum { kMaxLibraries = 32, kProgramBits = 8 * sizeof(void*) };
enum { kPeOffsetPosition = 60, kMachineX86 = 0x14C, kMachineThumb2 = 0x1C4 };

static const char* const g_ffi_allow[] = {RT_FFI_ALLOW NULL};
static const int32_t g_ffi_allow_n = RT_COUNT(g_ffi_allow) - 1;

static struct {
  const char* path;
  void* handle;
} g_ffi_libs[kMaxLibraries];
static int32_t g_ffi_libs_n;
static volatile int32_t g_rt_lock_ffi;

static int ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; }

static bool rt_streq_nocase(const char* a, const char* b) {
  while (*a && ascii_lower(*a) == ascii_lower(*b)) a++, b++;
  return !*a && !*b;
}

static bool rt_ffi_allowed(const char* path) {
  for (int i = 0; i < g_ffi_allow_n; i++) {
    if (rt_streq_nocase(rt_path_base(path), rt_path_base(g_ffi_allow[i]))) return true;
  }
  return false;
}

static bool read_at(FILE* file, int32_t offset, void* out, size_t size) {
  return fseek(file, offset, SEEK_SET) == 0 && fread(out, size, 1, file) == 1;
}

static bool rt_pe_machine(const char* path, uint16_t* machine) {
  FILE* file = rt_fopen_utf8(path, "rb");
  if (!file) return false;
  char mark[4];
  int32_t header = 0;
  const bool found = read_at(file, 0, mark, 2) && memcmp(mark, "MZ", 2) == 0 &&
                     read_at(file, kPeOffsetPosition, &header, sizeof header) &&
                     read_at(file, header, mark, 4) && memcmp(mark, "PE\0\0", 4) == 0 &&
                     fread(machine, sizeof *machine, 1, file) == 1;
  fclose(file);
  return found;
}

// A file that cannot be read here is left for the loader to find, or to refuse.
static void check_bitness(const char* path) {
  uint16_t machine = 0;
  if (!rt_pe_machine(path, &machine)) return;
  const int bits = machine == kMachineX86 || machine == kMachineThumb2 ? 32 : 64;
  if (bits == kProgramBits) return;
  rt_throwf("FFIArchError",
            "位宽不匹配：当前产物为 %d 位，目标库为 %d 位。32 位产物请加载 32 位库；"
            "64 位库请用 --c-source 以 cl / gcc -m64 编译",
            kProgramBits, bits);
}

// The handle cached for `path`. If there is none, `loaded` becomes it, provided there is room.
static void* cached_library(const char* path, void* loaded) {
  rt_spin_lock(&g_rt_lock_ffi);
  int i = 0;
  while (i < g_ffi_libs_n && !rt_same_name(g_ffi_libs[i].path, path)) i++;
  if (i == g_ffi_libs_n && i < kMaxLibraries && loaded) {
    g_ffi_libs[i].path = path;
    g_ffi_libs[i].handle = loaded;
    g_ffi_libs_n++;
  }
  void* handle = i < g_ffi_libs_n ? g_ffi_libs[i].handle : NULL;
  rt_spin_unlock(&g_rt_lock_ffi);
  return handle;
}

// A library in the cache has passed both checks, and neither the list nor the library can change.
static void* rt_ffi_load(const char* path) {
  void* handle = cached_library(path, NULL);
  if (handle) return handle;
  if (!*path) rt_throw("FFIError", "ffi_open 需要非空的库路径");
  if (!rt_ffi_allowed(path)) {
    rt_throwf("FFIAccessError",
              "原生库 %s 不在编译期 FFI 允许清单内"
              "（清单来自 .orvik/ffi_allow.json 与 ORVIK_FFI_ALLOW）",
              path);
  }
  check_bitness(path);
  if (g_ffi_libs_n < kMaxLibraries) {
    handle = os_library_load(path);
    if (!handle) {
      rt_throwf("FFIError", "加载原生库失败：%s（请确认位数与当前产物一致，且路径可访问）", path);
    }
    handle = cached_library(v_str(path).s, handle);
  }
  if (!handle) rt_throw("FFIError", "已加载的原生库超过 32 个");
  return handle;
}

static const char* required_text(const Val* v, const char* complaint) {
  if (v->t != V_STR || !v->s) rt_throw("FFIError", complaint);
  return v->s;
}

Val rt_ffi_open(Val path) {
  rt_ffi_load(required_text(&path, "ffi_open 需要字符串库路径"));
  return v_str(path.s);
}

void* rt_ffi_sym(Val library, Val name) {
  const char* path = required_text(&library, "ffi_call 的库句柄不是字符串（请先用 ffi_open 打开）");
  const char* symbol = required_text(&name, "ffi_call 的函数名必须是字符串");
  void* address = os_library_symbol(rt_ffi_load(path), symbol);
  if (!address) rt_throwf("FFIError", "原生库 %s 中找不到函数 %s", path, symbol);
  return address;
}
