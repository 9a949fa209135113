// Function values, classes and modules, written as orvikc would write them.
#include "tests/runtime/c/values.h"

namespace orvik {
namespace {

// env is an array of pointers to boxes. Writing through the first one changes the box itself, so
// the next call and every other holder of the box see the new total.
Val add_to_captured(void* env, Val* args) {
  Val* total = static_cast<Val**>(env)[0];
  return *total = rt_add(*total, args[0]);
}

Val make_adder(Val* box) {
  // This array is gone once the function returns, so the closure depends on rt_fn_new keeping the
  // pointers themselves. The box stays shared.
  Val* env[] = {box};
  return rt_fn_new(add_to_captured, env, 1, "add", 1);
}

Val base_name(Obj*, Val*) { return v_str("base"); }
// "Derived" names the class that this method is written in, not the class of self. For a Leaf, a
// search starting above self's own class would find this method again and never end.
Val derived_name(Obj* self, Val*) {
  return rt_add(v_str("derived of "), rt_supercall(self, "Derived", "name", nullptr, 0));
}
Val base_pair(Obj*, Val* args) { return rt_arr_of(2, args[0], args[1]); }
void base_fields(Obj* o) { rt_objset(o, "in_base", v_int(1)); }

void point_fields(Obj* o) {
  rt_objset(o, "x", v_int(1));
  rt_objset(o, "y", v_int(2));
}

// Reads both arguments even when the caller gave one. The missing one must already have been
// filled in, here with the 2 that point_fields sets for y.
Val point_init(Obj* self, Val* args) {
  rt_objset(self, "x", args[0]);
  rt_objset(self, "y", args[1]);
  return v_null();
}

// An empty entry ends each table, so a class without methods still needs this one.
const Method kNone[] = {{}};
const Method kBase[] = {{"name", base_name, 0, 0}, {"pair", base_pair, 2, 0}, {}};
const Method kDerived[] = {{"name", derived_name, 0, 0}, {}};
// This is the one entry with 1 in its last place, and the one whose missing argument is made up. A
// short call to pair, which has 0 there, is refused.
const Method kPoint[] = {{"__init__", point_init, 2, 1}, {}};

class Classes : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Static, so that the addresses given to reg_class outlive this function. Leaf comes before
    // its bases, so bases must be found whatever the order of registration. Hen and Egg name each
    // other as base, a circle that a search for a method has to leave.
    static ClassInfo classes[] = {
        {"Leaf", "Shown", "Derived", kNone, nullptr},
        {"Derived", nullptr, "Base", kDerived, nullptr},
        {"Base", "Base", "", kBase, base_fields},
        {"Point", "Point", "", kPoint, point_fields},
        {"Pixel", "Pixel", "Point", kNone, nullptr},
        {"Hen", "Hen", "Egg", kNone, nullptr},
        {"Egg", "Egg", "Hen", kNone, nullptr},
    };
    for (ClassInfo& info : classes) reg_class(&info);
  }

  static Val make(const char* name) { return rt_new(name, nullptr, 0); }
};

TEST(Functions, ClosuresShareTheirBoxes) {
  Val* box = rt_box_new(v_int(1));
  const Val add = make_adder(box);
  Val args[] = {v_int(2), v_int(3)};
  EXPECT_GIVES(rt_call(add, args, 1), "3");
  // The closure wrote 1 + 2 into the box that the test still holds.
  EXPECT_EQ(box->i, 3);
  EXPECT_GIVES(rt_arr_of(2, add, rt_type(add)), "[add, 'function']");
  // The function was made for one parameter, so a second argument is refused rather than ignored.
  EXPECT_GIVES(rt_call(add, args, 2), "TypeError: 函数参数个数不匹配");
  EXPECT_GIVES(rt_call(*box, nullptr, 0), "TypeError: 这个值不是函数，不能调用");
}

TEST(Modules, OfferTheirAttributes) {
  const Val attributes =
      rt_dict_of(2, v_str("f"), make_adder(rt_box_new(v_int(1))), v_str("x"), v_int(5));
  const Val module = rt_module_new(v_str_lit("m"), attributes);
  Val argument = v_int(2);
  EXPECT_GIVES(rt_arr_of(2, module, rt_getattr(module, "x")), "[<Orvik 模块 m>, 5]");
  EXPECT_GIVES(rt_method(module, "f", &argument, 1), "3");
  EXPECT_GIVES(rt_method(module, "x", nullptr, 0), "TypeError: 模块属性不是函数，不能调用");
  // A missing key of a plain dict is an ordinary error, whereas a missing attribute of a module,
  // in the next check, ends the program.
  EXPECT_GIVES(rt_getattr(attributes, "y"), "KeyError: 字典键不存在");
  EXPECT_ABORTS(rt_getattr(module, "y"), "RuntimeError: 模块没有属性 y");
  // Modules are equal when their names are, even though this second one has no attributes.
  EXPECT_TRUE(rt_val_equal(module, rt_module_new(v_str("m"), rt_dict_new())));
}

