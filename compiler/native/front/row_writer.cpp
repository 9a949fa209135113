#include "compiler/native/front/row_writer.h"

#include <charconv>

namespace orvik::native {

RowWriter::RowWriter(const TokenList& tokens, const TokenCursor& cursor) : cursor_(cursor) {
  for (const Token& token : tokens.tokens) {
    if (token.kind != TokenKind::kIdentifier) continue;
    if (const uint32_t number = temp_number(cursor.text(token.name))) taken_temps_.insert(number);
  }
  // Room that is never used costs nothing, whereas growing would copy every row.
  constexpr size_t kBytesPerToken = 16;
  for (IrProgram* rows : {&function_rows_, &main_rows_}) {
    rows->text.reserve(tokens.tokens.size() * kBytesPerToken);
    rows->lines.reserve(tokens.tokens.size());
  }
  ir_emit("FN", kMainFunction);
}

Operand RowWriter::new_temp(StaticType type) {
  do ++temp_counter_;
  while (taken_temps_.contains(temp_counter_));
  return {temp_counter_, true, type};
}

Operand RowWriter::emit_constant(const Constant& constant) {
  const std::string_view letter = constant.kind == StaticType::kFloat    ? "F"
                                  : constant.kind == StaticType::kString ? "S"
                                                                         : "I";
  return emit_value("CN", {constant.kind}, letter, constant.text);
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
  IrProgram program = std::move(function_rows_);
  program.text += main_rows_.text;
  program.lines.insert(program.lines.end(), main_rows_.lines.begin(), main_rows_.lines.end());
  return program;
}

void RowWriter::append(std::string_view text) {
  for (const char c : text) out_rows_->text += c;
}

void RowWriter::append_number(int64_t number) {
  char digits[20];
  append({digits, std::to_chars(digits, std::end(digits), number).ptr});
}

void RowWriter::add_field(std::string_view text) {
  out_rows_->text += kFieldSeparator;
  append(text);
}

void RowWriter::add_field(int64_t number) {
  out_rows_->text += kFieldSeparator;
  append_number(number);
}

void RowWriter::add_field(const Operand& operand) {
  if (!operand.is_temp) return add_field(cursor_.text(operand.id));
  add_field(std::string_view(&kTempPrefix, 1));
  append_number(operand.id);
}

void RowWriter::add_field(std::span<const Operand> operands) {
  for (const Operand& operand : operands) add_field(operand);
}

void RowWriter::add_field(const IrLabel& label) {
  add_field("L");
  append_number(label.number);
  append(label.suffix);
}

void RowWriter::end_row() {
  out_rows_->text += '\n';
  out_rows_->lines.push_back(cursor_.last_line());
}

}  // namespace orvik::native
