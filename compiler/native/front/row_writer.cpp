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
  return {join(function_rows_.text.take(), main_rows_.text.take()),
          join(std::move(function_rows_.origins), std::move(main_rows_.origins))};
}

void RowWriter::append(std::string_view text) {
  char* at = out_rows_->text.room_for(text.size());
  for (const char c : text) *at++ = c;
  out_rows_->text.commit(at);
}

void RowWriter::add_field(std::string_view text) {
  out_rows_->text.put(kFieldSeparator);
  append(text);
}

void RowWriter::add_field(int64_t number) { add_field(std::to_string(number)); }

void RowWriter::add_field(const Operand& operand) {
  if (operand.is_temp) return add_numbered(kTempPrefix, operand.id);
  add_field(cursor_.text(operand.id));
}

void RowWriter::add_field(std::span<const Operand> operands) {
  for (const Operand& operand : operands) add_field(operand);
}

void RowWriter::add_field(const IrLabel& label) {
  add_numbered(kLabelPrefix, label.number);
  append(label.suffix);
}

void RowWriter::add_numbered(char prefix, uint32_t number) {
  constexpr size_t kMaxDigits = 10;
  char* at = out_rows_->text.room_for(2 + kMaxDigits);
  *at++ = kFieldSeparator;
  *at++ = prefix;
  out_rows_->text.commit(std::to_chars(at, at + kMaxDigits, number).ptr);
}

void RowWriter::end_row() {
  auto& [text, count, origins] = *out_rows_;
  text.put('\n');
  const uint32_t line = cursor_.last_line();
  if (origins.empty() || origins.back().line != line) origins.push_back({count, line});
  ++count;
}

}  // namespace orvik::native
