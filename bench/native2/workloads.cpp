// Runs one workload on the second native runtime, and prints its best time in microseconds and the
// size of the heap in bytes.
//
// Usage: native2_bench (collect | strings | malloc) COUNT
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>

#include "runtime/native2/heap.h"
#include "runtime/native2/stand_in/built_ins.h"

namespace orvik::native2 {
namespace {

RT2_GLOBAL Rt2List* live;

template <typename Work>
int64_t best_microseconds(int runs, Work work) {
  using Clock = std::chrono::steady_clock;
  Clock::duration best = Clock::duration::max();
  for (int run = 0; run < runs; ++run) {
    const Clock::time_point start = Clock::now();
    work();
    best = std::min(best, Clock::now() - start);
  }
  return best / std::chrono::microseconds(1);
}

int64_t time_collection(int64_t count) {
  constexpr int64_t kRowLength = 1000;
  live = rt2_list_new(0);
  for (int64_t made = 0; made < count; made += kRowLength) {
    Rt2List* row = rt2_list_new(kRowLength);
    for (int64_t i = 0; i < kRowLength; ++i) rt2_list_set(row, i, to_value(rt2_str_new("small")));
    rt2_list_append(live, to_value(row));
  }
  return best_microseconds(30, rt2_collect);
}

// Out of line and out of the optimiser's sight, as its twin in the runtime is.
[[gnu::noipa]] char* malloc_concat(const char* left, const char* right) {
  const size_t left_length = strlen(left), right_length = strlen(right);
  auto* text = static_cast<char*>(malloc(left_length + right_length + 1));
  memcpy(text, left, left_length);
  memcpy(text + left_length, right, right_length + 1);
  return text;
}

template <typename Concat>
int64_t time_strings(int64_t count, Concat concat) {
  return best_microseconds(2, [&] {
    char number[kNumberTextBytes];
    for (int64_t i = 0; i < count; ++i) {
      __rt_int_to_str(i, number);
      concat("item "_literal, number);
    }
  });
}

}  // namespace

void rt2_top_level() {
  const Rt2List* words = args();
  const std::string_view workload = from_value<char>(rt2_list_get(words, 0));
  const int64_t count = rt2_str_to_int(from_value<char>(rt2_list_get(words, 1)));
  if (workload == "collect") {
    print(time_collection(count));
  } else if (workload == "strings") {
    print(time_strings(count, rt2_str_concat));
  } else {
    print(time_strings(count, [](auto... texts) { free(malloc_concat(texts...)); }));
  }
  print(rt2_state.segment_count * kSegmentBytes);
}

}  // namespace orvik::native2
