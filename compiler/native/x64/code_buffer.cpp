#include "compiler/native/x64/code_buffer.h"

#include <utility>

#include "compiler/native/common/error.h"

namespace orvik::native {
namespace {

constexpr int kRel32Size = 4;

char* put_u32(char* at, int64_t value) {
  for (int i = 0; i < 4; ++i) *at++ = static_cast<char>(value >> (8 * i));
  return at;
}

}  // namespace

CodeBuffer::CodeBuffer(std::string storage) {
  constexpr size_t kBytesPerFixup = 16;
  const size_t estimate = storage.size() / kBytesPerFixup;
  label_offsets_.reserve(estimate);
  code_fixups_.reserve(estimate);
  symbol_fixups_.reserve(estimate);
  bytes_ = ByteBuffer(std::move(storage));
}

Label CodeBuffer::new_label() {
  label_offsets_.push_back(kUndefined);
  return static_cast<Label>(label_offsets_.size() - 1);
}

void CodeBuffer::emit_imm32(int64_t value) { bytes_.commit(put_u32(bytes_.room_for(4), value)); }

void CodeBuffer::emit_rel8(Label target) {
  short_fixups_.push_back({code_size(), target});
  emit_byte(0);
}

void CodeBuffer::emit_rel32(Label target) {
  code_fixups_.push_back({code_size(), target});
  emit_imm32(0);
}

void CodeBuffer::emit_rel32(Symbol target) {
  symbol_fixups_.push_back({code_size(), target});
  emit_imm32(0);
}

void CodeBuffer::resolve_code_fixups() {
  for (const auto [position, target] : code_fixups_) {
    patch_u32(position, defined_offset(target) - (position + kRel32Size));
  }
  for (const auto [position, target] : short_fixups_) {
    const int64_t distance = defined_offset(target) - (position + 1);
    if (!std::in_range<int8_t>(distance)) {
      throw CompileError(ExitCode::kJumpOutOfRange, "a short jump is out of range");
    }
    bytes_[position] = static_cast<char>(distance);
  }
}

void CodeBuffer::resolve_symbol_fixups(std::span<const uint32_t> offsets) {
  for (const auto [position, target] : symbol_fixups_) {
    const int64_t offset = offsets[static_cast<size_t>(target)];
    if (offset == 0) throw CompileError(ExitCode::kNotFound, "undefined symbol");
    patch_u32(position, offset - (position + kRel32Size));
  }
}

int64_t CodeBuffer::defined_offset(Label label) const {
  if (!label_is_defined(label)) throw CompileError(ExitCode::kUndefinedLabel, "undefined label");
  return label_get(label);
}

void CodeBuffer::patch_u32(uint32_t position, int64_t value) { put_u32(&bytes_[position], value); }

}  // namespace orvik::native
