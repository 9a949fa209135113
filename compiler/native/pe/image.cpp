#include "compiler/native/pe/image.h"

#include <array>

#include "compiler/native/routines/values.h"

namespace orvik::native {
namespace {

constexpr uint64_t kImageBase = 0x140000000;
constexpr uint32_t kSectionAlignment = kPageSize;
constexpr uint32_t kFileAlignment = 0x200;
constexpr uint32_t kHeadersSize = 0x200;
constexpr uint32_t kTextRva = 0x1000;

constexpr uint32_t kCodeSection = 0x60000020;  // Code, executable, readable.
constexpr uint32_t kDataSection = 0xC0000040;  // Initialised data, readable, writable.

constexpr size_t kImportDirectory = 1;
constexpr size_t kImportAddressDirectory = 12;

struct Directory {
  uint32_t rva = 0;
  uint32_t size = 0;
};

using Directories = std::array<Directory, 16>;

constexpr uint32_t align_up(size_t value, uint32_t alignment) {
  return static_cast<uint32_t>((value + alignment - 1) / alignment * alignment);
}

// Little-endian bytes that know where they will be loaded.
class Bytes {
 public:
  explicit Bytes(uint32_t rva = 0) : rva_(rva) {}

  uint32_t rva() const { return rva_; }
  uint32_t here() const { return rva_ + static_cast<uint32_t>(bytes_.size()); }
  std::string& contents() { return bytes_; }

  void u8(uint8_t value) { put_le(value, 1); }
  void u16(uint16_t value) { put_le(value, 2); }
  void u32(uint32_t value) { put_le(value, 4); }
  void u64(uint64_t value) { put_le(value, 8); }
  void append(std::string_view text) { bytes_ += text; }
  void zeros(size_t count) { bytes_.append(count, '\0'); }
  void align(uint32_t alignment) { bytes_.resize(align_up(bytes_.size(), alignment)); }

  void c_string(std::string_view text) {
    append(text);
    u8(0);
  }

 private:
  void put_le(uint64_t value, int size) {
    for (int i = 0; i < size; ++i) bytes_ += static_cast<char>(value >> (8 * i));
  }

  uint32_t rva_;
  std::string bytes_;
};

struct Section {
  std::string_view name;
  uint32_t rva;
  std::string_view contents;
  uint32_t flags;

  uint32_t raw_size() const { return align_up(contents.size(), kFileAlignment); }
  uint32_t virtual_size() const { return align_up(contents.size(), kSectionAlignment); }
  uint32_t end() const { return rva + virtual_size(); }
};

// Lays out .rdata and .data, and notes where each symbol comes to lie.
class DataLayout {
 public:
  DataLayout(const ImageData& data, uint32_t symbol_count, uint32_t rdata_rva)
      : rdata_(rdata_rva), symbol_offsets_(symbol_count) {
    for (const ImageData::Literal& literal : data.literals) add_literal(literal);
    add_imports(data.libraries);
    data_ = Bytes(rdata().end());
    for (const ImageData::Cell& cell : data.cells) {
      data_.align(kWordSize);
      place(cell.symbol, data_.here());
      data_.zeros(cell.size);
    }
  }

  Section rdata() { return {".rdata", rdata_.rva(), rdata_.contents(), kDataSection}; }
  Section data() { return {".data", data_.rva(), data_.contents(), kDataSection}; }
  const Directories& directories() const { return directories_; }
  std::span<const uint32_t> symbol_offsets() const { return symbol_offsets_; }

 private:
  // The addresses of one library's pieces, which its descriptor ties together.
  struct ImportTables {
    std::vector<uint32_t> function_names;
    uint32_t library_name = 0;
    uint32_t lookup_table = 0;
    uint32_t address_table = 0;
  };

  void place(Symbol symbol, uint32_t rva) {
    symbol_offsets_[static_cast<size_t>(symbol)] = rva - kTextRva;
  }

  void add_literal(const ImageData::Literal& literal) {
    rdata_.u64(kHeaderSize + align_up(literal.text.size() + 1, kHeapAlignment));
    rdata_.u64(kStringTag);
    place(literal.symbol, rdata_.here());
    rdata_.c_string(literal.text);
    rdata_.align(kHeapAlignment);
  }

  void add_imports(std::span<const ImageData::Library> libraries) {
    std::vector<ImportTables> tables = add_import_names(libraries);
    rdata_.align(kWordSize);
    for (ImportTables& library : tables) library.lookup_table = add_thunks(library);

    const uint32_t start = rdata_.here();
    for (size_t i = 0; i < tables.size(); ++i) {
      uint32_t slot = tables[i].address_table = add_thunks(tables[i]);
      for (const ImageData::Import& import : libraries[i].imports) {
        place(import.slot, slot);
        slot += kWordSize;
      }
    }
    directories_[kImportAddressDirectory] = {start, rdata_.here() - start};
    add_descriptors(tables);
  }

  std::vector<ImportTables> add_import_names(std::span<const ImageData::Library> libraries) {
    std::vector<ImportTables> tables(libraries.size());
    for (size_t i = 0; i < tables.size(); ++i) {
      for (const ImageData::Import& import : libraries[i].imports) {
        rdata_.align(2);
        tables[i].function_names.push_back(rdata_.here());
        rdata_.u16(0);  // No hint.
        rdata_.c_string(import.name);
      }
    }
    for (size_t i = 0; i < tables.size(); ++i) {
      tables[i].library_name = rdata_.here();
      rdata_.c_string(libraries[i].name);
    }
    return tables;
  }

