#include "compiler/native/codegen/unset.h"

#include <algorithm>
#include <array>
#include <bit>
#include <queue>
#include <span>
#include <tuple>
#include <utility>

#include "compiler/native/codegen/unset_calls.h"
#include "compiler/native/codegen/unset_tracked.h"

namespace orvik::native {
namespace {

using Word = uint64_t;
using Bits = std::span<Word>;
constexpr size_t kBitsPerWord = 64;

size_t words_for(size_t count) { return (count + kBitsPerWord - 1) / kBitsPerWord; }
bool has(std::span<const Word> bits, size_t i) {
  return bits[i / kBitsPerWord] >> (i % kBitsPerWord) & 1;
}
void put(Bits bits, size_t i) { bits[i / kBitsPerWord] |= Word{1} << (i % kBitsPerWord); }

// Values grouped by a key from 0 to a count: those of key k are values(k), in the order given.
class Grouped {
 public:
  Grouped() = default;
  Grouped(size_t key_count, std::span<const std::pair<uint32_t, uint32_t>> pairs)
      : starts_(key_count + 1, 0), values_(pairs.size()) {
    for (const auto& [key, value] : pairs) ++starts_[key + 1];
    for (size_t k = 0; k < key_count; ++k) starts_[k + 1] += starts_[k];
    std::vector<uint32_t> next(starts_.begin(), starts_.end() - 1);
    for (const auto& [key, value] : pairs) values_[next[key]++] = value;
  }

  std::span<const uint32_t> values(uint32_t key) const {
    return std::span(values_).subspan(starts_[key], starts_[key + 1] - starts_[key]);
  }

 private:
  std::vector<uint32_t> starts_;
  std::vector<uint32_t> values_;
};

}  // namespace

// What a read needs: whether a store comes before it on every path (certain), and on some path
// (possible). A call from the top level may store any global, so a read of a global that a call
// may have gone before is possible too.
//
// Each function is searched once, in this order, which is also the order of this file: its blocks
// and their dominators; the variables that a dominating store makes certain, which are dropped;
// then the search by merges, as one builds SSA form. A variable stored in several places gets a
// merge where those stores meet (in the dominance frontier), a walk of the dominator tree finds the
// one store or merge that reaches each read, and the merges are then solved. A value is the store
// itself, which is both certain and possible; nothing, at the start, which is neither; or a merge.
// So the cost follows the stores, reads and merges, not the blocks times the variables. Where the
// merges would cost more than that (loops nested deep, or jumps of asm that cross), the search by
// sets at the end of the file takes the function instead, and decides the same.
//
// A global that a function other than the top level reads (a shared one) is set where the function
// starts unless a call may enter it unset. So a function follows those of them that it names, as
// unset where it starts, and tells UnsetThroughCalls what it reads of them and what is certain at
// its calls.
class FunctionScan {
 public:
  FunctionScan(const Program& program, UnsetReads& reads)
      : program_(program),
        reads_(reads),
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
  struct Step {
    uint32_t slot, call;
    Value value;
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
    find_order();
    if (is_main_) find_blocks_after_calls();
    calls_.clear();
    if (!search_by_merges()) search_by_sets();
    through_calls_.begin(index);
    for (const uint32_t callee : calls_) through_calls_.note_call(callee);
    for (const Read& read : reads_found_) judge(read);
    for (const Step& step : steps_) {
      through_calls_.note_step(slots_[step.slot].first, step.call, is_certain(step.value));
    }
    through_calls_.end();
    for (const auto& [shared, bit] : slots_) shared_bit_[tracked_.shared()[shared]] = kNone;
  }

  // Block, bit: each store of a followed variable, in the order of the blocks.
  std::vector<std::pair<uint32_t, uint32_t>> stores() const {
    std::vector<std::pair<uint32_t, uint32_t>> found;
    for (uint32_t b = 0; b < block_count(); ++b) {
      for (const Row& row : block(b)) {
        if (row.destination == kNone) continue;
        if (const uint32_t bit = bit_of(row.destination); bit != kNone) found.emplace_back(b, bit);
      }
    }
    return found;
  }

