// What may follow an atom: calls, with the built-in functions, members and indexes.

#include "compiler/native/common/error.h"
#include "compiler/native/common/text.h"
#include "compiler/native/front/expressions.h"

namespace orvik::native {
namespace {

constexpr size_t kUsualArgumentCount = 4;

struct Builtin {
  std::string_view name;
  size_t arguments;
  StaticType result = {};
};

constexpr StaticType kStringType = {StaticType::kString};

// Each becomes an NV row of its own name, except `range` and `type`, and `exedir` is refused. The
// back end finds the routine of that name in kRoutines (routines/runtime.cpp), so each other name
// here must stand there too, but for `int` and `str`: codegen/reader.cpp turns those, and `to_str`,
// into conversions by the type of the argument.
constexpr Builtin kBuiltins[] = {
    {"len", 1},
    {"ord", 1},
    {"chr", 1, kStringType},
    {"strcut", 3, kStringType},
    {"to_str", 1, kStringType},
    {"to_num", 1},
    {"int", 1},
    {"str", 1, kStringType},
    {"div", 2},
    {"exit", 1},
    {"range", 1},
    {"args", 0, {StaticType::kList, StaticType::kString}},
    {"exedir", 0, kStringType},
    {"fileexists", 1},
    {"fileread", 1, kStringType},
    {"filewrite", 2},
    {"filewritebytes", 2},
    {"system", 1},
    {"filemv", 2},
    {"str_eq", 2},
    {"type", 1},
    {"runwait", 1},
};

struct ListMethod {
  std::string_view name;
  size_t arguments;
  std::string_view routine;
};

constexpr ListMethod kListMethods[] = {
    {"append", 1, "list_append"},
    {"get", 1, "list_get"},
    {"set", 2, "list_store"},
    {"len", 0, "list_len"},
};

// By StaticType::Kind.
constexpr std::string_view kTypeNames[] = {"int",  "float",   "string",  "bool", "dict",
                                           "list", "unknown", "unknown", "float"};

bool is_dict_entry(const Place& place) {
  return place.base.type.kind == StaticType::kDict || place.key.type.kind == StaticType::kString;
}

}  // namespace

// postfix = atom {arguments | member | index}
Place ExpressionParser::parse_postfix() {
  Place place = {.base = parse_atom()};
  while (true) {
    if (cursor_.at("(")) {
      place = {.base = parse_call(load(place))};
    } else if (cursor_.at(".")) {
      place = parse_member(load(place));
    } else if (cursor_.at("[")) {
      place = parse_index(load(place));
    } else {
      return place;
    }
  }
}

// arguments = "(" [expression {"," expression}] ")"
ExpressionParser::Arguments ExpressionParser::parse_arguments() {
  Arguments arguments;
  arguments.reserve(kUsualArgumentCount);
  cursor_.expect("(");
  cursor_.read_list(")", [&] { arguments.push_back(parse_expression()); });
  cursor_.expect(")");
  return arguments;
}

Operand ExpressionParser::parse_call(const Operand& callee) {
  if (callee.is_temp) cursor_.syntax_error("only a function can be called");
  const std::string_view name = cursor_.text(callee.id);
  const Arguments arguments = parse_arguments();
  const Builtin* builtin = find_named(kBuiltins, name);
  if (!builtin) return rows_.emit_value("CL", {}, name, arguments);

  if (name == "exedir") cursor_.syntax_error("'exedir' is not available in native programs");
  require_arguments(name, builtin->arguments, arguments);
  if (name == "range") return emit_range(arguments[0]);
  if (name == "type")
    return rows_.emit_value("CN", kStringType, "S", kTypeNames[arguments[0].type.kind]);
  return rows_.emit_value("NV", builtin->result, name, arguments);
}

void ExpressionParser::require_arguments(std::string_view callee, size_t wanted,
                                         const Arguments& given) const {
  if (given.size() == wanted) return;
  cursor_.syntax_error(wrong_argument_count(callee, wanted, given.size()));
}

// Builds the whole list 0, 1, ... count - 1.
Operand ExpressionParser::emit_range(const Operand& count) {
  const Operand list = rows_.emit_value("NV", {StaticType::kList}, "list_new");
  const Operand index = rows_.emit_integer(0), one = rows_.emit_integer(1);
  const Operand more = rows_.new_temp(), next = rows_.new_temp();
  const IrLabel top = rows_.new_label(), done = rows_.new_label();
  rows_.ir_emit("LB", top);
  rows_.ir_emit("BO", more, "<", index, count);
  rows_.ir_emit("JF", more, done);
  rows_.emit_value("NV", {}, "list_append", list, index);
  rows_.ir_emit("BO", next, "+", index, one);
  rows_.ir_emit("ST", index, next);
  rows_.ir_emit("JP", top);
  rows_.ir_emit("LB", done);
  return list;
}

// member = "." name [arguments]
Place ExpressionParser::parse_member(const Operand& object) {
  constexpr Word kOpenParenthesis = "(";
  const bool is_call = cursor_.peek(2).name == kOpenParenthesis.id;
  if (!is_call && !object.is_temp && symbols_.enums.contains(object.id)) {
    return {.base = rows_.emit_integer(parse_enum_member(object.id))};
  }
  cursor_.expect(".");
  const NameId name = cursor_.expect_name();
  if (is_call) return {.base = parse_method_call(object, name)};

  const Record* record = symbols_.record_of(object.type);
  if (!record) {
    cursor_.syntax_error(concat("cannot find field '", cursor_.text(name),
                                "': the value is not known to be an object"));
  }
  const int field = record->field_index(name);
  if (field < 0) {
    cursor_.syntax_error(
        concat("'", cursor_.text(object.type.record), "' has no field '", cursor_.text(name), "'"));
  }
  return {.kind = Place::kField, .base = object, .field = field};
}

int64_t ExpressionParser::parse_enum_member(NameId enum_name) {
  cursor_.expect(".");
  const NameId name = cursor_.expect_name();
  const Enum& members = symbols_.enums.at(enum_name);
  if (!members.contains(name)) {
    cursor_.syntax_error(
        concat("'", cursor_.text(enum_name), "' has no member '", cursor_.text(name), "'"));
  }
  return members.at(name);
}

// What is no method of the object's class is a routine of the runtime.
Operand ExpressionParser::parse_method_call(const Operand& object, NameId method) {
  const std::string_view name = cursor_.text(method);
  const Arguments arguments = parse_arguments();
  if (const Record* record = symbols_.record_of(object.type);
      record && record->has_method(method)) {
    const std::string_view record_name = cursor_.text(object.type.record);
    const Operand result =
        rows_.emit_value("CL", {}, concat(record_name, "_", name), object, arguments);
    rows_.note_method_call(static_cast<uint32_t>(record_name.size() + 1));
    return result;
  }
  const ListMethod* list_method = find_named(kListMethods, name);
  if (!list_method) return rows_.emit_value("NV", {}, name, object, arguments);

  require_arguments(name, list_method->arguments, arguments);
  if (name == "append" && !object.is_temp) {
    const StaticType item = arguments[0].type;
    if (item.kind == StaticType::kString || item.kind == StaticType::kDict) {
      symbols_.static_types[object.id] = StaticType::list_of(item);
    }
  }
  return rows_.emit_value("NV", {}, list_method->routine, object, arguments);
}

// index = "[" expression "]"
Place ExpressionParser::parse_index(const Operand& base) {
  cursor_.expect("[");
  cursor_.skip_newlines();
  const Operand key = parse_expression();
  cursor_.expect("]");
  return {Place::kElement, base, key};
}

Operand ExpressionParser::load(const Place& place) {
  const Operand& base = place.base;
  if (place.kind == Place::kOperand) return base;
  if (place.kind == Place::kField) {
    const StaticType::Kind kind = symbols_.record_of(base.type)->fields[place.field].initial.kind;
    return rows_.emit_value("NV", {kind}, "list_get", base, rows_.emit_integer(place.field));
  }
  if (is_dict_entry(place)) return rows_.emit_value("NV", {}, "dict_get", base, place.key);
  return rows_.emit_value("NV", base.type.item(), "list_get", base, place.key);
}

void ExpressionParser::store(const Place& place, const Operand& value) {
  const Operand& base = place.base;
  if (place.kind == Place::kOperand) {
    rows_.ir_emit("ST", base, value);
  } else if (place.kind == Place::kField) {
    rows_.emit_value("NV", {}, "list_store", base, rows_.emit_integer(place.field), value);
  } else {
    const std::string_view routine = is_dict_entry(place) ? "dict_store" : "list_store";
    rows_.emit_value("NV", {}, routine, base, place.key, value);
  }
}

}  // namespace orvik::native
