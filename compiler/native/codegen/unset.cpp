#include "compiler/native/codegen/unset.h"

#include <algorithm>
#include <array>
#include <bit>
#include <span>
#include <tuple>
#include <utility>

#include "compiler/native/codegen/control_flow.h"
#include "compiler/native/codegen/unset_calls.h"
#include "compiler/native/codegen/unset_sets.h"
#include "compiler/native/codegen/unset_tracked.h"

namespace orvik::native {
namespace {

using Word = uint64_t;
constexpr size_t kBitsPerWord = 64;

size_t words_for(size_t count) { return (count + kBitsPerWord - 1) / kBitsPerWord; }

}  // namespace

// What a read needs: whether a store comes before it on every path (certain), and on some path
// (possible). A call from the top level may store any global, so a read of a global that a call
// may have gone before is possible too.
//
// A function is read in this order, which is also the order of this file: its blocks, and one walk
// of its rows for the reads, calls and stores of the variables followed. Then one of two searches
// takes it, and both decide the same. Where the blocks times the words of the variables are no
// more than the rows, the search by sets (unset_sets.h) takes it at once. Otherwise the search by
// merges tries first, as one builds SSA form: the dominators; the variables that a dominating
// store makes certain, which are dropped; a merge for a variable where its stores meet (in the
// dominance frontier); a walk of the dominator tree that finds the one store or merge that reaches
// each read; and the merges solved. A value is the store itself, which is both certain and
// possible; nothing, at the start, which is neither; or a merge. So its cost follows the stores,
// reads and merges, not the blocks times the variables. Where that work passes a budget (loops
// nested deep, or jumps of asm that cross), it gives the function up, and the search by sets
// takes it, keeping what was dropped.
//
// A global that a function other than the top level reads (a shared one) is set where the function
// starts unless a call may enter it unset. So a function follows those of them that it names, as
// unset where it starts, and tells UnsetThroughCalls what it reads of them and what is certain at
// its calls.
class FunctionScan {
 public:
  FunctionScan(const Program& program, UnsetReads& reads, UnsetSearch search)
      : program_(program),
        reads_(reads),
        search_(search),
        tracked_(program),
        through_calls_(program.functions.size(), program.main, tracked_.shared().size()) {
    block_of_label_.resize(program.labels.size(), kNone);
    shared_bit_.resize(program.variables.size(), kNone);
  }

  // A body that a later one of its name replaces never runs.
  void run() {
    scan(program_.main);
    for (uint32_t f = 0; f < program_.functions.size(); ++f) {
      if (f != program_.main && program_.functions[f].definition == f) scan(f);
    }
    for (const uint32_t shared : through_calls_.find_unset()) {
      reads_.note_maybe(tracked_.shared()[shared]);
    }
  }

 private:
  using Successors = std::array<uint32_t, 2>;
  using Value = uint32_t;
  static constexpr Value kUnset = 0, kSet = 1, kSomePaths = 2, kFirstMerge = 3;

  struct Read {
    VariableId variable;
    uint32_t bit;
    Value value;
    uint32_t row;
    bool after_call;  // Of the top level: a call may have stored any global before it.
  };
  // From call number `call` on, the shared global of the slot holds the value.
  struct SlotChange {
    uint32_t slot, call;
    Value value;
  };
  // What a block does, in the order of its rows: the search reads a block through these, so that
  // its rows are walked once.
  enum class Touch : uint8_t { kRead, kCall, kStore };
  struct Event {
    Touch touch;
    bool after_call;  // Of a read of a global by the top level: a call may have stored it before.
    uint32_t block;
    uint32_t bit;  // Of a read or a store.
    uint32_t row;  // Of a read.
    uint32_t variable_or_callee;
    VariableId variable() const { return variable_or_callee; }
    uint32_t callee() const { return variable_or_callee; }
  };

  std::span<const Row> rows() const { return program_.rows_of(*function_); }
  uint32_t block_count() const { return static_cast<uint32_t>(starts_.size() - 1); }
  std::span<const Row> block(size_t b) const {
    return rows().subspan(starts_[b], starts_[b + 1] - starts_[b]);
  }
  uint32_t row_index(const Row& row) const {
    return static_cast<uint32_t>(&row - program_.rows.data());
  }

