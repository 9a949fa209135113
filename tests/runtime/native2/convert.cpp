// Prints what a decimal conversion makes of each text in a file, for decimal_test.py. The bits of a
// double are written as a signed integer.
//
// Usage: convert (parse | text) FILE, with a ";" after each text.
#include <sstream>

#include "runtime/native2/stand_in/built_ins.h"

namespace orvik::native2 {

void rt2_top_level() {
  const Rt2List* words = args();
  const bool parse = rt2_str_eq(from_value<char>(rt2_list_get(words, 0)), "parse");
  std::istringstream input(fileread(from_value<char>(rt2_list_get(words, 1))));
  std::string output;
  for (std::string text; std::getline(input, text, ';'); output += ';') {
    char buffer[kNumberTextBytes];
    output.append(buffer, parse ? __rt_int_to_str(rt2_parse_double(text.c_str()), buffer)
                                : rt2_double_to_text(std::stoll(text), buffer));
  }
  print(output.c_str());
}

}  // namespace orvik::native2
