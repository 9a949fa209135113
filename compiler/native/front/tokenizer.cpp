/*
 * Turns source text into one flat list of tokens in a single pass, line by line. Each line's
 * indentation is compared with a stack of open widths and rewritten as brace tokens, so the parser
 * sees only braces. Tokens carry name ids, with the fixed words interned before any text.
 * Alongside the tokens go the token count reached at each line's end, from which error messages
 * derive a line, and the characters whose bytes became separate tokens.
 */
#include "compiler/native/front/tokenizer.h"

#include <algorithm>
#include <array>

#include "compiler/native/common/text.h"
#include "compiler/native/front/words.h"

namespace orvik::native {
namespace {

constexpr int kTabWidth = 4;
constexpr size_t kShortNumber = 4;
constexpr Word kNoText = "";
constexpr Word kOpenBrace = "{";
constexpr Word kCloseBrace = "}";

// After a line that ends with one of these, deeper indentation opens no block.
constexpr WordSet kContinuationOps = {",", "=",  "+",  "-",   "*",  "/",   "%",  "==", "!=", "<",
                                      ">", "<=", ">=", "and", "or", "not", "in", ".",  "(",  "[",
                                      "{", "&",  "|",  "!",   "+=", "-=",  "*=", "/="};

// The word of each byte that is a word by itself, such as "+", or kNoWord.
constexpr NameId kNoWord = ~NameId{0};
constexpr auto kOneByteWords = [] {
  std::array<NameId, 256> words = {};
  words.fill(kNoWord);
  for (NameId id = 0; id < std::size(kWords); ++id) {
    if (kWords[id].size() == 1) words[static_cast<uint8_t>(kWords[id][0])] = id;
  }
  return words;
}();

bool is_one_of(char c, std::string_view set) { return std::ranges::find(set, c) != set.end(); }

char unescape(char letter) {
  switch (letter) {
    case 'n': return '\n';
    case 't': return '\t';
    case 'r': return '\r';
    default: return letter;
  }
}

std::string decode_string(std::string_view literal) {
  std::string text;
  for (size_t i = 0; i < literal.size(); ++i) {
    if (literal[i] != '\\') {
      text += literal[i];
    } else if (++i < literal.size()) {
      text += unescape(literal[i]);
    }
  }
  return text;
}

class Tokenizer {
 public:
  explicit Tokenizer(std::string_view source) : source_(source) {
    list_.names.reserve(source.size() / 8);
    // Interned first and in order, so a word's id is its index in kWords; kOneByteWords is built
    // on that.
    for (const std::string_view word : kWords) list_.names.intern(word);
    list_.tokens.reserve(source.size() / 2);
    list_.line_ends.reserve(source.size() / 8);
  }

  TokenList run() && {
    while (!at_end()) read_line();
    close_blocks_deeper_than(0);
    if (after_newline()) list_.tokens.pop_back();
    lex_push(TokenKind::kEnd, kNoText.id);
    return std::move(list_);
  }

 private:
  // Not `==`: an escape at the end of an unclosed string can leave position_ beyond the last byte.
  bool at_end() const { return position_ >= source_.size(); }
  bool at_line_end() const { return at_end() || peek() == '\n'; }
  bool at_comment() const { return peek() == '#' || (peek() == '/' && peek(1) == '/'); }
  bool after_newline() const {
    return !list_.tokens.empty() && list_.tokens.back().kind == TokenKind::kNewline;
  }

  char peek(size_t ahead = 0) const {
    return position_ + ahead < source_.size() ? source_[position_ + ahead] : '\0';
  }

  void skip_while(auto test) {
    while (!at_end() && test(source_[position_])) ++position_;
  }
  void skip_spaces() {
    skip_while([](char c) { return c == ' ' || c == '\t' || c == '\r'; });
  }

  std::string_view text_since(size_t start) const {
    return source_.substr(start, position_ - start);
  }

  void lex_push(TokenKind kind, NameId name) { list_.tokens.push_back(Token{name, kind}); }

  // Blank lines, comments and header lines leave the block structure alone.
  void read_line() {
    const size_t width = read_indentation();
    skip_spaces();
    if (!at_line_end() && !at_comment() && !at_header()) {
      apply_indentation(width);
      for (; !at_line_end() && !at_comment(); skip_spaces()) read_token();
    }
    skip_while([](char c) { return c != '\n'; });
    if (at_end()) return;
    // At most one in a row and none at the start, which lets skip_newlines pass a single token and
    // continues_last_line look two back.
    if (!list_.tokens.empty() && !after_newline()) lex_push(TokenKind::kNewline, kNoText.id);
    ++position_;
    list_.line_ends.push_back(static_cast<uint32_t>(list_.tokens.size()));
  }

  size_t read_indentation() {
    size_t width = 0;
    for (; peek() == ' ' || peek() == '\t'; ++position_) width += peek() == ' ' ? 1 : kTabWidth;
    return width;
  }

  bool at_header() const {
    constexpr std::string_view kHeader = "important";
    return peek() == kHeader[0] && source_.substr(position_).starts_with(kHeader) &&
           !continues_name(peek(kHeader.size()));
  }

