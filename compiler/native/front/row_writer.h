// The parser's output: IR rows, and the temporaries and labels that they use.
#pragma once

#include <span>
#include <string_view>
#include <unordered_set>

#include "compiler/native/common/byte_buffer.h"
#include "compiler/native/front/symbols.h"
#include "compiler/native/front/token_cursor.h"
#include "compiler/native/ir/ir.h"

namespace orvik::native {

// Where the value of an expression is.
struct Operand {
  uint32_t id = 0;  // The number of a temporary, or the name of a variable.
  bool is_temp = false;
  StaticType type = {};
};

struct IrLabel {
  uint32_t number;
  std::string_view suffix = {};
};

class RowWriter {
 public:
  RowWriter(const TokenList& tokens, TokenCursor& cursor);

  Operand new_temp(StaticType type = {});
  IrLabel new_label() { return {++label_counter_}; }

  template <typename... Fields>
  void ir_emit(std::string_view tag, const Fields&... fields) {
    char* at = out_rows_->text.room_for(tag.size() + (room_for(fields) + ... + 1));
    at = write(at, tag);
    ((at = write_field(at, fields)), ...);
    *at++ = '\n';
    out_rows_->text.commit(at);
    end_row();
  }

  // Writes a row whose first field is a new temporary, and returns that.
  template <typename... Fields>
  Operand emit_value(std::string_view tag, StaticType type, const Fields&... fields) {
    const Operand result = new_temp(type);
    ir_emit(tag, result, fields...);
    return result;
  }

  Operand emit_integer(int64_t value) { return emit_value("CN", {}, "I", value); }
  Operand emit_constant(const Constant& constant);

  // For messages: `operand`, if a temporary, is held through the body of the statement that
  // `keyword` begins on `line`; the row written last calls a method; its text splits characters.
  // See IrProgram.
  void note_held(const Operand& operand, std::string_view keyword, uint32_t line);
  void note_method_call(uint32_t name_start);
  void note_split_characters() { out_rows_->split_character_rows.push_back(out_rows_->count - 1); }

  // Between these two, rows go to the functions rather than to the top level.
  void begin_function(std::string_view name, std::span<const Operand> parameters);
  void end_function();
  bool in_function() const { return out_rows_ == &function_rows_; }

  IrProgram finish() &&;

 private:
  struct Rows {
    ByteBuffer text;
    uint32_t count = 0;
    std::vector<IrProgram::Origin> origins;
    std::vector<IrProgram::MethodCall> method_calls;
    std::vector<uint32_t> split_character_rows;
  };

  // A row is written through a pointer of its own, into room for the longest that its fields
  // can be: written through the buffer, every byte would reload the buffer's state.
  size_t room_for(std::string_view text) const { return 1 + text.size(); }
  size_t room_for(int64_t) const { return 1 + kMaxDigits; }
  size_t room_for(const Operand& operand) const;
  size_t room_for(std::span<const Operand> operands) const;
  size_t room_for(const IrLabel& label) const { return 2 + kMaxDigits + label.suffix.size(); }

  // Each returns where the next byte goes.
  static char* write(char* at, std::string_view text);
  static char* write_field(char* at, std::string_view text);
  static char* write_field(char* at, int64_t number);
  char* write_field(char* at, const Operand& operand) const;
  char* write_field(char* at, std::span<const Operand> operands) const;
  static char* write_field(char* at, const IrLabel& label);
  static char* write_numbered(char* at, char prefix, uint32_t number);
  void end_row();

  static constexpr size_t kMaxDigits = 20;  // And a sign.

  TokenCursor& cursor_;
  Rows function_rows_;
  Rows main_rows_;
  Rows* out_rows_ = &main_rows_;
  uint32_t temp_counter_ = 0;
  uint32_t label_counter_ = 0;
  std::vector<IrProgram::HeldTemp> held_temps_;  // Temporaries are taken in order.
  std::unordered_set<uint32_t> taken_temps_;     // A program that says `t1` gets no such temporary.
};

}  // namespace orvik::native
