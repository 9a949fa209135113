/*
 * Parses statements by recursive descent and writes their IR rows in the same pass, with no syntax
 * tree between. Conditions and loops become JF and JP rows that aim at numbered labels, which LB
 * rows set. The loops_ stack tells break and continue where to jump, and first_loop_ hides the
 * loops outside the function being parsed. Rows come out in the order of the calls, so the rows
 * that compute an operand stand before the row that uses it.
 */
#include "compiler/native/front/statements.h"

#include <utility>

#include "compiler/native/common/text.h"

namespace orvik::native {
namespace {

constexpr WordSet kAssignmentOperators = {"=", "+=", "-=", "*=", "/=", "%="};
constexpr WordSet kPostfixOperators = {"(", "[", "."};
constexpr WordSet kExpressionKeywords = {"true", "false", "not", "new"};

}  // namespace

// program = {def | statement}
void StatementParser::parse_top_level() {
  for (; !cursor_.at(TokenKind::kEnd); cursor_.skip_newlines()) {
    if (cursor_.accept("def")) {
      declarations_.parse_def();
    } else {
      parse_statement();
    }
  }
}

void StatementParser::parse_statement() {
  const TokenCursor::Nesting nesting(cursor_);
  if (cursor_.at(TokenKind::kIdentifier)) return parse_expression_statement();
  if (cursor_.accept("var")) return parse_var();
  if (cursor_.accept("set")) return parse_assignment();
  if (cursor_.accept("if")) return parse_if();
  if (cursor_.accept("while")) return parse_while();
  if (cursor_.accept("for")) return parse_for_in();
  if (cursor_.at("break") || cursor_.at("continue")) return parse_loop_exit();
  if (cursor_.accept("return")) return parse_return();
  if (cursor_.accept("print")) return parse_print();
  if (cursor_.accept("match") || cursor_.accept("switch")) return parse_match();
  if (cursor_.accept("asm")) return parse_asm_block();
  if (cursor_.accept("struct")) return declarations_.parse_struct();
  if (cursor_.accept("enum")) return declarations_.parse_enum();
  if (cursor_.accept("class")) {
    // Its methods would land in the middle of the open function.
    if (rows_.in_function()) cursor_.syntax_error("a class cannot be declared inside a function");
    return declarations_.parse_class();
  }
  if (cursor_.at("{")) return parse_block();
  parse_expression_statement();
}

// block = "{" {statement} "}"
void StatementParser::parse_block() {
  cursor_.read_braced([this] { parse_statement(); });
}

// Methods of a class inside one open loop start with first_loop_ at 1, equal to loops_.size(), so
// a break there is refused until the method opens a loop of its own. The old value comes back at
// the end, for the rest of the outer loop.
void StatementParser::parse_function_body(std::string_view name,
                                          std::span<const Operand> parameters) {
  // A class may stand in a loop, which its methods are no part of.
  const size_t outer_first_loop = std::exchange(first_loop_, loops_.size());
  rows_.begin_function(name, parameters);
  parse_block();
  rows_.end_function();
  first_loop_ = outer_first_loop;
}

// var = "var" name "=" expression
void StatementParser::parse_var() {
  const Operand variable = expressions_.parse_variable();
  cursor_.expect("=");
  const Operand value = expressions_.parse_expression();
  rows_.ir_emit("DCL", variable, value);
  // Set last, so in `var x = x + 1` the right side is parsed with the former type of x still in
  // the table.
  symbols_.static_types[variable.id] = value.type;
}

// set = "set" name [member | index] "=" expression
void StatementParser::parse_assignment() {
  Place place = {.base = expressions_.parse_variable()};
  if (cursor_.at(".")) {
    place = expressions_.parse_member(place.base);
  } else if (cursor_.at("[")) {
    place = expressions_.parse_index(place.base);
  }
  require_assignable(place);
  cursor_.expect("=");
  expressions_.store(place, expressions_.parse_expression());
}

void StatementParser::parse_expression_statement() {
  // Must come first: in `x = 1` the name is followed by no postfix operator, and the check below
  // would reject it. That check turns away `foo bar` as well as a lone `foo`.
  if (at_assignment()) return parse_aug_assignment();
  if (cursor_.at_name() && !cursor_.at_any(kExpressionKeywords) &&
      !kPostfixOperators.contains(cursor_.peek(1).name)) {
    cursor_.fail_statement();
  }
  expressions_.parse_expression();
}

// Looks past a postfix expression for an assignment operator.
bool StatementParser::at_assignment() const {
  constexpr Word kDot = ".";
  // Depth starts at 1 if the statement opens with a parenthesis, since the scan begins one token
  // later. For `a[i].b += 1` it rises to 1 at `[`, falls to 0 at `]`, passes `.` together with
  // `b`, and stops at `+=` with true. At depth 0 a line break stops it with false.
  size_t depth = cursor_.at("(");
  for (size_t ahead = 1; cursor_.peek(ahead).kind != TokenKind::kEnd; ++ahead) {
    const NameId token = cursor_.peek(ahead).name;
    if (depth == 0 && !kPostfixOperators.contains(token)) {
      return kAssignmentOperators.contains(token);
    }
    if (token == kDot.id) ++ahead;
    depth += kOpeningBrackets.contains(token);
    // Cannot go below zero: at depth 0 a closing bracket has already returned above.
    depth -= kClosingBrackets.contains(token);
  }
  return false;
}

// assignment = postfix ("=" | "+=" | "-=" | "*=" | "/=" | "%=") expression
void StatementParser::parse_aug_assignment() {
  // Parsed once and used for both the load and the store, so in `xs[i] += 1` the index expression
  // yields its rows a single time.
  const Place place = expressions_.parse_postfix();
  require_assignable(place);
  if (cursor_.accept("=")) return expressions_.store(place, expressions_.parse_expression());
  const std::string_view op = cursor_.text(cursor_.advance()).substr(0, 1);
  const Operand left = expressions_.load(place);
  const Operand right = expressions_.parse_expression();
  expressions_.store(place, rows_.emit_value("BO", {}, op, left, right));
}

// at_assignment judges tokens alone and lets `f() = 1` through, so a value held in a temporary is
// turned away here.
void StatementParser::require_assignable(const Place& place) const {
  if (place.kind == Place::kOperand && place.base.is_temp) {
    cursor_.syntax_error("only a variable, an element or a field can be assigned to");
  }
}

// return = "return" [expression]
void StatementParser::parse_return() {
  if (cursor_.at(TokenKind::kNewline) || cursor_.at(TokenKind::kEnd) || cursor_.at("}")) {
    rows_.ir_emit("RT", kZeroOperand);
  } else {
    rows_.ir_emit("RT", expressions_.parse_expression());
  }
}

// print = "print" "(" expression {"," expression} ")"
void StatementParser::parse_print() {
  cursor_.expect("(");
  cursor_.skip_newlines();
  const Operand first = expressions_.parse_expression();
  // One value takes a single PR row. `print(a, b)` writes PRW for a, PRW for a blank, PRW for b
  // and then PN, and the row for a stands before the rows that compute b.
  if (cursor_.accept(")")) return rows_.ir_emit("PR", first);
  rows_.ir_emit("PRW", first);
  while (cursor_.accept(",")) {
    cursor_.skip_newlines();
    rows_.ir_emit("PRW", rows_.emit_constant({StaticType::kString, " "}));
    rows_.ir_emit("PRW", expressions_.parse_expression());
  }
  cursor_.expect(")");
  rows_.ir_emit("PN");
}

// if = "if" expression block {("elif" | "else" "if") expression block} ["else" block]
void StatementParser::parse_if() {
  // One label ends the whole chain, while every tested arm gets a `next` of its own. If the
  // conditions take no labels, an `if a` with one `elif b` uses 1 for done and 2 and 3 for the
  // arms: when a is false, control jumps to 2, where b is tested.
  const IrLabel done = rows_.new_label();
  while (true) {
    const Operand condition = expressions_.parse_expression();
    parse_branch(condition, rows_.new_label(), done);
    cursor_.skip_newlines();
    if (cursor_.accept("elif")) continue;
    if (!cursor_.accept("else")) break;
    cursor_.skip_newlines();
    if (cursor_.accept("if")) continue;
    parse_block();
    break;
  }
  rows_.ir_emit("LB", done);
}

void StatementParser::parse_branch(const Operand& condition, IrLabel next, IrLabel done) {
  rows_.ir_emit("JF", condition, next);
  parse_block();
  rows_.ir_emit("JP", done);
  rows_.ir_emit("LB", next);
}

// while = "while" expression block
void StatementParser::parse_while() {
  const IrLabel top = rows_.new_label(), done = rows_.new_label(), next = rows_.new_label();
  rows_.ir_emit("LB", top);
  rows_.ir_emit("JF", expressions_.parse_expression(), done);
  parse_loop_body({done, next});
  rows_.ir_emit("JP", top);
  rows_.ir_emit("LB", done);
}

// for = "for" name "in" expression block
void StatementParser::parse_for_in() {
  // Read now, while the keyword is the last token passed; after the list it could be a later line.
  const uint32_t line = cursor_.last_line();
  const Operand variable = expressions_.parse_variable();
  cursor_.expect("in");
  const Operand list = expressions_.parse_expression();
  const IrLabel top = rows_.new_label(), done = rows_.new_label(), next = rows_.new_label();
  // Taken once, ahead of the loop, so a body that lengthens the list adds no passes.
  const Operand length = rows_.emit_value("NV", {}, "list_len", list);
  const Operand index = rows_.emit_integer(0), one = rows_.emit_integer(1);
  rows_.note_held(list, "for", line);
  rows_.ir_emit("LB", top);
  rows_.ir_emit("JF", rows_.emit_value("BO", {}, "<", index, length), done);
  rows_.ir_emit("ST", variable, rows_.emit_value("NV", {}, "list_get", list, index));
  const Operand next_index = rows_.new_temp();
  parse_loop_body({done, next});
  // parse_loop_body ends with the `next` label, so continue also reaches this step. For three
  // items the index goes 0, 1, 2, and at 3 the test jumps to done.
  rows_.ir_emit("BO", next_index, "+", index, one);
  rows_.ir_emit("ST", index, next_index);
  rows_.ir_emit("JP", top);
  rows_.ir_emit("LB", done);
}

void StatementParser::parse_loop_body(const Loop& loop) {
  loops_.push_back(loop);
  parse_block();
  loops_.pop_back();
  rows_.ir_emit("LB", loop.continue_target);
}

// loop exit = "break" | "continue"
void StatementParser::parse_loop_exit() {
  if (loops_.size() == first_loop_)
    cursor_.syntax_error(concat("'", cursor_.cur_text(), "' outside a loop"));
  const Loop& loop = loops_.back();
  rows_.ir_emit("JP", cursor_.at("break") ? loop.break_target : loop.continue_target);
  cursor_.advance();
}

// match = ("match" | "switch") expression "{" {case | "default" block | statement} "}"
void StatementParser::parse_match() {
  const std::string_view keyword = cursor_.after("switch") ? "switch" : "match";
  const uint32_t line = cursor_.last_line();
  const Operand subject = expressions_.parse_expression();
  rows_.note_held(subject, keyword, line);
  const IrLabel done = rows_.new_label();
  cursor_.read_braced([&] {
    if (cursor_.accept("case")) return parse_case(subject, done);
    // A default has no test and no jump; its rows are reached when no earlier case has jumped to
    // done.
    if (cursor_.accept("default")) return parse_block();
    parse_statement();
  });
  rows_.ir_emit("LB", done);
}

// case = "case" (name | expression) block
void StatementParser::parse_case(const Operand& subject, IrLabel done) {
  cursor_.skip_newlines();
  // `case x` takes this branch; `case Color.Red`, a number or `true`, which is a keyword, goes to
  // the comparison below.
  if (cursor_.at(TokenKind::kIdentifier) && !cursor_.peek_is(".")) {
    // A bare name matches anything and takes the subject. Every case uses up a label.
    rows_.new_label();
    rows_.ir_emit("ST", expressions_.parse_variable(), subject);
    parse_block();
    rows_.ir_emit("JP", done);
  } else {
    const Operand value = expressions_.parse_expression();
    parse_branch(rows_.emit_value("BO", {}, "==", subject, value), rows_.new_label(), done);
  }
}

// asm = "asm" "{" {line} "}"
void StatementParser::parse_asm_block() {
  cursor_.skip_newlines();
  cursor_.expect("{");
  for (cursor_.skip_newlines(); !cursor_.accept("}"); cursor_.skip_newlines()) {
    // advance stays on the end token, so without this test an unclosed block would loop forever.
    if (cursor_.at(TokenKind::kEnd)) cursor_.syntax_error("unterminated asm block");
    parse_asm_line();
  }
}

// Joins the tokens of a line again, for the back end to read. `whole` has no blank between the
// bytes of a character, as its messages show it.
void StatementParser::parse_asm_line() {
  constexpr WordSet kNoBlankBefore = {",", ":", "]"};
  std::string line(cursor_.text(cursor_.advance())), whole = line;
  while (!cursor_.at(TokenKind::kNewline) && !cursor_.at(TokenKind::kEnd) && !cursor_.at("}")) {
    // The tokens `mov`, `rax`, `,`, `[`, `rbx` and `]` come out as `mov rax, [rbx]`.
    if (!cursor_.at_any(kNoBlankBefore) && !cursor_.after("[")) {
      line += ' ';
      if (!cursor_.continues_character()) whole += ' ';
    }
    const std::string_view text = cursor_.text(cursor_.advance());
    line += text;
    whole += text;
  }
  if (line.empty()) return;
  rows_.ir_emit("AS", ir_escape(line));
  // Must follow the AS row, since the note goes to the row written last. It is made only if
  // joining the bytes in `line` gives `whole` back.
  if (whole != line && join_split_characters(line) == whole) rows_.note_split_characters();
}

}  // namespace orvik::native
