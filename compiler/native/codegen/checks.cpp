// The type errors. Only what is certain is refused: a value of unknown type passes for anything.

#include <string>

#include "compiler/native/codegen/types.h"

namespace orvik::native {
namespace {

std::string describe(Kinds kinds) {
  constexpr std::pair<Kinds, std::string_view> kNames[] = {{kInteger, "an integer"},
                                                           {kFloat, "a float"},
                                                           {kString, "a string"},
                                                           {kList, "a list"},
                                                           {kDict, "a dict"}};
  if (is_float(kinds)) kinds = kFloat;
  if (is_text(kinds)) kinds = kString;
  std::string text;
  for (const auto& [bits, name] : kNames) {
    if (kinds & bits) text += concat(text.empty() ? "" : " or ", name);
  }
  return text.empty() ? "a value of unknown type" : text;
}

std::string describe(Routine routine) {
  switch (routine) {
    case Routine::kListGet: return "indexing";
    case Routine::kListStore: return "storing an element";
    case Routine::kDictGet:
    case Routine::kDictStore: return "indexing a dict";
    case Routine::kListAppend: return "'append'";
    case Routine::kListLen: return "'for' or 'len'";
    default: return concat("'", signature_of(routine).name, "'");
  }
}

constexpr bool may_be(Kinds kinds, Kinds wanted) {
  return kinds == 0 || (kinds & (wanted | kUntyped));
}
constexpr bool may_be_number(Kinds kinds) { return may_be(kinds, kNumber) && !is_text(kinds); }

class TypeChecker {
 public:
  TypeChecker(const Program& program, const Types& types, const Row& row)
      : program_(program), types_(types), row_(row) {}

  void run() const {
    switch (row_.kind) {
      case RowKind::kBinary:
      case RowKind::kUnary: return check_operation();
      case RowKind::kRoutine: return check_routine();
      case RowKind::kPrint:
      case RowKind::kPrintLine: return require_one_type();
      case RowKind::kToInteger:
      case RowKind::kToText: return check_conversion();
      case RowKind::kCopy: return check_field_argument();
      default: return;
    }
  }

 private:
  Kinds operand(size_t index) const { return types_.of(program_.operand(row_, index)); }

  [[noreturn]] void refuse(const std::string& message) const { program_.refuse(row_, message); }

  void require_one_type() const {
    for (const VariableId id : program_.operands_of(row_)) {
      if (is_mixed(types_.of(id))) refuse_mixed(id);
    }
  }

  [[noreturn]] void refuse_mixed(VariableId id) const {
    const NameId name = program_.variables[id].name;
    std::string_view text = name & kNumbered ? "" : program_.names.text(name);
    if (is_field_argument(id)) text = text.substr(0, text.rfind('.'));
    refuse(concat(text.empty() ? "a value" : quoted(text), " must have one type, but may be ",
                  describe(types_.of(id))));
  }

  // `new` gives an argument for a field whose default is a float a variable of its own, such as
  // Item.price.7 for the field price of Item, so that an integer is converted. No other name has a
  // dot.
  bool is_field_argument(VariableId id) const {
    const NameId name = program_.variables[id].name;
    return !(name & kNumbered) && program_.names.text(name).find('.') != std::string_view::npos;
  }

  void check_field_argument() const {
    if (row_.destination != kNone && is_field_argument(row_.destination) &&
        is_mixed(types_.of(row_.destination))) {
      refuse_mixed(row_.destination);
    }
  }

  void check_operation() const {
    if (!is_arithmetic(row_.op) && !is_cmp_op(row_.op)) return;
    require_one_type();
    const Kinds a = operand(0), b = operand(row_.operand_count - 1);
    if (can_operate(a, b)) return;
    refuse(concat("cannot apply '", kOperatorTexts[static_cast<size_t>(row_.op)], "' to ",
                  describe(a), row_.kind == RowKind::kBinary ? " and " + describe(b) : ""));
  }

  bool can_operate(Kinds a, Kinds b) const {
    const bool has_text = is_text(a) || is_text(b);
    if (is_equality(row_.op)) {
      return !has_text ||
             ((a == kZero || may_be(a, kString)) && (b == kZero || may_be(b, kString)));
    }
    if (has_text && row_.op == Operator::kPlus) return may_be(a, kString) && may_be(b, kString);
    return may_be_number(a) && may_be_number(b);
  }

  void check_conversion() const {
    require_one_type();
    if (!may_be(operand(0), kNumber | kString)) refuse("cannot convert " + describe(operand(0)));
  }

  void check_routine() const {
    const Routine routine = types_.routine_for(row_);
    for (size_t i = 0; i < row_.operand_count; ++i) {
      const Kinds wanted = signature_of(routine).parameters[i], given = operand(i);
      const Kinds certain = is_float(given) ? kFloat : is_text(given) ? given & ~kZero : given;
      if (!may_be(certain, wanted)) {
        refuse(
            concat(describe(routine), " needs ", describe(wanted), " but got ", describe(given)));
      }
      // The routine cannot tell a list from a dict, nor a string from either, nor any of them from
      // a number other than 0.
      const bool needs_pointer = (wanted & kPointer) && !(wanted & kNumber);
      if ((given & kPointer & ~wanted) ||
          (needs_pointer && (given & kPointer) && (given & (kOtherInteger | kFloat)))) {
        refuse_mixed(program_.operand(row_, i));
      }
    }
    const Kinds items = types_.value_of(row_);
    if (routine == Routine::kFilewritebytes && (items & (kFloat | kPointer))) {
      refuse(concat(describe(routine), " needs a list of integers but got a list that holds ",
                    describe(items)));
    }
  }

  const Program& program_;
  const Types& types_;
  const Row& row_;
};

// A temporary of the compiler that no store can precede is one that a `for` or a `match` sets at
// its start, and only a jump past that start into its body can read it so. A program's own `t2`
// is no such temporary.
std::string describe_unset_read(const Program& program, VariableId variable) {
  const NameId name = program.variables[variable].name;
  if (const IrProgram::HeldTemp* held =
          name & kNumbered ? program.ir.holder_of(name ^ kNumbered) : nullptr) {
    return concat("a jump enters the '", held->statement, "'",
                  held->statement == "for" ? " loop" : "", " of line ", held->line,
                  " past its start");
  }
  return concat(quoted(program.text_of(name, kTempPrefix)),
                " is read before anything is stored in it");
}

}  // namespace

void check_types(const Program& program, const Types& types) {
  // Of the pointers that are read before anything is stored in them, the first.
  uint32_t first = kNone;
  VariableId unset = kNone;
  for (VariableId variable = 0; variable < program.variables.size(); ++variable) {
    const uint32_t row = types.unset().never_set_read(variable);
    if (row < first && (types.of(variable) & kPointer)) first = row, unset = variable;
  }
  if (unset != kNone) program.refuse(program.rows[first], describe_unset_read(program, unset));
  for (const Row& row : program.rows) TypeChecker(program, types, row).run();
}

}  // namespace orvik::native
