// The exact C text. What it does when it runs is tested in tests/language.
#include <gtest/gtest.h>

#include "support/concat.h"
#include "tests/compiler/bootstrap/fixture.h"

namespace orvik::bootstrap {
namespace {

Program program_of(std::string_view script) {
  FakeEnvironment environment;
  auto program = environment.compile(script);
  EXPECT_EQ(environment.lines, std::vector<std::string>()) << script;
  return program.value_or(Program());
}

TEST(Translation, Expressions) {
  const Case cases[] = {
      {"a - b - c * -d", "rt_sub(rt_sub(g_a, g_b), rt_mul(g_c, rt_neg(g_d)))"},
      {"a || not b == c && d", R"(rt_or(g_a, rt_and(rt_cmp(rt_not(g_b), g_c, "=="), g_d)))"},
      {"a < b <= (c or 3.)", R"(rt_cmp(rt_cmp(g_a, g_b, "<"), rt_or(g_c, v_float(3.)), "<="))"},
      {R"('a"\'\n')", R"(v_str_lit("a\"\'\n"))"},
      {R"("open\好)", R"(v_str_lit("open\\"))"},
      {"'a\r\nb\\\r\nc\r'", "v_str_lit(\"a\\nb\\\r\nc\\r\")"},
      {"[[], {}, {a: nil,},]",
       "rt_arr_of(3, rt_arr_of(0), rt_dict_of(0), rt_dict_of(1, g_a, v_null()))"},
      {"a[].b[::c]",
       R"(rt_slice(rt_getattr(rt_index(g_a, v_null()), "b"), v_null(), v_null(), g_c))"},
      {"f(g(a)).m()",
       "rt_method(({ Val _oa2[1] = {({ Val _oa1[1] = {g_a}; rt_call(g_g, _oa1, 1); })}; "
       R"(rt_call(g_f, _oa2, 1); }), "m", 0, 0))"},
      {"new P().m(a, b)",
       R"(({ Val _oa1[2] = {g_a, g_b}; rt_method(rt_new("P", 0, 0), "m", _oa1, 2); }))"},
      {"int(str) + mem(f())", "rt_add(rt_to_int(rt_to_num(g_to_str)), rt_mem())"},
      {"expect(a, b)", R"(rt_expect(g_a, g_b, v_str("")))"},
      {"ffi_call(l, n, a, ['i32'])", "rt_ffi_call_untyped()"},
      {"ffi_call(l, n, [a], [t])", "rt_ffi_call_untyped()"},
      {"ffi_call(l, n)", "rt_ffi_call_untyped()"},
  };
  for (const auto& [expression, code] : cases) {
    EXPECT_EQ(program_of(concat("x = ", expression)).gout, concat("g_x = ", code, ";\n"));
  }
}

TEST(Translation, Statements) {
  const Case cases[] = {
      {"print() print(a, b)",
       "rt_print_nl();\nrt_print_val(g_a); rt_print_sep(); rt_print_val(g_b); rt_print_nl();\n"},
      {"a[b].c %= d", R"(rt_objset(rt_as_obj(rt_index(g_a, g_b)), "c", )"
                      "rt_mod(rt_getattr(rt_index(g_a, g_b), \"c\"), g_d));\n"},
      {"if a\n  break\nelseif b\n  continue\nelse\n  while c {}", R"(if (rt_truth(g_a)) {
break;
}
else if (rt_truth(g_b)) {
continue;
}
else {
while (rt_truth(g_c)) {
}
}
)"},
      {"try {} catch K e {} catch L e {} finally raise K(a)\nfor i in a repeat b {}",
       R"(if (setjmp(g_jmp_stack[g_jmp_n]) == 0) {
g_jmp_n++;
g_jmp_n--;
} else {
g_jmp_n--;
if (strcmp(g_err_type, "K") == 0) {
g_e = rt_err_obj();
}
else if (strcmp(g_err_type, "L") == 0) {
g_e = rt_err_obj();
}
else { rt_throw_again(); }
}
rt_throw("K", rt_tostr(g_a).s);
Val _t2_a = g_a;
Val _t2_k = (_t2_a.t == V_DICT) ? rt_dict_keys(_t2_a) : _t2_a;
for (long long _t2_i = 0; _t2_i < (_t2_k.t == V_ARR && _t2_k.a ? _t2_k.a->n : 0); _t2_i++) {
g_i = rt_arr_get(_t2_k, v_int(_t2_i));
Val _t3_n = v_int(rt_as_int(g_b));
for (long long _t3_i = 0; _t3_i < _t3_n.i; _t3_i++) {
}
}
)"},
      {"enum E { A = 010 }\nmatch x\n  case E.A {}\n  case v: {}\n  default {}",
       R"(g___enum_E_A = v_int(10);
Val _m1 = g_x;
int _m1_done = 0;
if (_m1_done == 0 && rt_truth(rt_cmp(_m1, g___enum_E_A, "=="))) {
_m1_done = 1;
}
if (_m1_done == 0) {
g_v = _m1;
_m1_done = 1;
}
if (_m1_done == 0) {
}
)"},
  };
  for (const auto& [script, code] : cases) EXPECT_EQ(program_of(script).gout, code);
}

