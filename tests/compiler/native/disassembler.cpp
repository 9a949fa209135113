#include "tests/compiler/native/disassembler.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace orvik::native {

std::vector<std::string> disassemble(std::string_view code) {
  std::ofstream("code.bin", std::ios::binary) << code;
  if (std::system("x86_64-w64-mingw32-objdump -D -b binary -m i386:x86-64 -M intel "
                  "--no-show-raw-insn code.bin >code.txt") != 0) {
    throw std::runtime_error("objdump failed");
  }
  std::vector<std::string> listing;
  std::ifstream text("code.txt");
  for (std::string line; std::getline(text, line);) {
    const size_t address_end = line.find(":\t");
    if (address_end == std::string::npos) continue;
    std::istringstream words(line.substr(address_end + 1));
    std::string& instruction = listing.emplace_back();
    for (std::string word; words >> word && word != "#";) {
      instruction += (instruction.empty() ? "" : " ") + word;
    }
  }
  return listing;
}

}  // namespace orvik::native