  // Of a variable that is followed and not dropped, its bit.
  uint32_t bit_of(VariableId id) const {
    const uint32_t bit = tracked_bit(id);
    return bit != kNone && dropped_[bit] ? kNone : bit;
  }
  uint32_t tracked_bit(VariableId id) const {
    if (id >= function_->first_variable && id < function_->end_variable) {
      return tracked_.local_bit(id);
    }
    return is_main_ ? kNone : shared_bit_[id];
  }

  const AsmLine* assembly(const Row& row) const { return assembly_of(program_, row); }

  // The function that the row calls, or kNone.
  uint32_t callee(const Row& row) const {
    if (row.kind == RowKind::kCall) return row.subject;
    const AsmLine* line = assembly(row);
    return line && line->form == AsmForm::kCall ? line->target : kNone;
  }

  // A function with nothing to follow still passes on, through its calls, what it was given.
  void scan(uint32_t index) {
    function_ = &program_.functions[index];
    is_main_ = index == program_.main;
    locals_ = tracked_.local_count(index);
    find_slots();
    bits_ = locals_ + static_cast<uint32_t>(is_main_ ? 0 : slots_.size());
    if (bits_ == 0 && (is_main_ || tracked_.shared().empty())) return;
    find_blocks();
    find_events();
    dropped_.assign(bits_, false);
    if (!prefers_merges() || !search_by_merges()) search_by_sets();
    through_calls_.begin(index);
    for (const uint32_t callee : calls_) through_calls_.note_call(callee);
    for (const Read& read : reads_found_) judge(read);
    for (const SlotChange& change : changes_) {
      through_calls_.note_step(slots_[change.slot].first, change.call, is_certain(change.value));
    }
    through_calls_.end();
    for (const auto& [shared, bit] : slots_) shared_bit_[tracked_.shared()[shared]] = kNone;
  }

  // The budget counts work, not room: each step up the dominator tree that finds a frontier, each
  // block of a frontier looked at for a variable, and each assignment looked at on the way into a
  // merge. The merges may take an eighth as many steps as the sets have words, and as many again
  // as there are rows, or the sets are taken instead.
  bool search_by_merges() {
    spent_ = 0;
    budget_ = search_ == UnsetSearch::kByMerges
                  ? SIZE_MAX
                  : static_cast<size_t>(block_count()) * words_for(bits_) / 8 + rows().size();
    flow_.find_dominators();
    find_dropped();
    if (!place_merges() || !rename()) return false;
    solve_merges();
    return true;
  }
  // The sets cost about the blocks times the words of the variables, and the merges at least the
  // rows; so where the sets cost no more, they are taken without building what the merges need.
  bool prefers_merges() const {
    if (search_ != UnsetSearch::kChosen) return search_ == UnsetSearch::kByMerges;
    return static_cast<size_t>(block_count()) * words_for(bits_) > rows().size();
  }
  bool spend(size_t work) {
    spent_ += work;
    return spent_ <= budget_;
  }

  // The shared globals that the function names, each with its bit: in the top level, all of them,
  // as its own; elsewhere, after its own variables.
  void find_slots() {
    slots_.clear();
    if (tracked_.shared().empty()) return;
    const auto add = [&](VariableId id) {
      const uint32_t shared = tracked_.shared_index(id);
      if (shared == kNone || shared_bit_[id] != kNone) return;
      shared_bit_[id] = locals_ + static_cast<uint32_t>(slots_.size());
      slots_.emplace_back(shared, shared_bit_[id]);
    };
    if (is_main_) {
      for (uint32_t s = 0; s < tracked_.shared().size(); ++s) {
        slots_.emplace_back(s, tracked_.local_bit(tracked_.shared()[s]));
      }
      return;
    }
    for (const Row& row : rows()) {
      for (const VariableId id : program_.operands_of(row)) add(id);
      if (row.destination != kNone) add(row.destination);
    }
  }

  // Blocks split as TrackedVariables splits them. The last one, which has no rows, stands for the
  // function's start: it leads to the first.
  void find_blocks() {
    starts_.clear();
    const std::span<const Row> all = rows();
    for (uint32_t i = 0; i < all.size(); ++i) {
      const bool starts =
          i == 0 || all[i].kind == RowKind::kLabel || ends_block(program_, all[i - 1]);
      if (starts) starts_.push_back(i);
      if (all[i].kind == RowKind::kLabel) {
        block_of_label_[all[i].subject] = static_cast<uint32_t>(starts_.size() - 1);
      }
    }
    if (starts_.empty()) starts_.push_back(0);
    starts_.push_back(static_cast<uint32_t>(all.size()));
    starts_.push_back(static_cast<uint32_t>(all.size()));
    entry_ = block_count() - 1;
    successors_.resize(block_count());
    for (uint32_t b = 0; b < block_count(); ++b) successors_[b] = find_successors(b);
    flow_.reset(entry_, successors_);
  }

