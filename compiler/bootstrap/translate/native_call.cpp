#include "compiler/bootstrap/translate/native_call.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "compiler/bootstrap/translate/c_text.h"
#include "support/concat.h"

namespace orvik::bootstrap {
namespace {

enum Operand : size_t { kLibrary, kName, kArguments, kArgumentTypes, kResultType, kOperandCount };

struct NativeType {
  std::string_view name;
  std::string_view c_type;
  std::string_view from_value;  // Empty if it cannot be an argument.
  std::string_view to_value;    // Empty if it cannot be a result.
};

constexpr std::string_view kVoid = "void";
constexpr NativeType kTypes[] = {
    {"i32", "int32_t", "rt_ffi_i32", "v_int"},
    {"u32", "uint32_t", "rt_ffi_u32", "v_int"},
    {"i64", "int64_t", "rt_ffi_i64", "v_int"},
    {"f64", "double", "rt_ffi_f64", "v_float"},
    {"str", "const char *", "rt_ffi_str", "v_str"},
    {"ptr", "void *", "rt_ffi_ptr", "rt_ffi_address"},
    {"i64[]", "int64_t *", "rt_ffi_i64_array", ""},
    {"f64[]", "double *", "rt_ffi_f64_array", ""},
    {kVoid, kVoid, "", kNullValue},
};

// The type names that a call gives.
struct Signature {
  std::vector<std::string> parameters;
  std::string result = "i64";
};

std::optional<Signature> literal_signature(const Expressions& operands) {
  if (operands.size() <= kArgumentTypes) return std::nullopt;
  const auto& types = operands[kArgumentTypes].array_literal;
  if (!types) return std::nullopt;
  Signature signature;
  for (const Expression& type : *types) {
    if (!type.string_literal) return std::nullopt;
    signature.parameters.push_back(*type.string_literal);
  }
  if (operands.size() > kResultType) {
    const auto& result = operands[kResultType].string_literal;
    if (!result) return std::nullopt;
    signature.result = *result;
  }
  return signature;
}

// The type `name` if it has the wanted conversion. Otherwise reports `message`.
NativeType find_type(std::string_view name, std::string_view NativeType::*conversion,
                     std::string_view message, Tokens& tokens) {
  const NativeType* type = std::ranges::find(kTypes, name, &NativeType::name);
  if (type != std::end(kTypes) && !(type->*conversion).empty()) return *type;
  tokens.error(message, name);
  return {};
}

// The call through `_fp`, with the arguments in `array`, as statements whose last gives the result.
std::string typed_call(const Signature& signature, std::string_view array, Tokens& tokens) {
  std::string c_types;
  std::string arguments;
  for (size_t i = 0; i < signature.parameters.size(); ++i) {
    const NativeType type = find_type(signature.parameters[i], &NativeType::from_value,
                                      "ffi_call 未知的参数类型：", tokens);
    append_item(c_types, type.c_type);
    append_item(arguments, type.from_value, '(', array, ", ", i, ')');
  }
  if (c_types.empty()) c_types = kVoid;
  const NativeType result =
      find_type(signature.result, &NativeType::to_value, "ffi_call 未知的返回类型：", tokens);
  const std::string call = concat("((", result.c_type, " (*)(", c_types, "))_fp)(", arguments, ')');
  if (result.name == kVoid) return concat(call, "; rt_ffi_result(", result.to_value, ");");
  // Without the variable, tcc keeps whatever the upper half of a 32-bit result's register holds.
  return concat(result.c_type, " _fr = ", call, "; rt_ffi_result(", result.to_value, "(_fr));");
}

}  // namespace

std::string native_call(const Expressions& operands, Context& context) {
  Tokens& tokens = context.tokens;
  if (operands.size() > kOperandCount) {
    tokens.error("ffi_call 最多接受", size_t{kOperandCount}, "个参数");
  }
  const auto signature = literal_signature(operands);
  if (!signature) return "rt_ffi_call_untyped()";
  const auto& arguments = operands[kArguments].array_literal;
  if (!arguments) return "rt_ffi_call_untyped()";
  if (arguments->size() != signature->parameters.size()) {
    tokens.error("ffi_call 的参数与 argtypes 个数不一致");
  }

  std::string code = concat("({ void *_fp = rt_ffi_sym(", operands[kLibrary].code, ", ",
                            operands[kName].code, "); ");
  std::string array;
  if (!arguments->empty()) {
    array = concat("_oa", ++context.gargseq);
    append(code, "Val ", array, '[', arguments->size(), "] = {", joined(*arguments), "}; ");
  }
  return concat(code, typed_call(*signature, array, tokens), " })");
}

}  // namespace orvik::bootstrap
