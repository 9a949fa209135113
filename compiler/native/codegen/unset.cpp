#include "compiler/native/codegen/unset.h"

#include <algorithm>
#include <array>
#include <bit>
#include <span>
#include <tuple>
#include <utility>

#include "compiler/native/codegen/control_flow.h"
#include "compiler/native/codegen/unset_calls.h"
#include "compiler/native/codegen/unset_merges.h"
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
// takes it, and both decide the same: each tells, of the variables followed, which may be unset
// and which may be set, the search by sets where each block starts and the search by merges at
// each read and call, and the driver judges each read and call from that. Where the blocks times
// the words of the variables are no more than the rows, the search by sets (unset_sets.h) takes it
// at once. Otherwise the dominators are found, the variables that a dominating store makes
// certain are dropped, and the search by merges (unset_merges.h) tries first. Where its work
// passes a budget (loops nested deep, or jumps of asm that cross), it gives the function up, and
// the search by sets takes it, keeping what was dropped.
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
  using Event = BlockEvent;

  // What a search found of a read: whether a store comes before it on every path, and on some.
  struct Read {
    VariableId variable;
    uint32_t bit;
    bool certain, possible;
    uint32_t row;
    bool after_call;  // Of the top level: a call may have stored any global before it.
  };
  // From call number `call` on, the shared global of the slot is certain or not.
  struct SlotChange {
    uint32_t slot, call;
    bool certain;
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
    const bool by_merges = prefers_merges() && search_by_merges();
    if (!by_merges) search_by_sets();
    through_calls_.begin(index);
    for (const uint32_t callee : by_merges ? merges_.calls() : std::span<const uint32_t>(calls_)) {
      through_calls_.note_call(callee);
    }
    for (const Read& read : reads_found_) judge(read);
    for (const SlotChange& change : changes_) {
      through_calls_.note_step(slots_[change.slot].first, change.call, change.certain);
    }
    if (by_merges) judge_merges();
    through_calls_.end();
    for (const auto& [shared, bit] : slots_) shared_bit_[tracked_.shared()[shared]] = kNone;
  }

  // The budget counts work, not room (see unset_merges.h). The merges may take an eighth as many
  // steps as the sets have words, and as many again as there are rows, or the sets are taken
  // instead.
  bool search_by_merges() {
    const size_t budget =
        search_ == UnsetSearch::kByMerges
            ? SIZE_MAX
            : static_cast<size_t>(block_count()) * words_for(bits_) / 8 + rows().size();
    flow_.find_dominators();
    find_dropped();
    start_values();
    return merges_.search(flow_, events_, event_starts_, dropped_, set_at_start_, slot_of_bit_,
                          budget);
  }
  // What the merges found, in the order of their walk: each read once, and each step of a shared
  // global once, after those where the function starts.
  void judge_merges() {
    for (const MergesSearch::Read& found : merges_.reads()) {
      const Event& event = events_[found.event];
      judge({event.variable(), event.bit, !merges_.may_be_unset(found.value),
             merges_.may_be_set(found.value), event.row, event.after_call});
    }
    for (const MergesSearch::Step& step : merges_.steps()) {
      through_calls_.note_step(slots_[slot_of_bit_[step.bit]].first, step.call,
                               !merges_.may_be_unset(step.value));
    }
  }
  // The sets cost about the blocks times the words of the variables, and the merges at least the
  // rows; so where the sets cost no more, they are taken without building what the merges need.
  bool prefers_merges() const {
    if (search_ != UnsetSearch::kChosen) return search_ == UnsetSearch::kByMerges;
    return static_cast<size_t>(block_count()) * words_for(bits_) > rows().size();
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

  // The variables set where the function starts, and what each shared global is there.
  void start_values() {
    set_at_start_.assign(bits_, false);
    for (const VariableId parameter : function_->params) set_on_entry(parameter);
    if (function_->zero != kNone) set_on_entry(function_->zero);
    changes_.clear();
    slot_of_bit_.assign(bits_, kNone);
    for (uint32_t slot = 0; slot < slots_.size(); ++slot) {
      slot_of_bit_[slots_[slot].second] = slot;
      const uint32_t bit = slots_[slot].second;
      changes_.push_back({slot, 0, dropped_[bit] || set_at_start_[bit]});
    }
    reads_found_.clear();
    calls_.clear();
  }
  void set_on_entry(VariableId id) {
    if (const uint32_t bit = bit_of(id); bit != kNone) set_at_start_[bit] = true;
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
        if (set_at_start_[bit]) at_start |= Word{1} << (bit % kBitsPerWord);
      }
      for (const SlotChange& change : std::span(changes_).first(slots_.size())) {
        const uint32_t bit = slots_[change.slot].second;
        if (bit / kBitsPerWord == w && change.certain) {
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
        reads_found_.push_back({event.variable(), event.bit, (certain & bit) != 0,
                                (possible & bit) != 0, event.row, event.after_call});
      } else if (event.touch == Touch::kStore) {
        certain |= bit, possible |= bit;
      } else {
        for (Word changed = (certain ^ certain_at_call) & slot_words_[w]; changed;
             changed &= changed - 1) {
          const uint32_t at = static_cast<uint32_t>(w * kBitsPerWord + std::countr_zero(changed));
          changes_.push_back(
              {slot_of_bit_[at], call_numbers_[e], (certain >> (at % kBitsPerWord) & 1) != 0});
        }
        certain_at_call = certain;
      }
    }
  }

  // Of a variable of the function's own, a read decides for itself; of a shared global, the calls
  // decide in the end.
  void judge(const Read& read) {
    if (read.bit >= locals_) {
      if (!read.certain) through_calls_.note_read(slots_[read.bit - locals_].first);
      return;
    }
    if (!read.certain) reads_.note_maybe(read.variable);
    if (!read.possible && !read.after_call) reads_.note_never(read.variable, read.row);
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
  MergesSearch merges_;
  std::vector<bool> after_call_;
  std::vector<std::pair<uint32_t, uint32_t>> slots_;  // Shared, bit.
  std::vector<bool> dropped_, set_at_start_;          // By bit.
  std::vector<uint32_t> slot_of_bit_;
  std::vector<SlotChange> changes_;
  std::vector<Read> reads_found_;
  std::vector<uint32_t> calls_;                        // Their callees, in the order of the calls.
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
};

UnsetReads::UnsetReads(const Program& program, UnsetSearch search)
    : reads_(program.variables.size(), kNone) {
  FunctionScan(program, *this, search).run();
}

}  // namespace orvik::native
