/*
 * Renames words according to the role that each plays, leaving every other lexeme of the text as
 * it was. A first pass lexes a brace-rewritten copy and records one role per word; a second walks
 * the original text and uses up those roles in the same order. The two passes must agree on what a
 * word is, since only the count links them.
 */
#include "compiler/bootstrap/source/renaming.h"

#include <vector>

#include "compiler/bootstrap/lexer/lexeme.h"
#include "compiler/bootstrap/lexer/lexer.h"
#include "compiler/bootstrap/source/braces.h"

namespace orvik::bootstrap {
namespace {

enum class Role { kValue, kClass, kMember };

// Follows the tokens just closely enough to tell what each word stands for.
class RoleFinder {
 public:
  // Has to be asked before the word itself goes to `pass`, because `previous_` must still be the
  // token in front of it.
  Role role_of_word() const {
    if (previous_ == "." || declares_member()) return Role::kMember;
    // In "class B(A)" the header is open but its body is not, so the "(" introduces a base. Inside
    // a body, or outside any type, it is an ordinary parenthesis.
    const bool names_base = previous_ == "(" && !types_.empty() && !types_.back().in_body;
    if (names_base || previous_ == "new" || previous_ == "class" || previous_ == "struct") {
      return Role::kClass;
    }
    return Role::kValue;
  }

  void pass(const Lexer& lexer) {
    if (lexer.at(Token::kIndent) || lexer.at("{")) {
      ++depth_;
      if (!types_.empty()) types_.back().in_body = true;
    } else if (lexer.at(Token::kDedent) || lexer.at("}")) {
      --depth_;
      while (!types_.empty() && depth_ <= types_.back().depth) types_.pop_back();
    } else if (previous_ != "." && (lexer.at("class") || lexer.at("struct") || lexer.at("enum"))) {
      types_.push_back({.keyword = lexer.text(), .depth = depth_});
    }
    previous_ = lexer.text();
  }

 private:
  struct Type {
    std::string_view keyword;
    int depth = 0;  // Of its header.
    bool in_body = false;
  };

  bool declares_member() const {
    if (types_.empty() || !types_.back().in_body) return false;
    const Type& type = types_.back();
    if (type.keyword == "enum" || previous_ == "def") return true;
    // Deeper in a class, `var` declares a local of a method.
    return previous_ == "var" && (type.keyword == "struct" || depth_ == type.depth + 1);
  }

  std::string_view previous_;
  int depth_ = 0;
  std::vector<Type> types_;  // The declarations that are open. A method may hold an enum.
};

// The role of every word, in order. Rewriting the braces neither adds nor drops a word.
std::vector<Role> roles_of_words(std::string_view text) {
  const std::string indented = mi_brace_to_indent(text);
  std::vector<Role> roles;
  RoleFinder finder;
  for (Lexer lexer(indented); !lexer.at(Token::kEnd); lexer.scan()) {
    if (lexer.at(Token::kWord)) roles.push_back(finder.role_of_word());
    finder.pass(lexer);
  }
  return roles;
}

}  // namespace

// The result views either the map's string or `name` itself, so both must outlive it.
std::string_view mapped_name(const NameMap& names, std::string_view name) {
  const auto found = names.find(name);
  return found == names.end() ? name : found->second;
}

std::string mi_mangle_symbols(std::string_view text, const NameMap& symbols,
                              const NameMap& classes) {
  if (symbols.empty() && classes.empty()) return std::string(text);
  const std::vector<Role> roles = roles_of_words(text);
  std::string out;
  for (size_t words = 0; !text.empty();) {
    const Lexeme lexeme = first_lexeme(text);
    text.remove_prefix(lexeme.text.size());
    std::string_view spelling = lexeme.text;
    if (lexeme.kind == Lexeme::kWord) {
      const Role role = roles[words++];
      // With Point and area mapped to mi_geo_Point and mi_geo_area, "new Point(area)" becomes "new
      // mi_geo_Point(mi_geo_area)", while the member in "p.area" stays. A class name that
      // `classes` lacks can still be mapped by `symbols`.
      if (role == Role::kClass) spelling = mapped_name(classes, spelling);
      if (role != Role::kMember) spelling = mapped_name(symbols, spelling);
    }
    out += spelling;
  }
  return out;
}

}  // namespace orvik::bootstrap
