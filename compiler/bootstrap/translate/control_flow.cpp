// Conditionals and loops.
#include "compiler/bootstrap/translate/c_text.h"
#include "compiler/bootstrap/translate/statement_translator.h"

namespace orvik::bootstrap {
namespace {

// The C text of a counting or collection loop, whose temporaries begin with the same name.
struct Loop {
  std::string setup;
  std::string header;
  std::string item;
};

std::string loop_header(const std::string& t, std::string_view bound) {
  return concat("for (long long ", t, "_i = 0; ", t, "_i < ", bound, "; ", t, "_i++) {\n");
}

Loop counting_loop(int number, std::string_view count) {
  const std::string t = concat("_t", number);
  return {concat("Val ", t, "_n = v_int(rt_as_int(", count, "));\n"), loop_header(t, t + "_n.i"),
          concat("v_int(", t, "_i)")};
}

// A dict is walked over a copy of its keys, and an array in place. Other values have no items.
Loop collection_loop(int number, std::string_view collection) {
  const std::string t = concat("_t", number);
  const std::string given = t + "_a";
  const std::string items = t + "_k";
  return {
      concat("Val ", given, " = ", collection, ";\n", "Val ", items, " = (", given,
             ".t == V_DICT) ? rt_dict_keys(", given, ") : ", given, ";\n"),
      loop_header(t, concat('(', items, ".t == V_ARR && ", items, ".a ? ", items, ".a->n : 0)")),
      concat("rt_arr_get(", items, ", v_int(", t, "_i))")};
}

}  // namespace

// The rule `word expression block`, as the C statement `keyword`.
void StatementTranslator::gen_condition(std::string_view keyword, Body::Block kind) {
  tokens_.scan();
  out(keyword, " (rt_truth(", parse_expr(), ")) {\n");
  gen_c_block(kind);
}

// if = "if" expression block {("elif" | "elseif") expression block} ["else" block]
void StatementTranslator::gen_if() {
  // The block of an `else if` is the next if statement. A loop reads them, as a chain may be long.
  int open_elses = 0;
  for (;; ++open_elses) {
    gen_condition("if");
    while (tokens_.at("elif") || tokens_.at("elseif")) gen_condition("else if");
    if (!tokens_.accept("else")) break;
    out("else {\n");
    if (tokens_.at("if") && tokens_.continues_line()) continue;
    gen_c_block();
    break;
  }
  while (open_elses-- > 0) out("}\n");
}

void StatementTranslator::gen_stray_clause() {
  tokens_.error("", tokens_.text(), " 需要紧跟在 if 块后");
}

// while = "while" expression block
void StatementTranslator::gen_while() { gen_condition("while", Body::kLoop); }

// jump = "break" | "continue"
void StatementTranslator::gen_jump() {
  leave_tries(body_.open_tries_in_loop());
  out(tokens_.take(), ";\n");
}

// for = ("for" | "each") name "in" ("range" "(" expression ")" | expression) block
void StatementTranslator::gen_for() {
  tokens_.scan();
  const auto variable = tokens_.require_word("for/each 后需要迭代变量");
  if (!variable || !tokens_.require("in", "for/each 需要 in")) return;
  const bool counts = tokens_.accept("range");
  if (counts && !tokens_.require("(", "range 需要 (")) return;
  const std::string source = parse_expr();
  if (counts && !tokens_.require(")", "range 需要 )")) return;

  const Loop loop = (counts ? counting_loop : collection_loop)(++context_.gtmp, source);
  gen_loop_setup(*variable, loop.setup);
  out(loop.header, body_.var_ref(*variable), " = ", loop.item, ";\n");
  gen_c_block(Body::kLoop);
}

// The variable is declared outside the loop, so it keeps the last item.
void StatementTranslator::gen_loop_setup(std::string_view variable, const std::string& setup) {
  if (!body_.has_locals()) {
    program_.gvars.add(variable);
    out(setup);
  } else if (setup.find(local_ref(variable)) == std::string::npos) {
    body_.declare_local(variable, kNullValue);
    out(setup);
  } else {
    // As in `for n in range(n)`, where the earlier variable must be read before it is hidden.
    out(setup);
    body_.declare_local(variable, kNullValue);
  }
}

// repeat = "repeat" expression block
void StatementTranslator::gen_repeat() {
  tokens_.scan();
  const std::string count = parse_expr();
  const Loop loop = counting_loop(++context_.gtmp, count);
  out(loop.setup, loop.header);
  gen_c_block(Body::kLoop);
}

}  // namespace orvik::bootstrap