TEST_F(Classes, MethodsAreFoundAlongTheBases) {
  const Val leaf = make("Leaf");
  EXPECT_GIVES(rt_method(leaf, "name", nullptr, 0), "'derived of base'");
  // Leaf goes by its second name, Shown, while Derived has none and falls back on its first.
  EXPECT_GIVES(rt_arr_of(3, leaf, rt_type(leaf), rt_type(make("Derived"))),
               "[<Shown 实例>, 'Shown', 'Derived']");
  // Base has no base of its own, so there is nowhere above it to look.
  EXPECT_ABORTS(rt_supercall(leaf.o, "Base", "name", nullptr, 0), "RuntimeError: super 未找到方法");
  EXPECT_ABORTS(rt_method(make("Hen"), "name", nullptr, 0), "AttributeError: 对象无此方法");
  EXPECT_ABORTS(make("Missing"), "RuntimeError: 未定义的类");
}

TEST_F(Classes, FieldsHoldCopies) {
  const Val base = make("Base"), list = val("[1]");
  // Each write stores a copy. Appending 2 to the list afterwards reaches no field, while appending
  // 3 through rt_getattr changes the field "a" itself and leaves "ab" at [1].
  for (const char* name : {"a", "ab", "b", "c", "d"}) rt_objset(rt_as_obj(base), name, list);
  rt_arrappend(list, v_int(2));
  rt_arrappend(rt_getattr(base, "a"), v_int(3));
  EXPECT_GIVES(
      rt_arr_of(3, rt_getattr(base, "in_base"), rt_getattr(base, "a"), rt_getattr(base, "ab")),
      "[1, [1, 3], [1]]");
  // Making a Derived does not run the field function of its base.
  EXPECT_ABORTS(rt_getattr(make("Derived"), "in_base"), "AttributeError: 对象无属性");
  EXPECT_ABORTS(rt_getattr(list, "a"), "RuntimeError: 这个值没有属性");
  EXPECT_ABORTS(rt_objset(rt_as_obj(list), "a", list),
                "AttributeError: 这个值不是实例，不能写属性");
  EXPECT_ABORTS(rt_objset(rt_as_obj(v_null()), "a", list), "AttributeError: 空对象写属性");
}

TEST_F(Classes, TooFewArgumentsAreRefusedOrMadeUpByTheDefaultsOfAStruct) {
  Val argument = v_int(7);
  EXPECT_GIVES(rt_method(make("Leaf"), "pair", &argument, 1),
               "TypeError: 方法 pair 需要 2 个参数，实际 1 个");
  // Pixel has neither fields nor methods of its own, and still gets __init__ and the default 2 for
  // y from Point.
  for (const char* name : {"Point", "Pixel"}) {
    const Val point = rt_new(name, &argument, 1);
    EXPECT_GIVES(rt_arr_of(2, rt_getattr(point, "x"), rt_getattr(point, "y")), "[7, 2]");
  }
}

TEST_F(Classes, ACaughtErrorBelongsToNone) {
  // The error object has no class, so it prints and names its type in a general way, and no method
  // can be found on it.
  const Val error = rt_err_obj();
  EXPECT_GIVES(rt_arr_of(2, error, rt_type(error)), "[<对象>, 'obj']");
  EXPECT_ABORTS(rt_method(error, "name", nullptr, 0), "AttributeError: 对象无此方法");
}

TEST_F(Classes, TheTableHasALimit) {
  static ClassInfo again = {"Again", "Again", "", kNone, nullptr};
  // reg_class returns the place of the new entry, so one more than that is the number of classes
  // so far. The same entry may be registered again and again.
  const auto register_up_to = [](int count) {
    while (reg_class(&again) + 1 < count) continue;
  };
  // Both checks fill the table in a child process, so the other tests keep their room. The child
  // has to exit by itself here, because filling the last place is no error.
  EXPECT_EXIT((register_up_to(64), std::exit(0)), testing::ExitedWithCode(0), "");
  EXPECT_ABORTS(register_up_to(65), "RuntimeError: 类数量超出上限");
}

}  // namespace
}  // namespace orvik
