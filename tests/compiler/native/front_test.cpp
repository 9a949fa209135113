#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "compiler/native/common/error.h"
#include "compiler/native/common/text.h"
#include "compiler/native/front/imports.h"
#include "compiler/native/front/parser.h"

namespace orvik::native {
namespace {

using Cases = std::initializer_list<std::pair<std::string_view, std::string_view>>;

// The tokens before the end, with ";" for a newline and quotes around a string.
std::string tokens_of(std::string_view source) {
  const TokenList list = lex_tokenize(source);
  std::string text;
  for (const Token& token : list.tokens) {
    const std::string_view word =
        token.kind == TokenKind::kNewline ? ";" : list.names.text(token.name);
    text += token.kind == TokenKind::kString ? concat("'", word, "' ") : concat(word, " ");
  }
  return std::string(trim(text));
}

TEST(Tokenizer, SplitsWords) {
  for (const auto& [source, tokens] : Cases{
           {"\n# a\n  // b\nimportant c\n", ""},
           {"\xEF\xBB\xBFx = 1 // a\n\n\ny # b\n", "x = 1 ; y"},
           {"importantly important", "importantly important"},
           {"1.5.2 1. .5 12ab", "1.5 . 2 1 . . 5 12 ab"},
           {"a<=b===c&&&d||e%=!f&=", "a <= b == = c && & d || e %= ! f & ="},
           {R"("a\qb\t\"\\" "#" "open\)", "'aqb\t\"\\' '#' 'open'"},
       }) {
    EXPECT_EQ(tokens_of(source), tokens);
  }
}

TEST(Tokenizer, TurnsIndentationIntoBraces) {
  for (const auto& [source, tokens] : Cases{
           {"a\n  b\n    c\nd", "a ; { b ; { c ; } } d"},
           {"a\n  b\n", "a ; { b ; }"},
           {" a", "{ a }"},
           {"a\n\tb\n    c\n  \td", "a ; { b ; c ; { d } }"},
           {"a\n    b\n        c\n      d", "a ; { b ; { c ; } d }"},
           {"a\n  b\n# c\n\nimportant\n  d", "a ; { b ; d }"},
           {"a\r\n  b\r\n\r\n \r\n  c\r\n", "a ; { b ; c ; }"},
           {"a and\n  b +\n  c", "a and ; b + ; c"},
           {"a &&\n  b", "a && ; { b }"},
           {"a \",\"\n  b", "a ',' ; { b }"},
           {"a {\n  b\n    c\n}", "a { ; b ; c ; }"},
           {"f(a\n  b)\n  c", "f ( a ; b ) ; { c }"},
       }) {
    EXPECT_EQ(tokens_of(source), tokens) << source;
  }
}

// Sources are searched a word at a time, so the byte sought stands on each side of a word's end,
// among bytes that differ from it by one bit or by the high bit.
TEST(Text, FindsTheFirstByteWhereverItStands) {
  constexpr std::string_view kNear = "\x01\x80\xFF~\x7F";
  for (size_t size = 0; size < 20; ++size) {
    for (size_t at = 0; at <= size; ++at) {
      std::string text;
      for (size_t i = 0; i < size; ++i) text += kNear[i % kNear.size()];
      if (at < size) text[at] = '\0';
      if (at + 1 < size) text[at + 1] = '\0';
      EXPECT_EQ(find_byte(text, '\0'), at < size ? at : std::string_view::npos) << size << at;
    }
  }
  for (const auto& [text, found] : std::initializer_list<std::pair<std::string_view, size_t>>{
           {"", std::string_view::npos},
           {"impor", std::string_view::npos},
           {"importimport ", 6},
           {"iiiiiiiiiiimport x", 10},
           {"x\nimport", std::string_view::npos},
       }) {
    EXPECT_EQ(find_text(text, "import "), found) << text;
  }
}

TEST(Text, TellsTheSizeOfACharacter) {
  for (const auto& [text, size] : std::initializer_list<std::pair<std::string_view, size_t>>{
           {"", 0},
           {"ab", 1},
           {"\x80", 0},
           {"\xC1\xBF", 0},
           {"\xC2\x80", 2},
           {"\xDF\xBFx", 2},
           {"\xE0\x9F\xBF", 0},
           {"\xE0\xA0\x80", 3},
           {"\xED\x9F\xBF", 3},
           {"\xED\xA0\x80", 0},
           {"\xE5\xAD", 0},
           {"\xE5\xAD\x41", 0},
           {"\xE5 \xAD\x97", 0},
           {"\xF0\x8F\xBF\xBF", 0},
           {"\xF0\x9F\x98\x80", 4},
           {"\xF4\x8F\xBF\xBF", 4},
           {"\xF4\x90\x80\x80", 0},
           {"\xF5\x80\x80\x80", 0},
           {"\xFF", 0},
       }) {
    EXPECT_EQ(utf8_character_size(text), size) << text;
  }
}

TEST(Text, JoinsTheBytesOfACharacterThatBlanksSplit) {
  for (const auto& [text, joined] : Cases{
           {"\xE5 \xAD \x97", "\xE5\xAD\x97"},
           {"1 \xC3 \xA9 x \xF0 \x9F \x98 \x80", "1 \xC3\xA9 x \xF0\x9F\x98\x80"},
           {"\xE5 \xAD \x97 \xE5 \xAD \x97 \xE5", "\xE5\xAD\x97 \xE5\xAD\x97 \xE5"},
           {"\xE5 \xAD", "\xE5 \xAD"},
           {"\xE5  \xAD \x97", "\xE5  \xAD \x97"},
           {"\xC0 \x80 a \x80", "\xC0 \x80 a \x80"},
       }) {
    EXPECT_EQ(join_split_characters(text), joined) << text;
  }
}

class MapOfFiles : public SourceFiles {
 public:
  bool file_exists(const std::string& path) override { return files.contains(path); }
  std::optional<std::string> read_file(const std::string& path) override { return files.at(path); }

