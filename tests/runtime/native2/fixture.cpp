#include "tests/runtime/native2/fixture.h"

#include <windows.h>

// The program's import slot, through which the runtime calls.
extern "C" decltype(&VirtualAlloc) __imp_VirtualAlloc;

namespace orvik::native2 {

RT2_GLOBAL Value globals[2];

// GoogleTest's main runs in its place.
void rt2_top_level() {}

FreshHeap::FreshHeap() {
  rt2_state = {};
  std::fill(std::begin(globals), std::end(globals), 0);
  rt2_heap_init(nullptr);
}

void refuse_memory(int count) {
  static const auto real = __imp_VirtualAlloc;
  static int refusals;
  refusals = count;
  __imp_VirtualAlloc = [](void* address, SIZE_T bytes, DWORD how, DWORD access) {
    return refusals-- > 0 ? nullptr : real(address, bytes, how, access);
  };
}

}  // namespace orvik::native2
