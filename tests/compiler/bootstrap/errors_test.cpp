/*
 * Compiles small faulty scripts and checks the exact messages, their line numbers and that no
 * further errors follow. The tables pair a script with its message, or with only the line number
 * where all scripts of a table share one message. errors_of() runs the compiler on a
 * FakeEnvironment and returns what was reported, and expect_error() holds that against one error
 * and the closing failure line. Faults that report something else have tests of their own below
 * the tables.
 */
#include <gmock/gmock.h>

#include <map>

#include "support/concat.h"
#include "tests/compiler/bootstrap/fixture.h"

namespace orvik::bootstrap {
namespace {

using testing::ElementsAre;
using testing::EndsWith;
using namespace std::string_view_literals;

// The three shared messages are joined to the "N 行: " part that their tables give.
constexpr std::string_view kNoBlock = "缺少语句块：写在同一行、缩进的下一行，或用 { } 表示空块";
constexpr std::string_view kBlockWithoutAHeader =
    "语句块缺少块头：{ 要跟在 if、for、def 等块头之后，在它的行尾或下一行";
constexpr std::string_view kBodyLeftOfHeader = "语句块在块头左边：大括号里的行至少要与块头对齐";

// A script that compiles fails the test here, but the check is not fatal, so the reported lines
// are still returned and compared.
std::vector<std::string> errors_of(std::string_view script,
                                   std::map<std::string, std::string> files = {}) {
  FakeEnvironment environment;
  environment.files = std::move(files);
  EXPECT_FALSE(environment.compile(script)) << script;
  return environment.lines;
}

// type= is the number of a Token (lexer.h), as docs/errors.md lists them.
// Each script, and its one error from the line number on.
constexpr Case kErrors[] = {
    {"a = '好'\n    b", "2 行: 意外的缩进开始 pos= 12  tok=[  ] type= 6  ind= 0|4|"},
    {"a; b", "1 行: 无法识别的语句 [ ; ] type= 4  pos= 2"},
    {"if a:\n  b", "1 行: 无法识别的语句 [ : ] type= 4  pos= 5"},
    {"a = 1 ** 2", "1 行: 表达式错误 token= *"},
    {"a = f(1,)", "1 行: 表达式错误 token= )"},
    {"def f()\n  a.\nb", "3 行: 缺少名称"},
    {"a = [1 2]", "1 行: 数组字面量需要 ]"},
    {"a = range(1\n", "2 行: 期望  )  实际  "},
    {"a = 1\nlen(a) = 1", "2 行: 不能赋值的表达式"},
    {"a + b -= 1", "1 行: 不能赋值的表达式"},
    {"a[1:] = 1", "1 行: 不能赋值的表达式"},
    {"class C\n  def m() set self = 1", "2 行: 不能赋值的表达式"},

    {"def 1", "1 行: def 后需要函数名"},
    {"def f(a,)", "1 行: 参数名应为标识符"},
    {"class C\n  def m()\n    def f()", "3 行: 方法内暂不支持嵌套函数"},
    {"def f()\n  def g()\n    def h()", "3 行: 暂不支持两层以上嵌套函数"},
    {"def f()\n  nonlocal a = 1", "2 行: nonlocal 只能指向外层局部： a"},

    {"for 1 in a", "1 行: for/each 后需要迭代变量"},
    {"each a of b", "1 行: for/each 需要 in"},
    {"for a in range", "1 行: range 需要 ("},
    {"for a in range(1, 2)", "1 行: range 需要 )"},
    {"a\nelse", "2 行:  else  需要紧跟在 if 块后"},
    {"if a {} else {} elif b {}", "1 行:  elif  需要紧跟在 if 块后"},
    {"raise 'K'", "1 行: raise 后需要异常类型名"},
    {"try {}\ncatch e {}\ncatch K e {}", "3 行: 捕获全部异常的 catch 之后不能再有 catch"},

    {"enum 1", "1 行: enum 后需要类型名"},
    {"enum E A", "1 行: enum 需要缩进块或大括号块"},
    {"enum E { A", "1 行: enum 成员名应为标识符"},
    {"enum E { A = 1.5 }", "1 行: enum 成员值必须是整数字面量"},
    {"enum E { A = 9223372036854775807, B }", "1 行: enum 成员值必须是整数字面量"},
    {"enum E { , }", "1 行: enum 至少需要一个成员"},
    {"struct {", "1 行: struct 后需要结构体名"},
    {"struct S var a", "1 行: struct 需要缩进块或大括号块"},
    {"struct S { var 1 }", "1 行: struct 字段名应为标识符"},
    {"struct S { var a, var b }", "1 行: struct 体内只支持 var 字段 [ , ]"},
    {"struct S { ; }", "1 行: struct 至少需要一个字段"},
    {"def f()\n  struct S { var a }", "2 行: struct 不能定义在函数内"},
    {"def f()\n  class C\n    var a", "2 行: class 不能定义在函数内"},
    {"class 1", "1 行: class 后需要类名"},
    {"class C { var a }", "1 行: class 需要缩进块"},
    {"class C\n  def 1", "2 行: 方法名应为标识符"},
    {"class C\n  a = 1", "2 行: class 体内未知语句 [ a ]"},
    {"class C\n  var a = self.b", "2 行: 字段默认值不能使用 self"},
    {"class C\n  def m() super().a", "2 行: super 后必须是方法调用"},
    {"class C\n  def m() super()", "2 行: super 后必须是方法调用"},
    {"super().m()", "1 行: super 只能在方法内使用"},

    {"ffi_call(l, 'f', [1], ['int'])", "1 行: ffi_call 未知的参数类型： int"},
    {"ffi_call(l, 'f', [1], ['void'])", "1 行: ffi_call 未知的参数类型： void"},
    {"ffi_call(l, 'f', [], [], 'f64[]')", "1 行: ffi_call 未知的返回类型： f64[]"},
    {"ffi_call(l, 'f', [1, 2], ['i32'])", "1 行: ffi_call 的参数与 argtypes 个数不一致"},
    {"ffi_call(l, 'f', [], [], 'i32', 0)", "1 行: ffi_call 最多接受 5 个参数"},

    // A byte of the script that would move the cursor or end the line is shown as an escape.
    {"print(1)\x01", "1 行: 无法识别的语句 [ \\x01 ] type= 4  pos= 9"},
    {"print(1)\x7f", "1 行: 无法识别的语句 [ \\x7F ] type= 4  pos= 9"},
    {"print(1)\x1b[2J", "1 行: 无法识别的语句 [ \\x1B ] type= 4  pos= 9"},
    {"a = 1 '\t\r\n\x02'", "2 行: 无法识别的语句 [ '\\t\\r\\n\\x02' ] type= 3  pos= 12"},
    // Empty braces below a header are all its block holds.
    {"var x = 0\nif x\n    { }\n    print(2)\nprint(\"end\")",
     "4 行: 意外的缩进开始 pos= 32  tok=[ print ] type= 1  ind= 0|4|"},
    {"def f()\n    { }\n    return 5\nprint(f())",
     "3 行: 意外的缩进开始 pos= 26  tok=[ return ] type= 1  ind= 0|4|"},
    {"var x = 0\nif x\n    {\n    }\n    print(2)\nprint(\"end\")",
     "5 行: 意外的缩进开始 pos= 21  tok=[  ] type= 6  ind= 0|4|"},
    {"var x = 0\nif 1 {\n    while x\n        { } }\nprint(1)",
     "4 行: 无法识别的语句 [ } ] type= 4  pos= 48"},
};

// A "{" that follows no header would join the block before it.
constexpr Case kBlocksWithoutAHeader[] = {
    {"if 0 {\n    print(1)\n}\n{\n    print(2)\n}\nprint('ran')", "4 行: "},
    {"def f() {\n    return 1\n}\n{\n    print(2)\n}", "4 行: "},
    {"if a {\r\n\tb\r\n} {\r\n\tc\r\n}", "3 行: "},
    {"while a {\n\tb\n}\n\t# c\n\t{\n\t}", "5 行: "},
    {"{\nprint(1)\n}\n{\nprint(2)\n}", "4 行: "},
    {"for i in a {\n    if i {\n    }\n    {\n    }\n}", "4 行: "},
    {"print(1)\n{ print(2) }", "2 行: "},
};

// The import lines that bind nothing that could be named, by their line once the module is in
// front.
constexpr Case kBadImports[] = {
    {"import m as x y", "1 行: import 绑定的名称应为标识符： x y"},
    {"import m\nimport m as", "3 行: import 的 as 后缺少别名"},
    {"import m as  # a comment", "1 行: import 的 as 后缺少别名"},
    {"import lib.m-2  # a comment", "1 行: import 绑定的名称应为标识符： m-2"},
    {"import lib.m-2", "1 行: import 绑定的名称应为标识符： m-2"},
    {"if a\n  from m import a b", "2 行: from 绑定的名称应为标识符： a b"},
    {"from m import a, b as 1", "1 行: from 绑定的名称应为标识符： b as 1"},
    {"from m import", "1 行: from 的 import 后缺少名称"},
    {"from m import ,", "1 行: from 的 import 后缺少名称"},
    {"import m\nimport n", "3 行: import 绑定的名称应为标识符： x y"},
    {"import m\nimport o", "3 行: from 绑定的名称应为标识符： a b"},
    {"import m\nimport o2", "3 行: from 的 import 后缺少名称"},
};

// A header with nothing after it would otherwise run the next line once, or always.
constexpr Case kHeadersWithoutABody[] = {
    {"for i in range(3)\nprint(i)", "1 行: "},
    {"if false\n\n# no\nprint(2)", "1 行: "},
    {"def f()\n  while a\nb", "2 行: "},
    {"match a\n  case 1\n  case 2\n    b", "2 行: "},
    {"try\nb", "1 行: "},
    {"var x = 3\nmatch x\nprint('after')", "2 行: "},
    {"def f(x)\n  switch x\n    # none\n    print(x)", "2 行: "},
    {"match x {\nprint(1)\n}", "1 行: "},
    {"if a", "1 行: "},
    // A "}" that closes a block first leaves a "{" below it with no header.
    {"if 1 {\n    while false\n}\n{\n}\nprint('ran')", "2 行: "},
    {"def f(x) {\n    if x\n}\n{\n}", "2 行: "},
    {"if 1 {\n    while false }\n{\n}", "2 行: "},
    {"if 1 {\r\n\twhile false\r\n} {\r\n  # c\r\n}", "2 行: "},
};

// A body in braces that stands left of its header leaves the header with nothing deeper after it.
constexpr Case kBodiesLeftOfTheirHeader[] = {
    {"    if a {\nb\n    }", "1 行: "},
    {"def f() {\n    while a\n    {\nb\n    }\n}", "2 行: "},
};

// ElementsAre wants exactly two lines, so a second error caused by the first fails the test. The
// failure line is matched by its end only, because its line number can differ from that of the
// error.
void expect_error(std::string_view script, std::string_view error) {
  EXPECT_THAT(errors_of(script),
              ElementsAre(concat("a.orvik : 第 ", error), EndsWith(" 行: 编译失败，不生成产物")))
      << script;
}

TEST(CompileErrors, AreFollowedByTheFailureLine) {
  // The pos= of a message counts characters through the end of the token, not bytes: in the first
  // script 好 counts once, so the four blanks before b end at 12, where bytes would give 14. In the
  // enum with 9223372036854775807, A holds the largest signed 64-bit value, so B, which would be
  // one more, is refused.
  for (const auto& [script, error] : kErrors) expect_error(script, error);
  for (const auto& [script, line] : kHeadersWithoutABody) {
    expect_error(script, concat(line, kNoBlock));
  }
  // In the first script b stands at column 0 under an "if" at column 4, and the error names the
  // line of the "if".
  for (const auto& [script, line] : kBodiesLeftOfTheirHeader) {
    expect_error(script, concat(line, kBodyLeftOfHeader));
  }
  for (const auto& [script, line] : kBlocksWithoutAHeader) {
    expect_error(script, concat(line, kBlockWithoutAHeader));
  }
  for (const auto& [script, error] : kBadImports) {
    EXPECT_THAT(errors_of(script, {{"m.orvik", "var a\n"},
                                   {"n.orvik", "var b\nimport m as x y\n"},
                                   {"o.orvik", "var c\nfrom m import a b\n"},
                                   {"o2.orvik", "from m import\nvar d\n"},
                                   {"lib/m-2.orvik", "var a\n"}}),
                ElementsAre(concat("a.orvik : 第 ", error), EndsWith(" 行: 编译失败，不生成产物")))
        << script;
  }
  // The sv suffix keeps the length of the literal. As a plain C string the script would end before
  // the zero byte.
  expect_error("a = 1\nb = '\0'\nc"sv, "2 行: 源码含有零字节");
}

TEST(CompileErrors, DoNotInterruptTheirStatement) {
  EXPECT_THAT(
      errors_of("set a[1 2 3 4\nset b"),
      ElementsAre("a.orvik : 第 1 行: 期望  ]  实际  2", "a.orvik : 第 1 行: 期望  =  实际  3",
                  "a.orvik : 第 2 行: 编译失败，不生成产物"));
}

// Each call that the missing ")" leaves open would report it again, at each of its arguments.
TEST(CompileErrors, OfOneMissingOperatorAreOne) {
  // Each repeat adds a quote, so strings and code alternate. With 2000 repeats about a thousand
  // calls stand open, each with a name right after its string, and still only the first is
  // reported.
  for (const int times : {1, 2000}) {
    const std::string script = concat("print(strfind(\"a,b", repeated("nd(\"a,b", times), "\n");
    EXPECT_THAT(errors_of(script), ElementsAre("a.orvik : 第 1 行: 期望  )  实际  a",
                                               "a.orvik : 第 2 行: 编译失败，不生成产物"));
  }
  // Only the innermost call reports the 2. The 149 around it lack their ")" as well and stay
  // silent.
  EXPECT_THAT(errors_of(concat(repeated("f(", 150), "1 2")),
              ElementsAre("a.orvik : 第 1 行: 期望  )  实际  2",
                          "a.orvik : 第 1 行: 编译失败，不生成产物"));
}

TEST(CompileErrors, InAMethodHeadEndTheClassWhereTheyStand) {
  EXPECT_THAT(errors_of("class C\n    def m(\n  \n)"),
              ElementsAre("a.orvik : 第 3 行: 参数名应为标识符",
                          "a.orvik : 第 3 行: 编译失败，不生成产物"));
}

TEST(CompileErrors, OfThePrescanPreventTheTranslation) {
  EXPECT_THAT(errors_of("a;\nclass C(A, B)"),
              ElementsAre("a.orvik : 第 2 行: 期望  )  实际  ,",
                          "a.orvik : 第 1 行: 编译失败，不生成产物"));
}

// No failure line follows this error, so expect_error() can't be used.
TEST(CompileErrors, SetWithoutAValueEndsAtOnce) {
  EXPECT_THAT(errors_of("set a 1"), ElementsAre("a.orvik : 第 1 行: set 缺 ="));
}

}  // namespace
}  // namespace orvik::bootstrap
