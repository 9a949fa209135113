// What the parser knows about names. Structs, classes and enums exist only here: at run time an
// object is the list of its fields, and an enum member is an integer.
#pragma once

#include <algorithm>
#include <string>
#include <unordered_map>
#include <vector>

#include "compiler/native/common/names.h"

namespace orvik::native {

// The parser's guess at what a value is, from the way it was written. It finds fields and methods
// and answers type(). The back end infers types anew and sees nothing of these.
struct StaticType {
  // A float that arithmetic makes, from a float or by "/", is apart from the floats that are
  // written as such: type() calls both a float, but `new` converts it for a float field as it
  // does an integer.
  enum Kind : uint8_t {
    kInt,
    kFloat,
    kString,
    kBool,
    kDict,
    kList,
    kObject,
    kUnknown,
    kComputedFloat
  };

  bool is_float() const { return kind == kFloat || kind == kComputedFloat; }

  static StaticType list_of(StaticType item) { return {kList, item.kind, item.record}; }
  StaticType item() const {
    return kind == kList ? StaticType{element, kInt, record} : StaticType{};
  }

  Kind kind = kInt;
  Kind element = kInt;  // Of a list.
  NameId record = 0;    // The struct or class of an object, or of a list's objects.
};

// The last two fields of a CN row.
struct Constant {
  StaticType::Kind kind = StaticType::kInt;
  std::string text = "0";
};

// A struct or a class.
struct Record {
  struct Field {
    NameId name;
    Constant initial;
  };

  // The position of a field in the object, or -1.
  int field_index(NameId name) const {
    const auto field = std::ranges::find(fields, name, &Field::name);
    return field == fields.end() ? -1 : static_cast<int>(field - fields.begin());
  }
  bool has_method(NameId name) const { return std::ranges::count(methods, name) > 0; }

  std::vector<Field> fields;
  std::vector<NameId> methods;
};

using Enum = std::unordered_map<NameId, int64_t>;

// There are no scopes: a name has the type of its latest `var`, in whichever function that stood.
// Of two records or enums with one name, the first counts.
struct Symbols {
  std::vector<StaticType> static_types;  // By name.
  std::unordered_map<NameId, Record> records;
  std::unordered_map<NameId, Enum> enums;

  const Record* record_of(StaticType type) const {
    return type.kind == StaticType::kObject ? &records.at(type.record) : nullptr;
  }
};

}  // namespace orvik::native