  // A merge, with what flows into it, takes about the room of two words of the sets. So the merges
  // may cost up to half as many as the sets have words, or the sets are taken instead.
  bool search_by_merges() {
    spent_ = 0;
    budget_ = static_cast<size_t>(block_count()) * words_for(bits_) / 2 + rows().size();
    find_dominators();
    number_tree();
    find_dropped();
    if (!place_merges() || !rename()) return false;
    solve_merges();
    return true;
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
  }

  Successors successors(uint32_t b) const { return successors_[b]; }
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

  // The blocks reached from the start, in the preorder of a depth-first search, with the parent of
  // each in that search, and the edges between them.
  void find_order() {
    const uint32_t count = block_count();
    order_of_.assign(count, kNone);
    parent_.assign(count, kNone);
    order_.clear();
    std::vector<std::pair<uint32_t, uint32_t>> stack = {{entry_, 0}};
    order_of_[entry_] = 0;
    order_.push_back(entry_);
    while (!stack.empty()) {
      auto& [b, next] = stack.back();
      const Successors after = successors(b);
      if (next == after.size()) {
        stack.pop_back();
        continue;
      }
      const uint32_t s = after[next++];
      if (s == kNone || order_of_[s] != kNone) continue;
      order_of_[s] = static_cast<uint32_t>(order_.size());
      order_.push_back(s);
      parent_[s] = b;
      stack.emplace_back(s, 0);
    }
    std::vector<std::pair<uint32_t, uint32_t>> edges;
    for (const uint32_t b : order_) {
      for (const uint32_t s : successors(b)) {
        if (s != kNone) edges.emplace_back(s, b);
      }
    }
    predecessors_ = Grouped(count, edges);
  }

  // The immediate dominator of every reached block, by the algorithm of Lengauer and Tarjan. The
  // semidominators are kept as numbers in the order of the search.
  void find_dominators() {
    const uint32_t count = block_count();
    idom_.assign(count, kNone);
    semi_.assign(count, 0);
    label_.resize(count);
    ancestor_.assign(count, kNone);
    std::vector<uint32_t> bucket(count, kNone), next_in_bucket(count, kNone);
    for (const uint32_t b : order_) semi_[b] = order_of_[b], label_[b] = b;
    for (size_t i = order_.size() - 1; i > 0; --i) {
      const uint32_t w = order_[i];
      for (const uint32_t v : predecessors_.values(w))
        semi_[w] = std::min(semi_[w], semi_[eval(v)]);
      const uint32_t s = order_[semi_[w]];
      next_in_bucket[w] = bucket[s];
      bucket[s] = w;
      const uint32_t parent = parent_[w];
      ancestor_[w] = parent;
      for (uint32_t v = bucket[parent]; v != kNone; v = next_in_bucket[v]) {
        const uint32_t u = eval(v);
        idom_[v] = semi_[u] < semi_[v] ? u : parent;
      }
      bucket[parent] = kNone;
    }
    for (size_t i = 1; i < order_.size(); ++i) {
      const uint32_t w = order_[i];
      if (idom_[w] != order_[semi_[w]]) idom_[w] = idom_[idom_[w]];
    }
    idom_[entry_] = entry_;
  }
  // Of the blocks on the path of the search forest from v up to its root, the one with the least
  // semidominator, shortening the path on the way.
  uint32_t eval(uint32_t v) {
    if (ancestor_[v] == kNone) return v;
    std::vector<uint32_t>& path = path_;
    for (uint32_t x = v; ancestor_[ancestor_[x]] != kNone; x = ancestor_[x]) path.push_back(x);
    for (; !path.empty(); path.pop_back()) {
      const uint32_t x = path.back(), up = ancestor_[x];
      if (semi_[label_[up]] < semi_[label_[x]]) label_[x] = label_[up];
      ancestor_[x] = ancestor_[up];
    }
    return label_[v];
  }