TEST(Translation, TheWholeFile) {
  const Program program = program_of(R"(important
def make(n)
    var k
    def add(x)
        return x + n
    return add
class Dog(Animal)
    var legs = 4
    def speak(loud)
        self.heard = super().speak()
        set self.loud = loud
struct Point { var x }
var f = make
f = make(1)
)");
  EXPECT_EQ(assemble(program, "RUNTIME"), R"(/* by orvikc.orvik (self-hosted) */
RUNTIMEstatic Val c_make(Val);
static Val c_add(Val);
static Val clo1(void *_env, Val *_args);
static Fn fob_c_make;
Val g_f;
static Val c_make(Val p0) {
Val *l_n = rt_box_new(p0);
Val *l_k = rt_box_new(v_null());
Val *_env1[2] = {l_n, l_k, };
Val l_add_v = rt_fn_new(clo1, _env1, 2, "add", 1);
Val *l_add = rt_box_new(l_add_v);
return (*l_add);
return v_null();
}
static Val wrap_c_make(void *env, Val *args) { (void)env; (void)args; return c_make(args[0]); }
static Fn fob_c_make = {wrap_c_make, 0, 0, 1, "make"};
static Val m_Dog_speak(Obj *self, Val *args) {
rt_objset(v_obj(self).o, "heard", rt_supercall(self, "Dog", "speak", 0, 0));
rt_objset(self, "loud", args[0]);
return v_null();
}
static void fi_Dog(Obj *o) {
rt_objset(o, "legs", v_int(4));
}
static const Method mt_Dog[] = {{"speak", m_Dog_speak, 1}, {0, 0}};
static ClassInfo ci_Dog = {"Dog", "Dog", "Animal", mt_Dog, fi_Dog};
static Val m_Point___init__(Obj *self, Val *args) {
rt_objset(self, "x", args[0]);
return v_null();
}
static void fi_Point(Obj *o) {
rt_objset(o, "x", v_null());
}
static const Method mt_Point[] = {{"__init__", m_Point___init__, 1, 1}, {0, 0}};
static ClassInfo ci_Point = {"Point", "Point", "", mt_Point, fi_Point};
/* Orvik 闭包：add */
static Val clo1(void *_env, Val *_args) {
Val *c_n = ((Val **)_env)[0];
Val *c_k = ((Val **)_env)[1];
Val *l_x = rt_box_new(_args[0]);
return rt_add((*l_x), (*c_n));
return v_null();
}
int main(int argc, char **argv) {
    rt_args_init(argc, argv);
reg_class(&ci_Dog);
reg_class(&ci_Point);
g_f = v_fn(&fob_c_make);
g_f = ({ rt_trace_push("make", 13); Val _tr = c_make(v_int(1)); rt_trace_pop(); _tr; });
    return 0;
}
)");
}

}  // namespace
}  // namespace orvik::bootstrap
