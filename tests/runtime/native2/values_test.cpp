// Strings, integers, lists and dicts.
#include <gmock/gmock.h>

#include "tests/runtime/native2/fixture.h"

namespace orvik::native2 {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

using Strings = FreshHeap;
using Lists = FreshHeap;
using Dicts = FreshHeap;

// The slot starts right after the text's terminating NUL, so strlen must find the true end: this
// works only for text with no NUL inside. A result of 0 means that no table has been built.
Value table_of(const char* text) { return read_slot(text + strlen(text) + 1); }

std::vector<int64_t> range(int64_t start, int64_t stop, int64_t step) {
  const Rt2List* list = rt2_range(start, stop, step);
  return {list->items, list->items + rt2_list_len(list)};
}

TEST_F(Strings, AreCountedIndexedAndCutByCodePoint) {
  // The five characters take 1, 2, 3, 4 and 1 bytes, so counting bytes instead of code points
  // would give 11. A literal and a string built at run time must behave alike.
  for (const char* text : {"aé中😀z"_literal, rt2_str_concat("aé", "中😀z")}) {
    EXPECT_EQ(rt2_str_len(text), 5);
    EXPECT_STREQ(rt2_str_index(text, 1), "é");
    EXPECT_STREQ(rt2_str_index(text, -2), "😀");
    EXPECT_STREQ(rt2_str_index(text, -5), "a");
    // Counting and indexing leave the slot empty; the first cut below fills it.
    EXPECT_EQ(table_of(text), 0u);

    EXPECT_STREQ(rt2_strcut(text, 1, 3), "é中");
    const Value table = table_of(text);
    // The table holds the count, then the byte offset of each character, then the end: 中 starts at
    // 3 because "a" takes one byte and "é" two.
    EXPECT_THAT(std::vector(from_value<int64_t>(table), from_value<int64_t>(table) + 7),
                ElementsAre(5, 0, 1, 3, 6, 10, 11));
    // Unlike an index, a negative bound does not count from the end. Here -2 is clamped to 0 and
    // 99 to the length, which gives the whole text and not "😀z".
    EXPECT_STREQ(rt2_strcut(text, -2, 99), text);
    EXPECT_STREQ(rt2_strcut(text, 4, 2), "");
    // Later cuts must reuse the table, so the slot still holds the same value.
    EXPECT_EQ(table_of(text), table);
  }
  EXPECT_EQ(rt2_find_block(table_of("aé中😀z"_literal)), nullptr);
}

TEST_F(Strings, CompareAsUnsignedBytes) {
  // "é" begins with 0xC3, which is above "z" (0x7A) as an unsigned byte but negative, and so below
  // it, as a signed char.
  EXPECT_EQ(rt2_str_cmp("z", "é"), -1);
  EXPECT_EQ(rt2_str_cmp("abc", "ab"), 1);
  EXPECT_EQ(rt2_str_cmp("", ""), 0);
  EXPECT_EQ(rt2_str_eq("ab", rt2_str_new("ab")), 1);
  EXPECT_EQ(rt2_str_eq("ab", "abc"), 0);
}

TEST_F(Strings, ChrAndOrdAgreeAtBothEndsOfEachLength) {
  char buffer[kCharacterTextBytes];
  std::string all;
  for (const int64_t point : {1, 0x7F, 0x80, 0x7FF, 0x800, 0xFFFF, 0x10000, 0x10FFFF}) {
    // The buffer is overwritten on each pass, so the text is copied into the total before the next
    // call.
    all += rt2_chr(point, buffer);
    EXPECT_EQ(rt2_ord(buffer), point);
  }
  EXPECT_EQ(all, "\x01\x7F\u0080\u07FF\u0800\uFFFF\U00010000\U0010FFFF");
  EXPECT_STREQ(rt2_chr(0, buffer), "");
}

TEST_F(Strings, MalformedTextIsNotReadPastItsEnd) {
  // 0xE4 announces three bytes, but "z" does not continue it, so the answer is the lead byte
  // itself.
  EXPECT_EQ(rt2_ord("\xE4z"), 0xE4);
  EXPECT_EQ(rt2_ord("\xE4\xB8"), 0xE4);
  EXPECT_EQ(rt2_ord("\x80\x80"), 0x80);
  EXPECT_EQ(rt2_ord("\xF8\x80\x80\x80\x80"), 0xF8);

  // 0xF0 announces four bytes. Trusting it would step over the NUL and pick up "zz"; the result
  // must be that one byte, with an empty slot of its own.
  const char* cut_short = rt2_str_index("a\xF0\0zz", 1);
  EXPECT_STREQ(cut_short, "\xF0");
  EXPECT_EQ(table_of(cut_short), 0u);
}

TEST(Integers, DivideTowardMinusInfinity) {
  // C++ division truncates, so -7 / 2 would be -3 where -4 is expected. The exact -8 / 2 must not
  // be lowered by one as well.
  const int64_t cases[][3] = {{7, 2, 3},   {-7, 2, -4}, {7, -2, -4},
                              {-7, -2, 3}, {-8, 2, -4}, {INT64_MIN, 1, INT64_MIN}};
  for (const auto& [dividend, divisor, quotient] : cases) {
    EXPECT_EQ(rt2_div(dividend, divisor), quotient);
  }
}

TEST(Integers, GoToAndFromText) {
  // INT64_MIN has no positive counterpart in 64 bits, so its digits can't be had by simply
  // negating it.
  for (const int64_t number : std::vector<int64_t>{0, 9, 10, -1, -100, INT64_MAX, INT64_MIN}) {
    char text[kNumberTextBytes];
    EXPECT_EQ(__rt_int_to_str(number, text), std::to_string(number).size());
    EXPECT_EQ(text, std::to_string(number));
  }
  const std::pair<const char*, int64_t> cases[] = {
      {"42", 42}, {"-7.9", -7}, {"1e30", 0}, {"-1e999", 0}, {"9007199254740993", 9007199254740992}};
  for (const auto& [text, number] : cases) EXPECT_EQ(rt2_str_to_int(text), number) << text;
}

TEST_F(Lists, DoubleTheirCapacityFromFour) {
  Rt2List* list = rt2_list_new(0);
  std::vector<int64_t> capacities;
  for (Value item = 0; item < 5; ++item) {
    rt2_list_append(list, item);
    capacities.push_back(list->capacity);
  }
  EXPECT_THAT(capacities, ElementsAre(4, 4, 4, 4, 8));
  rt2_list_store(list, 4, 40);
  EXPECT_EQ(rt2_list_get(list, 3), 3u);
  EXPECT_EQ(rt2_list_get(list, 4), 40u);
  // The dict's length function is given a list here and must return the list's length.
  EXPECT_EQ(rt2_dict_len(list), 5);
}

TEST_F(Lists, RangesEndAtTheirStopOrAtTheLastInteger) {
  EXPECT_THAT(range(0, 5, 2), ElementsAre(0, 2, 4));
  EXPECT_THAT(range(5, 0, -2), ElementsAre(5, 3, 1));
  EXPECT_THAT(range(3, 3, 1), IsEmpty());
  // The step after INT64_MAX - 1 would overflow, so the range has to end without computing it.
  EXPECT_THAT(range(INT64_MAX - 3, INT64_MAX, 2), ElementsAre(INT64_MAX - 3, INT64_MAX - 1));
  EXPECT_THAT(range(-1, INT64_MIN, INT64_MIN), ElementsAre(-1));
}

TEST_F(Dicts, AreAtMostHalfFull) {
  Rt2Dict* dict = rt2_dict_new(0);
  std::vector<int64_t> capacities;
  for (Value key = 0; key < 5; ++key) {
    // The fifth key would fill 5 of 8 places, more than half, so the capacity doubles to 16.
    rt2_dict_store(dict, key, key * 10);
    capacities.push_back(dict->capacity);
  }
  EXPECT_THAT(capacities, ElementsAre(8, 8, 8, 8, 16));
  for (Value key = 0; key < 5; ++key) EXPECT_EQ(rt2_dict_get(dict, key), key * 10);
  // The argument is a capacity, rounded up to a power of two, not a number of entries to make room
  // for.
  EXPECT_EQ(rt2_dict_new(16)->capacity, 16);
  EXPECT_EQ(rt2_dict_new(17)->capacity, 32);
}

TEST_F(Dicts, HashStringsByContentAndTheRestByIdentity) {
  // The published values of FNV-1a, and the first output of SplitMix64 from seed 0.
  EXPECT_EQ(rt2_hash(to_value("foobar"_literal)), 0x85944171F73967E8);
  EXPECT_EQ(rt2_hash(to_value(rt2_str_new("foobar"))), 0x85944171F73967E8);
  // SplitMix64 adds this constant to its state before mixing, so from seed 0 the first output is
  // the mix of the constant alone.
  EXPECT_EQ(rt2_hash(0x9E3779B97F4A7C15), 0xE220A8397B1DCDAF);
}

TEST_F(Dicts, KeepKeysOfEveryKindApart) {
  const Value text = to_value(rt2_str_new("aa"));
  const Value keys[] = {text,
                        text + 1,
                        to_value("a"_literal),
                        0,
                        1,
                        to_value(rt2_list_new(0)),
                        to_value(rt2_list_new(0))};
  for (const Value left : keys) {
    for (const Value right : keys) EXPECT_EQ(rt2_key_eq(left, right), left == right);
  }

  Rt2Dict* dict = rt2_dict_new(0);
  // The complement gives each key a different value, so a lookup that lands on the wrong entry
  // shows up.
  for (const Value key : keys) rt2_dict_store(dict, key, ~key);
  EXPECT_EQ(rt2_dict_len(dict), std::ssize(keys));
  EXPECT_EQ(rt2_dict_get(dict, to_value("aa"_literal)), ~keys[0]);
  EXPECT_EQ(rt2_dict_get(dict, to_value(rt2_str_new("a"))), ~keys[2]);
  EXPECT_FALSE(rt2_dict_has(dict, to_value(rt2_list_new(0))));
}

TEST_F(Dicts, NoLargeBlockIsMistakenForAnEverydayInteger) {
  // Every number below 2^32 that the payload of a mapped block could have as its address.
  constexpr Value kMappingStep = 0x10000;
  Rt2Dict* dict = rt2_dict_new(0);
  // The global keeps the dict reachable; otherwise the collection below could free it.
  globals[0] = to_value(dict);
  for (Value key = sizeof(Rt2Header); key <= UINT32_MAX; key += kMappingStep) {
    rt2_dict_store(dict, key, 0);
  }
  rt2_collect();
  rt2_alloc(kSegmentBytes, Kind::kRaw);
  for (Value key = sizeof(Rt2Header); key <= UINT32_MAX; key += kMappingStep) {
    // A key stored as a plain number must still be found after the large block is mapped. ASSERT
    // stops at the first loss instead of reporting up to 65536.
    ASSERT_TRUE(rt2_dict_has(dict, key)) << key;
  }
}

}  // namespace
}  // namespace orvik::native2
