// The allocator and the collector, block by block. stress.cpp tries them on whole graphs.
#include <windows.h>

#include "tests/runtime/native2/fixture.h"

namespace orvik::native2 {
namespace {

using Heap = FreshHeap;

// Takes the size of the whole block, header included. It is exact for multiples of 16 from 32
// upwards; other sizes are rounded up.
Rt2Header* raw_block(size_t size) {
  return header_of(rt2_alloc(size - sizeof(Rt2Header), Kind::kRaw));
}

// Sizes in the order of the free list, which is also the order in which the allocator tries the
// blocks.
std::vector<size_t> free_sizes() {
  std::vector<size_t> sizes;
  for (Rt2Header* block = rt2_state.free_list; block; block = block->next_free()) {
    sizes.push_back(block->size());
  }
  return sizes;
}

// VirtualQuery returns 0 when it fails, which counts as not mapped.
bool is_mapped(const void* address) {
  MEMORY_BASIC_INFORMATION region;
  return VirtualQuery(address, &region, sizeof region) && region.State == MEM_COMMIT;
}

TEST_F(Heap, StateOpensTheDataSectionAndTheGlobalsFollow) {
  const auto* image = reinterpret_cast<const char*>(GetModuleHandleW(nullptr));
  const auto* headers = reinterpret_cast<const IMAGE_NT_HEADERS*>(
      image + reinterpret_cast<const IMAGE_DOS_HEADER*>(image)->e_lfanew);
  const IMAGE_SECTION_HEADER& data = IMAGE_FIRST_SECTION(headers)[1];
  ASSERT_STREQ(reinterpret_cast<const char*>(data.Name), ".data");
  EXPECT_EQ(to_value(&rt2_state), to_value(image + data.VirtualAddress));
  EXPECT_EQ(to_value(globals), to_value(&rt2_state + 1));
}

TEST_F(Heap, BlocksAreRoundedUpAndFoundFromAnyByte) {
  // A block is the 16-byte header plus the payload, rounded up to 16, and at least 32. A string
  // needs nine bytes more, for its terminator and an eight-byte slot: 7 + 9 + 16 is 32, while 8 +
  // 9 + 16 is 33 and becomes 48.
  const std::tuple<size_t, Kind, size_t> cases[] = {
      {0, Kind::kRaw, 32},    {16, Kind::kRaw, 32},   {17, Kind::kRaw, 48},
      {7, Kind::kString, 32}, {8, Kind::kString, 48}, {5000, Kind::kRaw, 5024}};
  char* expected = rt2_state.segments[0];
  for (const auto& [bytes, kind, size] : cases) {
    // Blocks follow each other without gaps, so `expected` is now the first byte not handed out,
    // and must belong to no block yet.
    EXPECT_EQ(rt2_find_block(to_value(expected)), nullptr);
    Rt2Header* block = header_of(rt2_alloc(bytes, kind));
    ASSERT_EQ(block->begin(), expected);
    ASSERT_EQ(block->size_free, size);
    EXPECT_EQ(block->kind(), kind);
    for (; expected < block->end(); ++expected)
      ASSERT_EQ(rt2_find_block(to_value(expected)), block);
  }
  // Words outside the used heap: null, all ones, a literal, the byte before the segment and the
  // address just past its end.
  for (const Value word : {Value{0}, ~Value{0}, to_value("text"_literal),
                           to_value(rt2_state.segments[0]) - 1, to_value(rt2_state.bump_end)}) {
    EXPECT_EQ(rt2_find_block(word), nullptr);
  }
}

TEST_F(Heap, DeadRunsAreMergedAndHandedOutFirstFit) {
  Rt2Header* first = raw_block(64);
  Rt2Header* second = raw_block(64);
  raw_block(32);
  // The address of a block's last byte must hold it as well as its payload's does. This block
  // separates the two dead runs.
  globals[0] = to_value(raw_block(32)->end() - 1);
  Rt2Header* small = raw_block(48);
  globals[1] = to_value(raw_block(32));
  rt2_collect();
  // The three dead blocks before the held one merge into 64 + 64 + 32 = 160 bytes. The run found
  // last heads the list.
  EXPECT_EQ(free_sizes(), (std::vector<size_t>{48, 160}));
  EXPECT_EQ(rt2_find_block(to_value(second)), first);

  // 48 is too small, so the run of 160 is split: its front is handed out and 64 bytes stay on the
  // list.
  EXPECT_EQ(raw_block(96), first);
  EXPECT_EQ(free_sizes(), (std::vector<size_t>{48, 64}));
  EXPECT_TRUE(rt2_find_block(to_value(first->end()))->is_free());

  EXPECT_EQ(raw_block(32), small);
  EXPECT_EQ(small->size_free, 48u) << "16 bytes are too few to split off";
  EXPECT_EQ(free_sizes(), std::vector<size_t>{64});
}

TEST_F(Heap, AWordKeepsAFreeBlockForOneCollection) {
  Rt2Header* dead = raw_block(64);
  Rt2Header* kept = raw_block(32);
  globals[0] = to_value(kept->payload());
  rt2_collect();
  ASSERT_TRUE(dead->is_free());

  // The word points into a block that is already free. Marking cannot tell it from a live one, so
  // the block comes back into use at its old size.
  globals[1] = to_value(dead->end() - 1);
  rt2_collect();
  EXPECT_EQ(dead->size_free, 64u) << "in use again, and off the list";
  EXPECT_TRUE(free_sizes().empty());

  globals[0] = globals[1] = 0;
  rt2_collect();
  EXPECT_EQ(rt2_state.free_list, dead) << "no mark outlives its collection";
  // With both words gone, the 64 bytes merge with the 32 of their neighbour.
  EXPECT_EQ(dead->size(), 96u);
  EXPECT_EQ(rt2_find_block(to_value(kept->payload())), dead);
}

TEST_F(Heap, GrowsOnlyForLiveData) {
  for (int i = 0; i < 100'000; ++i) rt2_str_new("garbage");
  EXPECT_EQ(rt2_state.segment_count, 1u);
  // Each string takes 32 bytes, and 100,000 of them make 3,200,000. The total counts what was ever
  // handed out, not what is live.
  EXPECT_EQ(rt2_state.total_bytes, 3'200'000u);

  // Two blocks of exactly a segment: the first can reuse the emptied segment, the second needs a
  // new one. At this size they are not yet large blocks.
  for (Value& slot : globals) slot = to_value(raw_block(kSegmentBytes));
  EXPECT_EQ(rt2_state.segment_count, 2u);
  EXPECT_EQ(rt2_state.large_count, 0u);
}

TEST_F(Heap, LargeBlocksGoBackToTheSystem) {
  constexpr size_t kSize = kSegmentBytes + 16;
  Rt2Header* dead = raw_block(kSize);
  Rt2Header* live = raw_block(kSize);
  globals[0] = to_value(live->end() - 1);
  // The address just past a block does not hold it, unlike the last byte used above.
  globals[1] = to_value(dead->end());
  rt2_collect();
  EXPECT_FALSE(is_mapped(dead));
  EXPECT_EQ(rt2_state.large_blocks[0], live);
  EXPECT_EQ(rt2_state.large_blocks[1], nullptr);

  // A full table starts a collection, and so does a refusal.
  for (size_t i = 0; i < kMaxLargeBlocks + 1; ++i) raw_block(kSize);
  // The live block and kMaxLargeBlocks - 1 new ones fill the table. The next request collects them
  // down to the live one, and the last two requests bring the count to 3.
  EXPECT_EQ(rt2_state.large_count, 3u);
  refuse_memory(2);
  raw_block(kSize);
  EXPECT_EQ(rt2_state.large_count, 2u);
  EXPECT_TRUE(is_mapped(live));

  // Where Windows chooses the address, the blocks no longer come in order.
  refuse_memory(1);
  for (Rt2Header* block : {raw_block(kSize), live}) {
    EXPECT_EQ(rt2_find_block(to_value(block->payload())), block);
  }
}

TEST_F(Heap, OnlyItemsAndUsedSlotsKeepValuesAlive) {
  Rt2List* list = rt2_list_new(0);
  Rt2Dict* dict = rt2_dict_new(0);
  const char* item = rt2_str_new("item");
  const char* dropped = rt2_str_new("dropped");
  Rt2ListIterator* iterator = rt2_list_iter(to_value(dropped));
  for (const Value value : {to_value(item), to_value(dict), to_value(iterator)}) {
    rt2_list_append(list, value);
  }
  // The word lies beyond the count, so it is no item. The list must have spare room for it.
  list->items[list->count] = to_value(dropped);
  dict->slots[0] = {to_value(dropped), to_value(dropped), SlotState::kDeleted};
  globals[0] = to_value(list);
  rt2_collect();
  EXPECT_FALSE(header_of(item)->is_free());
  EXPECT_TRUE(header_of(dropped)->is_free());
  // The iterator survives with its fields intact, but it does not keep alive what it points to.
  EXPECT_EQ(iterator->list, to_value(dropped));
  EXPECT_EQ(iterator->position, 0);
}

}  // namespace
}  // namespace orvik::native2
