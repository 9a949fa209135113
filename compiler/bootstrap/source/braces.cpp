#include "compiler/bootstrap/source/braces.h"

#include <algorithm>
#include <vector>

#include "compiler/bootstrap/lexer/lexeme.h"
#include "compiler/bootstrap/source/lines.h"
#include "support/concat.h"

namespace orvik::bootstrap {
namespace {

constexpr size_t kIndentWidth = 4;
constexpr std::string_view kBlockHeads[] = {"if",    "else",   "elif", "while", "for",     "def",
                                            "class", "switch", "try",  "catch", "finally", "{"};

bool mi_has_brace_style(std::string_view text) {
  return std::ranges::any_of(lines_of(text), [](std::string_view line) {
    const std::string_view code = mi_trim(line);
    return line.starts_with('}') ||
           (code.ends_with('{') && first_lexeme(code).kind != Lexeme::kComment);
  });
}

// Removes the first line from `text`. A string that spans lines makes them one.
std::string_view take_line(std::string_view& text) {
  size_t end = 0;
  while (end < text.size() && text[end] != '\n') end += first_lexeme(text.substr(end)).text.size();
  const std::string_view line = text.substr(0, end);
  text.remove_prefix(std::min(end + 1, text.size()));
  return line;
}

class Normaliser {
 public:
  void convert(std::string_view line) {
    std::string_view rest = mi_rtrim(line.substr(mi_indent_of(line).size()));
    std::string body = take_closing_braces(rest);
    const int blocks_closed_before_code = blocks_closed_;
    const size_t width = mi_lead(line) + kIndentWidth * depth_;
    if (const std::string_view code = mi_trim(rest); is_code(code)) fill_open_blocks(code, width);
    const bool ends_with_brace = follow_braces(rest);
    body += rest;
    body.erase(0, mi_indent_of(body).size());

    // Deeper blocks keep their braces, which the translator refuses, so the text cannot blow up.
    bool opens_block = ends_with_brace && is_block_head(body) && depth_ < kMaxNesting;
    // A "{" alone after a "}" has closed a block follows no header, and keeps its braces for the
    // translator to refuse. At the start of the text, one holds the whole script.
    if (opens_block && body == "{" && code_line_.number == 0 && blocks_closed_ > 0) {
      result_.blocks_without_header.insert(lines_ + 1);
      opens_block = false;
    }
    if (opens_block) {
      open_.back().kind = kBlock;
      ++depth_;
      body.pop_back();
      body.resize(mi_rtrim(body).size());
    }
    if (!body.empty()) out_.append(width, ' ');
    append(out_, body, '\n');
    lines_ += 1 + static_cast<int>(std::ranges::count(body, '\n'));
    // A "}" after the code closes a block around it, so no "{" below may open the code's block.
    if (is_code(body) && blocks_closed_ == blocks_closed_before_code) code_line_ = {lines_, width};
    // A "{" alone on its line opens the block of the line of code before it, unless a "}" between
    // them has closed a block.
    if (opens_block) {
      open_.back().header_end = out_.size() - 1;
      open_.back().header = code_line_;
    }
  }

  IndentedText take() {
    result_.text = std::move(out_);
    return std::move(result_);
  }

 private:
  enum Brace { kBlock, kKept };
  struct CodeLine {
    int number = 0;  // from 1
    size_t width = 0;
  };
  struct Open {
    Brace kind = kKept;
    size_t header_end = 0;  // Where the line feed of the line with the "{" stands in `out_`.
    CodeLine header;
    bool empty = true;
  };

  static bool is_code(std::string_view code) {
    return !code.empty() && first_lexeme(code).kind != Lexeme::kComment;
  }

  // Notes a line of code in the blocks that are open. The first in a block must not stand left of
  // its header, or the block would seem to have no body.
  void fill_open_blocks(std::string_view code, size_t width) {
    for (Open& open : open_) {
      if (open.empty && open.kind == kBlock && code != "{" && width <= open.header.width) {
        result_.bodies_left_of_header.insert(open.header.number);
      }
      open.empty = false;
    }
  }

  static bool is_block_head(std::string_view body) {
    return std::ranges::count(kBlockHeads, body.substr(0, body.find(' '))) > 0 &&
           (body[0] != '{' || body.size() == 1);
  }

  // Removes the braces that `rest` begins with, and returns those of them that close no block.
  std::string take_closing_braces(std::string_view& rest) {
    std::string kept;
    for (; rest.starts_with('}'); rest.remove_prefix(1)) {
      if (close_brace() == kKept) kept += '}';
    }
    return kept;
  }

  // Opens and closes the braces in the code of `rest`. True if its very last character opens one.
  bool follow_braces(std::string_view rest) {
    std::string_view last;
    for (; !rest.empty(); rest.remove_prefix(last.size())) {
      last = first_lexeme(rest).text;
      if (last == "{") open_.push_back({});
      if (last == "}") close_brace();
    }
    return last == "{";
  }

  Brace close_brace() {
    if (open_.empty()) return kKept;
    const Open closed = open_.back();
    open_.pop_back();
    if (closed.kind == kKept) return kKept;
    --depth_;
    ++blocks_closed_;
    code_line_ = {};
    // A header with no body is an error, so an empty block keeps its braces on the header's line.
    // Where the "{" stood alone, the translator is told.
    if (!closed.empty) return kBlock;
    if (closed.header_end > 0 && out_[closed.header_end - 1] != '\n') {
      out_.insert(closed.header_end, " {}");
    } else if (closed.header.number > 0) {
      result_.empty_blocks.insert(closed.header.number);
    }
    return kBlock;
  }

  std::vector<Open> open_;
  int depth_ = 0;  // How many of the open braces are blocks.
  std::string out_;
  int lines_ = 0;       // in `out_`
  CodeLine code_line_;  // the last line of `out_` that holds code, if no block has closed since
  int blocks_closed_ = 0;
  IndentedText result_;
};

}  // namespace

IndentedText indent_brace_blocks(std::string_view text) {
  if (!mi_has_brace_style(text)) return {std::string(text), {}, {}, {}};
  Normaliser normaliser;
  while (!text.empty()) normaliser.convert(take_line(text));
  return normaliser.take();
}

std::string mi_brace_to_indent(std::string_view text) { return indent_brace_blocks(text).text; }

}  // namespace orvik::bootstrap