  const Successors& successors(uint32_t b) const { return flow_.successors(b); }
  Successors find_successors(uint32_t b) const {
    if (b == entry_) return {0, kNone};
    const uint32_t next = b + 1 < entry_ ? b + 1 : kNone;
    const std::span<const Row> rows = block(b);
    if (rows.empty()) return {next, kNone};
    const Row& last = rows.back();
    const auto target = [&](uint32_t label) { return block_of_label_[label]; };
    Successors found = {next, kNone};
    if (const AsmLine* line = assembly(last)) {
      if (line->form == AsmForm::kJmp) found = {target(line->target), kNone};
      if (line->form == AsmForm::kJcc) found = {target(line->target), next};
      if (line->form == AsmForm::kRet) found = {kNone, kNone};
    } else if (last.kind == RowKind::kJump) {
      found = {target(last.subject), kNone};
    } else if (last.kind == RowKind::kJumpIfFalse) {
      found = {target(last.subject), next};
    } else if (last.kind == RowKind::kReturn) {
      found = {kNone, kNone};
    }
    if (found[0] == found[1]) found[1] = kNone;
    return found;
  }

  std::span<const Event> events(uint32_t b) const {
    return std::span(events_).subspan(event_starts_[b], event_starts_[b + 1] - event_starts_[b]);
  }

  // One walk of the rows: each read, call and store of a followed variable. In the top level, a
  // read of a global is marked where a call may have gone before it.
  void find_events() {
    events_.clear();
    event_starts_.clear();
    for (uint32_t b = 0; b < block_count(); ++b) {
      event_starts_.push_back(static_cast<uint32_t>(events_.size()));
      for (const Row& row : block(b)) {
        for (const VariableId id : program_.operands_of(row)) {
          if (const uint32_t bit = tracked_bit(id); bit != kNone) {
            events_.push_back({Touch::kRead, false, b, bit, row_index(row), id});
          }
        }
        if (const uint32_t called = callee(row); called != kNone) {
          events_.push_back({Touch::kCall, false, b, kNone, 0, called});
        }
        if (row.destination == kNone) continue;
        if (const uint32_t bit = tracked_bit(row.destination); bit != kNone) {
          events_.push_back({Touch::kStore, false, b, bit, 0, row.destination});
        }
      }
    }
    event_starts_.push_back(static_cast<uint32_t>(events_.size()));
    if (!is_main_) return;
    find_blocks_after_calls();
    for (uint32_t b = 0; b < block_count(); ++b) {
      bool after_call = after_call_[b];
      for (uint32_t e = event_starts_[b]; e < event_starts_[b + 1]; ++e) {
        Event& event = events_[e];
        if (event.touch == Touch::kCall) after_call = true;
        if (event.touch == Touch::kRead) {
          event.after_call = after_call && program_.variables[event.variable()].is_global;
        }
      }
    }
  }

  // A variable that some store precedes at each of its reads, in the read's block or in one that
  // dominates it, is certain there and needs no merges; so is a shared global that some store
  // precedes so at each call. Such are dropped. `unset_since` holds, of a variable that no store
  // precedes at the point of the walk, the number of calls made when that began. The walk of the
  // dominator tree pushes each block once, and each store is logged once and undone once.
  void find_dropped() {
    dropped_.assign(bits_, false);
    std::vector<uint32_t> stores_above(bits_, 0), unset_since(bits_, 0), log;
    std::vector<bool> needed(bits_, false), is_slot(bits_, false);
    for (const auto& [shared, bit] : slots_) is_slot[bit] = true;
    uint32_t calls = 0;
    const auto note = [&](uint32_t bit) {
      if (is_slot[bit] && stores_above[bit] == 0 && calls > unset_since[bit]) needed[bit] = true;
    };
    for (const VariableId parameter : function_->params) {
      if (const uint32_t bit = tracked_bit(parameter); bit != kNone) ++stores_above[bit];
    }
    if (function_->zero != kNone) {
      if (const uint32_t bit = tracked_bit(function_->zero); bit != kNone) ++stores_above[bit];
    }
    std::vector<std::tuple<uint32_t, size_t, size_t>> stack = {
        {entry_, 0, 0}};  // Block, child, log.
    while (!stack.empty()) {
      auto& [b, next, logged] = stack.back();
      for (const Event& event : next == 0 ? events(b) : std::span<const Event>()) {
        if (event.touch == Touch::kRead && stores_above[event.bit] == 0) needed[event.bit] = true;
        if (event.touch == Touch::kCall) ++calls;
        if (event.touch != Touch::kStore) continue;
        note(event.bit);
        ++stores_above[event.bit];
        log.push_back(event.bit);
      }
      const std::span<const uint32_t> below = flow_.children(b);
      if (next < below.size()) {
        const uint32_t child = below[next++];
        stack.emplace_back(child, 0, log.size());
        continue;
      }
      for (; log.size() > logged; log.pop_back()) {
        if (--stores_above[log.back()] == 0) unset_since[log.back()] = calls;
      }
      stack.pop_back();
    }
    for (uint32_t bit = 0; bit < bits_; ++bit) {
      note(bit);
      dropped_[bit] = !needed[bit];
    }
  }

