#include "compiler/native/pe/image.h"

#include <gtest/gtest.h>

#include <cstring>

#include "compiler/native/routines/runtime.h"

namespace orvik::native {
namespace {

constexpr size_t kOptionalHeader = 0x58;
constexpr size_t kSizeOfImage = kOptionalHeader + 56;

uint32_t u32_at(const std::string& image, size_t offset) {
  uint32_t value = 0;
  std::memcpy(&value, &image.at(offset), sizeof value);
  return value;
}

TEST(Image, PlacesEverythingOfAWorkedExample) {
  Encoder code;
  ImageData data = {.literals = {{code.new_symbol(), "hi"}, {code.new_symbol(), ""}},
                    .libraries = {{kImportLibrary, {}}},
                    .cells = {{code.new_symbol(), 24}, {code.new_symbol(), 8}}};
  auto& imports = data.libraries[0].imports;
  for (const std::string_view name : kImportNames) imports.push_back({code.new_symbol(), name});
  const std::pair<Symbol, uint32_t> symbols[] = {
      {data.literals[0].symbol, 0x3010}, {data.literals[1].symbol, 0x3030},
      {imports[0].slot, 0x31A0},         {imports[2].slot, 0x31B0},
      {imports[13].slot, 0x3208},        {data.cells[0].symbol, 0x4000},
      {data.cells[1].symbol, 0x4018}};
  for (const auto& [symbol, rva] : symbols) code.emit_lea_rip(kRax, symbol);
  const Label entry = code.new_label();
  while (code.code_size() < 0x1200) code.emit_nop();
  code.label_define(entry);
  while (code.code_size() < 0x1234) code.emit_nop();

  const std::string image = pe_link(code, data, entry);
  ASSERT_EQ(image.size(), 0x1C00);
  uint32_t end_of_lea = 0;
  for (const auto& [symbol, rva] : symbols) {
    end_of_lea += 7;
    EXPECT_EQ(0x1000 + end_of_lea + u32_at(image, 0x200 + end_of_lea - 4), rva);
  }

  const auto in_rdata = [](size_t rva) { return rva - 0x3000 + 0x1600; };
  const auto directory = [](size_t index) { return kOptionalHeader + 112 + 8 * index; };
  const auto section = [](size_t index) { return 0x148 + 40 * index + 8; };
  for (const auto& [offset, words] :
       std::initializer_list<std::pair<size_t, std::vector<uint32_t>>>{
           {kOptionalHeader + 4, {0x1400, 0x400, 0, 0x2200, 0x1000}},
           {kSizeOfImage, {0x5000, 0x200}},
           {directory(1), {0x3218, 0x28}},
           {directory(12), {0x31A0, 0x78}},
           {section(0), {0x2000, 0x1000, 0x1400, 0x200, 0, 0, 0, 0x60000020}},
           {section(1), {0x1000, 0x3000, 0x400, 0x1600, 0, 0, 0, 0xC0000040}},
           {section(2), {0x1000, 0x4000, 0x200, 0x1A00, 0, 0, 0, 0xC0000040}},
           {in_rdata(0x3000), {32, 0, 2, 0, 'h' | 'i' << 8, 0, 0, 0, 32, 0, 2, 0, 0}},
           {in_rdata(0x3128), {0x3040, 0, 0x3050, 0, 0x305C, 0}},
           {in_rdata(0x3208), {0x3100, 0, 0, 0, 0x3128, 0, 0, 0x3115, 0x31A0, 0}},
       }) {
    for (size_t i = 0; i < words.size(); ++i) {
      EXPECT_EQ(u32_at(image, offset + 4 * i), words[i]) << "word " << i << " at " << offset;
    }
  }
}

TEST(Image, HasNoDataSectionWithoutCells) {
  Encoder code;
  const Label entry = code.new_label();
  code.label_define(entry);
  while (code.code_size() < 0x2000) code.emit_nop();
  const ImageData data = {{}, {{kImportLibrary, {{code.new_symbol(), "ExitProcess"}}}}, {}};
  const std::string image = pe_link(code, data, entry);
  EXPECT_EQ(u32_at(image, 0x44), 0x8664 | 2 << 16);
  EXPECT_EQ(u32_at(image, kSizeOfImage), 0x4000);
}

}  // namespace
}  // namespace orvik::native
