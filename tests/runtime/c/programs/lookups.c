// Names and literals that the runtime remembers by their address, and operators that tcc sees as
// macros: what lies at an address may change, and an operand must still be evaluated once.
#include "program.h"

static Val name_of(Obj* self, Val* args) {
  (void)self, (void)args;
  return S("Base.a");
}
static Val name_again(Obj* self, Val* args) {
  (void)self, (void)args;
  return S("Base.ab");
}
static Val name_of_leaf(Obj* self, Val* args) {
  (void)self, (void)args;
  return S("Leaf.ab");
}
static const Method base_methods[] = {{"a", name_of}, {"ab", name_again}, {0, 0}};
static const Method leaf_methods[] = {{"ab", name_of_leaf}, {0, 0}};
static ClassInfo base = {"Base", 0, "", base_methods, 0};
static ClassInfo leaf = {"Leaf", 0, "Base", leaf_methods, 0};

static int64_t calls;
static Val counted(Val v) {
  calls++;
  return v;
}

int main(int argc, char** argv) {
  rt_args_init(argc, argv);
  reg_class(&base);
  reg_class(&leaf);
  const Val b = rt_new("Base", 0, 0), l = rt_new("Leaf", 0, 0);
  Obj* o = rt_as_obj(b);

  // Field names of one word, of more, and sharing their first word.
  const char* names[] = {"a", "abcdefg", "abcdefgh", "abcdefgh1", "abcdefgh2", ""};
  for (int i = 0; i < 6; i++) rt_objset(o, names[i], I(i));
  // expect: [0, 1, 2, 3, 4, 5]
  SHOW(rt_getattr(b, "a"), rt_getattr(b, "abcdefg"), rt_getattr(b, "abcdefgh"),
       rt_getattr(b, "abcdefgh1"), rt_getattr(b, "abcdefgh2"), rt_getattr(b, ""));

  // One buffer names one method, then another.
  char name[8] = "ab";
  Val first = rt_method(b, name, 0, 0), second = rt_method(l, name, 0, 0);
  name[1] = 0;
  SHOW(first, second, rt_method(b, name, 0, 0));  // expect: ['Base.ab', 'Leaf.ab', 'Base.a']
  strcpy(name, "ab");
  SHOW(rt_method(b, name, 0, 0), rt_method(l, name, 0, 0));  // expect: ['Base.ab', 'Leaf.ab']

  // A literal in a buffer that changes.
  char text[8] = "x";
  Val shown = v_str_lit(text);
  strcpy(text, "xy");
  SHOW(shown, v_str_lit(text),
       rt_cmp(v_str_lit(text), S("xy"), "=="));  // expect: ['x', 'xy', True]

  // Each operand once, whichever compiler.
  SHOW(rt_add(counted(I(1)), counted(I(2))), v_bool(rt_truth(rt_cmp(counted(S("a")), S("b"), "<"))),
       rt_add(counted(S("a")), counted(S("b"))), rt_index(counted(S("ab")), counted(I(1))),
       I(rt_truth(counted(I(2)))));  // expect: [3, True, 'ab', 'b', 1]
  SHOW(I(calls));                    // expect: [8]
  return 0;
}
