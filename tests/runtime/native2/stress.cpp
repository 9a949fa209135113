// Keeps a random graph of strings, lists and dicts through many collections, and compares it with a
// model on the C++ heap, where the collector does not look.
//
// Every call into the runtime goes through call_with_roots, which hides this program's own frames
// and registers. The only roots are then the ones chosen here, each held in one place, and the
// routine's arguments. The heap is often filled first, so that the collection runs inside the call.
// A failure gives seed * kSteps + step as its line.
#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <span>
#include <string>
#include <unordered_set>
#include <vector>

#include "runtime/native2/heap.h"
#include "runtime/native2/stand_in/generated_code.h"

// Calls routine(arguments[0], arguments[1], arguments[2]) with roots[0..7] in the preserved integer
// registers, roots[8] in xmm15 and roots[9] on an otherwise clean stack.
extern "C" uint64_t call_with_roots(const void* routine, const uint64_t* arguments,
                                    const uint64_t* roots);
// The preserved registers are saved, and xmm6 to xmm15 cleared, so that no word of the caller
// looks like a root. The stack base is set below these saves, which keeps them out of the scan;
// its offset must match the layout of rt2_state. After the wipe six words remain: 32 bytes of
// shadow space, one unused word and roots[9]. The 168 bytes are ten xmm registers and 8 bytes for
// alignment. rdx and r8 are loaded last from what they point to, since both serve as base
// addresses until then.
asm(R"(
  .intel_syntax noprefix
  .text
call_with_roots:
  .irp register, rbx, rbp, rsi, rdi, r12, r13, r14, r15
    push \register
  .endr
  sub rsp, 168
  .irp number, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15
    movups [rsp + 16 * (\number - 6)], xmm\number
    pxor xmm\number, xmm\number
  .endr
  mov [rip + rt2_state + 4160], rsp  # The stack base.
  mov r10, rcx

  mov ecx, 128  # Wipe what earlier calls left below the stack pointer.
1:
  push 0
  loop 1b
  add rsp, 8 * (128 - 6)

  .set index, 0
  .irp register, rbx, rbp, rsi, rdi, r12, r13, r14, r15
    mov \register, [r8 + 8 * index]
    .set index, index + 1
  .endr
  movq xmm15, [r8 + 8 * 8]
  mov rax, [r8 + 8 * 9]
  mov [rsp + 40], rax
  mov rcx, [rdx]
  mov r8, [rdx + 16]
  mov rdx, [rdx + 8]
  call r10

  add rsp, 8 * 6
  .irp number, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15
    movups xmm\number, [rsp + 16 * (\number - 6)]
  .endr
  add rsp, 168
  .irp register, r15, r14, r13, r12, rdi, rsi, rbp, rbx
    pop \register
  .endr
  ret
  .att_syntax
)");

namespace orvik::native2 {
namespace {

// Must match call_with_roots: eight integer registers, xmm15 and one stack word.
constexpr size_t kPassedRoots = 10;
constexpr size_t kGlobalRoots = 4;
// Many short runs, since in an old graph everything is held in so many ways that no root matters.
constexpr int kSeeds = 40;
// Also the factor in the reported line, so seed 3 at step 25 gives 3025. Steps stay below it, so
// no two places share a number.
constexpr int kSteps = 1000;

RT2_GLOBAL Value globals[kGlobalRoots];

// What one value should be. An integer has the kind kRaw.
struct Node {
  Kind kind;
  // The number itself for an integer, otherwise the address of the payload. The collector never
  // moves a block, so it stays valid while the block lives.
  Value value;
  // One UTF-8 character to an item, so that lengths and cuts count characters and not bytes.
  std::vector<std::string> characters = {};
  // These do not own their nodes; Stress::nodes_ does. The graph may share nodes and contain
  // cycles.
  std::vector<Node*> items = {};
  std::map<std::string, std::pair<Node*, Node*>> entries = {};  // Keys and values, by identity.

