#include "compiler/native/codegen/unset.h"

#include "compiler/native/codegen/unset_tracked.h"

#include <algorithm>
#include <array>
#include <deque>
#include <span>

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
// Of a variable that may not be followed.
void put_bit(Bits bits, uint32_t bit) {
  if (bit != kNone) put(bits, bit);
}

// Merges `from` into `into` by `op`, and tells whether that changed it.
template <typename Op>
bool merge(Bits into, std::span<const Word> from, Op op) {
  bool changed = false;
  for (size_t i = 0; i < into.size(); ++i) {
    const Word merged = op(into[i], from[i]);
    changed |= merged != into[i];
    into[i] = merged;
  }
  return changed;
}

}  // namespace

// Scans one function after another. A set of bits holds those of the function's own variables that
// are followed, and for a function other than the top level, then those of the shared globals.
class FunctionScan {
 public:
  FunctionScan(const Program& program, UnsetReads& reads)
      : program_(program), reads_(reads), tracked_(program) {
    shared_words_ = words_for(tracked_.shared().size());
    unset_on_entry_.resize(program.functions.size() * shared_words_);
    block_of_label_.resize(program.labels.size(), kNone);
    is_pending_.resize(program.functions.size());
  }

  // A body that a later one of its name replaces never runs.
  void run() {
    pend(program_.main);
    for (uint32_t f = 0; f < program_.functions.size(); ++f) {
      if (f != program_.main && program_.functions[f].definition == f) pend(f);
    }
    while (!pending_.empty()) {
      const uint32_t f = pending_.front();
      pending_.pop_front();
      is_pending_[f] = false;
      scan(f);
    }
  }

 private:
  using Successors = std::array<uint32_t, 2>;

  void pend(uint32_t function) {
    if (is_pending_[function]) return;
    is_pending_[function] = true;
    pending_.push_back(function);
  }

  Bits unset_on_entry(uint32_t function) {
    return Bits(unset_on_entry_).subspan(function * shared_words_, shared_words_);
  }

  void scan(uint32_t index) {
    function_ = &program_.functions[index];
    is_main_ = index == program_.main;
    locals_ = tracked_.local_count(index);
    words_ = words_for(locals_ + (is_main_ ? 0 : tracked_.shared().size()));
    if (words_ == 0) return;
    find_blocks();
    if (is_main_) find_globals_of_main();
    flow(index);
    for (size_t b = 0; b < block_count(); ++b) {
      if (reached_[b]) scan_block(b);
    }
  }

  std::span<const Row> rows() const { return program_.rows_of(*function_); }
  size_t block_count() const { return starts_.size() - 1; }
  std::span<const Row> block(size_t b) const {
    return rows().subspan(starts_[b], starts_[b + 1] - starts_[b]);
  }
  Bits certain(size_t b) { return Bits(certain_).subspan(b * words_, words_); }
  Bits possible(size_t b) { return Bits(possible_).subspan(b * words_, words_); }

  uint32_t bit_of(VariableId id) const {
    if (id >= function_->first_variable && id < function_->end_variable) {
      return tracked_.local_bit(id);
    }
    const uint32_t shared = tracked_.shared_index(id);
    return shared == kNone || is_main_ ? kNone : locals_ + shared;
  }
  uint32_t shared_bit(size_t shared) const { return bit_of(tracked_.shared()[shared]); }

  const AsmLine* assembly(const Row& row) const { return assembly_of(program_, row); }

