// What the sixteen programs do not reach, run under the sanitizers.
#include <gmock/gmock.h>

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

extern "C" {
#include "runtime/early/early_runtime.h"

// NOLINTBEGIN(bugprone-reserved-identifier)
// The runtime never frees a value, and it answers a failed allocation itself.
const char* __asan_default_options() { return "detect_leaks=0:allocator_may_return_null=1"; }
// Counts the bytes now held on the sanitizer's heap; taken before and after a loop, it shows
// whether the loop kept any memory.
size_t __sanitizer_get_current_allocated_bytes();
// NOLINTEND(bugprone-reserved-identifier)
}

namespace orvik::early {
namespace {

using testing::ExitedWithCode;

// An OldVal that a table can spell as a C++ literal.
struct Value : OldVal {
  // The constructors convert implicitly, so tables can mix literals with ready values. This one
  // passes an OldVal through unchanged.
  Value(OldVal value) : OldVal(value) {}
  Value(bool flag) : OldVal(early_v_bool(flag)) {}
  Value(int number) : OldVal(early_v_int(number)) {}
  Value(int64_t number) : OldVal(early_v_int(number)) {}
  Value(double number) : OldVal(early_v_float(number)) {}
  // A literal's array-to-pointer conversion ranks above a conversion to bool, so a text does not
  // end up as true.
  Value(const char* text) : OldVal(early_v_str(text)) {}
};

const Value kNone = early_v_null();

// Each argument becomes a Value and then the OldVal parameter it is passed for. The count must
// match the operation's own parameter list, or the call does not compile.
template <typename... Parameters>
OldVal call(OldVal (*operation)(Parameters...), auto... arguments) {
  return operation(Value(arguments)...);
}

// The outer conversion drops the derived type, so the runtime gets plain OldVal arguments after
// the count.
OldVal list(auto... items) { return early_rt_arr_of(sizeof...(items), OldVal(Value(items))...); }

// Arguments alternate between key and value, so dict("a", 1, "b", 2) passes a count of 2. Their
// number must be even.
OldVal dict(auto... pairs) {
  return early_rt_dict_of(sizeof...(pairs) / 2, OldVal(Value(pairs))...);
}

// A result, and how it prints inside a container, which shows its kind as well.
struct Row {
  OldVal result;
  std::string_view expected;
  // Evaluated where the row is written, so a failure names the row's own line and not the loop in
  // expect_rows.
  int line = __builtin_LINE();
};

// The braced list is built before this runs, so the operations have been carried out, in the order
// of the rows, before the first comparison.
void expect_rows(std::initializer_list<Row> rows) {
  for (const Row& row : rows) {
    EXPECT_EQ(early_rt_repr(row.result, 1), row.expected) << "on line " << row.line;
  }
}

// A function for the runtime to call, which returns everything it was given.
OldVal echo(OldVal env, OldVal self, EARLY_PARAMETERS) { return list(env, self, EARLY_ARGUMENTS); }

// Floats keep six significant digits, so 1234567.0 gives 1.23457e+06, and whole ones keep ".0".
// Dict keys become text, quotes inside a text are not escaped, and a function prints as nothing.
// In the last row the list's text is itself a text, which adds the outer quotes.
TEST(Values, HaveTextForms) {
  expect_rows({
      {list(kNone, true, false, 5.0, -0.0, 0.1), "[None, True, False, 5.0, -0.0, 0.1]"},
      {list(1234567.0, 1e20, HUGE_VAL, NAN), "[1.23457e+06, 1e+20, inf, nan]"},
      {dict(1, list("it's", dict()), "f", early_v_fn(echo)), "{'1': ['it's', {}], 'f': }"},
      {call(early_rt_tostr, "a"), "'a'"},
      {call(early_rt_tostr, list("a")), "'['a']'"},
  });
}

// Only a container met again inside itself is shortened. The ring shows [...] at its second visit,
// while the shared list, which is merely used twice, prints in full both times.
TEST(Values, PrintFinitely) {
  const OldVal ring = list(1), shared = list();
  expect_rows({
      {early_rt_arrappend(ring, ring), "[1, [...]]"},
      {early_rt_bind(dict(), "m", echo), "{'m': {'@f': , '@self': {...}}}"},
      {list(shared, shared), "[[], []]"},
  });

  // No list here contains itself, so the [...] must come from a limit on depth. Without one,
  // printing 100,000 levels by recursion could exhaust the stack.
  OldVal deep = list();
  for (int i = 0; i < 100'000; i++) deep = list(deep);
  EXPECT_THAT(early_rt_cstr_of(deep), testing::HasSubstr("[[...]]"));
}

// Text to integer skips leading blanks, takes a sign and stops at the first character that is no
// digit; without digits it gives 0. Values out of range stop at the nearest limit, for doubles
// too, and NaN gives 0. Text to float is 0.0 even for "2.5". INT64_MIN has no positive
// counterpart, so its absolute value is itself.
TEST(Values, Convert) {
  expect_rows({
      {call(early_rt_to_int, " \t-12abc"), "-12"},
      {call(early_rt_to_int, "abc"), "0"},
      {call(early_rt_to_int, -3.9), "-3"},
      {call(early_rt_to_int, dict(1, 2)), "1"},
      {call(early_rt_to_int, "+9223372036854775808"), "9223372036854775807"},
      {call(early_rt_to_int, "-99999999999999999999"), "-9223372036854775808"},
      {call(early_rt_to_int, 0x1p63), "9223372036854775807"},
      {call(early_rt_to_int, -HUGE_VAL), "-9223372036854775808"},
      {call(early_rt_to_int, NAN), "0"},
      {call(early_rt_to_float, "2.5"), "0.0"},
      {call(early_rt_to_float, true), "1.0"},
      {call(early_rt_abs, "-3"), "3"},
      {call(early_rt_abs, -2.5), "2.5"},
      {call(early_rt_abs, INT64_MIN), "-9223372036854775808"},
      {call(early_rt_type, kNone), "'null'"},
      {call(early_rt_type, early_v_fn(echo)), "'fn'"},
      {call(early_rt_type, early_rt_fn_new(echo, 0)), "'dict'"},
  });
  // Non-empty texts and containers count as true whatever they hold, "0" and list(0) included, and
  // so does NaN.
  for (Value value : std::initializer_list<Value>{"0", 0.5, NAN, list(0), early_v_fn(echo)}) {
    EXPECT_TRUE(early_rt_truth(value)) << early_rt_repr(value, 1);
  }
  // The bare 0 matches the int constructor exactly, so it is not taken for a null const char*.
  for (Value value : std::initializer_list<Value>{kNone, "", 0, 0.0, list(), dict()}) {
    EXPECT_FALSE(early_rt_truth(value)) << early_rt_repr(value, 1);
  }
}

// Addition joins texts as soon as one side is a text; otherwise lists count as their length, so
// list(1, 2) + list(3) is 2 + 1. Against an integer "5" is read as 5, but against a float it
// becomes 0.0, hence -1.0. Integer division truncates toward zero, and the remainder takes the
// sign of the dividend. The power multiplies once for each of 0, 1, 2 and so on below the
// exponent: three times for 2.5, not at all for -1.
TEST(Operators, ComputeOnMixedKinds) {
  expect_rows({
      {call(early_rt_add, 1, "a"), "'1a'"},
      {call(early_rt_add, "v", list(5.0, "b")), "'v[5.0, 'b']'"},
      {call(early_rt_add, kNone, "s"), "'Nones'"},
      {call(early_rt_add, true, 1), "2"},
      {call(early_rt_add, list(1, 2), list(3)), "3"},
      {call(early_rt_sub, "5", 1), "4"},
      {call(early_rt_sub, "5", 1.0), "-1.0"},
      {call(early_rt_div, 1, 0), "inf"},
      {call(early_rt_idiv, -7.9, 2), "-3"},
      {call(early_rt_idiv, 7, -1), "-7"},
      {call(early_rt_mod, -7, 3), "-1"},
      {call(early_rt_mod, 7, -3), "1"},
      {call(early_rt_pow, 2.0, 3), "8.0"},
      {call(early_rt_pow, 3, 2.5), "27"},
      {call(early_rt_pow, 2, -1), "1"},
      {call(early_rt_neg, 0.0), "-0.0"},
      {call(early_rt_neg, "5"), "-5"},
  });
}

// Sums and products wrap: INT64_MAX * 2 is 2^64 - 2, which reads as -2. Powers stop at the limit
// instead, so 2^64 gives INT64_MAX. INT64_MIN / -1 would trap in the processor's own division.
// Exponents such as 1e15 must not be counted through one by one, yet their parity still decides
// the sign: 1e15 + 1 is exact in a double and odd, so -2.0 goes to -inf.
TEST(Operators, NeitherTrapNorHang) {
  expect_rows({
      {call(early_rt_add, INT64_MAX, 1), "-9223372036854775808"},
      {call(early_rt_sub, INT64_MIN, 1), "9223372036854775807"},
      {call(early_rt_mul, INT64_MAX, 2), "-2"},
      {call(early_rt_idiv, INT64_MIN, -1), "-9223372036854775808"},
      {call(early_rt_mod, INT64_MIN, -1), "0"},
      {call(early_rt_pow, 2, 64), "9223372036854775807"},
      {call(early_rt_pow, 0.5, HUGE_VAL), "0.0"},
      {call(early_rt_pow, NAN, 1e15), "nan"},
      {call(early_rt_pow, -1, 1e15), "1"},
      {call(early_rt_pow, -2.0, 1e15 + 1), "-inf"},
      {call(early_rt_pow, -1.0, 1e300), "1.0"},
  });

  // The capture has to start before the rows are built, because the messages are written while the
  // operations run. The divisor 0.5 becomes the integer 0 and is reported as zero.
  testing::internal::CaptureStderr();
  expect_rows({{call(early_rt_idiv, 5, 0), "None"}, {call(early_rt_mod, 5, 0.5), "None"}});
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "div by zero\nmod by zero\n");
}

// Against a number a text counts as 0, whatever its digits: "abc" equals 0, "1" differs from 1,
// and "9" is less than 1. Lists are equal only if they are the same list. With NaN both le and ge
// hold, as they do when computed as the opposite of gt and lt.
TEST(Operators, Compare) {
  const OldVal one = list(1);
  expect_rows({
      {call(early_rt_eq, "abc", 0), "True"},
      {call(early_rt_eq, "1", 1), "False"},
      {call(early_rt_eq, "a", "b"), "False"},
      {call(early_rt_eq, true, 1.0), "True"},
      {call(early_rt_eq, kNone, kNone), "True"},
      {call(early_rt_eq, kNone, 0), "False"},
      {call(early_rt_eq, one, one), "True"},
      {call(early_rt_eq, one, list(1)), "False"},
      {call(early_rt_ne, NAN, NAN), "True"},
      {call(early_rt_gt, "b", "a"), "True"},
      {call(early_rt_lt, "9", 1), "True"},
      {call(early_rt_le, 2, 1), "False"},
      {call(early_rt_ge, 1, 2), "False"},
      {call(early_rt_le, NAN, 1), "True"},
      {call(early_rt_ge, NAN, 1), "True"},
  });
}

// Numbers must live inside the OldVal itself. A loop of 1000 additions would otherwise leave
// memory behind, since the runtime frees nothing.
TEST(Operators, AllocateNothingForNumbers) {
  const size_t before = __sanitizer_get_current_allocated_bytes();
  OldVal i = early_v_int(0);
  while (early_rt_truth(call(early_rt_lt, i, 1000))) i = call(early_rt_add, i, 1);
  EXPECT_EQ(__sanitizer_get_current_allocated_bytes(), before);
}

// A bad index reads as None and writes nothing, while -1 means the last item. Texts are indexed by
// byte, so 1 picks the middle byte of a three-byte character, but early_rt_len counts characters.
// Keys are compared as text: 1 and "1" are one key, 1.0 is another. A repeated key keeps its first
// place and takes the last value. For a list, early_rt_has asks about an index and not about an
// item.
TEST(Containers, ForgiveBadIndexes) {
  expect_rows({
      {call(early_rt_index, list(1, 2), 2), "None"},
      {call(early_rt_index, list(1, 2), -3), "None"},
      {call(early_rt_index, "中", 1), "'\xB8'"},
      {call(early_rt_index, "ab", 2), "None"},
      {call(early_rt_index, dict(1, "one"), "1"), "'one'"},
      {call(early_rt_index, dict(1, "one"), 1.0), "None"},
      {call(early_rt_arr_set, list(1, 2), -1, 9), "[1, 9]"},
      {call(early_rt_arr_set, list(1, 2), 2, 9), "[1, 2]"},
      {call(early_rt_arrappend, "a", 1), "'a'"},
      {dict("a", 1, "b", 2, "a", 3), "{'a': 3, 'b': 2}"},
      {call(early_rt_has, list(5), 0), "True"},
      {call(early_rt_has, list(5), -1), "False"},
      {call(early_rt_has, dict(kNone, kNone), "None"), "True"},
      {call(early_rt_iter_at, dict("k", 1), 0), "'k'"},
      {call(early_rt_iter_at, list(1), -1), "None"},
      {call(early_rt_iter_at, "12", 0), "None"},
      {call(early_rt_keys, list(1)), "[1]"},
      {call(early_rt_len, "中文ab"), "4"},
      {call(early_rt_len, 12), "0"},
  });
}

TEST(Containers, Grow) {
  const OldVal squares = dict();
  // Twenty insertions make the dict grow with entries in it. The slice below then picks keys 3, 11
  // and 19, which shows that their order of insertion survived.
  for (int i = 0; i < 20; i++) call(early_rt_arr_set, squares, i, i * i);
  expect_rows({
      {call(early_rt_index, squares, 19), "361"},
      {call(early_rt_slice, early_rt_keys(squares), 3, kNone, 8), "['3', '11', '19']"},
  });
}

// Bounds beyond the ends are clamped, and negative ones count from the end. A step of 0 acts as 1.
// The extreme steps check that moving on by INT64_MAX, or turning INT64_MIN around, does not
// overflow: each gives the first item only. Texts are cut by character, so -2 in the
// four-character text starts at "a".
TEST(Containers, Slice) {
  const OldVal digits = list(0, 1, 2, 3, 4, 5);
  expect_rows({
      {call(early_rt_slice, digits, 10, 20, kNone), "[]"},
      {call(early_rt_slice, digits, -20, 2, 0), "[0, 1]"},
      {call(early_rt_slice, digits, 20, -20, -2), "[5, 3, 1]"},
      {call(early_rt_slice, digits, 2, 2, -2), "[]"},
      {call(early_rt_slice, digits, 1, kNone, INT64_MAX), "[1]"},
      {call(early_rt_slice, digits, kNone, kNone, INT64_MIN), "[5]"},
      {call(early_rt_slice, "中文ab", -2, kNone, -1), "'a文中'"},
      {call(early_rt_slice, "", kNone, kNone, -1), "''"},
      {call(early_rt_slice, 5, kNone, kNone, kNone), "None"},
  });
}

TEST(Functions, AreCalledThroughTheirDicts) {
  // One captured pair follows the count of 1. The closure is a dict with the function under '@f'
  // and the captures under '@e', which echo receives as its env.
  const OldVal closure = early_rt_fn_new(echo, 1, "k", early_v_int(6));
  // Missing arguments arrive as None. A bare function value is not called, nor is a dict whose
  // '@f' is no function; both give None. A default binding leaves an existing entry alone.
  expect_rows({
      {closure, "{'@f': , '@e': {'k': 6}}"},
      {call(early_rt_call2, closure, 1, 2), "[{'k': 6}, None, 1, 2, None, None]"},
      {early_rt_call0(early_v_fn(echo)), "None"},
      {early_rt_call0(dict("@f", 0)), "None"},
      {early_rt_bind_default(dict("m", 1), "m", echo), "{'m': 1}"},
  });
}

// Trimming takes spaces and tabs but not line ends, so a blank before "\n" stays. Positions count
// characters: "a" is found at 2, not at byte 6. Numbers are searched and split as their text. Of
// the cut-off "\xF0\x9F" the absent bytes count as zero, which leaves 0x1F shifted by 12 bits, or
// 126976.
TEST(BuiltIns, WorkOnTexts) {
  expect_rows({
      {call(early_rt_trim, " \ta b\t "), "'a b'"},
      {call(early_rt_trim, " ab \n"), "'ab \n'"},
      {call(early_rt_trim, " "), "''"},
      {call(early_rt_strcut, "中文ab", 1, 3), "'文a'"},
      {call(early_rt_strcut, "中文ab", 3, 1), "''"},
      {call(early_rt_strcut, "中文ab", -5, 9), "'中文ab'"},
      {call(early_rt_strfind, "中文ab", "a"), "2"},
      {call(early_rt_strfind, 12345, 3), "2"},
      {call(early_rt_strfind, "abc", "x"), "-1"},
      {call(early_rt_split, "a, b, ", ", "), "['a', 'b', '']"},
      {call(early_rt_split, 10203, 0), "['1', '2', '3']"},
      {call(early_rt_split, "ab", ""), "['ab']"},
      {call(early_rt_lines, "x\r\n\ny"), "['x', '', 'y']"},
      {call(early_rt_lines, "x\n\r"), "['x']"},
      {call(early_rt_lines, ""), "[]"},
      {call(early_rt_ord, ""), "0"},
      {call(early_rt_ord, "é"), "233"},
      {call(early_rt_ord, "中文"), "20013"},
      {call(early_rt_ord, "😀"), "128512"},
      {call(early_rt_ord, "\xF0\x9F"), "126976"},
  });
}

TEST(BuiltIns, ReadAndWriteFiles) {
  // These are 8192 bytes, with "\r\n" at the very end. They must come back byte for byte, so the
  // line end may not be translated.
  const std::string two_buffers = std::string(8190, 'x') + "\r\n";
  call(early_rt_filewrite, "long.txt", two_buffers.c_str());
  EXPECT_EQ(early_rt_cstr_of(call(early_rt_fileread, "long.txt")), two_buffers);
  // The rows depend on their order: the first creates the file "1" that the second reads.
  // /dev/full can be opened but refuses the data, and with buffered output that may show only at
  // the flush or close, so success cannot be reported earlier.
  expect_rows({
      {call(early_rt_filewrite, 1, 2), "1"},
      {call(early_rt_fileread, 1), "'2'"},
      {call(early_rt_fileread, "missing.txt"), "None"},
      {call(early_rt_fileread, "."), "None"},
      {call(early_rt_filewrite, "missing/a.txt", ""), "0"},
      {call(early_rt_filewrite, "/dev/full", "lost"), "0"},
  });
}

TEST(BuiltIns, ListTheArguments) {
  // Static, because g_prog_argv still points here after the test has returned. The first word is
  // the program's name and is left out of the list.
  static char* words[] = {early_rt_copy_text("program"), early_rt_copy_text("a b")};
  g_prog_argc = 2;
  g_prog_argv = words;
  expect_rows({{early_rt_args(), "['a b']"}});
}

TEST(Endings, AnUncaughtExceptionPrintsItsMessage) {
  // The child process of EXPECT_EXIT inherits the captured output, so the parent can read what
  // both children printed. The pattern "^$" requires that nothing went to stderr.
  testing::internal::CaptureStdout();
  EXPECT_EXIT(early_rt_throw(early_rt_exc_new("XErr", Value("boom"))), ExitedWithCode(1), "^$");
  EXPECT_EXIT(early_rt_throw(Value("boom")), ExitedWithCode(1), "^$");
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "Uncaught exception: boom\nUncaught exception: None\n");
}

TEST(Endings, LimitsStopTheProgram) {
  // Creating a function value raises this count for the whole process. It is put back below, so
  // that later tests can still create some.
  const int64_t functions = g_fn_count;
  while (g_fn_count < 1024) early_v_fn(echo);
  EXPECT_EXIT(early_v_fn(echo), ExitedWithCode(2), "too many function values");
  g_fn_count = functions;

  while (g_try_depth < 64) early_rt_try_enter();
  // The call that goes too far runs in a child process, so the parent's depth stays at 64 until it
  // is reset.
  EXPECT_EXIT(early_rt_try_enter(), ExitedWithCode(2), "too many nested try blocks");
  g_try_depth = 0;

  EXPECT_EXIT(early_rt_resize(nullptr, INT64_MAX, 1), ExitedWithCode(2), "out of memory");
  // (2^62 + 1) * 4 wraps to 4 in 64 bits. A plain product would ask for four bytes and succeed, so
  // the size has to be checked before multiplying.
  EXPECT_EXIT(early_rt_resize(nullptr, (1LL << 62) + 1, 4), ExitedWithCode(2), "out of memory");
}

}  // namespace
}  // namespace orvik::early