  void apply_indentation(size_t width) {
    // With widths 4 and 8 open, a line at 6 closes the 8 and opens nothing, so it belongs to the
    // block at 4.
    if (width <= (indent_stack_.empty() ? 0 : indent_stack_.back())) {
      close_blocks_deeper_than(width);
    } else if (bracket_depth_ == 0 && !continues_last_line()) {
      indent_stack_.push_back(width);
      // Pushed without touching bracket_depth_, which counts the brackets written in the source:
      // while that is above 0, no block opens.
      lex_push(TokenKind::kOperator, kOpenBrace.id);
    }
  }

  bool continues_last_line() const {
    return after_newline() && kContinuationOps.contains(list_.tokens.end()[-2].name);
  }

  void close_blocks_deeper_than(size_t width) {
    for (; !indent_stack_.empty() && indent_stack_.back() > width; indent_stack_.pop_back()) {
      lex_push(TokenKind::kOperator, kCloseBrace.id);
    }
  }

  void read_token() {
    if (starts_name(peek())) return read_name();
    if (is_digit(peek())) return read_number();
    if (peek() == '"') return read_string();
    // Takes whatever byte is left, so every call moves forward and the loop in read_line cannot
    // hang.
    read_operator();
  }

  void read_name() {
    const size_t start = position_;
    skip_while([](char c) { return continues_name(c); });
    const NameId name = list_.names.intern(text_since(start));
    lex_push(is_keyword(name) ? TokenKind::kKeyword : TokenKind::kIdentifier, name);
  }

  // number = digits ["." digits]
  void read_number() {
    const size_t start = position_;
    skip_while(is_digit);
    if (peek() == '.' && is_digit(peek(1))) {
      ++position_;
      skip_while(is_digit);
    }
    // Only short numbers recur often enough to be worth looking up.
    const std::string_view text = text_since(start);
    lex_push(TokenKind::kNumber,
             text.size() <= kShortNumber ? list_.names.intern(text) : list_.names.add_unique(text));
  }

  // A literal may span lines, and one that is never closed runs to the end of the text.
  void read_string() {
    const size_t start = ++position_;
    while (!at_end() && peek() != '"') position_ += peek() == '\\' ? 2 : 1;
    std::string_view text = text_since(start);
    ++position_;
    if (text.find('\\') != std::string_view::npos) {
      // Decoded text is no slice of the source, so the list keeps the string and `text` views it
      // there.
      text = list_.decoded_strings.emplace_front(decode_string(text));
    }
    // Given an id of its own, since the parser compares ids: looked up, the literal "if" would
    // pass for the keyword.
    lex_push(TokenKind::kString, list_.names.add_unique(text));
  }

  void read_operator() {
    const size_t start = position_;
    const char first = source_[position_++];
    if (static_cast<unsigned char>(first) >= 0x80) note_character(start);
    // position_ is already past the first byte, so peek() is the second: `<=` and `&&` become one
    // token each, `<<` two.
    if (peek() == '=' ? is_one_of(first, "=!<>+-*/%") : peek() == first && is_one_of(first, "&|")) {
      ++position_;
    }
    const NameId word =
        position_ - start == 1 ? kOneByteWords[static_cast<uint8_t>(first)] : kNoWord;
    const NameId name = word != kNoWord ? word : list_.names.intern(text_since(start));
    if (kOpeningBrackets.contains(name)) ++bracket_depth_;
    if (kClosingBrackets.contains(name) && bracket_depth_ > 0) --bracket_depth_;
    lex_push(TokenKind::kOperator, name);
  }

  // Called for each byte from 0x80 up that is a token: the first of a character notes it.
  void note_character(size_t start) {
    // For a two-byte character at 10, character_end_ is 12, so the byte at 11 returns here.
    if (start < character_end_) return;
    const size_t size = utf8_character_size(source_.substr(start));
    if (size < 2) return;
    // The index is that of the token about to be pushed, so this must run before lex_push.
    list_.characters.push_back(
        {static_cast<uint32_t>(list_.tokens.size()), source_.substr(start, size)});
    character_end_ = start + size;
  }

  std::string_view source_;
  size_t position_ = 0;
  size_t character_end_ = 0;          // Of the character noted last.
  std::vector<size_t> indent_stack_;  // The widths that opened a block.
  size_t bracket_depth_ = 0;
  TokenList list_;
};

}  // namespace

// The list holds views into `source`, which has to outlive it.
TokenList lex_tokenize(std::string_view source) {
  return Tokenizer(without_byte_order_mark(source)).run();
}

std::string_view TokenList::character_at(size_t index) const {
  // There is one token per byte: a two-byte character whose first token is 5 covers 5 and 6, and 7
  // gives an empty result. The search relies on the entries being in token order, as they are
  // noted.
  const auto next = std::ranges::upper_bound(characters, index, {}, &Character::first_token);
  if (next == characters.begin() || index >= next[-1].first_token + next[-1].text.size()) return {};
  return next[-1].text;
}

std::string_view without_byte_order_mark(std::string_view text) {
  constexpr std::string_view kMark = "\xEF\xBB\xBF";
  return text.substr(text.starts_with(kMark) ? kMark.size() : 0);
}

}  // namespace orvik::native