  // The function that the row calls, or kNone.
  uint32_t callee(const Row& row) const {
    if (row.kind == RowKind::kCall) return row.subject;
    const AsmLine* line = assembly(row);
    return line && line->form == AsmForm::kCall ? line->target : kNone;
  }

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
  }

  // A call from the top level may store any global.
  void find_globals_of_main() {
    globals_of_main_.assign(words_, 0);
    for (VariableId id = function_->first_variable; id < function_->end_variable; ++id) {
      if (program_.variables[id].is_global) put_bit(globals_of_main_, bit_of(id));
    }
  }

  Successors successors(size_t b) const {
    const uint32_t next = b + 1 < block_count() ? static_cast<uint32_t>(b + 1) : kNone;
    const std::span<const Row> rows = block(b);
    if (rows.empty()) return {next, kNone};
    const Row& last = rows.back();
    const auto target = [&](uint32_t label) { return block_of_label_[label]; };
    if (const AsmLine* line = assembly(last)) {
      if (line->form == AsmForm::kJmp) return {target(line->target), kNone};
      if (line->form == AsmForm::kJcc) return {target(line->target), next};
      if (line->form == AsmForm::kRet) return {kNone, kNone};
      return {next, kNone};
    }
    switch (last.kind) {
      case RowKind::kJump: return {target(last.subject), kNone};
      case RowKind::kJumpIfFalse: return {target(last.subject), next};
      case RowKind::kReturn: return {kNone, kNone};
      default: return {next, kNone};
    }
  }

  // What is stored where the function starts: `certain` on every path, `possible` on some.
  void enter(uint32_t index, Bits certain, Bits possible) {
    std::ranges::fill(certain, 0);
    for (const VariableId parameter : function_->params) put_bit(certain, bit_of(parameter));
    if (function_->zero != kNone) put_bit(certain, bit_of(function_->zero));
    std::ranges::copy(certain, possible.begin());
    if (is_main_) return;
    const Bits unset = unset_on_entry(index);
    for (size_t s = 0; s < tracked_.shared().size(); ++s) {
      put(possible, shared_bit(s));
      if (!has(unset, s)) put(certain, shared_bit(s));
    }
  }

  void transfer(const Row& row, Bits certain, Bits possible) const {
    if (is_main_ && callee(row) != kNone) {
      merge(possible, globals_of_main_, [](Word a, Word b) { return a | b; });
    }
    if (row.destination == kNone) return;
    const uint32_t bit = bit_of(row.destination);
    if (bit == kNone) return;
    put(certain, bit);
    put(possible, bit);
  }

  // What the rows of each block store: as they only add to the sets, a block adds the same at
  // every pass.
  void find_stores() {
    const size_t count = block_count();
    stored_.assign(count * words_, 0);
    stored_by_calls_.assign(count * words_, 0);
    for (size_t b = 0; b < count; ++b) {
      const Bits stored = Bits(stored_).subspan(b * words_, words_);
      const Bits by_calls = Bits(stored_by_calls_).subspan(b * words_, words_);
      for (const Row& row : block(b)) transfer(row, stored, by_calls);
    }
  }

  // Unreached blocks start with every bit certain, so that meeting paths clear what one lacks.
  void flow(uint32_t index) {
    const size_t count = block_count();
    find_stores();
    certain_.assign(count * words_, ~Word{0});
    possible_.assign(count * words_, 0);
    reached_.assign(count, false);
    is_stacked_.assign(count, false);
    enter(index, certain(0), possible(0));
    reached_[0] = true;
    stack_.assign(1, 0);
    scratch_.resize(2 * words_);
    const Bits out_certain = Bits(scratch_).first(words_);
    const Bits out_possible = Bits(scratch_).subspan(words_, words_);
    while (!stack_.empty()) {
      const uint32_t b = stack_.back();
      stack_.pop_back();
      is_stacked_[b] = false;
      for (size_t w = 0; w < words_; ++w) {
        const size_t at = b * words_ + w;
        out_certain[w] = certain_[at] | stored_[at];
        out_possible[w] = possible_[at] | stored_[at] | stored_by_calls_[at];
      }
      for (const uint32_t next : successors(b)) {
        if (next == kNone) continue;
        bool changed = !reached_[next];
        reached_[next] = true;
        changed |= merge(certain(next), out_certain, [](Word a, Word c) { return a & c; });
        changed |= merge(possible(next), out_possible, [](Word a, Word c) { return a | c; });
        if (changed && !is_stacked_[next]) {
          is_stacked_[next] = true;
          stack_.push_back(next);
        }
      }
    }
  }

  void scan_block(size_t b) {
    const Bits certain = this->certain(b), possible = this->possible(b);
    for (const Row& row : block(b)) {
      for (const VariableId id : program_.operands_of(row)) {
        const uint32_t bit = bit_of(id);
        if (bit == kNone) continue;
        if (!has(certain, bit)) reads_.note_maybe(id);
        if (!has(possible, bit)) reads_.note_never(id, &row - program_.rows.data());
      }
      if (const uint32_t called = callee(row); called != kNone) pass_unset(called, certain);
      transfer(row, certain, possible);
    }
  }

  // A function may be entered with the globals that are not certain where it is called.
  void pass_unset(uint32_t called, std::span<const Word> certain) {
    const Bits unset = unset_on_entry(called);
    bool grew = false;
    for (size_t s = 0; s < tracked_.shared().size(); ++s) {
      if (has(certain, shared_bit(s)) || has(unset, s)) continue;
      put(unset, s);
      grew = true;
    }
    if (grew) pend(called);
  }

  const Program& program_;
  UnsetReads& reads_;
  const TrackedVariables tracked_;
  size_t shared_words_ = 0;
  std::vector<Word> unset_on_entry_;  // By function, those of the shared that may be unset.
  std::vector<uint32_t> block_of_label_;
  std::deque<uint32_t> pending_;  // Functions to scan.
  std::vector<bool> is_pending_;

  // Of the function being scanned.
  const FunctionRecord* function_ = nullptr;
  bool is_main_ = false;
  uint32_t locals_ = 0;
  size_t words_ = 0;
  std::vector<uint32_t> starts_;  // Of each block, and the end of the last.
  std::vector<Word> certain_;     // By block, where it starts.
  std::vector<Word> possible_;
  std::vector<Word> stored_;  // By block, in all.
  std::vector<Word> stored_by_calls_;
  std::vector<Word> globals_of_main_;
  std::vector<bool> reached_;
  std::vector<bool> is_stacked_;
  std::vector<uint32_t> stack_;
  std::vector<Word> scratch_;
};

UnsetReads::UnsetReads(const Program& program) : reads_(program.variables.size(), kNone) {
  FunctionScan(program, *this).run();
}

}  // namespace orvik::native
