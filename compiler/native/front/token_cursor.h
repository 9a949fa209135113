// The parser's position in the tokens, and its syntax errors.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>

#include "compiler/native/front/tokenizer.h"
#include "compiler/native/front/words.h"

namespace orvik::native {

class TokenCursor {
 public:
  explicit TokenCursor(const TokenList& list) : list_(list), current_(list.tokens.data()) {}

  // Looking or moving past the end token finds the end token again.
  const Token& peek(size_t ahead = 0) const {
    return current_[std::min<size_t>(ahead, &list_.tokens.back() - current_)];
  }
  NameId advance() { return (at(TokenKind::kEnd) ? current_ : current_++)->name; }

  std::string_view text(NameId name) const { return list_.names.text(name); }
  std::string_view cur_text() const { return text(current_->name); }
  // The line of the token that was read last.
  uint32_t last_line();

  bool at(TokenKind kind) const { return current_->kind == kind; }
  bool at(Word word) const { return current_->name == word.id; }
  bool at_any(WordSet words) const { return words.contains(current_->name); }
  bool peek_is(Word word) const { return peek(1).name == word.id; }
  bool after(Word word) const {
    return current_ != list_.tokens.data() && current_[-1].name == word.id;
  }

  // Whether the current token is a byte of the character that the one before it is a byte of.
  bool continues_character() const;

  // A keyword serves as a name wherever a name is due, as in `xs.set(0, 1)`.
  bool at_name() const { return at(TokenKind::kIdentifier) || at(TokenKind::kKeyword); }

  bool accept(Word word) {
    if (!at(word)) return false;
    advance();
    return true;
  }
  void skip_newlines() {
    if (at(TokenKind::kNewline)) advance();
  }

  void expect(Word word);
  NameId expect_name();

  // Reads "{", calls `read_item` for each item up to the matching "}", and reads that.
  void read_braced(auto read_item) {
    skip_newlines();
    expect("{");
    for (skip_newlines(); !at("}") && !at(TokenKind::kEnd); skip_newlines()) read_item();
    expect("}");
  }

  // Reads items separated by commas, if there are any before `closer`, which it leaves.
  void read_list(Word closer, auto read_item) {
    skip_newlines();
    if (at(closer)) return;
    do {
      skip_newlines();
      read_item();
    } while (accept(","));
  }

  // All three name the line of the current token.
  [[noreturn]] void syntax_error(const std::string& message) const;
  [[noreturn]] void fail_expected(std::string_view wanted) const;
  [[noreturn]] void fail_statement() const;

  // Counts one level of the parser's recursion, so that no source can exhaust the stack.
  class Nesting {
   public:
    explicit Nesting(TokenCursor& cursor) : depth_(++cursor.depth_) {
      if (depth_ > kMaxDepth) cursor.syntax_error("nested too deeply");
    }
    Nesting(const Nesting&) = delete;
    ~Nesting() { --depth_; }

   private:
    static constexpr int kMaxDepth = 500;
    int& depth_;
  };

 private:
  size_t token_pos() const { return current_ - list_.tokens.data(); }
  std::string quoted_token() const;

  const TokenList& list_;
  const Token* current_;
  size_t lines_passed_ = 0;
  int depth_ = 0;
};

}  // namespace orvik::native
