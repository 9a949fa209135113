#pragma once

#include <optional>
#include <string_view>

#include "compiler/bootstrap/lexer/lexer.h"
#include "compiler/bootstrap/translate/diagnostics.h"

namespace orvik::bootstrap {

// The lexer as a parser uses it: it can insist on a token, and report an error where it stands.
class Tokens : public Lexer {
 public:
  // Lives as long as one block or operand is being read, and refuses to nest too deeply.
  class Nested {
   public:
    explicit Nested(Tokens& tokens);
    Nested(const Nested&) = delete;
    ~Nested() { --tokens_.nesting_; }

   private:
    Tokens& tokens_;
  };

  Tokens(std::string_view source, Diagnostics& diagnostics)
      : Lexer(source), diagnostics_(diagnostics) {}

  template <typename... Pieces>
  void error(const Pieces&... pieces) {
    diagnostics_.error(line(), pieces...);
  }
  // For a fault that the token before this one shows.
  template <typename... Pieces>
  void error_before(const Pieces&... pieces) {
    diagnostics_.error(previous_line(), pieces...);
  }
  template <typename... Pieces>
  void error_at(int line, const Pieces&... pieces) {
    diagnostics_.error(line, pieces...);
  }
  bool failed() const { return diagnostics_.failed(); }
  // Whether a loop over statements or members must stop, whatever block it is in.
  bool exhausted() const { return failed() || at(Token::kEnd); }

  // Moves on by one token, which is an error unless it is `op`.
  void expect_op(std::string_view op);

  // Any token with text may serve as a name. A dedent may not, or its block would never end.
  std::string_view take_name();

  // These move past the wanted token, or report `message` and stay.
  bool require(std::string_view text, std::string_view message);
  std::optional<std::string_view> require_word(std::string_view message);

  // Types mean nothing to the translation. Each of these skips one, if it begins here.
  void mi_skip_angle();  // <T, U>
  void mi_skip_annot();  // : T
  void mi_skip_ret();    // -> T

 private:
  bool at_end_of_type() const { return at(Token::kEnd) || at_layout() || at("{"); }
  void skip_piece_of_type();

  Diagnostics& diagnostics_;
  int nesting_ = 0;
  std::string_view missing_op_;  // The operator of the last "expected" error.
};

}  // namespace orvik::bootstrap
