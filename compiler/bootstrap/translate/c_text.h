// How names and texts of a script are spelled in C.
#pragma once

#include <string>
#include <string_view>

namespace orvik::bootstrap {

inline constexpr std::string_view kNullValue = "v_null()";
// Inside a method, the instance as an `Obj *` and as a value.
inline constexpr std::string_view kSelfObject = "self";
inline constexpr std::string_view kSelfValue = "v_obj(self)";

// The three kinds of variable, each as a `Val` that can be assigned to.
std::string global_ref(std::string_view name);
std::string local_ref(std::string_view name);
std::string captured_ref(std::string_view name);

// The name of the variable that holds a member of an enum.
std::string enum_member(std::string_view type, std::string_view member);

// The statement that stores `value` in a field of the `Obj *` that `object` gives.
std::string set_field(std::string_view object, std::string_view field, std::string_view value);

// A name as a C string.
std::string quoted(std::string_view name);

// The inside of a C string for a string token. The escapes of the language are those of C, and
// the few that C compilers read differently are spelled so that all agree.
std::string esc_str(std::string_view token);

// A C string that stands for exactly these bytes.
std::string c_string_of_bytes(std::string_view bytes);

}  // namespace orvik::bootstrap
