#include "compiler/bootstrap/translate/c_text.h"

#include "support/concat.h"
#include "support/utf8.h"

namespace orvik::bootstrap {

std::string global_ref(std::string_view name) {
  // The runtime keeps three names that begin with g_ for the try statement.
  const bool is_taken = name == "jmp_stack" || name == "jmp_n" || name == "err_type";
  return concat(is_taken ? "gv_" : "g_", name);
}

std::string local_ref(std::string_view name) { return concat("(*l_", name, ')'); }

std::string captured_ref(std::string_view name) { return concat("(*c_", name, ')'); }

std::string enum_member(std::string_view type, std::string_view member) {
  return concat("__enum_", type, '_', member);
}

std::string set_field(std::string_view object, std::string_view field, std::string_view value) {
  return concat("rt_objset(", object, ", ", quoted(field), ", ", value, ");\n");
}

std::string quoted(std::string_view name) { return concat('"', name, '"'); }

std::string esc_str(std::string_view token) {
  // The last character is dropped even when the text ended before the closing quote.
  size_t end = token.size() - 1;
  while (is_utf8_continuation(token[end])) --end;

  std::string body;
  for (size_t i = 1; i < end; ++i) {
    if (token[i] == '\\' || token[i] == '"') body += '\\';
    if (token[i] == '\\' && i + 1 < end) ++i;
    body += token[i];
  }
  return body;
}

std::string c_string_of_bytes(std::string_view bytes) {
  std::string body;
  for (const unsigned char byte : bytes) {
    // Two question marks could begin a trigraph.
    if (byte >= ' ' && byte <= '~' && byte != '"' && byte != '\\' && byte != '?') {
      body += static_cast<char>(byte);
    } else {
      append(body, '\\', byte >> 6, byte >> 3 & 7, byte & 7);
    }
  }
  return quoted(body);
}

}  // namespace orvik::bootstrap
