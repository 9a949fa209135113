// objdump as the judge of machine code.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace orvik::native {

// One line an instruction, in Intel syntax with single blanks and without comments.
std::vector<std::string> disassemble(std::string_view code);

}  // namespace orvik::native