  std::map<std::string, std::string> files;
};

TEST(Imports, SpliceTheTextOfEachFile) {
  MapOfFiles disk;
  disk.files = {
      {"src\\main",
       "\xEF\xBB\xBFimport \"near\" # why\n  import \"lib/far\"\nimports \"x\"\r\nend"},
      {"src/near", "\xEF\xBB\xBFnear"},
      {"lib/far", "import \"empty\"\nfar\n"},
      {"lib/empty", ""},
  };
  EXPECT_EQ(expand_imports("src\\main", disk), "near\n\n\nfar\n\nimports \"x\"\r\nend\n");
}

TEST(Imports, NestEightDeep) {
  MapOfFiles disk;
  for (int i = 0; i < 9; ++i) disk.files[concat(i)] = concat("import \"", i + 1, "\"");
  disk.files["9"] = "last";
  EXPECT_TRUE(expand_imports("1", disk).starts_with("last"));
  EXPECT_THROW(expand_imports("0", disk), CompileError);
}

// The rows on one line.
std::string rows_of(std::string_view source) {
  std::string text = parse_program(lex_tokenize(source)).text;
  std::ranges::replace(text, '\n', ' ');
  return std::string(trim(text));
}

TEST(Parser, PutsFunctionsBeforeTheTopLevel) {
  EXPECT_EQ(rows_of(""), "FN~__main EN");
  EXPECT_EQ(rows_of("def add(a, b) {\n    return a + b\n}\n"
                    "var s = add(1, 2)\nif s > 2 {\n    print(\"big\", s)\n}\n"),
            "FN~add~a~b BO~t1~+~a~b RT~t1 EN FN~__main CN~t2~I~1 CN~t3~I~2 CL~t4~add~t2~t3 "
            "DCL~s~t4 CN~t5~I~2 BO~t6~>~s~t5 JF~t6~L2 CN~t7~S~big PRW~t7 CN~t8~S~  PRW~t8 PRW~s "
            "PN JP~L1 LB~L2 LB~L1 EN");
  EXPECT_EQ(rows_of("f()\nclass C { var x = 1.5 def m(a) { return self.x } }\nnew C().m(b)"),
            "FN~C_m~self~a CN~t2~I~0 NV~t3~list_get~self~t2 RT~t3 EN FN~__main CL~t1~f "
            "NV~t4~list_new CN~t5~F~1.5 NV~t6~list_append~t4~t5 CL~t7~C_m~t4~b EN");
}

TEST(Parser, LowersEachConstruct) {
  for (const auto& [source, rows] : Cases{
           {R"(x = "a~b\n\\" + "")", R"(CN~t1~S~a\wb\n\b CN~t2~S~ NV~t3~str_concat~t1~t2 ST~x~t3)"},
           {"x = not -a * b == c", "UN~t1~-~a BO~t2~*~t1~b BO~t3~==~t2~c UN~t4~not~t3 ST~x~t4"},
           {"x = a or b and c",
            "JF~a~L1_r CN~t1~I~1 JP~L1_e LB~L1_r JF~b~L2_f JF~c~L2_f CN~t2~I~1 JP~L2_e LB~L2_f "
            "CN~t2~I~0 LB~L2_e JF~t2~L1_f CN~t1~I~1 JP~L1_e LB~L1_f CN~t1~I~0 LB~L1_e ST~x~t1"},
           {"range(n)",
            "NV~t1~list_new CN~t2~I~0 CN~t3~I~1 LB~L1 BO~t4~<~t2~n JF~t4~L2 "
            "NV~t6~list_append~t1~t2 "
            "BO~t5~+~t2~t3 ST~t2~t5 JP~L1 LB~L2"},
           {"for x in xs { f() continue }",
            "NV~t1~list_len~xs CN~t2~I~0 CN~t3~I~1 LB~L1 BO~t4~<~t2~t1 JF~t4~L2 "
            "NV~t5~list_get~xs~t2 "
            "ST~x~t5 CL~t7~f JP~L3 LB~L3 BO~t6~+~t2~t3 ST~t2~t6 JP~L1 LB~L2"},
           {"while c { break }", "LB~L1 JF~c~L2 JP~L2 LB~L3 JP~L1 LB~L2"},
           {"match s { case x {} case 1 {} default { return } }",
            "ST~x~s JP~L1 CN~t1~I~1 BO~t2~==~s~t1 JF~t2~L3 JP~L1 LB~L3 RT~0 LB~L1"},
           {"var d = {k: v}\nd[k] = e[i]",
            "NV~t1~dict_new NV~t2~dict_store~t1~k~v DCL~d~t1 NV~t3~list_get~e~i "
            "NV~t4~dict_store~d~k~t3"},
           {"t1 = -t3 * -a", "UN~t2~-~t3 UN~t4~-~a BO~t5~*~t2~t4 ST~t1~t5"},
           {R"(x = "t1")", "CN~t1~S~t1 ST~x~t1"},
           {"asm {\nloop :\n\nadd rax,[ rbp-8 ] }", "AS~loop: AS~add rax, [rbp - 8]"},
       }) {
    EXPECT_EQ(rows_of(source), concat("FN~__main ", rows, " EN")) << source;
  }
}

}  // namespace
}  // namespace orvik::native
