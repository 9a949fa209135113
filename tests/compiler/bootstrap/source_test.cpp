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
      {"if a {\n  # b\n} else {\n}\n{\n}", "if a {}\n      # b\nelse {}\n\n{\n}\n"},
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
  const std::string value = "orvikc_module(\"p.m\", {\"f\": mi_p_m_f, \"x\": mi_p_m_x})";
  EXPECT_EQ(expand("a\r\nimport p.m\nfrom p.m import f  as  g,,zz\nb"),
            module + "var m = " + value + "\nvar g = mi_p_m_f\nvar zz = mi_p_m_zz\na\r\nb");
  EXPECT_EQ(expand("from p.m import *"), module + "var f = mi_p_m_f\nvar x = mi_p_m_x\n");
}

// Each import has a table of its own, filled where it stands. A module imported again has the
// table written once, in a function beside the first import that each import calls.
TEST_F(Imports, WriteTheTableOfAModuleImportedAgainOnce) {
  const std::string name(2000, 'n');
  environment_.files = {{"m.orvik", "var " + name}, {"p.orvik", "var x\n"}};
  const Expansion expansion = mi_expand_imports(repeated("import m\n", 400), {}, environment_);
  EXPECT_EQ(expansion.text,
            concat("var mi_m_", name, "\nvar m = orvikc_module_1() def orvikc_module_1() return ",
                   "orvikc_module(\"m\", {\"", name, "\": mi_m_", name, "})\n",
                   repeated("var m = orvikc_module_1()\n", 399)));
  EXPECT_EQ(expansion.module_values, NameSet{"orvikc_module_1"});

  // Only a name takes the call. A line that binds no name stays, to be refused.
  const std::string p = "orvikc_module(\"p\", {\"x\": mi_p_x})";
  EXPECT_EQ(expand("import p as 2\n\timport p as b\nfrom p import x\nimport p as c\nimport p as 3"),
            concat("var mi_p_x\nvar b = orvikc_module_1() def orvikc_module_1() return ", p,
                   "\nvar x = mi_p_x\nvar c = orvikc_module_1()\nimport p as 2\n",
                   "\tvar mi_import_dummy = 0\nimport p as 3"));

  // A script that defines the function a table is given to calls it at each import, as written.
  EXPECT_EQ(expand("def orvikc_module(n, t)\n    return t\nimport p\nimport p as b"),
            concat("var mi_p_x\nvar p = ", p, "\nvar b = ", p,
                   "\ndef orvikc_module(n, t)\n    return t\n"));
  // So does a module that keeps the name, which it does when it exports others.
  environment_.files["q.orvik"] = "export y\ndef orvikc_module(n, t)\n    return t\n";
  EXPECT_EQ(expand("import p\nimport q\nimport p as b"),
            concat("var mi_p_x\nvar p = ", p, "\ndef orvikc_module(n, t)\n    return t\n",
                   "var q = orvikc_module(\"q\", {\"y\": mi_q_y})\nvar b = ", p, "\n"));
  environment_.files["q.orvik"] = "def orvikc_module(n, t)\n    return t\n";
  EXPECT_THAT(expand("import p\nimport q\nimport p as b"),
              testing::HasSubstr("var b = orvikc_module_1()"));
}

// What the script, its modules or their imports bind can never stand for a module's value.
TEST_F(Imports, NameTheFunctionsOfModuleValuesAsNoWordBegins) {
  environment_.files = {{"m.orvik", "var orvikc_module_\norvikc_module__x = 1\n"},
                        {"n.orvik", "import m as orvikc_module___\nvar y\n"},
                        {"p.orvik", "var z"}};
  const Expansion expansion = mi_expand_imports(
      "import n\nimport m\nimport p\nimport m as b\nimport p as c\norvikc_module_1 = 1", {},
      environment_);
  const std::string m = "orvikc_module(\"m\", {\"orvikc_module_\": mi_m_orvikc_module_})";
  const std::string p = "orvikc_module(\"p\", {\"z\": mi_p_z})";
  EXPECT_EQ(expansion.text,
            concat("var orvikc_module___ = ", m, "\nvar mi_n_y\n",
                   "var n = orvikc_module(\"n\", {\"y\": mi_n_y})\n",
                   "var mi_m_orvikc_module_\norvikc_module__x = 1\n",
                   "var m = orvikc_module____1() def orvikc_module____1() return ", m, "\n",
                   "var mi_p_z\nvar p = orvikc_module____2() def orvikc_module____2() return ", p,
                   "\nvar b = orvikc_module____1()\n",
                   "var c = orvikc_module____2()\norvikc_module_1 = 1"));
  EXPECT_EQ(expansion.module_values, (NameSet{"orvikc_module____1", "orvikc_module____2"}));
}

// Its names are those that its top level declares once its braces are read, as in a script.
TEST_F(Imports, ReadTheTopLevelOfAModuleInBraces) {
  environment_.files = {{"m.orvik", "def f() {\nvar local = 1\nreturn local\n}\nvar v = {\n}\n"}};
  EXPECT_EQ(expand("import m"),
            "def mi_m_f() {\nvar local = 1\nreturn local\n}\nvar mi_m_v = {\n}\n"
            "var m = orvikc_module(\"m\", {\"f\": mi_m_f, \"v\": mi_m_v})\n");
}

// a.b, a/b and a\b name one file. The name goes into a string, whose escapes are those of C.
TEST_F(Imports, TakeEverySpellingOfAPathForOneModule) {
  environment_.files = {{"p/m.orvik", "var x\n"}};
  EXPECT_EQ(expand("import p\\m\nfrom p/m import x\nimport p.m as n"),
            "var mi_p_m_x\nvar m = orvikc_module_1() def orvikc_module_1() return "
            "orvikc_module(\"p\\\\m\", {\"x\": mi_p_m_x})\nvar x = mi_p_m_x\nvar n = "
            "orvikc_module_1()\n");
  // Windows reads a path in any case of its letters, and a run of separators as one.
  EXPECT_EQ(expand("import p.m\nimport P//M as n\nimport ./p\\m as o"),
            "var mi_p_m_x\nvar m = orvikc_module_1() def orvikc_module_1() return "
            "orvikc_module(\"p.m\", {\"x\": mi_p_m_x})\nvar n = orvikc_module_1()\n"
            "var o = orvikc_module_1()\n");
  EXPECT_EQ(expand("import p\\m as \"q\"\nimport p\\m"),
            "var mi_p_m_x\nvar m = orvikc_module(\"p\\\\m\", {\"x\": mi_p_m_x})\n"
            "import p\\m as \"q\"\n");
}

// A comment after the path of a module is no part of it.
TEST_F(Imports, LeaveTheCommentOutOfAPath) {
  environment_.files = {{"p/m.orvik", "var x\n"}};
  EXPECT_EQ(expand("import p.m  # see a.b\nimport p.m\t// c"),
            "var mi_p_m_x\nvar m = orvikc_module_1() def orvikc_module_1() return "
            "orvikc_module(\"p.m\", {\"x\": mi_p_m_x})\nvar m = orvikc_module_1()\n");
  EXPECT_THAT(environment_.lines, ElementsAre());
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

// Where no path follows them, the words are variables.
TEST_F(Imports, FindNoFaultInAVariable) {
  const Expansion expansion = mi_expand_imports("import = 1\nfrom = import", {}, environment_);
  EXPECT_EQ(expansion.text, "import = 1\nfrom = import");
  EXPECT_THAT(expansion.faults, ElementsAre());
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