  uint32_t add_thunks(const ImportTables& library) {
    const uint32_t start = rdata_.here();
    for (const uint32_t name : library.function_names) rdata_.u64(name);
    rdata_.u64(0);
    return start;
  }

  void add_descriptors(std::span<const ImportTables> tables) {
    constexpr size_t kDescriptorSize = 20;
    const uint32_t start = rdata_.here();
    for (const ImportTables& library : tables) {
      rdata_.u32(library.lookup_table);
      rdata_.zeros(8);  // TimeDateStamp, ForwarderChain
      rdata_.u32(library.library_name);
      rdata_.u32(library.address_table);
    }
    rdata_.zeros(kDescriptorSize);
    directories_[kImportDirectory] = {start, rdata_.here() - start};
  }

  Bytes rdata_;
  Bytes data_;
  Directories directories_;
  std::vector<uint32_t> symbol_offsets_;
};

// A DOS header with no program behind it, the signature and the COFF header.
void pe_file_header(Bytes& out, size_t section_count) {
  out.append("MZ");
  out.zeros(58);
  out.u32(0x40);  // e_lfanew
  out.append("PE");
  out.zeros(2);
  out.u16(0x8664);  // Machine: x86-64
  out.u16(static_cast<uint16_t>(section_count));
  out.zeros(12);    // No time stamp and no symbols.
  out.u16(240);     // SizeOfOptionalHeader
  out.u16(0x0022);  // Executable, large-address aware.
}

void pe_optional_header(Bytes& out, std::span<const Section> sections, uint32_t entry_rva,
                        const Directories& directories) {
  out.u16(0x20B);  // Magic: PE32+
  out.u8(14);      // Linker version
  out.u8(0);
  out.u32(sections[0].raw_size());  // SizeOfCode
  out.u32(sections[1].raw_size());  // SizeOfInitializedData
  out.u32(0);                       // SizeOfUninitializedData
  out.u32(entry_rva);
  out.u32(kTextRva);
  out.u64(kImageBase);
  out.u32(kSectionAlignment);
  out.u32(kFileAlignment);
  for (const uint16_t part : {6, 0, 0, 0, 6, 0}) out.u16(part);  // System, image, subsystem version
  out.u32(0);                                                    // Win32VersionValue
  out.u32(sections.back().end());                                // SizeOfImage
  out.u32(kHeadersSize);
  out.u32(0);       // CheckSum
  out.u16(3);       // Subsystem: console
  out.u16(0x8100);  // NX compatible, terminal-server aware.
  out.u64(kStackReserve);
  out.u64(kPageSize);  // SizeOfStackCommit
  out.u64(0x100000);   // SizeOfHeapReserve
  out.u64(kPageSize);  // SizeOfHeapCommit
  out.u32(0);          // LoaderFlags
  out.u32(static_cast<uint32_t>(directories.size()));
  for (const Directory& directory : directories) {
    out.u32(directory.rva);
    out.u32(directory.size);
  }
}

void pe_section_header(Bytes& out, const Section& section, uint32_t file_offset) {
  out.append(section.name);
  out.zeros(8 - section.name.size());
  out.u32(section.virtual_size());
  out.u32(section.rva);
  out.u32(section.raw_size());
  out.u32(file_offset);
  out.zeros(12);  // No relocations and no line numbers.
  out.u32(section.flags);
}

std::string pe_headers(std::span<const Section> sections, uint32_t entry_rva,
                       const Directories& directories) {
  Bytes out;
  pe_file_header(out, sections.size());
  pe_optional_header(out, sections, entry_rva, directories);
  uint32_t file_offset = kHeadersSize;
  for (const Section& section : sections) {
    pe_section_header(out, section, file_offset);
    file_offset += section.raw_size();
  }
  out.align(kFileAlignment);
  return std::move(out.contents());
}

// The code is most of the file, so the rest is built around it.
std::string pe_write_image(std::string_view headers, std::string code,
                           std::span<const Section> data_sections) {
  std::string image = std::move(code.insert(0, headers));
  for (const Section& section : data_sections) {
    image.resize(align_up(image.size(), kFileAlignment));
    image += section.contents;
  }
  image.resize(align_up(image.size(), kFileAlignment));
  return image;
}

}  // namespace

std::string pe_link(CodeBuffer& code, const ImageData& data, Label entry) {
  code.resolve_code_fixups();
  const Section text = {".text", kTextRva, code.bytes(), kCodeSection};
  DataLayout layout(data, code.symbol_count(), text.end());
  code.resolve_symbol_fixups(layout.symbol_offsets());

  std::vector<Section> sections = {text, layout.rdata()};
  if (!data.cells.empty()) sections.push_back(layout.data());
  const std::string headers =
      pe_headers(sections, kTextRva + code.label_get(entry), layout.directories());
  return pe_write_image(headers, code.take_bytes(), std::span(sections).subspan(1));
}

}  // namespace orvik::native
