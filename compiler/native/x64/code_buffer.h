// The machine code of an image. Nothing in it refers to an address: a jump names a Label and a
// reference to data names a Symbol, and both are filled in once all the code is there.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "compiler/native/common/byte_buffer.h"

namespace orvik::native {

enum class Label : uint32_t {};   // A position in the code.
enum class Symbol : uint32_t {};  // A position in the image's data, which the image writer chooses.

class CodeBuffer {
 public:
  CodeBuffer() = default;
  // Writes over `storage`, and expects code of about its size.
  explicit CodeBuffer(std::string storage);

  Label new_label();
  Symbol new_symbol() { return Symbol{symbol_count_++}; }
  uint32_t symbol_count() const { return symbol_count_; }

  // Binds `label` to the next byte. A later definition replaces an earlier one for every jump.
  void label_define(Label label) { label_offsets_[static_cast<size_t>(label)] = code_size(); }
  uint32_t label_get(Label label) const { return label_offsets_[static_cast<size_t>(label)]; }
  bool label_is_defined(Label label) const { return label_get(label) != kUndefined; }

  uint32_t code_size() const { return static_cast<uint32_t>(bytes_.size()); }
  std::string_view bytes() const { return bytes_.view(); }
  std::string take_bytes() { return bytes_.take(); }

  void emit_byte(int byte) { bytes_.put(static_cast<char>(byte)); }
  // Where the next `count` bytes go, for writing several at once. commit() then says how far.
  char* room_for(size_t count) { return bytes_.room_for(count); }
  void commit(const char* end) { bytes_.commit(end); }
  void emit_imm32(int64_t value);

  // Room for a displacement, which must be the last field of its instruction.
  void emit_rel8(Label target);
  void emit_rel32(Label target);
  void emit_rel32(Symbol target);

  void resolve_code_fixups();
  // `offsets` has the distance of each symbol from the start of the code, or 0 if it has no place.
  void resolve_symbol_fixups(std::span<const uint32_t> offsets);

 private:
  static constexpr uint32_t kUndefined = ~uint32_t{0};

  template <typename Target>
  struct Fixup {
    uint32_t position;
    Target target;
  };

  int64_t defined_offset(Label label) const;
  void patch_u32(uint32_t position, int64_t value);

  ByteBuffer bytes_;
  std::vector<uint32_t> label_offsets_;
  uint32_t symbol_count_ = 0;
  std::vector<Fixup<Label>> short_fixups_;
  std::vector<Fixup<Label>> code_fixups_;
  std::vector<Fixup<Symbol>> symbol_fixups_;
};

}  // namespace orvik::native
