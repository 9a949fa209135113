// A first pass over the tokens, so that a function can be called above its definition.
#pragma once

#include <string>
#include <string_view>

#include "compiler/bootstrap/translate/diagnostics.h"
#include "compiler/bootstrap/translate/name_list.h"

namespace orvik::bootstrap {

// Every `def` that stands outside a class.
class FunctionTable {
 public:
  // Of two functions with one name, the first counts.
  void add_func(std::string_view name, size_t parameter_count);
  bool is_func(std::string_view name) const { return gfuncs2_.contains(name); }
  const std::string& prototypes() const { return prototypes_; }

 private:
  NameList gfuncs2_;
  std::string prototypes_;
};

FunctionTable prescan(std::string_view source, Diagnostics& diagnostics);

}  // namespace orvik::bootstrap