  // A merge for each variable at each block of the iterated dominance frontier of its stores. A
  // block goes on the work list of a variable once, when first listed, and each of its frontier is
  // looked at then; both walks spend from the budget.
  bool place_merges() {
    const uint32_t count = block_count();
    std::vector<std::pair<uint32_t, uint32_t>> stores;  // Bit, block.
    for (const uint32_t b : flow_.preorder()) {
      for (const Event& event : events(b)) {
        if (event.touch == Touch::kStore && !dropped_[event.bit]) stores.emplace_back(event.bit, b);
      }
    }
    merges_.clear();
    merges_at_.assign(count, {});
    if (stores.empty()) return true;
    // A walk up from a predecessor stops where an earlier one passed, so each pair costs once.
    std::vector<std::pair<uint32_t, uint32_t>> frontier;  // Block, block on its frontier.
    std::vector<uint32_t> walked(count, kNone);
    for (const uint32_t b : flow_.preorder()) {
      const std::span<const uint32_t> from = flow_.predecessors(b);
      if (from.size() < 2) continue;
      for (uint32_t runner : from) {
        for (; runner != flow_.idom(b) && walked[runner] != b; runner = flow_.idom(runner)) {
          walked[runner] = b;
          frontier.emplace_back(runner, b);
          if (!spend(1)) return false;
        }
      }
    }
    Grouped frontiers, stored_in;
    frontiers.assign(count, frontier);
    stored_in.assign(bits_, stores);
    std::vector<std::pair<uint32_t, uint32_t>> at;  // Block, merge.
    std::vector<uint32_t> merged(count, kNone), listed(count, kNone), work;
    for (uint32_t bit = 0; bit < bits_; ++bit) {
      for (const uint32_t b : stored_in.values(bit)) {
        if (listed[b] != bit) listed[b] = bit, work.push_back(b);
      }
      while (!work.empty()) {
        const uint32_t b = work.back();
        work.pop_back();
        for (const uint32_t y : frontiers.values(b)) {
          if (!spend(1)) return false;
          if (merged[y] == bit) continue;
          merged[y] = bit;
          at.emplace_back(y, static_cast<uint32_t>(merges_.size()));
          merges_.push_back(bit);
          if (listed[y] != bit) listed[y] = bit, work.push_back(y);
        }
      }
    }
    merges_at_.assign(count, at);
    return true;
  }

  // The blocks that a call of the top level may reach. A block goes on the work list only when it
  // is first marked, so once in all.
  void find_blocks_after_calls() {
    after_call_.assign(block_count(), false);
    std::vector<uint32_t> work;
    for (const uint32_t b : flow_.preorder()) {
      const auto is_call = [](const Event& event) { return event.touch == Touch::kCall; };
      if (std::ranges::none_of(events(b), is_call)) continue;
      work.push_back(b);
      while (!work.empty()) {
        const uint32_t from = work.back();
        work.pop_back();
        for (const uint32_t s : successors(from)) {
          if (s != kNone && !after_call_[s]) after_call_[s] = true, work.push_back(s);
        }
      }
    }
  }

