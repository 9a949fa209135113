// Classes as dicts: Animal, with __init__; Dog, which overrides a field and a method of Animal;
// and Point, whose constructor has only its fields to fill.
#define EARLY_MAX_ARGS 3
#include "runtime/early/program.h"

static OldVal g_dog, g_point;

static OldVal animal_init(OldVal env, OldVal self, EARLY_PARAMETERS) {
  OldVal name = a1;
  early_rt_objset(self, "name", name);
  return NONE;
}

static OldVal animal_speak(OldVal env, OldVal self, EARLY_PARAMETERS) {
  early_rt_print(1, STR("..."));
  return NONE;
}

static OldVal new_animal(EARLY_PARAMETERS) {
  OldVal object = early_rt_dict_new();
  early_rt_arr_set(object, STR("@c"), STR("Animal"));

  early_rt_arr_set(object, STR("kind"), STR("animal"));
  early_rt_bind(object, "__init__", animal_init);
  early_rt_bind(object, "speak", animal_speak);

  OldVal init = early_rt_getfield(object, "__init__");
  if (init.tag == kOldDict) early_rt_call(init, EARLY_ARGUMENTS);
  return object;
}

static OldVal dog_speak(OldVal env, OldVal self, EARLY_PARAMETERS) {
  early_rt_print(1, STR("woof"));
  animal_speak(NONE, self, NONE, NONE, NONE);
  return NONE;
}

static OldVal new_dog(EARLY_PARAMETERS) {
  OldVal object = early_rt_dict_new();
  early_rt_arr_set(object, STR("@c"), STR("Dog"));

  // What it inherits comes first, and its own members then take those places.
  early_rt_arr_set(object, STR("kind"), STR("animal"));
  early_rt_bind_default(object, "__init__", animal_init);
  early_rt_bind_default(object, "speak", animal_speak);
  early_rt_arr_set(object, STR("kind"), STR("dog"));
  early_rt_bind(object, "speak", dog_speak);

  OldVal init = early_rt_getfield(object, "__init__");
  if (init.tag == kOldDict) early_rt_call(init, EARLY_ARGUMENTS);
  return object;
}

static OldVal new_point(EARLY_PARAMETERS) {
  OldVal object = early_rt_dict_new();
  early_rt_arr_set(object, STR("@c"), STR("Point"));

  early_rt_arr_set(object, STR("x"), INT(0));
  early_rt_arr_set(object, STR("y"), INT(0));

  early_rt_arr_set(object, STR("x"), a1);
  early_rt_arr_set(object, STR("y"), a2);
  return object;
}

int main(int argc, char** argv) {
  g_prog_argc = argc;
  g_prog_argv = argv;

  g_dog = new_dog(STR("wangcai"), NONE, NONE);
  early_rt_print(1, early_rt_getattr(g_dog, "name"));  // expect: wangcai
  early_rt_print(1, early_rt_getattr(g_dog, "kind"));  // expect: dog

  early_rt_call0(early_rt_getattr(g_dog, "speak"));
  // expect: woof
  // expect: ...

  early_rt_objset(g_dog, "name", STR("dahuang"));
  early_rt_print(1, early_rt_getattr(g_dog, "name"));  // expect: dahuang

  g_point = new_point(INT(3), INT(4), NONE);
  early_rt_print(1, early_rt_getattr(g_point, "x"));  // expect: 3
  early_rt_print(1, early_rt_getattr(g_point, "y"));  // expect: 4
  early_rt_objset(g_point, "x", INT(7));
  early_rt_print(1, early_rt_getattr(g_point, "x"));  // expect: 7
  return 0;
}