  bool is_container() const { return kind == Kind::kList || kind == Kind::kDict; }
  std::string text() const {
    std::string text;
    for (const std::string& character : characters) text += character;
    return text;
  }
  // Strings are the same key when their text is, other values when their word is. The leading
  // quote keeps the string "5" apart from the integer 5.
  std::string identity() const {
    return kind == Kind::kString ? '"' + text() : std::to_string(value);
  }
};

void require(bool condition, const char* failure) {
  if (!condition) rt2_fatal(failure);
}

class Stress {
 public:
  explicit Stress(unsigned seed) : seed_(seed), random_(seed) {
    // Gives all roots a defined word before the first call into the runtime hands them over.
    for (size_t i = 0; i < roots_.size(); ++i) set_root(i, new_integer());
  }

  void run() {
    for (int step = 0; step < kSteps; ++step) {
      at_line(seed_ * kSteps + step);
      // Every fifth seed gets them, and late, since each verification walks through all their
      // characters and items.
      if (seed_ % 5 == 0 && step == kSteps - 100) add_large_values();
      take_step();
      if (step % 10 == 0) verify();
    }
  }

 private:
  // The limit must not be 0, as it is a divisor.
  size_t below(size_t limit) { return random_() % limit; }
  bool one_in(size_t count) { return below(count) == 0; }

  // Keeps the model's root and the word the collector sees in step: index 12, for example, is
  // globals[2]. The smallest payload is 16 bytes, so an offset of up to 15 stays inside the block.
  void set_root(size_t index, Node* node) {
    roots_[index] = node;
    // An address anywhere inside a block must do as well as its payload's.
    const Value word = node->value + (node->kind == Kind::kRaw ? 0 : below(16));
    (index < kPassedRoots ? passed_[index] : globals[index - kPassedRoots]) = word;
  }

  // Leaves `spare` bytes or none, so that a routine's first or second allocation finds no room.
  static void fill_heap(size_t spare) {
    for (;;) {
      // Uses up the free list from its head and then the fresh end of the segment. Each request
      // but the last takes the whole of the room it found.
      const size_t fresh = rt2_state.bump_end - rt2_state.bump;
      const Rt2Header* head = rt2_state.free_list;
      // True when nothing can follow this room: there is only the fresh end, or a single free
      // block and a fresh end too short for any block.
      const bool is_last = !head || (!head->next_free() && fresh < kSmallestBlock);
      const size_t room = head ? head->size() : fresh;
      if (is_last && room < spare + kSmallestBlock) return;
      // Nothing holds these blocks, so the collection they bring about can take them back.
      rt2_alloc(room - (is_last ? spare : 0) - sizeof(Rt2Header), Kind::kRaw);
    }
  }

  template <typename Routine>
  Value call(Routine* routine, Value first, Value second = 0, Value third = 0) {
    // The spare room is none, one or two of the smallest blocks, which moves the collection to
    // different allocations within the routine.
    if (one_in(3)) fill_heap(below(3) * kSmallestBlock);
    const Value arguments[] = {first, second, third};
    return call_with_roots(reinterpret_cast<void*>(routine), arguments, passed_.data());
  }

  // Each node has an allocation of its own, so pointers to it stay valid when the vector grows.
  Node* add(Node node) {
    return nodes_.emplace_back(std::make_unique<Node>(std::move(node))).get();
  }

  // Half the integers are below 50, so that dict keys repeat. The rest are arbitrary words, which
  // the collector has to tell from addresses.
  Node* new_integer() { return add({Kind::kRaw, one_in(2) ? below(50) : random_()}); }

  Node* new_string(size_t length) {
    static constexpr const char* kAlphabet[] = {"a", "b", "é", "中", "😀"};
    Node node{Kind::kString, 0};
    for (size_t i = 0; i < length; ++i) node.characters.emplace_back(kAlphabet[below(5)]);
    // The value is held by no root when the call returns. That lasts until take_step stores it, so
    // up to there only the arguments of a call protect it.
    node.value = call(rt2_str_new, to_value(node.text().c_str()));
    return add(std::move(node));
  }

  Node* new_list(size_t count) {
    Node* list = add({Kind::kList, call(rt2_list_new, count)});
    for (size_t i = 0; i < count; ++i) {
      list->items.push_back(reachable());
      // Set directly and not through call: the new list is in no root yet, so nothing in this loop
      // may start a collection.
      rt2_list_set(from_value<Rt2List>(list->value), i, list->items[i]->value);
    }
    return list;
  }

