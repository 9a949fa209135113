// Functions, closures and return.
#include "compiler/bootstrap/translate/c_text.h"
#include "compiler/bootstrap/translate/statement_translator.h"

namespace orvik::bootstrap {

// def = "def" head block
void StatementTranslator::gen_def() {
  if (body_.kind() == Body::kMethod) return tokens_.error("方法内暂不支持嵌套函数");
  if (body_.kind() == Body::kClosure) return tokens_.error("暂不支持两层以上嵌套函数");
  tokens_.scan();
  if (const auto head = parse_function_head("def 后需要函数名")) {
    body_.has_locals() ? gen_closure(*head) : gen_function(*head);
  }
}

// head = name ["<" types ">"] "(" [name [":" type] {"," name [":" type]}] ")" ["->" type]
auto StatementTranslator::parse_function_head(std::string_view missing_name)
    -> std::optional<FunctionHead> {
  const auto name = tokens_.require_word(missing_name);
  if (!name) return std::nullopt;
  FunctionHead head{*name, {}};
  tokens_.mi_skip_angle();
  tokens_.expect_op("(");
  if (!tokens_.at(")")) {
    do {
      const auto parameter = tokens_.require_word("参数名应为标识符");
      if (!parameter) return std::nullopt;
      head.parameters.push_back(*parameter);
      tokens_.mi_skip_annot();
    } while (tokens_.accept(","));
  }
  tokens_.expect_op(")");
  tokens_.mi_skip_ret();
  return head;
}

// Translates the block into `body`, and returns all of the C function after its "{".
std::string StatementTranslator::finish_function(Body& body) {
  StatementTranslator(context_, body).gen_block();
  body.out("return v_null();\n}\n");
  return body.take_code();
}

// A call by name goes straight to c_NAME. The wrapper and the record make the function a value.
void StatementTranslator::gen_function(const FunctionHead& head) {
  const auto& [name, parameters] = head;
  context_.functions.confirm(name, parameters.size());
  Body body(context_.module_values.contains(name) ? Body::kModuleValue : Body::kFunction);
  std::string c_parameters;
  std::string unpacked;
  for (size_t i = 0; i < parameters.size(); ++i) {
    body.declare_local(parameters[i], concat('p', i));
    append_item(c_parameters, "Val p", i);
    append_item(unpacked, "args[", i, ']');
  }
  const std::string code = finish_function(body);

  append(program_.gdecls, "static Fn fob_c_", name, ";\n");
  append(program_.gfuncs, "static Val c_", name, '(', c_parameters, ") {\n", code);
  append(program_.gfuncs, "static Val wrap_c_", name,
         "(void *env, Val *args) { (void)env; (void)args; return c_", name, '(', unpacked,
         "); }\n");
  append(program_.gfuncs, "static Fn fob_c_", name, " = {wrap_c_", name, ", 0, 0, ",
         parameters.size(), ", ", quoted(name), "};\n");
}

// A closure captures the box of every local that is visible at its `def`, used or not.
void StatementTranslator::gen_closure(const FunctionHead& head) {
  const auto& [name, parameters] = head;
  const int number = ++context_.gclos_seq;
  const std::string c_head = concat("static Val clo", number, "(void *_env, Val *_args)");
  Body body = Body::closure_in(body_);
  std::string env_ptrs;
  size_t env_count = 0;
  for (const std::string& captured : body.captures()) {
    body.out("Val *c_", captured, " = ((Val **)_env)[", env_count++, "];\n");
    append(env_ptrs, "l_", captured, ", ");
  }
  for (size_t i = 0; i < parameters.size(); ++i) {
    body.declare_local(parameters[i], concat("_args[", i, ']'));
  }
  append(program_.gdecls, c_head, ";\n");
  append(program_.gclosure, "/* Orvik 闭包：", name, " */\n", c_head, " {\n",
         finish_function(body));

  const std::string env = env_count > 0 ? concat("_env", number) : "0";
  if (env_count > 0) out("Val *", env, '[', env_count, "] = {", env_ptrs, "};\n");
  const std::string value = concat("rt_fn_new(clo", number, ", ", env, ", ", env_count, ", ",
                                   quoted(name), ", ", parameters.size(), ')');
  if (body_.block_declares(name)) return body_.declare_local(name, value);
  out("Val l_", name, "_v = ", value, ";\n");
  body_.declare_local(name, concat("l_", name, "_v"));
}

// return = "return" [expression]
void StatementTranslator::gen_return() {
  tokens_.scan();
  const bool has_value = in_one_line_block_ ? tokens_.continues_line() : !tokens_.text().empty();
  const std::string value = has_value ? parse_expr() : std::string(kNullValue);
  if (body_.open_tries() == 0) return out("return ", value, ";\n");

  // The value is still computed under the protection of the try statements.
  out("{\nVal _rv = ", value, ";\n");
  leave_tries(body_.open_tries());
  out("return _rv;\n}\n");
}

}  // namespace orvik::bootstrap
