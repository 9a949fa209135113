#include "compiler/native/front/row_writer.h"

#include <charconv>

namespace orvik::native {
namespace {

// Copies the shorter into the room that the longer has.
template <typename Sequence>
Sequence join(Sequence first, Sequence second) {
  if (first.size() < second.size()) {
    second.insert(second.begin(), first.begin(), first.end());
    return second;
  }
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

}  // namespace

RowWriter::RowWriter(const TokenList& tokens, TokenCursor& cursor) : cursor_(cursor) {
  for (NameId name = 0; name < tokens.names.size(); ++name) {
    const uint32_t number = number_after(kTempPrefix, cursor.text(name));
    if (number != 0 && tokens.names.is_interned(name)) taken_temps_.insert(number);
  }
  constexpr size_t kBytesPerToken = 16;  // A generous guess.
  for (Rows* rows : {&function_rows_, &main_rows_}) {
    rows->text.reserve(tokens.tokens.size() * kBytesPerToken);
    rows->origins.reserve(tokens.line_ends.size() + 1);
  }
  ir_emit("FN", kMainFunction);
}

Operand RowWriter::new_temp(StaticType type) {
  do ++temp_counter_;
  while (!taken_temps_.empty() && taken_temps_.contains(temp_counter_));
  return {temp_counter_, true, type};
}

Operand RowWriter::emit_constant(const Constant& constant) {
  const std::string_view letter = constant.kind == StaticType::kFloat    ? "F"
                                  : constant.kind == StaticType::kString ? "S"
                                                                         : "I";
  return emit_value("CN", {constant.kind}, letter, constant.text);
}

void RowWriter::note_held(const Operand& operand, std::string_view keyword, uint32_t line) {
  if (operand.is_temp) held_temps_.push_back({operand.id, keyword, line});
}

void RowWriter::note_method_call(uint32_t name_start) {
  out_rows_->method_calls.push_back({out_rows_->count - 1, name_start});
}

void RowWriter::begin_function(std::string_view name, std::span<const Operand> parameters) {
  out_rows_ = &function_rows_;
  ir_emit("FN", name, parameters);
}

void RowWriter::end_function() {
  ir_emit("EN");
  out_rows_ = &main_rows_;
}

IrProgram RowWriter::finish() && {
  ir_emit("EN");
  for (IrProgram::Origin& origin : main_rows_.origins) origin.first_row += function_rows_.count;
  for (IrProgram::MethodCall& call : main_rows_.method_calls) call.row += function_rows_.count;
  for (uint32_t& row : main_rows_.split_character_rows) row += function_rows_.count;
  return {join(function_rows_.text.take(), main_rows_.text.take()),
          join(std::move(function_rows_.origins), std::move(main_rows_.origins)),
          std::move(held_temps_),
          join(std::move(function_rows_.method_calls), std::move(main_rows_.method_calls)),
          join(std::move(function_rows_.split_character_rows),
               std::move(main_rows_.split_character_rows))};
}

size_t RowWriter::room_for(const Operand& operand) const {
  return operand.is_temp ? 2 + kMaxDigits : room_for(cursor_.text(operand.id));
}

size_t RowWriter::room_for(std::span<const Operand> operands) const {
  size_t size = 0;
  for (const Operand& operand : operands) size += room_for(operand);
  return size;
}

char* RowWriter::write(char* at, std::string_view text) {
  for (const char c : text) *at++ = c;
  return at;
}

char* RowWriter::write_field(char* at, std::string_view text) {
  *at++ = kFieldSeparator;
  return write(at, text);
}

char* RowWriter::write_field(char* at, int64_t number) {
  *at++ = kFieldSeparator;
  return std::to_chars(at, at + kMaxDigits + 1, number).ptr;
}

char* RowWriter::write_field(char* at, const Operand& operand) const {
  if (operand.is_temp) return write_numbered(at, kTempPrefix, operand.id);
  return write_field(at, cursor_.text(operand.id));
}

char* RowWriter::write_field(char* at, std::span<const Operand> operands) const {
  for (const Operand& operand : operands) at = write_field(at, operand);
  return at;
}

char* RowWriter::write_field(char* at, const IrLabel& label) {
  return write(write_numbered(at, kLabelPrefix, label.number), label.suffix);
}

char* RowWriter::write_numbered(char* at, char prefix, uint32_t number) {
  *at++ = kFieldSeparator;
  *at++ = prefix;
  return std::to_chars(at, at + kMaxDigits, number).ptr;
}

void RowWriter::end_row() {
  std::vector<IrProgram::Origin>& origins = out_rows_->origins;
  const uint32_t line = cursor_.last_line();
  if (origins.empty() || origins.back().line != line) origins.push_back({out_rows_->count, line});
  ++out_rows_->count;
}

}  // namespace orvik::native