  Node* new_range(int64_t count) {
    Node* list = add({Kind::kList, call(rt2_range, 0, count, 1)});
    for (Value i = 0; i < static_cast<Value>(count); ++i) {
      list->items.push_back(add({Kind::kRaw, i}));
    }
    return list;
  }

  // A string, often one that nothing but the coming call holds.
  Node* string_argument() {
    Node* node = reachable();
    return node->kind == Kind::kString ? node : new_string(below(30));
  }

  Node* new_concatenation() {
    Node *left = reachable(), *right = string_argument();
    // A left operand that is no string, or is longer than 500 characters, gives way to the right
    // one, which is then joined to itself. If that is too long as well, it is returned as it is.
    if (left->kind != Kind::kString || left->characters.size() > 500) left = right;
    if (left->characters.size() > 500) return left;
    if (one_in(2)) std::swap(left, right);
    Node* node =
        add({Kind::kString, call(rt2_str_concat, left->value, right->value), left->characters});
    node->characters.insert(node->characters.end(), right->characters.begin(),
                            right->characters.end());
    return node;
  }

  Node* new_cut() {
    const Node* whole = string_argument();
    const size_t length = whole->characters.size(), start = below(length + 1);
    const bool by_index = start < length && one_in(3);
    // A cut takes at most 40 characters and may be empty: with 100 characters and a start of 30,
    // the end lies between 30 and 70. An index needs a character at the start, which by_index
    // makes sure of.
    const size_t end =
        by_index ? start + 1 : start + below(std::min<size_t>(length - start, 40) + 1);
    const Value value = by_index ? call(rt2_str_index, whole->value, start)
                                 : call(rt2_strcut, whole->value, start, end);
    const auto characters = whole->characters.begin();
    return add({Kind::kString, value, {characters + start, characters + end}});
  }

  // The value returned is usually new and unheld. The default case reuses an existing one, which
  // is how sharing and cycles come about.
  Node* new_value() {
    switch (below(8)) {
      case 0: return new_integer();
      case 1: return new_string(below(one_in(20) ? 1000 : 10));
      case 2: return new_concatenation();
      case 3: return new_cut();
      case 4: return new_list(below(6));
      case 5: return new_range(below(20));
      case 6: return add({Kind::kDict, call(rt2_dict_new, below(20))});
      default: return reachable();
    }
  }

  void add_large_values() {
    // The characters take 11 / 5 = 2.2 bytes on average, so half a segment's count of them comes
    // to about 1.1 segments.
    set_root(below(roots_.size()), new_string(kSegmentBytes / 2));
    // The items alone take a full segment, so with a header the block is larger than one.
    set_root(below(roots_.size()), new_list(kSegmentBytes / sizeof(Value)));
  }

  Node* reachable() {
    Node* node = roots_[below(roots_.size())];
    // Ends by chance, one time in three, so cycles do no harm. At an integer, a string or an empty
    // container the loop stays where it is until then.
    while (!one_in(3)) {
      if (!node->items.empty()) {
        node = node->items[below(node->items.size())];
      } else if (!node->entries.empty()) {
        const auto [key, value] =
            std::next(node->entries.begin(), below(node->entries.size()))->second;
        node = one_in(2) ? key : value;
      }
    }
    return node;
  }

  // Makes a value, and puts it into a list, a dict or a root.
  void take_step() {
    Node* value = new_value();
    Node* owner = reachable();
    if (owner->kind == Kind::kList && !owner->items.empty() && one_in(4)) {
      const size_t index = below(owner->items.size());
      call(rt2_list_store, owner->value, index, value->value);
      owner->items[index] = value;
    } else if (owner->kind == Kind::kList) {
      call(rt2_list_append, owner->value, value->value);
      owner->items.push_back(value);
    } else if (owner->kind == Kind::kDict) {
      Node* key = reachable();
      // Half the time the new value becomes the key and the reachable one the value, so that keys
      // too can be held by the dict alone.
      if (one_in(2)) std::swap(key, value);
      call(rt2_dict_store, owner->value, key->value, value->value);
      // An existing entry keeps its first key node and takes only the new value. The runtime must
      // do the same, because verify expects that first key's block to be alive.
      owner->entries.try_emplace(key->identity(), key, value).first->second.second = value;
    } else if (const size_t index = below(roots_.size());
               !roots_[index]->is_container() || one_in(20)) {
      // A root that holds a container is replaced only one time in twenty, or the graph would be
      // lost before it could grow.
      set_root(index, value);
    }
  }

