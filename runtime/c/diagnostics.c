// The diagnostic block, and the catalogue that it takes each kind's code, reason and fix from.
// Printing it allocates nothing, since the error may be that memory has run out.
#include "runtime/c/internal.h"

#ifndef RT_SOURCE_LINES
#define RT_SOURCE_LINES
#endif

// Turns an error's kind and message into the block printed on the error stream. rt_err_print
// settles the line, finds the kind's row in the catalogue, then writes the message, the source
// line, the advice and the call trace in that order. Numbers are formatted in small arrays on the
// stack, and REPORT writes texts piece by piece, so nothing has to be joined first.
static const char* const g_src_lines[] = {RT_SOURCE_LINES NULL};
// The closing NULL keeps the array from being empty when no source is supplied, and is not
// counted: two lines give 2.
static const int32_t g_src_n = RT_COUNT(g_src_lines) - 1;

// The texts are string literals, so the lookups below can return them as they are, and nobody
// frees them.
typedef struct ErrorKind {
  const char *name, *code, *why, *fix;
} ErrorKind;

// The last row stands for every other kind. docs/errors.md has a section for each code.
static const ErrorKind kCatalogue[] = {
    {"ZeroDivisionError", "E1001", "除数是 0，数学上没有定义，运行无法继续。",
     "在除法前判断除数（if b != 0 { ... }），或先检查数据来源是否可能为 0。"},
    {"TypeError", "E1002", "操作数的类型不匹配；Orvik 不做隐式类型转换。",
     "用 str() / num() / int() / float() 显式转换后再运算，或修正其中一个操作数。"},
    {"IndexError", "E1003", "下标超出了容器的有效范围（Orvik 下标从 0 开始，-1 表示最后一项）。",
     "先用 len(容器) 检查边界，或改用 for x in 容器 / range(len(容器)) 遍历。"},
    {"KeyError", "E1004", "字典里没有这个键；读取前应先确认键存在。",
     "先用 if key in dict 判断，或改用 dict.get(key, 默认值)。"},
    {"ValueError", "E1005", "传入的值不符合该函数或操作的要求。",
     "检查输入内容与格式，必要时先打印原始值再解析。"},
    {"AttributeError", "E1006", "这个对象 / 类 / 实例上没有该属性。",
     "检查属性名拼写；实例属性要在 __init__ 里先赋值，再去读取。"},
    {"AssertionError", "E1007", "assert 后面的条件求值为 false，说明代码假设不成立。",
     "检查断言的前置条件，必要时在断言前打印相关变量，确认哪一步和预期不一致。"},
    {"NameError", "E1008",
     "Orvik 不做隐式全局：名字必须先用 var / const / func / import 声明，之后才能使用。",
     "先用 var x = ... 声明，或用 import 引入；同时检查拼写与大小写是否一致。"},
    {"ConstError", "E1009", "const 声明的名字是只读的，再次赋值会破坏它的不变式。",
     "确实需要修改就把它声明成 var；否则把赋值改成对另一个变量的计算。"},
    {"ImportError", "E1010", "导入的名字在模块搜索路径里找不到对应的文件或包。",
     "确认文件名（含 .orvik 后缀）与相对路径正确；可用 orvik list-modules 查看当前可发现的模块。"},
    {"RecursionError", "E1011", "递归层数超过了上限，继续下去会耗尽调用栈。",
     "检查递归的终止条件是否会到达；也可以把递归改写成循环。"},
    {"OverflowError", "E1012",
     "交付层把整数固定为 int64（−9223372036854775808 ~ "
     "9223372036854775807）。加减乘越界时报错中止，而不是像 C 那样静默回绕成一个错误的值。",
     "缩小数值范围，或把大数拆成多步并检查边界；确实需要任意精度时用 `orvik run 脚本.orvik "
     "--big`（C 产物按 int64 编译，不提供大整数）。"},
    {"MemoryError", "E1013", "内存分配失败，通常是请求的容器太大。",
     "减少一次申请的元素数量，或改用分批处理。"},
    {"FFIArchError", "E1099",
     "解释器/产物与目标库的位数不一致：32 位进程装不进 64 位 DLL，64 位进程也装不进 32 位 DLL。",
     "32 位产物请加载 32 位库，64 位产物请加载 64 位库；64 位库用 --c-source 以 cl / gcc -m64 "
     "编译。"},
    {"FFIAccessError", "E1099", "这个原生库不在编译期烘焙的 FFI 允许清单里；运行时不能临时扩清单。",
     "在源码同目录或上层的 .orvik/ffi_allow.json 的 allow 数组登记库文件名，然后重新 "
     "build（清单会烘焙进产物）。"},
    {"FFIError", "E1099", "原生库或函数不可用，或 FFI 参数/返回类型与函数签名不匹配。",
     "确认库文件存在、函数名拼写正确，并让 argtypes 与原生函数签名逐项一致；C 后端只支持字面量 "
     "argtypes。"},
    {NULL, "E1099", "Orvik 执行到这一步时遇到了未预期的情况。",
     "检查该行的输入与状态；若怀疑是编译器内部问题，设 ORVIK_DEBUG=1 查看完整调试栈。"},
};

