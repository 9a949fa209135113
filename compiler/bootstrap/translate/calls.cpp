// Calls, and the attributes, methods, indices and slices that may follow a name.
#include "compiler/bootstrap/translate/builtins.h"
#include "compiler/bootstrap/translate/c_text.h"
#include "compiler/bootstrap/translate/expression_translator.h"
#include "compiler/bootstrap/translate/native_call.h"

namespace orvik::bootstrap {

// arguments = "(" [expression {"," expression}] ")", of which the caller has read the "("
Expressions ExpressionTranslator::parse_arguments() {
  Expressions arguments;
  tokens_.mi_skip_layout();
  if (!tokens_.at(")")) {
    do {
      tokens_.mi_skip_layout();
      arguments.push_back(parse_expr());
    } while (tokens_.accept(","));
  }
  tokens_.mi_skip_layout();
  tokens_.expect_op(")");
  return arguments;
}

// The order of these tests decides which definition of a name hides which.
std::string ExpressionTranslator::parse_call(const std::string& name, int line) {
  const Expressions arguments = parse_arguments();
  if (const Builtin* builtin = find_reserved_builtin(name)) return bi_expr(*builtin, arguments);
  if (const auto variable = body_.find_variable(name)) {
    return call_expr("rt_call", *variable, arguments);
  }
  // Making a module's value stands for the table that the import wrote before, at the top level.
  if (context_.module_values.contains(name)) return concat("c_", name, "()");
  if (context_.functions.is_func(name)) {
    return concat("({ rt_trace_push(", quoted(name), ", ", line, "); Val _tr = c_", name, '(',
                  joined(arguments), "); rt_trace_pop(); _tr; })");
  }
  if (const Builtin* builtin = find_hideable_builtin(name)) {
    if (name.starts_with("ffi_")) context_.program.uses_ffi = true;
    return name == "ffi_call" ? native_call(arguments, context_) : bi_expr(*builtin, arguments);
  }
  return call_expr("rt_call", global_ref(name), arguments);
}

// new = "new" class arguments
std::string ExpressionTranslator::parse_new() {
  const std::string_view class_name = tokens_.take_name();
  tokens_.expect_op("(");
  return call_expr("rt_new", quoted(class_name), parse_arguments());
}

// super = "super" "(" ")" "." method arguments
std::string ExpressionTranslator::parse_super() {
  constexpr std::string_view kNeedsCall = "super 后必须是方法调用";
  tokens_.expect_op("(");
  tokens_.expect_op(")");
  if (!tokens_.require(".", kNeedsCall)) return {};
  const std::string_view method = tokens_.take_name();
  if (!tokens_.require("(", kNeedsCall)) return {};
  if (body_.kind() != Body::kMethod) tokens_.error("super 只能在方法内使用");
  return call_expr("rt_supercall",
                   concat(kSelfObject, ", ", quoted(body_.class_name()), ", ", quoted(method)),
                   parse_arguments());
}

// suffixes = {"." member | "[" subscript}
Expression ExpressionTranslator::parse_suffixes(Expression base) {
  if (!tokens_.at(".") && !tokens_.at("[")) return base;
  std::vector<Wrapping> suffixes;
  Target target;
  while (tokens_.at(".") || tokens_.at("[")) {
    target = {};
    suffixes.push_back(tokens_.take() == "." ? parse_member(target) : parse_subscript(target));
  }
  const Wrapping last = std::move(suffixes.back());
  suffixes.pop_back();
  target.base = wrap(base.code, suffixes);
  return {concat(last.before, target.base, last.after), target};
}

// member = name [arguments]
auto ExpressionTranslator::parse_member(Target& target) -> Wrapping {
  const std::string_view name = tokens_.take_name();
  if (tokens_.accept("(")) {
    Wrapping call = with_arguments("rt_method", parse_arguments());
    call.after.insert(0, concat(", ", quoted(name)));
    return call;
  }
  target = {.kind = Target::kAttribute, .key = std::string(name)};
  return {"rt_getattr(", concat(", ", quoted(name), ')')};
}

// subscript = [expression] [":" [expression] [":" [expression]]] "]"
auto ExpressionTranslator::parse_subscript(Target& target) -> Wrapping {
  const std::string start = parse_slice_part();
  if (!tokens_.accept(":")) {
    tokens_.expect_op("]");
    target = {.kind = Target::kElement, .key = start};
    return {"rt_index(", concat(", ", start, ')')};
  }
  const std::string end = parse_slice_part();
  const bool has_step = tokens_.accept(":") && !tokens_.at("]");
  const std::string step = has_step ? parse_expr().code : std::string(kNullValue);
  tokens_.expect_op("]");
  return {"rt_slice(", concat(", ", start, ", ", end, ", ", step, ')')};
}

std::string ExpressionTranslator::parse_slice_part() {
  return tokens_.at(":") || tokens_.at("]") ? std::string(kNullValue) : parse_expr().code;
}

// A call of a runtime function that takes `leading`, then an array of arguments and their number.
std::string ExpressionTranslator::call_expr(std::string_view function, std::string_view leading,
                                            const Expressions& arguments) {
  return wrap(leading, {with_arguments(function, arguments)});
}

// The array is a named variable because tcc mishandles compound literals.
auto ExpressionTranslator::with_arguments(std::string_view function, const Expressions& arguments)
    -> Wrapping {
  if (arguments.empty()) return {concat(function, '('), ", 0, 0)"};
  const std::string array = concat("_oa", ++context_.gargseq);
  return {concat("({ Val ", array, '[', arguments.size(), "] = {", joined(arguments), "}; ",
                 function, '('),
          concat(", ", array, ", ", arguments.size(), "); })")};
}

}  // namespace orvik::bootstrap
