// Each fatal error, in a process of its own.
#include "tests/runtime/native2/fixture.h"

// The whole of stderr must equal the message, which has to be a literal so that "\n" can be joined
// to it. The statement runs in a child process, so what it does to the heap or to the refusals is
// gone afterwards. A statement with a comma of its own needs parentheses.
#define EXPECT_FATAL(statement, message) \
  EXPECT_EXIT(statement, testing::ExitedWithCode(1), testing::Eq(message "\n"))

namespace orvik::native2 {
namespace {

using FatalErrors = FreshHeap;

// Keeps `count` blocks alive at once.
void hold(size_t count, size_t bytes) {
  // The list goes into a root before the first block is allocated, so that a collection during the
  // loop finds the list and the blocks already in it.
  globals[0] = to_value(rt2_list_new(count));
  for (size_t i = 0; i < count; ++i) {
    rt2_list_set(from_value<Rt2List>(globals[0]), i, to_value(rt2_alloc(bytes, Kind::kRaw)));
  }
}

TEST_F(FatalErrors, NameTheLineWhenThereIsOne) {
  EXPECT_FATAL(rt2_div(7, 0), "除数为零");
  at_line(120);
  EXPECT_FATAL(rt2_div(7, 0), "运行错误（第 120 行）：除数为零");
}

TEST_F(FatalErrors, OfNumbersAndStrings) {
  char buffer[kCharacterTextBytes];
  EXPECT_FATAL(rt2_div(INT64_MIN, -1), "整数溢出：超出 64 位有符号整数范围");
  EXPECT_FATAL(rt2_ord(""), "ord 的参数不能是空串");
  EXPECT_FATAL(rt2_chr(-1, buffer), "chr 的码点超出范围（0..1114111）");
  EXPECT_FATAL(rt2_chr(1114112, buffer), "chr 的码点超出范围（0..1114111）");
  EXPECT_FATAL(rt2_str_index("中文", 2), "字符串下标越界");
  EXPECT_FATAL(rt2_str_index("中文", -3), "字符串下标越界");
}

TEST_F(FatalErrors, OfListsAndDicts) {
  Rt2List* list = rt2_range(0, 5, 1);
  EXPECT_FATAL(rt2_list_get(list, 5), "列表索引越界");
  EXPECT_FATAL(rt2_list_store(list, -1, 0), "列表索引越界");
  EXPECT_FATAL(rt2_range(0, 5, 0), "range 的步长不能为零");
  EXPECT_FATAL(rt2_dict_get(rt2_dict_new(0), 0), "字典键不存在");
}

TEST_F(FatalErrors, AtTheLimitsOfTheHeap) {
  // With its header, such a block fills a segment exactly, so each one needs a segment of its own.
  constexpr size_t kWholeSegment = kSegmentBytes - sizeof(Rt2Header);
  EXPECT_FATAL(hold(kMaxSegments, kWholeSegment), "内存不足（堆段已达上限）");
  EXPECT_FATAL(hold(kMaxLargeBlocks + 1, kSegmentBytes), "内存不足（堆段已达上限）");
  // 2^61 items of eight bytes are 2^64 bytes, which wraps to 0; SIZE_MAX wraps once a header is
  // added. Neither may pass as a small request.
  EXPECT_FATAL(rt2_list_new(int64_t{1} << 61), "内存不足（堆段已达上限）");
  EXPECT_FATAL(rt2_alloc(SIZE_MAX, Kind::kString), "内存不足（堆段已达上限）");
  // This one runs in the test's own process. The list stays in the first segment, and the blocks
  // take the rest.
  hold(kMaxSegments - 1, kWholeSegment);
  EXPECT_EQ(rt2_state.segment_count, kMaxSegments);
}

TEST_F(FatalErrors, AtTheLimitOfTheMarkStack) {
  Rt2Header* block = header_of(rt2_str_new(""));
  // These pushes fill the mark stack to its last entry, so the next one must fail.
  for (int i = 0; i < 524'288; ++i) rt2_mark_push(block);
  EXPECT_FATAL(rt2_mark_push(block), "标记栈溢出（请增大 MARK_STACK_BYTES）");
}

TEST_F(FatalErrors, WhenWindowsRefusesMemory) {
  EXPECT_FATAL((refuse_memory(2), rt2_heap_init(nullptr)), "内存不足");
  EXPECT_FATAL((refuse_memory(2), rt2_strcut("never cut"_literal, 0, 1)), "内存不足");
  EXPECT_FATAL((refuse_memory(1), rt2_heap_grow()), "内存不足（堆段已达上限）");
}

}  // namespace
}  // namespace orvik::native2
