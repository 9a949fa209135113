// Raising and catching errors.
//
// The runtime keeps a stack of jump buffers for each thread, and a raise jumps to the top one. The
// generated code keeps g_jmp_n, the height of that stack, equal to the number of try bodies that
// the thread is in, on every way out of one.
//
// g_jmp_stack, g_jmp_n and g_err_type are macros of runtime/c/thread_state.h, and runtime/c/join.py
// spares them the renaming of the runtime's own globals. global_ref (c_text.cpp) spells a script's
// global of the same name otherwise. Rename one in all four files.
#include "compiler/bootstrap/translate/c_text.h"
#include "compiler/bootstrap/translate/statement_translator.h"

namespace orvik::bootstrap {

// try = "try" block {catch} ["finally" block]
void StatementTranslator::gen_try() {
  tokens_.scan();
  ++context_.gtmp;
  out("if (setjmp(g_jmp_stack[g_jmp_n]) == 0) {\ng_jmp_n++;\n");
  body_.open_block(Body::kTry);
  gen_block();
  body_.close_block();
  out("g_jmp_n--;\n} else {\ng_jmp_n--;\n");

  bool has_clause = false;
  bool catches_all = false;
  for (; tokens_.at("catch"); has_clause = true) {
    if (catches_all) return tokens_.error("捕获全部异常的 catch 之后不能再有 catch");
    catches_all = gen_catch(!has_clause);
  }
  if (!catches_all) out(has_clause ? "else { rt_throw_again(); }\n" : "rt_throw_again();\n");
  out("}\n");
  if (tokens_.accept("finally")) gen_block();
}

// catch = "catch" [[kind] name [","]] [":"] block
//
// Returns whether the clause catches every kind of error.
bool StatementTranslator::gen_catch(bool is_first) {
  tokens_.scan();
  // After an empty block, a word on the next line is the next statement.
  const auto word_on_this_line = [this] {
    return tokens_.at(Token::kWord) && tokens_.continues_line() ? tokens_.take() : "";
  };
  const std::string_view first = word_on_this_line();
  const std::string_view second = word_on_this_line();
  const std::string_view kind = second.empty() ? "" : first;
  const std::string_view variable = second.empty() ? first : second;
  if (!variable.empty()) tokens_.accept(",");
  tokens_.accept(":");

  if (!is_first) out("else ");
  if (!kind.empty()) out("if (strcmp(g_err_type, ", quoted(kind), ") == 0) ");
  out("{\n");
  body_.open_block(Body::kPlainBlock);
  if (!variable.empty()) declare(variable, "rt_err_obj()");
  gen_rest_of_c_block();
  return kind.empty();
}

// raise = "raise" kind "(" expression ["," ["from"] expression] ")"
void StatementTranslator::gen_raise() {
  tokens_.scan();
  const auto kind = tokens_.require_word("raise 后需要异常类型名");
  if (!kind) return;
  tokens_.expect_op("(");
  out("rt_throw(", quoted(*kind), ", rt_tostr(", parse_expr(), ").s);\n");
  if (tokens_.accept(",")) {
    tokens_.accept("from");
    parse_expr();  // The cause is checked, and never evaluated.
  }
  tokens_.expect_op(")");
}

// exception = "exception" [kind], which is only for the reader: a kind needs no declaration.
void StatementTranslator::gen_exception() {
  tokens_.scan();
  if (tokens_.continues_line()) tokens_.accept(Token::kWord);
}

void StatementTranslator::leave_tries(int count) {
  while (count-- > 0) out("g_jmp_n--;\n");
}

}  // namespace orvik::bootstrap
