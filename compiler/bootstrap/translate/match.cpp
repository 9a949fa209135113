// The match statement. Its subject is stored in _mN, and each arm is a C `if` that runs only while
// _mN_done is 0. It is no C `switch`, so `break` in an arm leaves the loop around it.
#include <utility>

#include "compiler/bootstrap/translate/c_text.h"
#include "compiler/bootstrap/translate/statement_translator.h"

namespace orvik::bootstrap {

// match = ("match" | "switch") expression ("{" arms "}" | indent arms dedent | arms)
void StatementTranslator::gen_match() {
  Lexer::Levels outside = tokens_.levels();
  const size_t sw_ind = tokens_.top_ind();
  const int header = tokens_.line();
  tokens_.scan();
  const std::string value = parse_expr();
  const std::string subject = concat("_m", ++context_.gtmp);
  bool in_braces = tokens_.accept("{");
  // Braces on the line below, deeper than the keyword.
  if (!in_braces && tokens_.at(Token::kIndent)) {
    tokens_.enter_indented_block();
    in_braces = tokens_.accept("{");
  }
  out("Val ", subject, " = ", value, ";\nint ", subject, "_done = 0;\n");
  const bool has_arms = gen_arms(subject, sw_ind);
  // Braces may hold no arm, as an empty block.
  const bool empty_braces =
      (in_braces && tokens_.at("}")) || context_.source.empty_blocks.contains(header);
  if (!has_arms && !empty_braces && !tokens_.failed()) {
    tokens_.error_at(header, kNoBlock);
  }

  // A dedent to below the keyword's line belongs to the enclosing block.
  while (tokens_.at(Token::kDedent) && tokens_.top_ind() >= sw_ind) tokens_.scan();
  if (in_braces && tokens_.at("}")) {
    close_brace(std::move(outside));
  } else if (tokens_.top_ind() > sw_ind && !tokens_.at_layout()) {
    // A statement stands among the arms. The end of its line must not end the enclosing block.
    tokens_.restore_levels(std::move(outside));
  }
}

// arms = {"case" label [":"] block} [("default" | "else") [":"] block]
bool StatementTranslator::gen_arms(const std::string& subject, size_t sw_ind) {
  bool has_arms = false;
  while (!tokens_.exhausted()) {
    tokens_.enter_indented_block();
    while (tokens_.at(Token::kDedent) && tokens_.top_ind() > sw_ind) tokens_.scan();
    if (tokens_.accept("case")) {
      gen_case(subject);
      has_arms = true;
      continue;
    }
    if (tokens_.accept("default") || tokens_.accept("else")) {
      tokens_.accept(":");
      out("if (", subject, "_done == 0) {\n");
      gen_c_block();
      has_arms = true;
    }
    break;
  }
  return has_arms;
}

// label = enum-type "." member | "_" | name | expression that does not begin with a word
void StatementTranslator::gen_case(const std::string& subject) {
  std::string_view name;
  std::string value;
  if (!tokens_.at(Token::kWord)) {
    value = parse_expr();
  } else if (const std::string_view word = tokens_.take(); tokens_.accept(".")) {
    value = body_.var_ref(enum_member(word, tokens_.take_name()));
  } else if (word != "_") {
    name = word;
  }
  tokens_.accept(":");

  out("if (", subject, "_done == 0");
  if (!value.empty()) out(" && rt_truth(rt_cmp(", subject, ", ", value, ", \"==\"))");
  out(") {\n");
  body_.open_block(Body::kPlainBlock);
  if (!name.empty()) declare(name, subject);
  out(subject, "_done = 1;\n");
  gen_rest_of_c_block();
}

}  // namespace orvik::bootstrap
