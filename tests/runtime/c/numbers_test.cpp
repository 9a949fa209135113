// Conversions, operators and the numeric built-ins.
#include <cmath>
#include <set>

#include "tests/runtime/c/values.h"

namespace orvik {
namespace {

// The message part shared by add, subtract, multiply, negate, abs and integer division, so those
// tests compare against one text.
#define OVERFLOW "OverflowError: 整数溢出：超出 64 位有符号整数范围"

TEST(Conversions, ReadNumbersOutOfAnything) {
  // Each value goes through both conversions. A point or an e changes the kind of number even
  // outside the digits read: '7 kg.' gives 7.0, and 'hello' gives 0.0 where 'abc' gives 0.
  const struct {
    const char *value, *as_num, *as_int;
  } cases[] = {
      {"'hello'", "0.0", "0"},
      {"'abc'", "0", "0"},
      {"'  12abc'", "12", "12"},
      {"'7 kg.'", "7.0", "7"},
      {"'1E3'", "1000.0", "1000"},
      {"'\\t-3.9'", "-3.9", "-3"},
      {"true", "True", "1"},
      {"[1]", "0", "0"},
      {"-1e30", "-1e+30", "-9223372036854775808"},
      {"'-9223372036854775808'", "-9223372036854775808", "-9223372036854775808"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(repr(rt_to_num(val(c.value))), c.as_num) << c.value;
    // The int is made from the number of the line above, not from the value itself: -3.9 is cut
    // towards zero to -3, and -1e30 stops at the smallest int.
    EXPECT_EQ(repr(rt_to_int(rt_to_num(val(c.value)))), c.as_int) << c.value;
  }
}

TEST(Conversions, TruthAndType) {
  // Negative zero counts as false like zero. In the second loop '0' and [0] are true, because
  // texts and containers go by whether they are empty, not by what they hold.
  for (const char* json : {"null", "0", "-0.0", "''", "false", "[]", "{}"}) {
    EXPECT_FALSE(rt_truth(val(json))) << json;
  }
  std::string types;
  for (const char* json : {"-1", "0.5", "'0'", "true", "[0]", "{'':0}"}) {
    EXPECT_TRUE(rt_truth(val(json))) << json;
    types += std::string(rt_type(val(json)).s) + " ";
  }
  EXPECT_EQ(types, "int float str bool list dict ");
}

TEST(Operators, MixTheirOperands) {
  // A text operand follows the other one: '2.5' - 1 cuts it to 2 and gives 1, while '2.5' - 1.0
  // gives 1.5. Integer division rounds down, so 7 by -2 is -4, and it cuts its divisor first, so
  // 0.5 becomes zero. On a tie rt_min2 keeps its first operand, 2 rather than 2.0.
  const struct {
    Val (*operation)(Val, Val);
    const char *a, *b, *result;
  } cases[] = {
      {rt_add, "1", "2.5", "3.5"},
      {rt_add, "null", "true", "1"},
      {rt_add, "'a'", "'界'", "'a界'"},
      {rt_sub, "'2.5'", "1", "1"},
      {rt_sub, "'2.5'", "1.0", "1.5"},
      {rt_mul, "3", "'ab'", "'ababab'"},
      {rt_mul, "'ab'", "'2'", "'abab'"},
      {rt_mul, "'ab'", "-2", "''"},
      {rt_div, "6", "3", "2.0"},
      {rt_div, "1.0", "-0.0", "ZeroDivisionError: division by zero"},
      {rt_idiv, "7", "-2", "-4"},
      {rt_idiv, "-7", "-2", "3"},
      {rt_idiv, "-6", "2", "-3"},
      {rt_idiv, "1", "0.5", "ZeroDivisionError: division by zero"},
      {rt_mod, "-6", "3", "0"},
      {rt_mod, "-7", "-3", "-1"},
      {rt_and, "1", "2", "2"},
      {rt_and, "[]", "2", "[]"},
      {rt_or, "0", "'x'", "'x'"},
      {rt_min2, "2", "2.0", "2"},
      {rt_max2, "'B'", "'a'", "'a'"},
  };
  for (const auto& c : cases) {
    const Val a = val(c.a), b = val(c.b);
    EXPECT_GIVES(c.operation(a, b), c.result) << " of " << c.a << ", " << c.b;
  }
}

TEST(Operators, OverflowExactlyWhereWideArithmeticLeavesTheRange) {
  // 3037000500 is the smallest positive int whose square passes INT64_MAX. -(1LL << 62) doubled is
  // exactly INT64_MIN and must still be accepted.
  const int64_t edges[] = {-1, 2, 3037000500, -(1LL << 62), INT64_MAX, INT64_MIN};
  const auto check = [](Val (*operation)(Val, Val), int64_t a, int64_t b, __int128 exact) {
    // Narrowing to 64 bits and comparing with the wide value gives equality just when the exact
    // result fits.
    if (exact == static_cast<int64_t>(exact)) {
      EXPECT_EQ(operation(v_int(a), v_int(b)).i, static_cast<int64_t>(exact)) << a << ", " << b;
    } else {
      EXPECT_ABORTS(operation(v_int(a), v_int(b)), OVERFLOW) << a << ", " << b;
    }
  };
  for (const int64_t a : edges) {
    for (const int64_t b : edges) {
      // Widening a before the operator makes the whole calculation 128 bits wide. The largest
      // product, INT64_MIN squared, is 2^126 and fits.
      check(rt_add, a, b, __int128{a} + b);
      check(rt_sub, a, b, __int128{a} - b);
      check(rt_mul, a, b, __int128{a} * b);
    }
  }
}

TEST(Operators, SomeFailuresCannotBeCaught) {
  const Val text = str("x"), smallest = v_int(INT64_MIN);
  EXPECT_ABORTS(rt_add(v_int(1), text),
                "TypeError: TypeError: 不能将字符串与数字相加（请用 to_str() 显式转换）");
  EXPECT_ABORTS(rt_mul(text, v_float(2)), "TypeError: TypeError: 字符串只能与整数相乘");
  // One byte repeated 300000000 times is refused for its size, though the count itself is a valid
  // int.
  EXPECT_ABORTS(rt_mul(text, v_int(300000000)), "MemoryError: 内存不足：字符串重复结果过大");
  EXPECT_ABORTS(rt_mod(v_int(7), v_int(0)), "ZeroDivisionError: integer modulo by zero");
  EXPECT_ABORTS(rt_mod(v_float(7), v_int(0)),
                "ZeroDivisionError: integer division or modulo by zero");
  // INT64_MIN has no positive counterpart, since 2^63 is one more than INT64_MAX. Negation, abs
  // and division by -1 would all have to produce it.
  EXPECT_ABORTS(rt_neg(smallest), OVERFLOW);
  EXPECT_ABORTS(rt_abs(smallest), OVERFLOW);
  EXPECT_ABORTS(rt_idiv(smallest, v_int(-1)), OVERFLOW);
  EXPECT_ABORTS(rt_cmp(v_int(1), text, "<"), "RuntimeError: 类型不可比较");
  EXPECT_ABORTS(rt_cmp(v_int(1), v_int(2), "<>"), "RuntimeError: 未知比较运算符");
  EXPECT_ABORTS(rt_min2(v_int(1), text), "RuntimeError: min 类型不可比较");
}

TEST(Comparison, HoldsForTheRightOperators) {
  // The third column lists the operators that hold, in the order of the inner loop and with a
  // space after each. The last pair differs by one above 2^53, where a comparison through double
  // would call them equal.
  const struct {
    const char *a, *b, *holds;
  } cases[] = {
      {"1", "2", "!= < <= "},
      {"2.5", "1.5", "!= > >= "},
      {"1.5", "1.5", "== <= >= "},
      {"true", "1.0", "== <= >= "},
      {"'B'", "'界'", "!= < <= "},
      {"null", "null", "== <= >= "},
      {"9007199254740993", "9007199254740992", "!= > >= "},
  };
  for (const auto& c : cases) {
    std::string holds;
    for (const char* op : {"==", "!=", "<", "<=", ">", ">="}) {
      if (rt_cmp(val(c.a), val(c.b), op).i) holds += std::string(op) + " ";
    }
    EXPECT_EQ(holds, c.holds) << c.a << ", " << c.b;
  }
}

TEST(Comparison, ContainersAreEqualByContent) {
  // Neither the order of keys nor the type of a number matters: 2 equals 2.0, and 1 equals true,
  // at any depth.
  EXPECT_TRUE(rt_val_equal(val("{'a':[1,{}],'b':2}"), val("{'b':2.0,'a':[true,{}]}")));
  EXPECT_FALSE(rt_val_equal(val("{'a':[1]}"), val("{'a':[2]}")));
  EXPECT_FALSE(rt_val_equal(val("{'a':1}"), val("{'b':1}")));
  EXPECT_FALSE(rt_val_equal(val("[1]"), val("[1,2]")));
  EXPECT_FALSE(rt_val_equal(val("[]"), val("{}")));
  EXPECT_FALSE(rt_val_equal(val("null"), val("0")));
  const Val a = str("a"), b = str("b");
  // A met expectation hands back the actual value. In a failed one the third argument heads the
  // message, as 和 does below.
  EXPECT_GIVES(rt_expect(a, a, v_str("")), "'a'");
  EXPECT_GIVES(rt_expect(a, b, v_str("")), "AssertionError: expect：期望 'b'，实际 'a'");
  EXPECT_GIVES(rt_expect(v_int(3), v_int(4), v_str("和")), "AssertionError: 和：期望 4，实际 3");
}

TEST(Comparison, LargeIntsStayApartEverywhere) {
  // As a double, 2^53 + 1 rounds to 2^53. A runtime that compared ints that way would keep one
  // dict entry instead of two and find odd at place 0 instead of 1.
  const Val even = v_int(kTwoToThe53), odd = v_int(kTwoToThe53 + 1);
  EXPECT_EQ(rt_dict_len(rt_dict_of(2, even, even, odd, odd)).i, 2);
  EXPECT_EQ(rt_arrfind(rt_arr_of(2, even, odd), odd).i, 1);
  EXPECT_EQ(rt_max_arr(rt_arr_of(2, even, odd)).i, odd.i);
  EXPECT_EQ(rt_min_arr(rt_arr_of(2, odd, even)).i, even.i);
  EXPECT_EQ(rt_max2(even, odd).i, odd.i);
  EXPECT_EQ(rt_clamp(odd, v_int(0), v_int(INT64_MAX)).i, odd.i);
  EXPECT_EQ(rt_clamp(even, odd, v_int(INT64_MAX)).i, odd.i);
}

TEST(NumericBuiltins, ClampAbsAndSign) {
  // With the bounds the wrong way round the upper one wins: 5 is raised to 10 and then lowered to
  // 0.
  EXPECT_GIVES(rt_clamp(v_int(5), v_int(10), v_int(0)), "0");
  // One float among the three makes the result a float, even when the bound that applies is the
  // int 9.
  EXPECT_GIVES(rt_clamp(v_int(12), v_float(0), v_int(9)), "9.0");
  EXPECT_GIVES(rt_clamp(v_str("2.9"), v_int(0), v_int(9)), "2");
  // NaN is neither below nor above a bound, so it passes through unchanged.
  EXPECT_GIVES(rt_clamp(v_float(NAN), v_int(0), v_int(9)), "nan");
  // rt_abs takes a text as 0, unlike rt_sign below, which reads '-3' as a negative number.
  EXPECT_GIVES(rt_arr_of(4, rt_abs(v_int(-7)), rt_abs(v_float(-2.5)), rt_abs(v_bool(1)),
                         rt_abs(v_str("-1"))),
               "[7, 2.5, 1, 0]");
  EXPECT_GIVES(rt_arr_of(2, rt_sign(v_str("-3")), rt_sign(v_float(0.001))), "[-1, 1]");
}

TEST(Chance, CoversTheWholeRangeAndRepeatsAfterSeed) {
  // Seeding anew on each call makes two draws with equal bounds return equal sets. The set drops
  // order and repeats.
  const auto draw = [](int64_t lo, int64_t hi) {
    std::set<int64_t> seen;
    rt_seed(v_int(7));
    for (int i = 0; i < 200; i++) seen.insert(rt_randi(v_int(lo), v_int(hi)).i);
    return seen;
  };
  // The bounds may come in either order, and both belong to the range.
  EXPECT_THAT(draw(3, -1), testing::ElementsAre(-1, 0, 1, 2, 3));
  // A largest value above 2^31 shows that wide ranges are filled beyond 31 bits.
  EXPECT_GT(*draw(0, (1LL << 32) - 1).rbegin(), 1LL << 31);
  // This range holds 2^64 values, a count that does not itself fit in 64 bits.
  EXPECT_GT(*draw(INT64_MIN, INT64_MAX).rbegin(), 1LL << 62);
  EXPECT_EQ(draw(0, 1 << 30), draw(0, 1 << 30));
  EXPECT_STREQ(rt_randstr(v_int(-1)).s, "");

  // The last place is filled first, from anywhere in the array.
  const int count = 200000;
  const Val shuffled = rt_shuffle(rt_range(v_int(count)));
  const Val tail = rt_slice(shuffled, v_int(-100), v_null(), v_null());
  // Unshuffled, the last hundred would average 199949.5. Shuffled, they should average near
  // 100000, and the margin of 25000 is more than four standard errors.
  EXPECT_NEAR(rt_as_float(rt_sum_arr(tail)) / 100, count / 2.0, count / 8.0);
  // The sum shows that shuffling lost or repeated nothing. The product is 39999800000 before
  // halving, so it must be calculated in 64 bits.
  EXPECT_EQ(rt_sum_arr(shuffled).i, int64_t{count} * (count - 1) / 2);
}

}  // namespace
}  // namespace orvik
