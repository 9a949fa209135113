// What the runtime keeps to itself, and what its header inlines where a C compiler allows that, for
// the tests in C++ to call.
#include "runtime/c/internal.h"

Val rt_string_of_bytes(const char* bytes, size_t size) { return rt_string_of(bytes, size); }

Val rt_index_as_inlined(Val c, Val index) { return rt_index(c, index); }
