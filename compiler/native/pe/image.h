// The image writer: code and data to a PE32+ console executable. The image has a fixed base and
// refers to its data only relative to rip, so it needs no relocations.
//
//   .text    the code
//   .rdata   the string literals, as ready heap objects, and the import tables
//   .data    zeroed cells
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "compiler/native/x64/code_buffer.h"

namespace orvik::native {

constexpr uint32_t kPageSize = 0x1000;
constexpr uint32_t kStackReserve = 0x100000;

struct ImageData {
  struct Literal {
    Symbol symbol;  // Its first byte of text.
    std::string text;
  };
  struct Import {
    Symbol slot;  // Where the loader puts the function's address.
    std::string_view name;
  };
  struct Library {
    std::string_view name;
    std::vector<Import> imports;
  };
  struct Cell {
    Symbol symbol;
    uint32_t size;
  };

  std::vector<Literal> literals;
  std::vector<Library> libraries;
  std::vector<Cell> cells;
};

// Resolves the fixups of `code`, takes its bytes and returns those of the file.
std::string pe_link(CodeBuffer& code, const ImageData& data, Label entry);

}  // namespace orvik::native
