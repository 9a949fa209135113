/*
 * Tracks which names the C function being written can see, and spells their declarations and uses.
 * Declarations go into the innermost open block; lookups try the open blocks, then method
 * parameters, then captures or the global. The same stack of blocks gives the counts of open
 * tries.
 */
#include "compiler/bootstrap/translate/body.h"

#include <algorithm>

#include "compiler/bootstrap/translate/c_text.h"

namespace orvik::bootstrap {

Body Body::closure_in(const Body& outer) {
  Body body(kClosure);
  body.gcaps_ = outer.visible_locals();
  return body;
}

// The names are kept as views, so their text must outlive the body.
Body Body::method_of(std::string_view class_name, const std::vector<std::string_view>& parameters) {
  Body body(kMethod);
  body.gcur_cls_ = class_name;
  for (size_t i = 0; i < parameters.size(); ++i) body.gparams_.emplace(parameters[i], i);
  return body;
}

int Body::open_tries() const {
  return static_cast<int>(std::ranges::count(blocks_, kTry, &OpenBlock::kind));
}

int Body::open_tries_in_loop() const {
  // Searches from the innermost block outwards: try, loop, try gives 1, and without a loop every
  // try counts.
  const auto loop = std::ranges::find(blocks_.rbegin(), blocks_.rend(), kLoop, &OpenBlock::kind);
  return static_cast<int>(std::ranges::count(blocks_.rbegin(), loop, kTry, &OpenBlock::kind));
}

void Body::declare_local(std::string_view name, std::string_view value) {
  if (!blocks_.back().locals.add(name)) {
    // Redeclaring in the same block makes a new box, so closures sharing the old one don't see the
    // new value.
    out("l_", name, " = rt_box_new(", value, ");\n");
  } else if (value.find(local_ref(name)) == std::string_view::npos) {
    out("Val *l_", name, " = rt_box_new(", value, ");\n");
  } else {
    // In C, a new variable already hides the outer one in its own initialiser.
    out("Val _init_", name, " = ", value, ";\n");
    out("Val *l_", name, " = rt_box_new(_init_", name, ");\n");
  }
}

NameList Body::visible_locals() const {
  NameList names;
  for (const OpenBlock& block : blocks_) {
    for (const std::string& name : block.locals) names.add(name);
  }
  return names;
}

std::optional<std::string> Body::find_local(std::string_view name) const {
  // Any block that has the name gives the same text; C scoping then picks the innermost variable.
  for (const OpenBlock& block : blocks_) {
    if (block.locals.contains(name)) return local_ref(name);
  }
  const auto parameter = gparams_.find(name);
  if (parameter == gparams_.end()) return std::nullopt;
  return concat("args[", parameter->second, ']');
}

std::optional<std::string> Body::find_variable(std::string_view name) const {
  auto local = find_local(name);
  if (!local && gcaps_.contains(name)) return captured_ref(name);
  return local;
}

std::string Body::var_ref(std::string_view name) const {
  return find_local(name).value_or(global_ref(name));
}

}  // namespace orvik::bootstrap