  // Each block's place in the preorder of the dominator tree, and the end of its subtree there.
  void number_tree() {
    std::vector<std::pair<uint32_t, uint32_t>> tree;
    for (const uint32_t b : order_) {
      if (b != entry_) tree.emplace_back(idom_[b], b);
    }
    children_ = Grouped(block_count(), tree);
    tin_.assign(block_count(), kNone);
    tout_.assign(block_count(), kNone);
    std::vector<uint32_t> preorder = {entry_};
    std::vector<std::pair<uint32_t, size_t>> stack = {{entry_, 0}};
    tin_[entry_] = 0;
    while (!stack.empty()) {
      auto& [b, next] = stack.back();
      const std::span<const uint32_t> below = children_.values(b);
      if (next < below.size()) {
        const uint32_t child = below[next++];
        tin_[child] = static_cast<uint32_t>(preorder.size());
        preorder.push_back(child);
        stack.emplace_back(child, 0);
        continue;
      }
      tout_[b] = static_cast<uint32_t>(preorder.size());
      stack.pop_back();
    }
    std::vector<std::pair<uint32_t, uint32_t>> edges;  // Block, the place of a predecessor.
    for (const uint32_t b : preorder) {
      for (const uint32_t s : successors(b)) {
        if (s != kNone) edges.emplace_back(s, tin_[b]);
      }
    }
    predecessor_places_ = Grouped(block_count(), edges);
  }

  // A variable that some store precedes at each of its reads, in the read's block or in one that
  // dominates it, is certain there and needs no merges; so is a shared global that some store
  // precedes so at each call. Such are dropped. `unset_since` holds, of a variable that no store
  // precedes at the point of the walk, the number of calls made when that began.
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
      if (next == 0) {
        for (const Row& row : block(b)) {
          for (const VariableId id : program_.operands_of(row)) {
            const uint32_t bit = tracked_bit(id);
            if (bit != kNone && stores_above[bit] == 0) needed[bit] = true;
          }
          if (callee(row) != kNone) ++calls;
          if (row.destination == kNone) continue;
          if (const uint32_t bit = tracked_bit(row.destination); bit != kNone) {
            note(bit);
            ++stores_above[bit];
            log.push_back(bit);
          }
        }
      }
      const std::span<const uint32_t> below = children_.values(b);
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

  // A merge for each variable at each block of the iterated dominance frontier of its stores.
  bool place_merges() {
    const uint32_t count = block_count();
    std::vector<std::pair<uint32_t, uint32_t>> stores;  // Bit, block.
    for (const auto& [b, bit] : this->stores()) {
      if (order_of_[b] != kNone) stores.emplace_back(bit, b);
    }
    merges_.clear();
    merges_at_ = Grouped(count, {});
    if (stores.empty()) return true;
    // A walk up from a predecessor stops where an earlier one passed, so each pair costs once.
    std::vector<std::pair<uint32_t, uint32_t>> frontier;  // Block, block on its frontier.
    std::vector<uint32_t> walked(count, kNone);
    for (const uint32_t b : order_) {
      const std::span<const uint32_t> from = predecessors_.values(b);
      if (from.size() < 2) continue;
      for (uint32_t runner : from) {
        for (; runner != idom_[b] && walked[runner] != b; runner = idom_[runner]) {
          walked[runner] = b;
          frontier.emplace_back(runner, b);
          if (!spend(1)) return false;
        }
      }
    }
    const Grouped frontiers(count, frontier);
    const Grouped stored_in(bits_, stores);
    merges_.clear();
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
    merges_at_ = Grouped(count, at);
    return true;
  }

