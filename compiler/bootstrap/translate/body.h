#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "compiler/bootstrap/translate/name_list.h"
#include "support/concat.h"

namespace orvik::bootstrap {

// One C function while it is being written: its text so far, the C blocks that are open in it, and
// the variables that it can see.
//
// The top level has only globals. In every other body a variable is a pointer to a box on the heap,
// which closures share, and it is visible until the C block that declares it ends. The parameters
// of a method are the exception: they stay in the array of arguments.
class Body {
 public:
  // The function that makes a module's value reads names as the top level does, as a field's
  // default does.
  enum Kind { kTopLevel, kFunction, kClosure, kMethod, kFieldDefault, kModuleValue };
  enum Block { kPlainBlock, kLoop, kTry };

  explicit Body(Kind kind) : kind_(kind) {}
  static Body closure_in(const Body& outer);
  static Body method_of(std::string_view class_name,
                        const std::vector<std::string_view>& parameters);

  Kind kind() const { return kind_; }
  bool has_locals() const {
    return kind_ != kTopLevel && kind_ != kFieldDefault && kind_ != kModuleValue;
  }
  std::string_view class_name() const { return gcur_cls_; }
  const NameList& captures() const { return gcaps_; }

  template <typename... Pieces>
  void out(const Pieces&... pieces) {
    append(code_, pieces...);
  }
  std::string take_code() { return std::move(code_); }

  void open_block(Block kind) { blocks_.push_back({.kind = kind}); }
  void close_block() { blocks_.pop_back(); }
  // How many try bodies a `return` leaves from here, and how many a `break` or `continue`.
  int open_tries() const;
  int open_tries_in_loop() const;

  // Emits a new box for `name`. `value` may read the variable that had this name until now.
  void declare_local(std::string_view name, std::string_view value);
  bool block_declares(std::string_view name) const { return blocks_.back().locals.contains(name); }
  NameList visible_locals() const;

  // The C text of a local or a method parameter.
  std::optional<std::string> find_local(std::string_view name) const;
  // The same, or else that of a captured variable.
  std::optional<std::string> find_variable(std::string_view name) const;
  // The C text of a local or a method parameter, or else of the global.
  std::string var_ref(std::string_view name) const;

 private:
  struct OpenBlock {
    Block kind = kPlainBlock;
    NameList locals = {};
  };

  Kind kind_;
  std::string code_;
  std::vector<OpenBlock> blocks_ = {OpenBlock{}};
  NameList gcaps_;
  std::string_view gcur_cls_;
  std::unordered_map<std::string_view, size_t> gparams_;  // Positions in the argument array.
};

}  // namespace orvik::bootstrap
