// Strings, arrays and dicts: their built-ins, their methods, and who owns what.
#include <cmath>
#include <vector>

#include "tests/runtime/c/values.h"

extern "C" Val rt_string_of_bytes(const char* bytes, size_t size);
extern "C" Val rt_index_as_inlined(Val c, Val index);

namespace orvik {
namespace {

using testing::HasSubstr;

// Cases are written as one JSON array each: the arguments, and then what must come of them.
struct Case {
  const char *arguments, *result;
};

template <typename Function>
void expect_cases(Function function, std::initializer_list<Case> cases) {
  for (const Case& c : cases) {
    const Arr* arguments = val(std::string("[") + c.arguments + "]").a;
    EXPECT_GIVES(function(arguments->items, static_cast<int>(arguments->n)), c.result)
        << " of " << c.arguments;
  }
}

TEST(Strings, CutFindAndPad) {
  expect_cases([](Val* v, int) { return rt_strcut(v[0], v[1], v[2]); },
               {{"'春夏秋冬', 1, 3", "'夏秋'"},
                {"'春夏秋冬', -5, 100", "'春夏秋冬'"},
                {"'abc', 5, 9", "''"},
                {"'abc', -3, -1", "''"},
                {"7, 0, 1", "''"}});
  expect_cases([](Val* v, int) { return rt_strfind(v[0], v[1], v[2]); }, {{"'界a界a', 'a', 0", "1"},
                                                                          {"'界a界a', 'a', 2", "3"},
                                                                          {"'abab', 'b', -9", "1"},
                                                                          {"'abab', '', 4", "4"},
                                                                          {"'abab', '', 5", "-1"}});
  expect_cases([](Val* v, int) { return rt_strpad(v[0], v[1], v[2]); },
               {{"'7', 3, 'xyz'", "'xx7'"},
                {"'é', 3, '0'", "'0é'"},
                {"'7', 3, ''", "'  7'"},
                {"'abc', -1, '0'", "'abc'"}});
  EXPECT_ABORTS(rt_len(v_int(1)), "TypeError: len 需要字符串、数组或字典");
}

TEST(Strings, AreQuotedInsideContainers) {
  const Val text = v_str("it's\\\n\r\t界");
  EXPECT_STREQ(rt_tostr(text).s, text.s);
  EXPECT_STREQ(rt_tostr(rt_dict_of(1, v_null(), text)).s, R"({None: 'it\'s\\\n\r\t界'})");
}

TEST(Subscripts, IndexAndSlice) {
  expect_cases([](Val* v, int) { return rt_index(v[0], v[1]); },
               {{"'héllo', 1", "'é'"},
                {"'héllo', -1", "'o'"},
                {"[10, 20], 1.9", "20"},
                {"[10, 20], -1", "IndexError: list index out of range"},
                {"[10, 20], 2", "IndexError: list index out of range"},
                {"{'a': 1}, 'b'", "KeyError: 字典键不存在"},
                {"5, 0", "TypeError: 下标访问需要数组"}});
  expect_cases([](Val* v, int) { return rt_slice(v[0], v[1], v[2], v[3]); },
               {{"'abcdef', -2, null, null", "'ef'"},
                {"'abcdef', 4, 1, null", "''"},
                {"'aécdef', null, null, 2", "'ace'"},
                {"'aéc', 5, -10, -1", "'céa'"},
                {"'', null, null, -1", "''"},
                {"'abc', 1, null, 9223372036854775807", "'b'"},
                {"[1, 2, 3], null, null, -9223372036854775808", "[3]"},
                {"[1, [2], 3, 4], 1, 3, null", "[[2], 3]"},
                {"'abc', null, null, 0.5", "ValueError: 切片 step 不能为 0"},
                {"{}, null, null, 0", "TypeError: 字典不支持切片"},
                {"5, null, null, null", "TypeError: 切片需要字符串或数组"}});
  const Val text = v_str("héllo"), array = val("[1]");
  EXPECT_ABORTS(rt_index(text, v_int(5)), "IndexError: string index out of range");
  EXPECT_ABORTS(rt_index(text, v_int(-6)), "IndexError: string index out of range");
  EXPECT_ABORTS(rt_arr_set(array, v_int(1), text), "IndexError: list index out of range");
  EXPECT_ABORTS(rt_arr_set(text, v_int(0), text), "TypeError: 下标赋值需要数组");
}

// A zero byte ends a text for counting and indexing, whatever bytes follow it.
TEST(Subscripts, EndAtAZeroByte) {
  for (const auto index : {rt_index_any, rt_index_as_inlined}) {
    const Val text = rt_string_of_bytes("ab\0\xc3\xa9z", 6);
    EXPECT_EQ(rt_len(text).i, 2);
    EXPECT_EQ(rt_len(text).i, 2);
    EXPECT_GIVES(index(text, v_int(-1)), "'b'");
    EXPECT_ABORTS(index(text, v_int(3)), "IndexError: string index out of range");
    EXPECT_ABORTS(index(text, v_int(4)), "IndexError: string index out of range");
  }
}

TEST(Methods, OfStringsArraysAndDicts) {
  expect_cases([](Val* v, int n) { return rt_method(v[0], v[1].s, v + 2, n - 2); },
               {{"'Straße-é`z{', 'upper'", "'STRAßE-é`Z{'"},
                {"'@AZ[', 'lower'", "'@az['"},
                {"' \\ta b\\r\\n', 'strip'", "'a b'"},
                {"'  ', 'trim'", "''"},
                {"'aaa', 'replace', 'aa', 'b'", "'ba'"},
                {"'aaa', 'replace', '', 'b'", "'aaa'"},
                {"'aaa', 'replace', 'a'", "TypeError: replace 需要 2 个参数"},
                {"'abc', 'startsWith', 'ab'", "True"},
                {"'abc', 'starts_with'", "False"},
                {"'abc', 'ends_with', 'ab'", "False"},
                {"'abc', 'endsWith', '0abc'", "False"},
                {"'世界', 'find', '界'", "1"},
                {"'世界', 'find'", "-1"},
                {"'a', 'split'", "AttributeError: 字符串无此方法"},
                {"[1], 'push', 2", "[1, 2]"},
                {"[1], 'append'", "TypeError: append 需要 1 个参数"},
                {"[1, 2], 'pop'", "2"},
                {"[], 'pop'", "None"},
                {"[1, 2], 'size', 'extra'", "2"},
                {"[], 'sort'", "AttributeError: 数组无此方法"},
                {"{'a': 1, 'b': 2, 'a': 3}, 'items'", "[['a', 3], ['b', 2]]"},
                {"{'a': 1}, 'keys'", "['a']"},
                {"{'a': 1}, 'values'", "[1]"},
                {"{'a': 1}, 'get', 'b'", "None"},
                {"{'a': 1}, 'get', 'b', 0", "0"},
                {"{'a': 1}, 'get'", "TypeError: dict.get 至少需要 1 个参数"},
                {"{'1': 1}, 'contains', 1", "False"},
                {"{}, 'has'", "TypeError: dict.has 需要 1 个参数"},
                {"{}, 'clear'", "AttributeError: 字典无此方法"},
                {"1, 'len'", "AttributeError: 该类型不支持方法调用"}});
}

TEST(Arrays, Builtins) {
  expect_cases([](Val* v, int) { return rt_arrfind(v[0], v[1]); },
               {{"[1, '2', 2.0], 2", "2"}, {"[1, '2'], '2'", "1"}, {"[null], null", "-1"}});
  expect_cases([](Val* v, int) { return rt_sum_arr(v[0]); },
               {{"[]", "0"}, {"[0.5, 0.5]", "1"}, {"['1.5', 1]", "2.5"}, {"[1e19]", "1e+19"}});
  const Val mixed = val("['10', 9, 9.0, [2]]");
  EXPECT_GIVES(rt_arr_of(2, rt_max_arr(mixed), rt_min_arr(mixed)), "['10', [2]]");
  EXPECT_GIVES(rt_arrrev(mixed), "[[2], 9.0, 9, '10']");
  EXPECT_GIVES(rt_range(v_float(2.9)), "[0, 1]");
  EXPECT_ABORTS(rt_max_arr(rt_arr_of(0)), "RuntimeError: max_arr 需要非空数组");
  EXPECT_ABORTS(rt_arrappend(rt_dict_new(), mixed), "TypeError: arrappend 需要数组");
  EXPECT_ABORTS(rt_arrfill(v_int(-1), mixed), "TypeError: arrfill 大小不能为负");
  EXPECT_ABORTS(rt_range(v_int(INT64_MAX)), "MemoryError: 内存不足");
}

TEST(Arrays, StoreCopiesAndHandOutWhatTheyHold) {
  const Val inner = val("[1]"), outer = rt_arrfill(v_int(2), inner);
  rt_arrappend(inner, v_int(2));
  const Val first = rt_index(outer, v_int(0));
  rt_arr_set(first, v_int(0), v_str("changed"));
  EXPECT_EQ(repr(outer), "[['changed'], [1]]");

  rt_arr_set(outer, v_int(0), v_int(5));
  EXPECT_EQ(repr(first), "['changed']");
  rt_arrappend(outer, outer);
  rt_arr_set(outer, v_int(1), outer);
  EXPECT_EQ(repr(outer), "[5, [5, [1], [5, [1]]], [5, [1]]]");

  const Val dict = val("{'a': 1}");
  rt_arr_set(dict, v_str("self"), dict);
  EXPECT_EQ(repr(dict), "{'a': 1, 'self': {'a': 1}}");
}

TEST(Arrays, NestedTooDeeplyEndInRecursionError) {
  const Val top = rt_arr_of(0), empty = rt_arr_of(0);
  Val bottom = top;
  for (int depth = 0; depth < 300000; depth++) {
    bottom = rt_index(rt_arrappend(bottom, empty), v_int(0));
  }
  EXPECT_ABORTS(rt_tostr(top), "RecursionError: 递归层数过深");
  EXPECT_ABORTS(rt_val_dup(top), "RecursionError: 递归层数过深");
  EXPECT_ABORTS(rt_val_equal(top, top), "RecursionError: 递归层数过深");
  EXPECT_ABORTS(rt_json_dumps(top), "RecursionError: 递归层数过深");
}

// With few keys a dict is scanned and with many it is indexed; nothing may tell the two apart.
TEST(Dicts, KeysAreEqualByTheSameRulesAtAnySize) {
  static Fn function;
  for (const int padding : {0, 1000}) {
    const Val d = rt_dict_new();
    for (int i = 0; i < padding; i++) rt_dict_set(d, v_int(100 + i), v_null());
    const Val keys[] = {v_int(1),           v_float(-0.0),          v_str("1"),
                        v_null(),           v_float(NAN),           v_float(NAN),
                        v_int(kTwoToThe53), v_int(kTwoToThe53 + 1), v_fn(&function)};
    int position = 0;
    for (const Val key : keys) rt_dict_set(d, key, v_int(position++));
    rt_dict_set(d, v_bool(1), v_str("one"));

    for (const Val dict : {d, rt_val_dup(d)}) {
      const Val found = rt_arr_of(0);
      for (const Val key : {v_float(1), v_bool(0), v_str_lit("1"), v_null(), v_float(NAN),
                            v_float(kTwoToThe53), v_int(kTwoToThe53 + 1), v_fn(&function)}) {
        rt_arrappend(found, rt_dict_get_or(dict, key, v_str("?")));
      }
      EXPECT_EQ(repr(found), "['one', 1, 2, 3, '?', 6, 7, 8]") << padding;
      EXPECT_EQ(rt_getattr(dict, "1").i, 2);
      EXPECT_EQ(rt_dict_len(dict).i, padding + position);
      EXPECT_EQ(repr(rt_index(rt_dict_keys(dict), v_int(padding))), "1");
    }

    // The first large float changes how the large ints are indexed.
    rt_dict_set(d, v_float(4 * kTwoToThe53), v_str("float"));
    EXPECT_GIVES(rt_dict_get(d, v_int(4 * kTwoToThe53 + 1)), "'float'");
    EXPECT_GIVES(rt_dict_get(d, v_int(kTwoToThe53 + 1)), "7");
  }
}

// Done by scanning, each of these would outlast the time limit of the test many times over.
TEST(Scale, LargeDictsAndLongWalksStayLinear) {
  const int count = 200000;
  const Val d = rt_dict_new();
  std::vector<Val> texts;
  for (int i = 0; i < count; i++) {
    texts.push_back(str("key " + std::to_string(i)));
    rt_dict_set(d, texts.back(), v_int(i));
    rt_dict_set(d, v_int(int64_t{i} << 32), v_int(i));
  }
  for (int i = 0; i < count; i++) {
    ASSERT_EQ(rt_dict_get(d, texts[i]).i + rt_dict_get(d, v_int(int64_t{i} << 32)).i, 2 * i);
    rt_val_free(texts[i]);
  }

  const Val sound = rt_mul(v_str("a界"), v_int(count)), broken = rt_add(v_str("\xE7界"), sound);
  for (int i = count - 2; i > 1; i--) {
    ASSERT_STREQ(rt_strcut(sound, v_int(2 * i), v_int(2 * i + 3)).s, "a界a");
    ASSERT_STREQ(rt_strcut(broken, v_int(2 * i), v_int(2 * i + 2)).s, "a界");
  }
}

TEST(Memory, CountsContainersAndLiterals) {
  const Val dict = val("{'a': [], 'b': 2, 'c': 3}");
  EXPECT_EQ(rt_val_dup(dict).a->cap, 6);
  EXPECT_EQ(rt_val_dup(rt_arr_of(0)).a->cap, 8);

  struct {
    long long allocs, bytes, peak, arrays, interned;
  } before{}, after{};
  const auto read = [](auto& to) {
    std::sscanf(rt_mem().s,
                "C 运行时内存: 分配 %lld 次 / 累计 %lld 字节 / 峰值 %lld 字节 / "
                "托管数组 %lld 个 / 驻留常量 %lld 条",
                &to.allocs, &to.bytes, &to.peak, &to.arrays, &to.interned);
  };
  read(before);
  const std::string shared(64, 's'), own(65, 'p');
  EXPECT_EQ(rt_str_intern(shared.c_str()), rt_str_intern(shared.c_str()));
  EXPECT_NE(rt_str_intern(own.c_str()), rt_str_intern(own.c_str()));
  rt_val_free(rt_arr_of(1, v_str("uncounted")));
  rt_arrappend(rt_arr_of(1, v_null()), v_null());
  read(after);
  EXPECT_EQ(after.allocs - before.allocs, 5);
  EXPECT_EQ(after.bytes - before.bytes, 65 + 2 * 66 + sizeof(Val) + sizeof(Arr));
  EXPECT_EQ(after.peak, after.bytes);
  EXPECT_EQ(after.arrays - before.arrays, 1);

  for (int i = 0; i < 5000; i++) rt_str_intern(std::to_string(i).c_str());
  EXPECT_THAT(rt_mem().s, HasSubstr("驻留常量 4096 条"));
}

}  // namespace
}  // namespace orvik
