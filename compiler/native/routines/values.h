// The values of a built program. Each is one 64-bit word: an integer, the bits of a double, or the
// address of a payload on the heap. Nothing at run time tells the three apart.
//
// A payload follows a 16-byte header, which holds the size of the block and a HeapTag:
//
//   string   its bytes and a zero byte; no length is stored
//   list     length, capacity, and the address of a raw block of items
//   dict     a list of keys, which are strings, and a list of values
//
// Blocks are cut from large chunks in address order and never freed, so a new one is all zero.
#pragma once

#include <cstdint>

namespace orvik::native {

constexpr int kWordSize = 8;

enum HeapTag : uint8_t { kRawTag, kListTag, kStringTag, kDictTag };

constexpr int kHeapAlignment = 16;
constexpr int kHeaderSize = 16;
constexpr int kHeaderBlockSize = 0, kHeaderTag = 8;
constexpr int kPayloadTag = kHeaderTag - kHeaderSize;

constexpr int kListSize = 24;
constexpr int kListLength = 0, kListCapacity = 8, kListItems = 16;

constexpr int kDictSize = 16;
constexpr int kDictKeys = 0, kDictValues = 8;

// The allocator's state, first in .data. Its third word is spare.
constexpr int kBumpGlobalsSize = 24;
constexpr int kBumpNext = 0, kBumpLimit = 8;
constexpr int kChunkSize = 16 << 20;

// What a word may be, as far as the compiler can tell: a set of these bits, empty if no value ever
// gets there.
using Kinds = uint8_t;

constexpr Kinds kZero = 1 << 0;  // The constant 0, which also stands for "no string or list yet".
constexpr Kinds kOtherInteger = 1 << 1;
constexpr Kinds kFloat = 1 << 2;
constexpr Kinds kString = 1 << 3;
constexpr Kinds kList = 1 << 4;
constexpr Kinds kDict = 1 << 5;
constexpr Kinds kUntyped = 1 << 6;  // Out of sight, as in assembly; taken on trust for anything.

constexpr Kinds kInteger = kZero | kOtherInteger;
constexpr Kinds kNumber = kInteger | kFloat;
constexpr Kinds kContainer = kList | kDict;
constexpr Kinds kPointer = kString | kContainer;
constexpr Kinds kAnything = kNumber | kPointer | kUntyped;

}  // namespace orvik::native