  static void require_block(Value payload, Kind kind) {
    // The payload must belong to a block that starts right before it. Had the block been freed and
    // merged, the search would find its neighbour's header instead. The kind compares equal only
    // with the mark cleared.
    Rt2Header* block = rt2_find_block(payload);
    require(block && !block->is_free() && to_value(block->payload()) == payload &&
                block->kind_mark == static_cast<uint64_t>(kind),
            "a live block was freed or is still marked\n");
  }

  static void verify_string(const Node& node) {
    const char* text = from_value<char>(node.value);
    require(text == node.text(), "a string changed\n");
    // The slot behind the terminator is zero or holds the address of a table, whose first word is
    // the number of characters.
    if (const Value table = read_slot(text + strlen(text) + 1)) {
      require_block(table, Kind::kRaw);
      require(*from_value<size_t>(table) == node.characters.size(), "a table changed\n");
    }
  }

  static void verify_list(const Node& node) {
    const auto* list = from_value<Rt2List>(node.value);
    require_block(to_value(list->items), Kind::kRaw);
    // Compares the lengths as well as the items.
    require(
        std::ranges::equal(std::span(list->items, list->count), node.items, {}, {}, &Node::value),
        "a list changed\n");
  }

  static void verify_dict(const Node& node) {
    const auto* dict = from_value<Rt2Dict>(node.value);
    require_block(to_value(dict->slots), Kind::kRaw);
    // Together with the lookups below, equal counts rule out entries that the model does not have.
    require(dict->count == std::ssize(node.entries), "a dict changed its size\n");
    for (const auto& [identity, entry] : node.entries) {
      require(rt2_dict_get(dict, entry.first->value) == entry.second->value, "a dict changed\n");
    }
  }

  // Compares all that is reachable, and forgets the rest.
  void verify() {
    std::unordered_set<const Node*> seen;
    std::vector<const Node*> pending(roots_.begin(), roots_.end());
    while (!pending.empty()) {
      const Node& node = *pending.back();
      pending.pop_back();
      // A node seen before is skipped, which ends the walk in a cyclic graph. Integers have no
      // block to check.
      if (!seen.insert(&node).second || node.kind == Kind::kRaw) continue;
      require_block(node.value, node.kind);
      if (node.kind == Kind::kString) verify_string(node);
      if (node.kind == Kind::kList) verify_list(node);
      if (node.kind == Kind::kDict) verify_dict(node);
      pending.insert(pending.end(), node.items.begin(), node.items.end());
      for (const auto& [identity, entry] : node.entries) {
        pending.insert(pending.end(), {entry.first, entry.second});
      }
    }
    // Runs between steps, when no local variable points to a node. What is left points only to
    // nodes that were seen too.
    std::erase_if(nodes_, [&](const auto& node) { return !seen.contains(node.get()); });
  }

  unsigned seed_;
  std::mt19937_64 random_;
  std::vector<std::unique_ptr<Node>> nodes_;
  // The first ten mirror passed_, the last four mirror globals.
  std::array<Node*, kPassedRoots + kGlobalRoots> roots_;
  std::array<Value, kPassedRoots> passed_;
};

}  // namespace

void rt2_top_level() {
  // All seeds share one heap. The next constructor overwrites the roots, so the old graph becomes
  // garbage for the new run.
  for (unsigned seed = 1; seed <= kSeeds; ++seed) Stress(seed).run();
  // The total counts all bytes ever handed out. With 3 segments it must exceed 300 segments'
  // worth, which is possible only if memory was reused.
  require(rt2_state.total_bytes > 100 * rt2_state.segment_count * kSegmentBytes,
          "too little was collected\n");
}

}  // namespace orvik::native2
