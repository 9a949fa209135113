// The search for unset reads: the dominators that it starts from, and its two ways of searching a
// function, which must decide alike.

#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "compiler/native/codegen/control_flow.h"
#include "compiler/native/codegen/program.h"
#include "compiler/native/codegen/unset.h"
#include "compiler/native/front/parser.h"
#include "compiler/native/front/tokenizer.h"

namespace orvik::native {
namespace {

using Successors = ControlFlow::Successors;
constexpr uint32_t X = kNone;

struct GraphCase {
  const char* name;
  std::vector<Successors> successors;  // Block 0 is the entry.
  std::vector<uint32_t> idoms;         // kNone where the entry does not reach.
};

TEST(ControlFlow, FindsTheDominatorsOfSmallGraphs) {
  const std::vector<GraphCase> cases = {
      {"a line", {{1, X}, {2, X}, {X, X}}, {0, 0, 1}},
      {"a diamond", {{1, 2}, {3, X}, {3, X}, {X, X}}, {0, 0, 0, 0}},
      {"a loop with an exit", {{1, X}, {2, 3}, {1, X}, {X, X}}, {0, 0, 1, 1}},
      {"a block that jumps to itself", {{1, X}, {1, 2}, {X, X}}, {0, 0, 1}},
      {"two ways into one cycle", {{1, 2}, {2, X}, {1, X}}, {0, 0, 0}},
      {"a cycle entered at three blocks",
       {{1, 2}, {2, 3}, {3, X}, {1, 4}, {X, X}},
       {0, 0, 0, 0, 3}},
      {"nested loops", {{1, X}, {2, 5}, {3, X}, {2, 4}, {1, X}, {X, X}}, {0, 0, 1, 2, 3, 1}},
      {"a block no jump reaches", {{2, X}, {2, X}, {X, X}}, {0, X, 0}},
  };
  for (const GraphCase& c : cases) {
    SCOPED_TRACE(c.name);
    ControlFlow flow;
    flow.reset(0, c.successors);
    flow.find_dominators();
    for (uint32_t b = 0; b < c.successors.size(); ++b) {
      SCOPED_TRACE(b);
      ASSERT_EQ(flow.is_reached(b), c.idoms[b] != X);
      if (!flow.is_reached(b)) continue;
      EXPECT_EQ(flow.idom(b), c.idoms[b]);
      // The numbers of the tree nest, and each predecessor is named by its place there.
      const uint32_t up = flow.idom(b);
      EXPECT_TRUE(b == 0 || (flow.tin(up) < flow.tin(b) && flow.tout(b) <= flow.tout(up)));
      std::vector<uint32_t> places;
      for (const uint32_t p : flow.predecessors(b)) places.push_back(flow.tin(p));
      std::ranges::sort(places);
      EXPECT_THAT(flow.predecessor_places(b), testing::ElementsAreArray(places));
    }
  }
}

struct ProgramCase {
  const char* name;
  const char* source;
  std::vector<std::string> may_be_unset;  // Function and variable, as "f.x".
  std::string never_set = "";             // The one read that no store can precede, if any.
};

// Each decision, as "function.variable", with the row of a read never set after a colon.
std::vector<std::string> decisions(const Program& program, const UnsetReads& unset) {
  std::vector<std::string> found;
  for (const FunctionRecord& function : program.functions) {
    for (VariableId v = function.first_variable; v < function.end_variable; ++v) {
      std::string name = program.text_of(function.name, 'f') + "." +
                         program.text_of(program.variables[v].name, 't');
      if (unset.never_set_read(v) != kNone) {
        found.push_back(name + ":" + std::to_string(unset.never_set_read(v)));
      } else if (unset.may_be_unset(v)) {
        found.push_back(name);
      }
    }
  }
  return found;
}

std::string sixty_five_locals() {
  std::string text = "def f(c)\n";
  for (int k = 0; k < 65; ++k) {
    const std::string store = "var x" + std::to_string(k) + " = 1\n";
    text += k % 3 ? "    " + store : "    if c > " + std::to_string(k) + "\n        " + store;
  }
  return text + "    return x0 + x1 + x62 + x63 + x64\nprint(f(1))\n";
}

TEST(UnsetReads, DecideAlikeByMergesAndBySets) {
  const std::string locals = sixty_five_locals();
  const std::vector<ProgramCase> cases = {
      {"stores in both arms, and in one",
       "def f(a)\n    if a > 1\n        var r = 1\n    else\n        var r = 2\n    return r\n"
       "def g(a)\n    if a\n        var s = \"x\"\n    return s\nprint(f(1), g(0))\n",
       {"g.s"}},
      {"asm that jumps into a loop",
       "def f(c)\n    asm\n        cmp rcx, 1\n        jne b2\n        b1:\n        mov x, rcx\n"
       "        b2:\n        mov rax, x\n        cmp rax, 3\n        jne b1\n        mov y, rax\n"
       "    return y\nprint(f(1))\n",
       {"f.x"}},
      {"a store before a break",
       "def f(c)\n    var i = 0\n    while i < c\n        if i == 3\n            var late = 1\n"
       "            break\n        var inner = i\n        i = i + 1\n    print(inner)\n"
       "    return late\nprint(f(5))\n",
       {"f.late", "f.inner"}},
      {"sixty-five locals", locals.c_str(), {"f.x0", "f.x63"}},
      {"globals that calls pass on",
       "var c = len(args())\ndef read()\n    return g + h\ndef both()\n    var h = 1\n"
       "    return read()\nif c\n    var g = 1\nprint(read())\nvar g = 2\nvar h = 3\n"
       "print(both())\n",
       {"__main.g", "__main.h"}},
      {"a read before any store",
       "def f(a)\n    if a\n        return 0\n    print(w)\n    var w = \"s\"\n    return 1\n"
       "print(f(0))\n",
       {},
       "f.w:7"},
  };
  for (const ProgramCase& c : cases) {
    SCOPED_TRACE(c.name);
    const IrProgram ir = parse_program(lex_tokenize(c.source));
    Program program = ir_read_functions(ir);
    bind_names(program);
    std::vector<std::string> expected = c.may_be_unset;
    if (!c.never_set.empty()) expected.push_back(c.never_set);
    const std::vector<std::string> chosen = decisions(program, UnsetReads(program));
    EXPECT_THAT(chosen, testing::UnorderedElementsAreArray(expected));
    for (const UnsetSearch search : {UnsetSearch::kByMerges, UnsetSearch::kBySets}) {
      EXPECT_EQ(decisions(program, UnsetReads(program, search)), chosen);
    }
  }
}

}  // namespace
}  // namespace orvik::native