  // Walks the dominator tree with the value of each variable, and notes what each read finds, what
  // each shared global is at each call, and what flows into each merge. Each block is visited and
  // left once, and each assignment undone once.
  bool rename() {
    start_values();
    start_walk();
    std::vector<std::pair<uint32_t, size_t>> stack = {{entry_, 0}};
    visit(entry_);
    while (!stack.empty()) {
      auto& [b, next] = stack.back();
      const std::span<const uint32_t> below = flow_.children(b);
      if (next < below.size()) {
        const uint32_t child = below[next++];
        stack.emplace_back(child, 0);
        visit(child);
        if (spent_ > budget_) return false;
        continue;
      }
      leave();
      stack.pop_back();
    }
    flow_defaults();
    return true;
  }

  void start_values() {
    current_.assign(bits_, kUnset);
    for (const VariableId parameter : function_->params) set_on_entry(parameter);
    if (function_->zero != kNone) set_on_entry(function_->zero);
    start_steps();
    reads_found_.clear();
    calls_.clear();
  }
  // What the walk of the dominator tree keeps.
  void start_walk() {
    inflows_.clear();
    undo_.clear();
    entries_.clear();
    head_ = kNone;
    if (defs_.size() < bits_) defs_.resize(bits_);
    for (uint32_t bit = 0; bit < bits_; ++bit) defs_[bit].clear();
    walk_.clear();
    depth_.assign(block_count(), kNone);
    last_pred_.assign(block_count(), kNone);
    last_head_.assign(block_count(), kNone);
    default_.assign(merges_.size(), kUnset);
    covered_by_.assign(merges_.size(), kNone);
    covered_.assign(merges_.size(), 0);
    last_inflow_.assign(merges_.size(), kNone);
  }
  void set_on_entry(VariableId id) {
    if (const uint32_t bit = bit_of(id); bit != kNone) current_[bit] = kSet;
  }

  // What each shared global is where the function starts.
  void start_steps() {
    calls_made_ = 0;
    changes_.clear();
    slot_of_bit_.assign(bits_, kNone);
    for (uint32_t slot = 0; slot < slots_.size(); ++slot) {
      slot_of_bit_[slots_[slot].second] = slot;
      const uint32_t bit = slots_[slot].second;
      changes_.push_back({slot, 0, dropped_[bit] ? kSet : current_[bit]});
    }
  }
  void note_step(uint32_t bit) {
    if (const uint32_t slot = slot_of_bit_[bit]; slot != kNone) {
      changes_.push_back({slot, calls_made_, current_[bit]});
    }
  }

  // The path from the start to the block being visited holds its assignments twice: to be undone
  // in order, and as a list from the latest back that outlives the visit, so that a later block
  // can tell which variables changed since an earlier one.
  void assign(uint32_t b, uint32_t bit, Value value) {
    undo_.emplace_back(bit, current_[bit]);
    entries_.push_back({bit, head_});
    head_ = static_cast<uint32_t>(entries_.size() - 1);
    defs_[bit].push_back(b);
    current_[bit] = value;
    note_step(bit);
  }
  void leave() {
    const WalkFrame& step = walk_.back();
    for (; undo_.size() > step.undo; undo_.pop_back()) {
      const auto [bit, value] = undo_.back();
      current_[bit] = value;
      defs_[bit].pop_back();
      note_step(bit);
    }
    head_ = step.head_before;
    walk_.pop_back();
  }

  void visit(uint32_t b) {
    depth_[b] = static_cast<uint32_t>(walk_.size());
    walk_.push_back({b, undo_.size(), head_, kNone});
    for (const uint32_t merge : merges_at_.values(b)) {
      assign(b, merges_[merge], kFirstMerge + merge);
    }
    for (const Event& event : events(b)) {
      if (event.touch == Touch::kCall) {
        calls_.push_back(event.callee());
        ++calls_made_;
      } else if (dropped_[event.bit]) {
        continue;
      } else if (event.touch == Touch::kRead) {
        reads_found_.push_back(
            {event.variable(), event.bit, current_[event.bit], event.row, event.after_call});
      } else {
        assign(b, event.bit, kSet);
      }
    }
    walk_.back().head_after = head_;
    for (const uint32_t child : flow_.children(b)) {
      for (const uint32_t merge : merges_at_.values(child))
        default_[merge] = current_[merges_[merge]];
    }
    for (const uint32_t s : successors(b)) {
      if (s != kNone && !merges_at_.values(s).empty()) flow_into(b, s);
    }
  }

