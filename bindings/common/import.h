#pragma once

#include "support/windows/handle.h"

namespace orvik::bindings {

// Points `function` at the export `name` of a third-party library. False when it has none.
template <typename Function>
bool import_function(const Library& library, const char* name, Function*& function) {
  function = find_export<Function>(library.get(), name);
  return function != nullptr;
}

}  // namespace orvik::bindings
