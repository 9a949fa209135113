#include "compiler/native/codegen/asm_syntax.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "compiler/native/common/error.h"

namespace orvik::native {
namespace {

struct Mnemonic {
  std::string_view name;
  AsmForm form;
  size_t operand_count;
  uint8_t variant = 0;
};

using enum AsmForm;

// clang-format off
constexpr Mnemonic kMnemonics[] = {
    {"nop", kNop, 0},         {"ret", kRet, 0},         {"jmp", kJmp, 1},       {"call", kCall, 1},
    {"mov", kMov, 2},         {"set", kMov, 2},         {"lea", kLea, 2},
    {"push", kPush, 1},       {"pop", kPop, 1},
    {"inc", kStep, 1, kAdd},  {"dec", kStep, 1, kSub},  {"neg", kNeg, 1},       {"not", kNot, 1},
    {"shl", kShift, 2, kShl}, {"shr", kShift, 2, kShr}, {"imul", kImul, 2},
    {"add", kAlu, 2, kAdd},   {"sub", kAlu, 2, kSub},   {"adc", kAlu, 2, kAdc},
    {"sbb", kAlu, 2, kSbb},   {"and", kAlu, 2, kAnd},   {"or", kAlu, 2, kOr},
    {"xor", kAlu, 2, kXor},   {"cmp", kAlu, 2, kCmp},
    {"jo", kJcc, 1, kJo},     {"jno", kJcc, 1, kJno},   {"jb", kJcc, 1, kJb},
    {"jae", kJcc, 1, kJae},   {"je", kJcc, 1, kJe},     {"jne", kJcc, 1, kJne},
    {"jbe", kJcc, 1, kJbe},   {"ja", kJcc, 1, kJa},     {"js", kJcc, 1, kJs},
    {"jns", kJcc, 1, kJns},   {"jp", kJcc, 1, kJp},     {"jnp", kJcc, 1, kJnp},
    {"jl", kJcc, 1, kJl},     {"jge", kJcc, 1, kJge},   {"jle", kJcc, 1, kJle},
    {"jg", kJcc, 1, kJg},
};

constexpr std::string_view kRegisterNames[] = {
    "rax", "rcx", "rdx", "rbx", "rsp", "rbp", "rsi", "rdi",
    "r8", "r9", "r10", "r11", "r12", "r13", "r14", "r15",
};
// clang-format on

constexpr int kMaxShift = 63;

[[noreturn]] void asm_fail(const std::string& message) {
  throw CompileError(ExitCode::kInvalidAssembly, message);
}

[[noreturn]] void fail_operand(std::string_view text) {
  asm_fail(concat("asm 无效的操作数: ", quotable(text)));
}
[[noreturn]] void fail_range(std::string_view text) {
  asm_fail(concat("asm 数值超出范围: ", quotable(text)));
}

std::optional<Register> asm_reg(std::string_view text) {
  const auto* const found = std::ranges::find(kRegisterNames, text);
  if (found == std::end(kRegisterNames)) return std::nullopt;
  return static_cast<Register>(found - kRegisterNames);
}

// From -2^63 to 2^64 - 1, as 64 bits. The parser leaves a blank after the sign.
int64_t parse_integer(std::string_view text, std::string_view operand) {
  const bool negative = text.starts_with('-');
  const std::string_view digits = trim(text.substr(negative || text.starts_with('+')));
  if (digits.empty() || !std::ranges::all_of(digits, is_digit)) fail_operand(operand);
  const std::optional<uint64_t> magnitude = parse_digits(digits);
  if (!magnitude || (negative && *magnitude > uint64_t{1} << 63)) fail_range(operand);
  return static_cast<int64_t>(negative ? 0 - *magnitude : *magnitude);
}

// memory = "[" register [("+" | "-") digits] "]"
AsmOperand parse_memory(std::string_view text) {
  const std::string_view inner = trim(text.substr(1, text.size() - 2));
  const size_t sign = inner.find_first_of("+-", 1);
  const std::optional<Register> base = asm_reg(trim(inner.substr(0, sign)));
  if (!base) asm_fail(concat("asm 内存操作数需要寄存器基址: ", quotable(text)));
  const int64_t disp = sign == std::string_view::npos ? 0 : parse_integer(inner.substr(sign), text);
  if (!std::in_range<int32_t>(disp)) fail_range(text);
  return {AsmOperand::kMemory, text, *base, disp};
}

AsmOperand parse_operand(std::string_view text) {
  if (const std::optional<Register> reg = asm_reg(text)) return {AsmOperand::kRegister, text, *reg};
  if (text.starts_with('[') && text.ends_with(']')) return parse_memory(text);
  if (text.empty() || !starts_name(text[0])) {
    return {.kind = AsmOperand::kImmediate, .text = text, .value = parse_integer(text, text)};
  }
  if (!std::ranges::all_of(text, continues_name)) fail_operand(text);
  return {AsmOperand::kVariable, text};
}

AsmOperand parse_first_operand(const Mnemonic& mnemonic, std::string_view text) {
  if (mnemonic.form == kJmp || mnemonic.form == kJcc || mnemonic.form == kCall) {
    return {AsmOperand::kTarget, text};
  }
  if (mnemonic.form != kMov && !asm_reg(text)) {
    asm_fail(mnemonic.form == kLea
                 ? concat("asm 'lea' 的目标必须是寄存器: ", quotable(text))
                 : concat("asm '", mnemonic.name, "' 需要一个寄存器，拿到: ", quotable(text)));
  }
  const AsmOperand operand = parse_operand(text);
  if (operand.kind == AsmOperand::kImmediate) fail_operand(text);
  return operand;
}

AsmOperand parse_second_operand(AsmForm form, std::string_view text) {
  const AsmOperand operand = parse_operand(text);
  const bool is_immediate = operand.kind == AsmOperand::kImmediate;
  if (form == kLea && (is_immediate || operand.kind == AsmOperand::kRegister)) fail_operand(text);
  if (form == kShift && !is_immediate) fail_operand(text);
  if (form == kShift && (operand.value < 0 || operand.value > kMaxShift)) fail_range(text);
  if (form == kAlu && !std::in_range<int32_t>(operand.value)) fail_range(text);
  return operand;
}

std::vector<std::string_view> asm_split_operands(std::string_view text) {
  std::vector<std::string_view> operands;
  while (!text.empty()) operands.push_back(trim(take_until(text, ',')));
  return operands;
}

// line = [name ":"] | mnemonic [operand {"," operand}]
AsmLine parse_line(std::string_view text, bool splits_characters) {
  text = trim(text);
  if (text.empty()) return {};
  if (text.ends_with(':')) {
    return {.form = kLabel, .first = {AsmOperand::kTarget, trim(text.substr(0, text.size() - 1))}};
  }
  const std::string_view name = text.substr(0, text.find_first_of(" \t"));
  const Mnemonic* mnemonic = find_named(kMnemonics, name);
  if (!mnemonic) {
    // A blank in a character ends the mnemonic too, but not its quote.
    const std::string whole = splits_characters ? join_split_characters(text) : std::string(name);
    asm_fail(concat("未知指令: ", quotable(whole.substr(0, whole.find_first_of(" \t")))));
  }
  const std::vector<std::string_view> operands = asm_split_operands(text.substr(name.size()));
  if (mnemonic->operand_count == 0) return {mnemonic->form};
  if (operands.size() != mnemonic->operand_count) {
    asm_fail(concat("asm '", name, "': 需要 ", mnemonic->operand_count, " 个操作数"));
  }
  AsmLine line = {mnemonic->form, mnemonic->variant, parse_first_operand(*mnemonic, operands[0])};
  if (operands.size() > 1) line.second = parse_second_operand(line.form, operands[1]);
  return line;
}

}  // namespace

AsmLine parse_asm_line(std::string_view text, bool splits_characters) {
  try {
    return parse_line(text, splits_characters);
  } catch (const CompileError& error) {
    if (!splits_characters) throw;
    throw CompileError(error.code(), join_split_characters(error.what()));
  }
}

std::optional<std::string_view> AsmLine::variable_written() const {
  const AsmOperand& operand = form == kLea ? second : first;
  if (operand.kind != AsmOperand::kVariable) return std::nullopt;
  return operand.text;
}

std::optional<std::string_view> AsmLine::variable_read() const {
  if (form == kLea || second.kind != AsmOperand::kVariable) return std::nullopt;
  return second.text;
}

}  // namespace orvik::native