  // What flows from block p into the merges of block j. A value that differs from the one at the
  // end of j's dominator was assigned on the path below it; and a value that differs from the one
  // at the previous predecessor of j was assigned since the two paths parted, on one or the other.
  void flow_into(uint32_t p, uint32_t j) {
    const uint32_t dominator = flow_.idom(j);
    uint32_t stop = walk_[depth_[dominator]].head_after;
    if (last_pred_[j] != kNone) {
      const auto parted = std::ranges::partition_point(walk_, [&](const WalkFrame& step) {
        return flow_.tin(step.block) <= flow_.tin(last_pred_[j]);
      });
      stop = std::prev(parted)->head_after;
      flow_since(j, last_head_[j], stop);
    }
    flow_since(j, head_, stop);
    last_pred_[j] = p;
    last_head_[j] = head_;
  }

  void flow_since(uint32_t j, uint32_t from, uint32_t stop) {
    const std::span<const uint32_t> merges = merges_at_.values(j);
    for (uint32_t e = from; e != stop; e = entries_[e].before) {
      ++spent_;
      const uint32_t bit = entries_[e].bit;
      const auto found =
          std::ranges::lower_bound(merges, bit, {}, [&](uint32_t m) { return merges_[m]; });
      if (found == merges.end() || merges_[*found] != bit) continue;
      const uint32_t merge = *found;
      if (last_inflow_[merge] != current_[bit]) {
        last_inflow_[merge] = current_[bit];
        inflows_.emplace_back(merge, current_[bit]);
      }
      cover(j, merge, bit);
    }
  }

  // Counts the predecessors of j below the highest assignment of the merge's variable under j's
  // dominator: from those, what flows in is not the value at the dominator's end.
  void cover(uint32_t j, uint32_t merge, uint32_t bit) {
    const uint32_t limit = flow_.tin(flow_.idom(j));
    const std::vector<uint32_t>& defs = defs_[bit];
    const auto highest =
        std::ranges::partition_point(defs, [&](uint32_t b) { return flow_.tin(b) <= limit; });
    if (highest == defs.end() || covered_by_[merge] == *highest) return;
    covered_by_[merge] = *highest;
    const std::span<const uint32_t> places = flow_.predecessor_places(j);
    const auto first = std::ranges::lower_bound(places, flow_.tin(*highest));
    const auto end = std::ranges::lower_bound(places, flow_.tout(*highest));
    covered_[merge] += static_cast<uint32_t>(end - first);
  }

  // The value at the end of the dominator flows in from the predecessors that no assignment covers.
  void flow_defaults() {
    for (const uint32_t b : flow_.preorder()) {
      const uint32_t count = static_cast<uint32_t>(flow_.predecessor_places(b).size());
      for (const uint32_t merge : merges_at_.values(b)) {
        if (covered_[merge] < count) inflows_.emplace_back(merge, default_[merge]);
      }
    }
  }

  // A merge is possible when some value that flows into it is, and certain when all are.
  void solve_merges() {
    const size_t count = merges_.size();
    merge_possible_.assign(count, false);
    merge_certain_.assign(count, true);
    std::vector<std::pair<uint32_t, uint32_t>> edges;  // From merge, to merge.
    std::vector<uint32_t> possible_work, uncertain_work;
    for (const auto& [merge, value] : inflows_) {
      if (value >= kFirstMerge) {
        edges.emplace_back(value - kFirstMerge, merge);
      } else if (value == kSet && !merge_possible_[merge]) {
        merge_possible_[merge] = true;
        possible_work.push_back(merge);
      } else if (value == kUnset && merge_certain_[merge]) {
        merge_certain_[merge] = false;
        uncertain_work.push_back(merge);
      }
    }
    Grouped flows_to;
    flows_to.assign(count, edges);
    // A merge goes on a work list only when its flag turns, so once for each list.
    const auto spread = [&](std::vector<uint32_t>& work, std::vector<bool>& flag, bool to) {
      while (!work.empty()) {
        const uint32_t merge = work.back();
        work.pop_back();
        for (const uint32_t next : flows_to.values(merge)) {
          if (flag[next] != to) flag[next] = to, work.push_back(next);
        }
      }
    };
    spread(possible_work, merge_possible_, true);
    spread(uncertain_work, merge_certain_, false);
  }
  bool is_possible(Value value) const {
    return value == kSet || value == kSomePaths ||
           (value >= kFirstMerge && merge_possible_[value - kFirstMerge]);
  }
  bool is_certain(Value value) const {
    return value == kSet || (value >= kFirstMerge && merge_certain_[value - kFirstMerge]);
  }

