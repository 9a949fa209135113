// Rewrites blocks in braces as indented blocks, line for line:
//
//     if ready {              if ready
//     start()         ->          start()
//     } else {                else
//
// Only a "{" that ends a line headed by one of a few keywords is rewritten, with the "}" that
// closes it. All other braces stay for the translator.
#pragma once

#include <string>
#include <string_view>

namespace orvik::bootstrap {

// A text in which no line begins with "}" or ends with "{" comes back unchanged.
std::string mi_brace_to_indent(std::string_view text);

}  // namespace orvik::bootstrap
