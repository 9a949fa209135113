// A first pass over the tokens, so that a function can be called above its definition.
#pragma once

#include <functional>
#include <map>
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
  bool is_func(std::string_view name) const;
  std::string prototypes() const;

  // The first pass cannot tell a closure from a function, so the translator says which are
  // functions. After that, the other names can be freed for other uses. False if there are none.
  void confirm(std::string_view name, size_t parameter_count);
  bool release_closure_names();

 private:
  struct Function {
    enum Status { kPresumed, kConfirmed, kClosure };
    size_t parameter_count = 0;
    Status status = kPresumed;
  };

  NameList gfuncs2_;
  std::map<std::string, Function, std::less<>> functions_;
};

FunctionTable prescan(std::string_view source, Diagnostics& diagnostics);

}  // namespace orvik::bootstrap
