#include "compiler/bootstrap/translate/c_text.h"

#include <charconv>
#include <cstdint>

#include "support/concat.h"
#include "support/utf8.h"

namespace orvik::bootstrap {
namespace {

std::string escape_bytes(std::string_view bytes) {
  std::string body;
  for (const unsigned char byte : bytes) {
    // Two question marks could begin a trigraph.
    if (byte >= ' ' && byte <= '~' && byte != '"' && byte != '\\' && byte != '?') {
      body += static_cast<char>(byte);
    } else {
      append(body, '\\', byte >> 6, byte >> 3 & 7, byte & 7);
    }
  }
  return body;
}

// How the next `length` bytes of a string are written in C.
struct Spelling {
  size_t length;
  std::string c_text;
};

// For a text that begins with \x, \u or \U, on which C compilers disagree: tcc keeps one byte of a
// code point, and ends the string where the digits are missing, as in "C:\Users". Here such an
// escape stands for its letter, like any unknown one.
Spelling spell_hex_escape(std::string_view text) {
  const char letter = text[1];
  const size_t wanted = letter == 'x' ? 1 : letter == 'u' ? 4 : 8;
  const std::string_view digits = text.substr(2, wanted);
  uint32_t code = 0;
  const char* end = std::from_chars(digits.data(), digits.data() + digits.size(), code, 16).ptr;
  const bool is_character = code < 0xD800 || (code > 0xDFFF && code <= 0x10FFFF);
  if (static_cast<size_t>(end - digits.data()) < wanted || !is_character) return {2, {letter}};
  if (letter == 'x') return {2, "\\x"};
  std::string bytes;
  append_utf8(bytes, code);
  return {2 + wanted, escape_bytes(bytes)};
}

Spelling spell_first(std::string_view text) {
  // Only tcc accepts a line break inside a string.
  if (text.starts_with("\r\n")) return {2, "\\n"};
  if (text[0] == '\n') return {1, "\\n"};
  if (text[0] == '\r') return {1, "\\r"};
  if (text[0] == '"' || text == "\\") return {1, concat('\\', text[0])};
  if (text[0] != '\\') return {1, {text[0]}};
  if (text[1] == 'x' || text[1] == 'u' || text[1] == 'U') return spell_hex_escape(text);
  const size_t length = text.starts_with("\\\r\n") ? 3 : 2;
  return {length, std::string(text.substr(0, length))};
}

}  // namespace

std::string global_ref(std::string_view name) {
  // The runtime keeps three names that begin with g_ for the try statement: macros of
  // runtime/c/thread_state.h, which runtime/c/join.py spares and translate/exceptions.cpp writes.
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
  for (size_t i = 1; i < end;) {
    const Spelling next = spell_first(token.substr(i, end - i));
    body += next.c_text;
    i += next.length;
  }
  return body;
}

std::string c_string_of_bytes(std::string_view bytes) { return quoted(escape_bytes(bytes)); }

}  // namespace orvik::bootstrap
