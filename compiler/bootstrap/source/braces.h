// Rewrites blocks in braces as indented blocks, line for line:
//
//     if ready {              if ready
//     start()         ->          start()
//     } else {                else
//
// Only a "{" that ends a line headed by one of a few keywords is rewritten, with the "}" that
// closes it. All other braces stay for the translator.
#pragma once

#include <set>
#include <string>
#include <string_view>

namespace orvik::bootstrap {

struct IndentedText {
  std::string text;
  // Blocks whose braces left nothing in `text` to show them, by the line of their header. The
  // header of a "{" alone on its line is the line of code before it.
  std::set<int> empty_blocks;           // nothing but comments stood between the braces
  std::set<int> bodies_left_of_header;  // the first line of the body stands left of the header
  // Lines of a "{" alone that follows no header, after a "}" has closed a block. Its braces stay.
  std::set<int> blocks_without_header;
};

// A text in which no line begins with "}" or ends with "{" comes back unchanged.
IndentedText indent_brace_blocks(std::string_view text);
std::string mi_brace_to_indent(std::string_view text);

}  // namespace orvik::bootstrap