  // The search by sets finds what may be unset and what may be set where each block starts, 64
  // variables at a time. Then the reads and calls of each block are judged for those variables.
  void search_by_sets() {
    start_values();
    stores_.clear();
    for (uint32_t b = 0; b < block_count(); ++b) {
      for (const Event& event : events(b)) {
        if (event.touch == Touch::kStore && !dropped_[event.bit])
          stores_.emplace_back(b, event.bit);
      }
    }
    sets_.start(flow_, bits_, stores_);
    group_events();
    const size_t words = words_for(bits_);
    for (size_t w = 0; w < words; ++w) {
      Word at_start = 0, certain_at_call = 0;
      for (uint32_t bit = static_cast<uint32_t>(w * kBitsPerWord);
           bit < std::min<size_t>(bits_, (w + 1) * kBitsPerWord); ++bit) {
        if (current_[bit] == kSet) at_start |= Word{1} << (bit % kBitsPerWord);
      }
      for (const SlotChange& change : std::span(changes_).first(slots_.size())) {
        const uint32_t bit = slots_[change.slot].second;
        if (bit / kBitsPerWord == w && change.value == kSet) {
          certain_at_call |= Word{1} << (bit % kBitsPerWord);
        }
      }
      sets_.search(w, at_start);
      judge_group(w, certain_at_call);
    }
  }

  // The events of the blocks reached, by group: reads and stores in the group of their bit, and
  // calls where the certainty of a shared global of the group may have changed since the last
  // call: at the first call of a block, in each group that holds shared globals followed, and at
  // a later one, in each group of whose shared globals the block stored one since. So there are
  // at most as many as the events and the blocks times the groups. Calls are numbered as they
  // come in the order of the blocks.
  void group_events() {
    pairs_.clear();
    const size_t words = words_for(bits_);
    slot_words_.assign(words, 0);
    slot_groups_.clear();
    for (const auto& [shared, bit] : slots_) {
      if (!dropped_[bit]) slot_words_[bit / kBitsPerWord] |= Word{1} << (bit % kBitsPerWord);
    }
    for (uint32_t w = 0; w < words; ++w) {
      if (slot_words_[w] != 0) slot_groups_.push_back(w);
    }
    call_numbers_.assign(events_.size(), kNone);
    is_stored_group_.assign(words, false);
    for (uint32_t b = 0; b < block_count(); ++b) {
      if (!flow_.is_reached(b)) continue;
      bool first_call = true;
      for (uint32_t e = event_starts_[b]; e < event_starts_[b + 1]; ++e) {
        const Event& event = events_[e];
        if (event.touch != Touch::kCall) {
          if (dropped_[event.bit]) continue;
          const uint32_t w = event.bit / kBitsPerWord;
          pairs_.emplace_back(w, e);
          const bool is_slot = slot_words_[w] >> (event.bit % kBitsPerWord) & 1;
          if (event.touch == Touch::kStore && is_slot && !is_stored_group_[w]) {
            is_stored_group_[w] = true;
            stored_groups_.push_back(w);
          }
          continue;
        }
        call_numbers_[e] = static_cast<uint32_t>(calls_.size());
        calls_.push_back(event.callee());
        for (const uint32_t w : first_call ? slot_groups_ : stored_groups_)
          pairs_.emplace_back(w, e);
        for (const uint32_t w : stored_groups_) is_stored_group_[w] = false;
        stored_groups_.clear();
        first_call = false;
      }
      for (const uint32_t w : stored_groups_) is_stored_group_[w] = false;
      stored_groups_.clear();
    }
    events_by_group_.assign(words, pairs_);
  }

