#include "compiler/native/codegen/flow_graph.h"

#include <algorithm>

namespace orvik::native {
namespace {

constexpr int64_t kBaseBudget = 200'000, kBudgetPerNode = 4;
constexpr size_t kCrowd = 8;

constexpr uint64_t pair_of(uint32_t first, uint32_t second) {
  return uint64_t{first} << 32 | second;
}

template <typename T>
T pop(std::vector<T>& stack) {
  const T top = stack.back();
  stack.pop_back();
  return top;
}

}  // namespace

using NodeId = FlowGraph::NodeId;

FlowGraph::FlowGraph(size_t capacity) {
  nodes_.reserve(capacity);
  edges_.reserve(capacity);
  pending_.reserve(capacity);
}

NodeId FlowGraph::add_node(Kinds kinds) {
  nodes_.push_back({.kinds = kinds});
  return static_cast<NodeId>(nodes_.size() - 1);
}

NodeId FlowGraph::add_constant(Kinds kinds) {
  const NodeId node = add_node(kinds);
  nodes_[node].is_constant = true;
  return node;
}

void FlowGraph::add_kinds(NodeId node, Kinds kinds) {
  if ((kinds & ~nodes_[node].kinds) == 0) return;
  nodes_[node].kinds |= kinds;
  if (nodes_[node].first_edge != kAbsent) mark_pending(node);
}

void FlowGraph::mark_pending(NodeId node) {
  if (!std::exchange(nodes_[node].is_pending, true)) pending_.push_back(node);
}

void FlowGraph::add_flow(NodeId from, NodeId to, Kinds mask) {
  add_kinds(to, kinds(from) & mask);
  if (nodes_[from].is_constant) return;
  edges_.push_back({to, nodes_[from].first_edge, mask});
  nodes_[from].first_edge = static_cast<uint32_t>(edges_.size() - 1);
  if (!(kinds(from) & mask & kContainer)) return;
  Holder& holder = holder_of(from);
  thin_out(holder);
  for (size_t i = 0; i < holder.announced; ++i) hold(to, holder.containers[i]);
}

FlowGraph::Holder& FlowGraph::holder_of(NodeId node) {
  if (nodes_[node].holder == kAbsent) {
    nodes_[node].holder = static_cast<uint32_t>(holders_.size());
    holders_.emplace_back();
  }
  return holders_[nodes_[node].holder];
}

void FlowGraph::hold(NodeId node, ContainerId container) {
  --budget_;
  Holder& holder = holder_of(node);
  if (holder.is_merged) {
    pending_merges_.emplace_back(holder.containers[0], container);
  } else if (held_.insert(pair_of(node, representative(container))).second) {
    holder.containers.push_back(container);
    mark_pending(node);
  }
}

NodeId FlowGraph::add_container(Kinds kind) {
  const NodeId node = add_node(kind);
  containers_.push_back({kind});
  hold(node, static_cast<ContainerId>(containers_.size() - 1));
  return node;
}

NodeId FlowGraph::add_item(NodeId list) {
  const ContainerId id = holder_of(list).containers[0];
  return item(id, containers_[id].length++);
}

NodeId FlowGraph::reader(NodeId holder, Key key) { return access(readers_, holder, key, false); }
NodeId FlowGraph::writer(NodeId holder, Key key) { return access(writers_, holder, key, true); }

// Equal accesses share a node, so that each container is connected to them only once.
NodeId FlowGraph::access(NodesByPair& known, NodeId holder, Key key, bool writes) {
  const auto [entry, is_new] = known.try_emplace(pair_of(holder, key));
  if (is_new) {
    entry->second = add_node();
    holder_of(holder).accesses.push_back({entry->second, key, writes});
    // An item of a string is a string, and what comes out of the unknown is unknown.
    if (!writes) add_flow(holder, entry->second, kString | kUntyped);
  }
  return entry->second;
}

NodeId FlowGraph::item(ContainerId id, Key key) {
  id = representative(id);
  Container& container = containers_[id];
  if (container.any_item != kAbsent) return container.any_item;
  if (key == kAnyKey || ((container.kind & kList) && key >= container.length)) {
    container.any_item = add_node();
    for (const auto& keyed : container.keyed_items) tie(keyed.second, container.any_item);
    return container.any_item;
  }
  const auto [entry, is_new] = items_.try_emplace(pair_of(id, key));
  if (is_new) container.keyed_items.emplace_back(key, entry->second = add_node());
  return entry->second;
}

void FlowGraph::tie(NodeId a, NodeId b) {
  add_flow(a, b);
  add_flow(b, a);
}

void FlowGraph::connect(const Access& access, ContainerId container) {
  --budget_;
  NodeId from = item(container, access.key), to = access.node;
  if (access.writes) std::swap(from, to);
  add_flow(from, to);
  item_flows_.emplace_back(from, to);
}

void FlowGraph::solve() {
  budget_ = kBaseBudget + kBudgetPerNode * static_cast<int64_t>(nodes_.size());
  propagate();
  // One access is one piece of code, which cannot tell the containers it meets apart. So where
  // some of them hold floats, the integers of the others must be stored as floats too.
  for (const auto& [from, to] : item_flows_) {
    if (!(kinds(to) & kPointer)) add_flow(to, from, kFloat);
  }
  propagate();
}

void FlowGraph::propagate() {
  while (!pending_.empty() || !pending_merges_.empty()) {
    if (pending_merges_.empty()) {
      update(pop(pending_));
    } else {
      const auto [first, second] = pop(pending_merges_);
      merge(representative(first), representative(second));
    }
  }
}

// Passes on what has reached a node since it was last updated.
void FlowGraph::update(NodeId node) {
  nodes_[node].is_pending = false;
  for (uint32_t e = nodes_[node].first_edge; e != kAbsent; e = edges_[e].next) {
    add_kinds(edges_[e].to, kinds(node) & edges_[e].mask);
  }
  if (nodes_[node].holder == kAbsent) return;
  Holder& holder = holder_of(node);
  for (thin_out(holder); holder.announced < holder.containers.size(); thin_out(holder)) {
    announce(node, holder.containers[holder.announced++]);
  }
}

void FlowGraph::announce(NodeId node, ContainerId container) {
  for (uint32_t e = nodes_[node].first_edge; e != kAbsent; e = edges_[e].next) {
    if (edges_[e].mask & kContainer) hold(edges_[e].to, container);
  }
  for (const Access& access : holder_of(node).accesses) connect(access, container);
}

void FlowGraph::thin_out(Holder& holder) {
  std::vector<ContainerId>& containers = holder.containers;
  if (budget_ > 0 || containers.size() <= kCrowd) return;
  while (containers.size() > 1) pending_merges_.emplace_back(containers[0], pop(containers));
  holder.announced = std::min<size_t>(holder.announced, 1);
  holder.is_merged = true;
}

FlowGraph::ContainerId FlowGraph::representative(ContainerId id) {
  ContainerId root = id;
  while (containers_[root].merged_into != kAbsent) root = containers_[root].merged_into;
  while (id != root) id = std::exchange(containers_[id].merged_into, root);
  return root;
}

void FlowGraph::merge(ContainerId first, ContainerId second) {
  if (first == second) return;
  const ContainerId id = std::min(first, second);
  Container &kept = containers_[id], &gone = containers_[std::max(first, second)];
  gone.merged_into = id;
  kept.kind |= gone.kind;
  kept.length = std::min(kept.length, gone.length);
  for (const auto& [key, node] : gone.keyed_items) tie(node, item(id, key));
  if (gone.any_item != kAbsent) tie(gone.any_item, item(id, kAnyKey));
}

}  // namespace orvik::native
