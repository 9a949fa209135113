// The messages of the fatal errors.
#pragma once

namespace orvik::native2 {

// Holds the texts that rt2_fatal writes to the error stream, after a line number if one is known;
// each ends in its own newline because rt2_fatal adds none.
inline constexpr char kHeapExhausted[] = "内存不足（堆段已达上限）\n";
inline constexpr char kOutOfMemory[] = "内存不足\n";
// Raised when pushed entries fill the mark stack, whose size is MARK_STACK_BYTES.
inline constexpr char kMarkStackOverflow[] = "标记栈溢出（请增大 MARK_STACK_BYTES）\n";
inline constexpr char kDivisionByZero[] = "除数为零\n";
inline constexpr char kIntegerOverflow[] = "整数溢出：超出 64 位有符号整数范围\n";
inline constexpr char kOrdOfEmptyString[] = "ord 的参数不能是空串\n";
// 1114111 is 0x10FFFF, the last Unicode code point.
inline constexpr char kCodePointOutOfRange[] = "chr 的码点超出范围（0..1114111）\n";
inline constexpr char kStringIndexOutOfRange[] = "字符串下标越界\n";
inline constexpr char kListIndexOutOfRange[] = "列表索引越界\n";
inline constexpr char kZeroRangeStep[] = "range 的步长不能为零\n";
inline constexpr char kMissingKey[] = "字典键不存在\n";

}  // namespace orvik::native2