  // At a call, a change for each shared global whose certainty changed since the last call.
  void judge_group(size_t w, Word certain_at_call) {
    uint32_t b = kNone;
    Word certain = 0, possible = 0;
    for (const uint32_t e : events_by_group_.values(static_cast<uint32_t>(w))) {
      const Event& event = events_[e];
      if (event.block != b) {
        b = event.block;
        possible = sets_.may_be_set(b);
        certain = possible & ~sets_.may_be_unset(b);
      }
      const Word bit = Word{1} << (event.bit % kBitsPerWord);
      if (event.touch == Touch::kRead) {
        const Value value = certain & bit ? kSet : possible & bit ? kSomePaths : kUnset;
        reads_found_.push_back({event.variable(), event.bit, value, event.row, event.after_call});
      } else if (event.touch == Touch::kStore) {
        certain |= bit, possible |= bit;
      } else {
        for (Word changed = (certain ^ certain_at_call) & slot_words_[w]; changed;
             changed &= changed - 1) {
          const uint32_t at = static_cast<uint32_t>(w * kBitsPerWord + std::countr_zero(changed));
          changes_.push_back({slot_of_bit_[at], call_numbers_[e],
                              certain >> (at % kBitsPerWord) & 1 ? kSet : kUnset});
        }
        certain_at_call = certain;
      }
    }
  }

  // Of a variable of the function's own, a read decides for itself; of a shared global, the calls
  // decide in the end.
  void judge(const Read& read) {
    if (read.bit >= locals_) {
      if (!is_certain(read.value)) through_calls_.note_read(slots_[read.bit - locals_].first);
      return;
    }
    if (!is_certain(read.value)) reads_.note_maybe(read.variable);
    if (!is_possible(read.value) && !read.after_call) reads_.note_never(read.variable, read.row);
  }

  const Program& program_;
  UnsetReads& reads_;
  const UnsetSearch search_;
  const TrackedVariables tracked_;
  UnsetThroughCalls through_calls_;
  std::vector<uint32_t> block_of_label_;
  std::vector<uint32_t> shared_bit_;  // By variable, of the function being scanned.

  // Of the function being scanned.
  const FunctionRecord* function_ = nullptr;
  bool is_main_ = false;
  uint32_t locals_ = 0;
  uint32_t bits_ = 0;
  uint32_t entry_ = 0;
  std::vector<uint32_t> starts_;  // Of each block, and the end of the last.
  std::vector<Successors> successors_;
  ControlFlow flow_;
  SetsSearch sets_;
  std::vector<uint32_t> merges_;  // The bit of each merge.
  Grouped merges_at_;             // By block.
  std::vector<bool> after_call_;
  std::vector<std::pair<uint32_t, uint32_t>> slots_;  // Shared, bit.
  std::vector<Value> current_;                        // By bit, while renaming.
  std::vector<std::pair<uint32_t, Value>> undo_;      // Bit, value before.
  struct Entry {
    uint32_t bit, before;
  };
  struct WalkFrame {
    uint32_t block;
    size_t undo;
    uint32_t head_before, head_after;
  };
  std::vector<Entry> entries_;
  uint32_t head_ = kNone;
  std::vector<std::vector<uint32_t>> defs_;  // By bit, the blocks on the path that assign it.
  std::vector<WalkFrame> walk_;
  std::vector<uint32_t> depth_;
  std::vector<bool> dropped_;                    // By bit.
  std::vector<uint32_t> last_pred_, last_head_;  // By block.
  std::vector<Value> default_, last_inflow_;     // By merge.
  std::vector<uint32_t> covered_by_, covered_;
  std::vector<uint32_t> slot_of_bit_;
  uint32_t calls_made_ = 0;
  std::vector<SlotChange> changes_;
  std::vector<Read> reads_found_;
  std::vector<uint32_t> calls_;  // Their callees, in the order of the calls.
  size_t spent_ = 0, budget_ = 0;
  std::vector<std::pair<uint32_t, uint32_t>> stores_;  // Block, bit: of the search by sets.
  std::vector<Event> events_;
  std::vector<uint32_t> event_starts_;   // By block, and the end of the last.
  std::vector<uint32_t> call_numbers_;   // By event, of a call in the search by sets.
  Grouped events_by_group_;              // The places of events in `events_`.
  std::vector<Word> slot_words_;         // The bits of the shared globals followed, by group.
  std::vector<uint32_t> slot_groups_;    // The groups that hold any.
  std::vector<uint32_t> stored_groups_;  // While the events are grouped.
  std::vector<bool> is_stored_group_;
  std::vector<std::pair<uint32_t, uint32_t>> pairs_;
  std::vector<std::pair<uint32_t, Value>> inflows_;   // Merge, value.
  std::vector<bool> merge_possible_, merge_certain_;  // By merge.
};

UnsetReads::UnsetReads(const Program& program, UnsetSearch search)
    : reads_(program.variables.size(), kNone) {
  FunctionScan(program, *this, search).run();
}

}  // namespace orvik::native
