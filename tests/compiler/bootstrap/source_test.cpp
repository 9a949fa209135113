// The passes over the text, before the lexer.
#include <gmock/gmock.h>

#include "compiler/bootstrap/source/braces.h"
#include "compiler/bootstrap/source/imports.h"
#include "support/concat.h"
#include "tests/compiler/bootstrap/fixture.h"

namespace orvik::bootstrap {
namespace {

using testing::ElementsAre;

TEST(Braces, BecomeIndentationLineForLine) {
  const Case cases[] = {
      {"if a { b }\r\n\t} c\n  # d {", "if a { b }\r\n\t} c\n  # d {"},
      {"def f(a) {\n    if a {\n\tb\r\n    }else {\nc\n}}\nd",
       "def f(a)\n        if a\n            b\n        else\n        c\n\nd\n"},
      {"while a\n{\nb\n  \n}\n}", "while a\n\n    b\n\n\n}\n"},
      {"try{\na\n} catch {\n}", "try{\na\n} catch {\n}\n"},
      {"match a {\nif b {\nc\n}\n}", "match a {\nif b\n    c\n\n}\n"},
      {"if a {\nb = {\n1: 2}\n}\nc", "if a\n    b = {\n    1: 2}\n\nc\n"},
      {"if a {\nb = {\n}}\nc", "if a\n    b = {\n}\nc\n"},
      {"if a {\n  # b\n} else {\n}\n{\n}", "if a {}\n      # b\nelse {}\n\n\n\n"},
      {"if a {\n# {\nb = '\n} {\n'\n}", "if a\n    # {\n    b = '\n} {\n'\n\n"},
  };
  for (const auto& [text, indented] : cases) EXPECT_EQ(mi_brace_to_indent(text), indented) << text;
}

class Imports : public testing::Test {
 protected:
  std::string expand(std::string_view script) {
    return mi_expand_imports(script, {"a.orvik", "."}, environment_).text;
  }

  FakeEnvironment environment_;
};

TEST_F(Imports, PlaceAModuleOnceAndBindItsNames) {
  environment_.files = {{"p/m.orvik", "important\ndef f()\n    var g\nvar  h\nvar x\ndef f()"}};
  const std::string module = "def mi_p_m_f()\n    var g\nvar  h\nvar mi_p_m_x\ndef mi_p_m_f()\n";
  const std::string value = " = orvikc_module(\"p.m\", {\"f\": mi_p_m_f, \"x\": mi_p_m_x})\n";
  EXPECT_EQ(expand("a\r\nimport p.m\n\timport p.m as q\r\nfrom p.m import f  as  g,,zz\nb"),
            module + "var m" + value + "var q = m\nvar g = mi_p_m_f\nvar zz = mi_p_m_zz\n" +
                "a\r\n\tvar mi_import_dummy = 0\nb");
  EXPECT_EQ(expand("from p.m import *"), module + "var f = mi_p_m_f\nvar x = mi_p_m_x\n");
}

// A module imported again is the value made already, however large its table. Each name that the
// head binds to that value holds it, until the head binds the name to something else.
TEST_F(Imports, BindAModuleAgainToTheValueMadeFirst) {
  const std::string name(2000, 'n');
  environment_.files = {{"m.orvik", "var " + name}, {"k.orvik", "import j as a\nvar x\n"}};
  const std::string table = concat(" = orvikc_module(\"m\", {\"", name, "\": mi_m_", name, "})\n");
  const std::string once = concat("var mi_m_", name, "\nvar m", table);
  EXPECT_EQ(expand(repeated("import m\n", 400)), once + repeated("var m = m\n", 399));
  EXPECT_EQ(expand("import m\nimport m as a\nimport m as b\nfrom k import x as b\nimport m as c\n"
                   "import k\nimport m as d"),
            once + "var a = m\nvar b = a\n" +
                "var a = orvikc_module(\"j\", {})\nvar mi_k_x\nvar b = mi_k_x\n" + "var c" + table +
                "var k = orvikc_module(\"k\", {\"x\": mi_k_x})\nvar d = c\n");
}

TEST_F(Imports, ReachOneLevel) {
  environment_.files = {
      {"模块.orvik", "export a ,, b\nvar a = b + c\n  import n\nfrom n import x\nimport gone\n"},
      {"n.orvik", "var x"}};
  EXPECT_EQ(expand("from 模块 import a"),
            "var n = orvikc_module(\"n\", {\"x\": mi_n_x})\n"
            "var gone = orvikc_module(\"gone\", {})\n"
            "var mi____a = mi____b + c\n"
            "var a = mi____a\n");
  EXPECT_THAT(environment_.lines, ElementsAre());
}

TEST_F(Imports, LeaveTheLineOfAMissingModule) {
  EXPECT_EQ(expand("import m\n  from m import f\nfrom m\nimport\tm"),
            "import m\n  from m import f\n  var mi_import_dummy = 0\nfrom m\nimport\tm");
  EXPECT_THAT(environment_.lines, ElementsAre("orvikc: 找不到模块  m （import）",
                                              "orvikc: 找不到模块  m （from 导入）"));
}

TEST_F(Imports, PrefixAClassOnlyWhenTheScriptNamesIt) {
  environment_.files = {{"m.orvik", "class P\n    var P\nclass Q(P)\nraise P(new P())\n"},
                        {"n.orvik", "from m import P, Q\nnew P() new Q()\n"}};
  const Expansion expansion =
      mi_expand_imports("from m import P as R\nfrom n import *\nR = new R()", {}, environment_);
  EXPECT_EQ(expansion.text,
            "class mi_m_P\n    var P\nclass Q(mi_m_P)\nraise P(new mi_m_P())\n"
            "new mi_m_P() new Q()\n"
            "R = new mi_m_P()");
  EXPECT_EQ(expansion.display_names, (NameMap{{"mi_m_P", "P"}}));
}

}  // namespace
}  // namespace orvik::bootstrap
