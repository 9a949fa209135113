// Local variables. Include runtime/c/c_runtime.h rather than this file.
//
// Generated code keeps every local in a box, so that a closure can share it and outlive the call:
//
//   Val *l_n = rt_box_new(p0);
//
// A box is never freed, and a new one for each call and each turn of a loop would soon fill the
// memory. But once its C block has ended, only a closure can still reach a box. So rt_box_new puts
// a marker on the C stack, which lasts as long as that block, and each thread remembers the box it
// last handed out for each place on its stack. When a marker turns up in the same place again, the
// earlier block is over, and its box serves once more unless rt_fn_new has captured it.
#pragma once

#include "runtime/c/thread_state.h"
#include "runtime/c/value.h"

typedef struct Box {
  Val value;
  int captured;
} Box;

// The function makes a box that is good for ever, and is all that C++ gets.
Val* rt_box_new(Val v);

#ifndef __cplusplus
// Volatile, so that an optimiser sees the marker in use and gives no other the same place.
typedef volatile int64_t BoxMarker;

Box* rt_box_for_place(ThreadState* thread, size_t place);

static inline Val* rt_box_at(BoxMarker* marker, Val v) {
  ThreadState* thread = RT_THREAD();
  const size_t place = (thread->stack_top - (uintptr_t)marker) / sizeof *marker;
  Box* box = place < thread->box_places ? thread->boxes[place] : NULL;
  if (!box || box->captured) box = rt_box_for_place(thread, place);
  box->value.t = v.t;
  box->value.i = v.i;
  return &box->value;
}

#ifdef __TINYC__
// tcc inlines nothing, and gives every variable of a function a place of its own for the whole
// call. So there the marker may lie in the block of a macro that does the work without a call.
#define rt_box_new(v, ...)                                                                         \
  ({                                                                                               \
    Val rt_boxed_ = (v##__VA_ARGS__);                                                              \
    BoxMarker rt_marker_ = 0;                                                                      \
    ThreadState* rt_thread_ = RT_THREAD();                                                         \
    const size_t rt_place_ = (rt_thread_->stack_top - (uintptr_t)&rt_marker_) / sizeof rt_marker_; \
    Box* rt_box_ = rt_place_ < rt_thread_->box_places ? rt_thread_->boxes[rt_place_] : NULL;       \
    if (!rt_box_ || rt_box_->captured) rt_box_ = rt_box_for_place(rt_thread_, rt_place_);          \
    rt_box_->value.t = rt_boxed_.t;                                                                \
    rt_box_->value.i = rt_boxed_.i;                                                                \
    &rt_box_->value;                                                                               \
  })
#else
#define rt_box_new(v) rt_box_at(&(BoxMarker){0}, v)
#endif
#endif
