// What a value is. Include runtime/c/c_runtime.h rather than this file.
//
// A Val is a tag and a payload, passed and returned by value. Copying one shares whatever it
// points to. Storing one into an array, a dict or a field stores a deep copy of strings, arrays and
// dicts; reading it back hands out the stored value itself. So any variable may still hold a value
// that has been overwritten, and nothing is freed before the program ends.
#pragma once

#include <stdint.h>

enum { V_NULL, V_INT, V_FLOAT, V_STR, V_BOOL, V_ARR, V_OBJ, V_DICT, V_FN, V_MOD };

typedef struct Val {
  int32_t t;
  union {
    int64_t i;      // V_INT, and V_BOOL as 0 or 1
    double f;       // V_FLOAT
    char* s;        // V_STR: UTF-8 that never changes. Only the runtime makes one; null reads as ""
    struct Arr* a;  // V_ARR and V_DICT; null reads as empty
    struct Obj* o;  // V_OBJ, and the Module of a V_MOD
    struct Fn* fn;  // V_FN
  };
} Val;

// The storage of an array or a dict. A dict keeps its keys and values alternately, oldest first.
// As a dict key, a container goes by `origin`: the first record of the chain of copies that it
// belongs to, often itself. So the copy that a dict keeps of such a key, and each copy that it
// hands out, is still that key. Nothing is freed before the end, so no record takes another's
// place.
typedef struct Arr {
  Val* items;
  int64_t n, cap;
  struct Arr *prev, *next;
  struct DictIndex* index;  // only a dict with more than a few keys has one
  struct Arr* origin;
} Arr;

typedef Val (*FnCode)(void* env, Val* args);

typedef struct Fn {
  FnCode fn;
  void* env;  // `nenv` pointers to the boxes of the captured variables
  int32_t nenv, nparams;
  const char* name;
  struct Fn *prev, *next;
} Fn;

typedef struct ObjField {
  char* name;
  Val v;
} ObjField;

typedef struct Obj {
  int32_t cls;  // a position in the class table, or negative for an object of no class
  int32_t n, cap;
  ObjField* fields;
  struct Obj *prev, *next;
} Obj;

// An entry of a method table, which ends with {0, 0}. `fn` may read `nparams` arguments, and a call
// with fewer raises TypeError: {"move", m_Point_move, 2}. The exception is the constructor of a
// struct, {"__init__", m_Point___init__, 2, 1}, which gets the defaults of the missing fields.
typedef struct Method {
  const char* name;
  Val (*fn)(Obj* self, Val* args);
  int32_t nparams;
  int32_t takes_fields;
} Method;

typedef struct ClassInfo {
  const char* name;     // what rt_new, rt_supercall and `base` look for
  const char* display;  // what type() answers; `name` when null
  const char* base;
  const Method* methods;
  void (*init)(Obj* o);  // gives the declared fields their defaults; may be null
} ClassInfo;

typedef struct Module {
  const char* name;
  Val attrs;  // a dict with string keys
  struct Module *prev, *next;
} Module;

// These spell each other out, because tcc inlines nothing and pays a call for every copy of a Val.

static inline Val v_null(void) {
  Val v;
  v.t = V_NULL;
  v.i = 0;
  return v;
}

static inline Val v_int(int64_t n) {
  Val v;
  v.t = V_INT;
  v.i = n;
  return v;
}

static inline Val v_float(double x) {
  Val v;
  v.t = V_FLOAT;
  v.f = x;
  return v;
}

static inline Val v_bool(int b) {
  Val v;
  v.t = V_BOOL;
  v.i = b != 0;
  return v;
}

static inline Val v_obj(Obj* o) {
  Val v;
  v.t = V_OBJ;
  v.o = o;
  return v;
}

#ifdef __TINYC__
// tcc inlines nothing, so there these are macros. Each evaluates its operand once.
#define RT_MAKE_VAL(tag, member, value) \
  ({                                    \
    Val rt_made_;                       \
    rt_made_.member = (value);          \
    rt_made_.t = (tag);                 \
    rt_made_;                           \
  })
#define v_null() RT_MAKE_VAL(V_NULL, i, 0)
#define v_int(n) RT_MAKE_VAL(V_INT, i, (int64_t)(n))
#define v_float(x) RT_MAKE_VAL(V_FLOAT, f, (double)(x))
#define v_bool(b) RT_MAKE_VAL(V_BOOL, i, (int64_t)((b) != 0))
#define v_obj(object) RT_MAKE_VAL(V_OBJ, o, (object))
#endif

Val v_str(const char* text);      // a copy of the text
Val v_str_lit(const char* text);  // the copy that all short literals of this text share
Val v_arr(void);                  // without storage
Val v_dict(void);                 // without storage
Val v_fn(Fn* fn);
Val v_module(Module* module);
