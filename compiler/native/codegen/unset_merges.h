// The search by merges, as one builds SSA form: a merge for a variable where its stores meet (in
// the dominance frontier); a walk of the dominator tree that finds the one store or merge that
// reaches each read; and the merges solved. A value is the store itself, which is both certain and
// possible; nothing, at the start, which is neither; or a merge. So its cost follows the stores,
// reads and merges, not the blocks times the variables; where that work passes a budget (loops
// nested deep, or jumps of asm that cross), it gives the function up.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "compiler/native/codegen/control_flow.h"

namespace orvik::native {

// What a block does, in the order of its rows: the searches read a block through these, so that
// its rows are walked once.
enum class Touch : uint8_t { kRead, kCall, kStore };
struct BlockEvent {
  Touch touch;
  bool after_call;  // Of a read of a global by the top level: a call may have stored it before.
  uint32_t block;
  uint32_t bit;  // Of a read or a store.
  uint32_t row;  // Of a read.
  uint32_t variable_or_callee;
  VariableId variable() const { return variable_or_callee; }
  uint32_t callee() const { return variable_or_callee; }
};

class MergesSearch {
 public:
  // What the walk found, in the order of the walk: the read at an event, and the value that a
  // followed shared global holds from call number `call` on, the calls counted in the order of
  // `calls()`.
  struct Read {
    uint32_t event;
    uint32_t value;
  };
  struct Step {
    uint32_t bit, call;
    uint32_t value;
  };

  // Searches a function whose dominators are found. `events` are those of its blocks, block b's
  // from event_starts[b] on; a dropped bit is not followed; `set_at_start` holds, by bit, those
  // set where the function starts; a bit of a shared global followed has a slot other than kNone.
  // Gives up, false, where its work passes `budget`.
  bool search(const ControlFlow& flow, std::span<const BlockEvent> events,
              std::span<const uint32_t> event_starts, const std::vector<bool>& dropped,
              const std::vector<bool>& set_at_start, std::span<const uint32_t> slot_of_bit,
              size_t budget);

  std::span<const Read> reads() const { return reads_; }
  std::span<const Step> steps() const { return steps_; }
  std::span<const uint32_t> calls() const { return calls_; }  // Their callees.

  // Of a value found: whether the variable may be unset there, and whether it may be set.
  bool may_be_unset(uint32_t value) const {
    return value != kSet && (value < kFirstMerge || !merge_certain_[value - kFirstMerge]);
  }
  bool may_be_set(uint32_t value) const {
    return value == kSet || (value >= kFirstMerge && merge_possible_[value - kFirstMerge]);
  }

 private:
  using Value = uint32_t;
  static constexpr Value kUnset = 0, kSet = 1, kFirstMerge = 2;

  struct Entry {
    uint32_t bit, before;
  };
  struct WalkFrame {
    uint32_t block;
    size_t undo;
    uint32_t head_before, head_after;
  };

  std::span<const BlockEvent> events(uint32_t b) const {
    return events_.subspan(event_starts_[b], event_starts_[b + 1] - event_starts_[b]);
  }
  bool spend(size_t work) {
    spent_ += work;
    return spent_ <= budget_;
  }

  bool place_merges();
  bool rename();
  void start_walk();
  void note_step(uint32_t bit);
  void assign(uint32_t b, uint32_t bit, Value value);
  void leave();
  void visit(uint32_t b);
  void flow_into(uint32_t p, uint32_t j);
  void flow_since(uint32_t j, uint32_t from, uint32_t stop);
  void cover(uint32_t j, uint32_t merge, uint32_t bit);
  void flow_defaults();
  void solve_merges();

  // Of the function being searched.
  const ControlFlow* flow_ = nullptr;
  std::span<const BlockEvent> events_;
  std::span<const uint32_t> event_starts_;
  const std::vector<bool>* dropped_ = nullptr;  // By bit.
  std::span<const uint32_t> slot_of_bit_;
  uint32_t bits_ = 0;
  size_t spent_ = 0, budget_ = 0;

  std::vector<uint32_t> merges_;                  // The bit of each merge.
  Grouped merges_at_;                             // By block.
  std::vector<Value> current_;                    // By bit, while renaming.
  std::vector<std::pair<uint32_t, Value>> undo_;  // Bit, value before.
  std::vector<Entry> entries_;
  uint32_t head_ = kNone;
  std::vector<std::vector<uint32_t>> defs_;  // By bit, the blocks on the path that assign it.
  std::vector<WalkFrame> walk_;
  std::vector<uint32_t> depth_;
  std::vector<uint32_t> last_pred_, last_head_;  // By block.
  std::vector<Value> default_, last_inflow_;     // By merge.
  std::vector<uint32_t> covered_by_, covered_;
  uint32_t calls_made_ = 0;
  std::vector<Read> reads_;
  std::vector<Step> steps_;
  std::vector<uint32_t> calls_;
  std::vector<std::pair<uint32_t, Value>> inflows_;   // Merge, value.
  std::vector<bool> merge_possible_, merge_certain_;  // By merge.
};

}  // namespace orvik::native
