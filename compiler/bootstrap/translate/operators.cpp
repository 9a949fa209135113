// The infix and prefix operators.
#include <algorithm>

#include "compiler/bootstrap/translate/c_text.h"
#include "compiler/bootstrap/translate/expression_translator.h"

namespace orvik::bootstrap {
namespace {

// From the loosest to the tightest.
enum Level { kOr, kAnd, kComparison, kSum, kProduct };

struct Operator {
  std::string_view spelling;
  Level level;
  std::string_view function;
};

constexpr Operator kOperators[] = {
    {"or", kOr, "rt_or"},          {"and", kAnd, "rt_and"},       {"==", kComparison, "rt_cmp"},
    {"!=", kComparison, "rt_cmp"}, {"<", kComparison, "rt_cmp"},  {">", kComparison, "rt_cmp"},
    {"<=", kComparison, "rt_cmp"}, {">=", kComparison, "rt_cmp"}, {"+", kSum, "rt_add"},
    {"-", kSum, "rt_sub"},         {"*", kProduct, "rt_mul"},     {"/", kProduct, "rt_div"},
    {"%", kProduct, "rt_mod"},
};

const Operator* find_operator(std::string_view spelling) {
  const Operator* found = std::ranges::find(kOperators, spelling, &Operator::spelling);
  return found == std::end(kOperators) ? nullptr : found;
}

}  // namespace

std::string_view operator_function(std::string_view spelling) {
  const Operator* found = find_operator(spelling);
  return found ? found->function : std::string_view();
}

std::string ExpressionTranslator::wrap(std::string_view inner,
                                       const std::vector<Wrapping>& wrappings) {
  std::string code;
  for (auto outer = wrappings.rbegin(); outer != wrappings.rend(); ++outer) code += outer->before;
  code += inner;
  for (const Wrapping& wrapping : wrappings) code += wrapping.after;
  return code;
}

Expression ExpressionTranslator::parse_expr() { return parse_infix(kOr); }

// infix(level) = unary {operator infix(the level above that operator's)}
//
// Only operators of `level` or tighter are taken, and all associate to the left.
Expression ExpressionTranslator::parse_infix(int level) {
  Expression first = parse_unary();
  std::vector<Wrapping> operations;
  for (const Operator* op; (op = find_operator(tokens_.text())) && op->level >= level;) {
    tokens_.scan();
    std::string operands = concat(", ", parse_infix(op->level + 1).code);
    if (op->level == kComparison) append_item(operands, quoted(op->spelling));
    operations.push_back({concat(op->function, '('), operands + ')'});
  }
  if (operations.empty()) return first;
  return {wrap(first.code, operations)};
}

// unary = ("-" | "!" | "not") unary | primary
Expression ExpressionTranslator::parse_unary() {
  const Tokens::Nested nested(tokens_);
  if (tokens_.accept("-")) return {concat("rt_neg(", parse_unary().code, ')')};
  if (tokens_.accept("!") || tokens_.accept("not")) {
    return {concat("rt_not(", parse_unary().code, ')')};
  }
  return parse_primary();
}

}  // namespace orvik::bootstrap
