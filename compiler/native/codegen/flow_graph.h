// Where values can go. A node is somewhere that holds values, and an edge says that what one node
// holds may reach another; solving finds the Kinds of every node.
//
// A list or dict is known by the row that makes it, and travels along the edges like any value.
// Its items are nodes too: one for each constant index or key, so that the fields of an object
// keep their own types, until an access with a computed key ties them all together.
//
// Following every container to every node is quadratic at worst, as when thousands of functions
// each add to one list and read from it. So the work has a budget, which ordinary programs never
// spend. After that, containers that crowd in one node are merged, and share their items' types.
#pragma once

#include <cstddef>
#include <deque>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "compiler/native/routines/values.h"

namespace orvik::native {

class FlowGraph {
 public:
  using NodeId = uint32_t;
  using Key = uint32_t;  // A position in a list, or any number that stands for a key of a dict.
  static constexpr Key kAnyKey = ~Key{0};

  // `capacity` is a generous guess at the number of nodes, and of edges.
  explicit FlowGraph(size_t capacity);

  NodeId add_node(Kinds kinds = 0);
  NodeId add_constant(Kinds kinds);  // Nothing may flow into it.
  void add_kinds(NodeId node, Kinds kinds);
  void add_flow(NodeId from, NodeId to, Kinds mask = kAnything);

  // A node that holds a new list or dict.
  NodeId add_container(Kinds kind);
  // The next item of the list that add_container() made for `list`.
  NodeId add_item(NodeId list);

  // What is read from, or written to, any container that `holder` may hold.
  NodeId reader(NodeId holder, Key key);
  NodeId writer(NodeId holder, Key key);

  void solve();
  Kinds kinds(NodeId node) const { return nodes_[node].kinds; }

 private:
  static constexpr uint32_t kAbsent = ~uint32_t{0};
  using ContainerId = uint32_t;

  struct Node {
    uint32_t first_edge = kAbsent;
    uint32_t holder = kAbsent;
    Kinds kinds = 0;
    bool is_constant = false;
    bool is_pending = false;
  };
  struct Edge {
    NodeId to;
    uint32_t next;
    Kinds mask;
  };
  struct Access {
    NodeId node;
    Key key;
    bool writes;
  };
  // What only the nodes that deal in containers need.
  struct Holder {
    std::vector<ContainerId> containers;
    size_t announced = 0;  // How many of them the edges and accesses have heard of.
    std::vector<Access> accesses;
    bool is_merged = false;  // Its one container stands for all that arrive.
  };
  struct Container {
    Kinds kind;
    Key length = 0;  // Of the literal.
    NodeId any_item = kAbsent;
    ContainerId merged_into = kAbsent;
    std::vector<std::pair<Key, NodeId>> keyed_items = {};
  };
  using NodesByPair = std::unordered_map<uint64_t, NodeId>;

  Holder& holder_of(NodeId node);
  void hold(NodeId node, ContainerId container);
  void mark_pending(NodeId node);
  NodeId access(NodesByPair& known, NodeId holder, Key key, bool writes);
  NodeId item(ContainerId id, Key key);
  void connect(const Access& access, ContainerId container);
  void propagate();
  void update(NodeId node);
  void announce(NodeId node, ContainerId container);
  void tie(NodeId a, NodeId b);

  void thin_out(Holder& holder);
  ContainerId representative(ContainerId id);
  void merge(ContainerId first, ContainerId second);

  std::vector<Node> nodes_;
  std::vector<Edge> edges_;
  std::vector<NodeId> pending_;
  std::vector<std::pair<ContainerId, ContainerId>> pending_merges_;
  int64_t budget_ = INT64_MAX;  // In steps of hold() and connect().
  std::deque<Holder> holders_;
  std::vector<Container> containers_;
  std::unordered_set<uint64_t> held_;  // Pairs of a node and a container.
  NodesByPair readers_;
  NodesByPair writers_;
  NodesByPair items_;
  std::vector<std::pair<NodeId, NodeId>> item_flows_;  // From an item to a reader, or into an item.
};

}  // namespace orvik::native