// Stops at the first matching name or at the last row, whose null name ends the search, so the
// result is never null. A null kind matches no name and also ends on that row.
static const ErrorKind* catalogue_row(const char* kind) {
  const ErrorKind* row = kCatalogue;
  while (row->name && !(kind && rt_same_name(row->name, kind))) row++;
  return row;
}

// A kind without a row of its own gives E1099, the code that the FFI kinds carry too.
const char* rt_err_code(const char* kind) { return catalogue_row(kind)->code; }
const char* rt_diag_why(const char* kind) { return catalogue_row(kind)->why; }
const char* rt_diag_fix(const char* kind) { return catalogue_row(kind)->fix; }

// Writes texts, of any length, to the error stream.
#define REPORT(...)                                                         \
  do {                                                                      \
    const char* const pieces[] = {__VA_ARGS__};                             \
    for (int i = 0; i < RT_COUNT(pieces); i++) rt_write(stderr, pieces[i]); \
  } while (0)

// The depth may run past kMaxTraceDepth, but the trace arrays are read only below it. At five
// calls beyond the limit, the answer is still kMaxTraceDepth.
static int stored_trace_entries(const ThreadState* thread) {
  return thread->trace_depth < kMaxTraceDepth ? thread->trace_depth : kMaxTraceDepth;
}

static void rt_print_snippet(int32_t line) {
  if (line < 1 || line > g_src_n) return;
  // The number's text may lie in this array, which must therefore last until REPORT has written
  // it.
  char room[kNumberTextSize];
  const char* number = rt_int_text(line, room);
  REPORT("  ", number, " │ ", g_src_lines[line - 1], "\n    │ ^\n");
}

static void rt_trace_print(const ThreadState* thread) {
  // This is -1 for an empty trace, which prints only <main> and skips the loop. Beyond the depth
  // limit it is the deepest stored call, not the deepest one made.
  const int innermost = stored_trace_entries(thread) - 1;
  rt_write(stderr, "调用栈（自顶向下）:\n");
  if (innermost < 0) rt_write(stderr, "  <main>\n");
  // Counting down puts the innermost call first: three entries print as 2, 1, 0, and entry 2 gets
  // the arrow.
  for (int entry = innermost; entry >= 0; entry--) {
    const char* marker = entry == innermost ? " -> " : "    ";
    const char* name = thread->trace_name[entry] ? thread->trace_name[entry] : "?";
    char room[kNumberTextSize];
    const char* number = rt_int_text(thread->trace_line[entry], room);
    REPORT(marker, name);
    // A line below 1 means that none is known, so the name stands alone.
    if (thread->trace_line[entry] >= 1) REPORT("（第", number, "行）");
    rt_write(stderr, "\n");
  }
}

// Both texts must be non-null: catalogue_row accepts a null kind, but rt_write measures each piece
// with strlen.
void rt_err_print(ThreadState* thread, const char* kind, const char* message) {
  const int entries = stored_trace_entries(thread);
  // Without a current line, the innermost stored call supplies one. It is written back before the
  // number is formatted, so the heading and the snippet agree.
  if (thread->cur_line < 1 && entries > 0) thread->cur_line = thread->trace_line[entries - 1];
  char room[kNumberTextSize];
  const char* line = rt_int_text(thread->cur_line, room);
  const ErrorKind* row = catalogue_row(kind);

  REPORT("运行错误: 第", line, "行: ", kind, ": ", message, " [", row->code, "]\n");
  rt_print_snippet(thread->cur_line);
  REPORT("  为什么： ", row->why, "\n");
  REPORT("  修复： ", row->fix, "\n");
  REPORT("  文档： docs/errors.md#", row->code, "\n");
  rt_trace_print(thread);
}
