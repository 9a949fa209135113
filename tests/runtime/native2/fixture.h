#pragma once

#include <gtest/gtest.h>

#include "runtime/native2/heap.h"
#include "runtime/native2/stand_in/built_ins.h"

namespace orvik::native2 {

// The test program's global slots.
extern Value globals[2];

// Gives each test a new heap whose only roots are `globals`. The stack is not scanned, so what a
// collection frees does not depend on words that happen to be left there.
class FreshHeap : public testing::Test {
 protected:
  FreshHeap();
};

inline Rt2Header* header_of(const void* payload) {
  return from_value<Rt2Header>(to_value(payload)) - 1;
}

// Makes Windows refuse the program's next `count` requests for memory. A new mapping takes
// two: the runtime asks for an address of its own choice first, and then for any.
void refuse_memory(int count);

}  // namespace orvik::native2