  // The blocks that a call of the top level may reach.
  void find_blocks_after_calls() {
    after_call_.assign(block_count(), false);
    std::vector<uint32_t> work;
    for (const uint32_t b : order_) {
      if (std::ranges::none_of(block(b), [&](const Row& row) { return callee(row) != kNone; })) {
        continue;
      }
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
  // each shared global is at each call, and what flows into each merge.
  bool rename() {
    start_values();
    std::vector<std::pair<uint32_t, size_t>> stack = {{entry_, 0}};
    visit(entry_);
    while (!stack.empty()) {
      auto& [b, next] = stack.back();
      const std::span<const uint32_t> below = children_.values(b);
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
    inflows_.clear();
    undo_.clear();
    entries_.clear();
    head_ = kNone;
    defs_.assign(bits_, {});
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
    steps_.clear();
    slot_of_bit_.assign(bits_, kNone);
    for (uint32_t slot = 0; slot < slots_.size(); ++slot) {
      slot_of_bit_[slots_[slot].second] = slot;
      const uint32_t bit = slots_[slot].second;
      steps_.push_back({slot, 0, dropped_[bit] ? kSet : current_[bit]});
    }
  }
  void note_step(uint32_t bit) {
    if (const uint32_t slot = slot_of_bit_[bit]; slot != kNone) {
      steps_.push_back({slot, calls_made_, current_[bit]});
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
    const PathStep& step = walk_.back();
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
    bool after_call = is_main_ && after_call_[b];
    for (const Row& row : block(b)) {
      for (const VariableId id : program_.operands_of(row)) {
        const uint32_t bit = bit_of(id);
        if (bit == kNone) continue;
        reads_found_.push_back({id, bit, current_[bit], row_index(row),
                                after_call && program_.variables[id].is_global});
      }
      if (const uint32_t called = callee(row); called != kNone) {
        calls_.push_back(called);
        ++calls_made_;
        after_call = is_main_;
      }
      if (row.destination == kNone) continue;
      if (const uint32_t bit = bit_of(row.destination); bit != kNone) assign(b, bit, kSet);
    }
    walk_.back().head_after = head_;
    for (const uint32_t child : children_.values(b)) {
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
    const uint32_t dominator = idom_[j];
    uint32_t stop = walk_[depth_[dominator]].head_after;
    if (last_pred_[j] != kNone) {
      const auto parted = std::ranges::partition_point(
          walk_, [&](const PathStep& step) { return tin_[step.block] <= tin_[last_pred_[j]]; });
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
    const uint32_t limit = tin_[idom_[j]];
    const std::vector<uint32_t>& defs = defs_[bit];
    const auto highest =
        std::ranges::partition_point(defs, [&](uint32_t b) { return tin_[b] <= limit; });
    if (highest == defs.end() || covered_by_[merge] == *highest) return;
    covered_by_[merge] = *highest;
    const std::span<const uint32_t> places = predecessor_places_.values(j);
    const auto first = std::ranges::lower_bound(places, tin_[*highest]);
    const auto end = std::ranges::lower_bound(places, tout_[*highest]);
    covered_[merge] += static_cast<uint32_t>(end - first);
  }

  // The value at the end of the dominator flows in from the predecessors that no assignment covers.
  void flow_defaults() {
    for (const uint32_t b : order_) {
      const uint32_t count = static_cast<uint32_t>(predecessor_places_.values(b).size());
      for (const uint32_t merge : merges_at_.values(b)) {
        if (covered_[merge] < count) inflows_.emplace_back(merge, default_[merge]);
      }
    }
  }

  // A merge is possible when some value that flows into it is, and certain when all are.
  void solve_merges() {
    const size_t count = merges_.size();
    possible_.assign(count, false);
    certain_.assign(count, true);
    std::vector<std::pair<uint32_t, uint32_t>> edges;  // From merge, to merge.
    std::vector<uint32_t> possible_work, uncertain_work;
    for (const auto& [merge, value] : inflows_) {
      if (value >= kFirstMerge) {
        edges.emplace_back(value - kFirstMerge, merge);
      } else if (value == kSet && !possible_[merge]) {
        possible_[merge] = true;
        possible_work.push_back(merge);
      } else if (value == kUnset && certain_[merge]) {
        certain_[merge] = false;
        uncertain_work.push_back(merge);
      }
    }
    const Grouped flows_to(count, edges);
    const auto spread = [&](std::vector<uint32_t>& work, std::vector<bool>& flag, bool to) {
      while (!work.empty()) {
        const uint32_t merge = work.back();
        work.pop_back();
        for (const uint32_t next : flows_to.values(merge)) {
          if (flag[next] != to) flag[next] = to, work.push_back(next);
        }
      }
    };
    spread(possible_work, possible_, true);
    spread(uncertain_work, certain_, false);
  }
  bool is_possible(Value value) const {
    return value == kSet || value == kSomePaths ||
           (value >= kFirstMerge && possible_[value - kFirstMerge]);
  }
  bool is_certain(Value value) const {
    return value == kSet || (value >= kFirstMerge && certain_[value - kFirstMerge]);
  }

  // The search by sets: each block holds the variables stored before it on every path and on
  // some, and passes on what it adds, until nothing changes. Then its reads and calls are judged
  // in the order of the blocks.
  void search_by_sets() {
    words_ = words_for(bits_);
    const uint32_t count = block_count();
    stored_in_ = Grouped(count, stores());
    start_values();
    calls_.clear();
    flow_sets();
    std::vector<Word> certain(words_), possible(words_), at_last_call(words_, 0);
    for (const Step& step : steps_) {
      if (step.value == kSet) put(at_last_call, slots_[step.slot].second);
    }
    for (uint32_t b = 0; b < count; ++b) {
      if (order_of_[b] == kNone) continue;
      std::ranges::copy(set_of(certain_in_, b), certain.begin());
      std::ranges::copy(set_of(possible_in_, b), possible.begin());
      judge_block(b, certain, possible, at_last_call);
    }
  }
  Bits set_of(std::vector<Word>& sets, uint32_t b) {
    return Bits(sets).subspan(b * words_, words_);
  }

  // Blocks not yet reached hold every bit certain, so that meeting paths clear what one lacks.
  // The pending block taken next is the one earliest in reverse postorder, so that a block waits
  // for what all its forward predecessors pass on and a loop is walked again once per change at its
  // head, not once per edge back into it. The sets reached do not depend on the order.
  void flow_sets() {
    const uint32_t count = block_count();
    // A block finishes in the search after those before it in preorder that are not above it, and
    // after those below it.
    std::vector<uint32_t> rank(count, 0), below(count, 0);  // Rank: depth, then place in postorder.
    for (size_t i = 1; i < order_.size(); ++i) rank[order_[i]] = rank[parent_[order_[i]]] + 1;
    for (size_t i = order_.size() - 1; i > 0; --i)
      below[parent_[order_[i]]] += below[order_[i]] + 1;
    for (const uint32_t b : order_) rank[b] = order_of_[b] - rank[b] + below[b];
    certain_in_.assign(count * words_, ~Word{0});
    possible_in_.assign(count * words_, 0);
    std::vector<bool> reached(count, false), waiting(count, false);
    const Bits start = set_of(certain_in_, entry_);
    std::ranges::fill(start, 0);
    for (uint32_t bit = 0; bit < bits_; ++bit) {
      if (current_[bit] == kSet) put(start, bit);
    }
    std::ranges::copy(start, set_of(possible_in_, entry_).begin());
    reached[entry_] = true;
    std::priority_queue<std::pair<uint32_t, uint32_t>> pending;  // Rank, block: the latest first.
    pending.emplace(rank[entry_], entry_);
    std::vector<Word> out_certain(words_), out_possible(words_);
    while (!pending.empty()) {
      const uint32_t b = pending.top().second;
      pending.pop();
      waiting[b] = false;
      std::ranges::copy(set_of(certain_in_, b), out_certain.begin());
      std::ranges::copy(set_of(possible_in_, b), out_possible.begin());
      for (const uint32_t bit : stored_in_.values(b)) put(out_certain, bit), put(out_possible, bit);
      for (const uint32_t next : successors(b)) {
        if (next == kNone) continue;
        bool changed = !reached[next];
        reached[next] = true;
        for (size_t w = 0; w < words_; ++w) {
          const size_t at = next * words_ + w;
          const Word certain = certain_in_[at] & out_certain[w];
          const Word possible = possible_in_[at] | out_possible[w];
          changed |= certain != certain_in_[at] || possible != possible_in_[at];
          certain_in_[at] = certain, possible_in_[at] = possible;
        }
        if (changed && !waiting[next]) waiting[next] = true, pending.emplace(rank[next], next);
      }
    }
  }

  // At a call, a step for each shared global whose certainty changed since the last call.
  void judge_block(uint32_t b, Bits certain, Bits possible, Bits at_last_call) {
    bool after_call = is_main_ && after_call_[b];
    for (const Row& row : block(b)) {
      for (const VariableId id : program_.operands_of(row)) {
        const uint32_t bit = bit_of(id);
        if (bit == kNone) continue;
        const Value value = has(certain, bit) ? kSet : has(possible, bit) ? kSomePaths : kUnset;
        reads_found_.push_back(
            {id, bit, value, row_index(row), after_call && program_.variables[id].is_global});
      }
      if (const uint32_t called = callee(row); called != kNone) {
        for (size_t w = 0; w < words_; ++w) {
          for (Word changed = certain[w] ^ at_last_call[w]; changed; changed &= changed - 1) {
            const uint32_t bit =
                static_cast<uint32_t>(w * kBitsPerWord + std::countr_zero(changed));
            const uint32_t slot = dropped_[bit] ? kNone : slot_of_bit_[bit];
            if (slot != kNone)
              steps_.push_back({slot, calls_made_, has(certain, bit) ? kSet : kUnset});
          }
          at_last_call[w] = certain[w];
        }
        calls_.push_back(called);
        ++calls_made_;
        after_call = is_main_;
      }
      if (row.destination == kNone) continue;
      if (const uint32_t bit = bit_of(row.destination); bit != kNone) {
        put(certain, bit), put(possible, bit);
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
  std::vector<uint32_t> order_;  // Reached blocks, in preorder.
  std::vector<uint32_t> order_of_;
  std::vector<uint32_t> parent_;
  std::vector<uint32_t> semi_, label_, ancestor_, path_;  // While dominators are found.
  Grouped predecessors_;
  std::vector<uint32_t> idom_;
  std::vector<uint32_t> merges_;  // The bit of each merge.
  Grouped merges_at_;             // By block.
  std::vector<bool> after_call_;
  std::vector<std::pair<uint32_t, uint32_t>> slots_;  // Shared, bit.
  std::vector<Value> current_;                        // By bit, while renaming.
  std::vector<std::pair<uint32_t, Value>> undo_;      // Bit, value before.
  struct Entry {
    uint32_t bit, before;
  };
  struct PathStep {
    uint32_t block;
    size_t undo;
    uint32_t head_before, head_after;
  };
  std::vector<Entry> entries_;
  uint32_t head_ = kNone;
  std::vector<std::vector<uint32_t>> defs_;  // By bit, the blocks on the path that assign it.
  std::vector<PathStep> walk_;
  Grouped children_, predecessor_places_;
  std::vector<uint32_t> tin_, tout_, depth_;
  std::vector<bool> dropped_;                    // By bit.
  std::vector<uint32_t> last_pred_, last_head_;  // By block.
  std::vector<Value> default_, last_inflow_;     // By merge.
  std::vector<uint32_t> covered_by_, covered_;
  std::vector<uint32_t> slot_of_bit_;
  uint32_t calls_made_ = 0;
  std::vector<Step> steps_;
  std::vector<Read> reads_found_;
  std::vector<uint32_t> calls_;  // Their callees, in the order of the calls.
  size_t spent_ = 0, budget_ = 0;
  size_t words_ = 0;
  Grouped stored_in_;                                // By block, the bits that it stores.
  std::vector<Word> certain_in_, possible_in_;       // By block, of the search by sets.
  std::vector<std::pair<uint32_t, Value>> inflows_;  // Merge, value.
  std::vector<bool> possible_, certain_;             // By merge.
};

UnsetReads::UnsetReads(const Program& program) : reads_(program.variables.size(), kNone) {
  FunctionScan(program, *this).run();
}

}  // namespace orvik::native
