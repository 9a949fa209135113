// Classes, their instances, and the attributes and methods of any value. All go by name.
#include "runtime/c/internal.h"

enum { kMaxClasses = 64, kFirstFieldCapacity = 4 };

static ClassInfo* g_cls_tab[kMaxClasses];
static int g_cls_base[kMaxClasses];  // the position of each one's base, or kNoClass
static int32_t g_cls_n;

static int rt_class_find(const char* name) {
  for (int cls = 0; name && cls < g_cls_n; cls++) {
    if (rt_same_name(g_cls_tab[cls]->name, name)) return cls;
  }
  return kNoClass;
}

// A class may come before its base, so every base is looked up again.
int reg_class(ClassInfo* ci) {
  if (g_cls_n >= kMaxClasses) rt_abort("类数量超出上限");
  const int added = g_cls_n;
  g_cls_tab[added] = ci;
  g_cls_n++;
  for (int cls = 0; cls <= added; cls++) g_cls_base[cls] = rt_class_find(g_cls_tab[cls]->base);
  return added;
}

const ClassInfo* rt_class_of(const Obj* o) {
  return o && o->cls >= 0 && o->cls < g_cls_n ? g_cls_tab[o->cls] : NULL;
}

// `size` is that of a record which begins with an Obj, and the rest of which starts as zeros. It is
// released as a plain Obj, so it must not outgrow the arena.
void* rt_obj_new_extended(int cls, size_t size) {
  Obj* o = memset(rt_alloc(size), 0, size);
  o->cls = cls;
  o->cap = kFirstFieldCapacity;
  o->fields = rt_alloc(kFirstFieldCapacity * sizeof(ObjField));
  RT_REGISTER(g_rt_obj_head, g_rt_obj_n, o);
  return o;
}

Obj* rt_obj_new(int cls) { return rt_obj_new_extended(cls, sizeof(Obj)); }

// A field's name lies in a block of whole words, padded with zeros, so that a short one can be read
// and compared as one word.
// The search for a longer name stands apart, so that the common one needs no frame of its own.
static RT_NOINLINE int rt_obj_long_field_index(const Obj* o, const char* name) {
  for (int i = 0; i < o->n; i++) {
    const char* candidate = o->fields[i].name;
    if (candidate[0] == name[0] && rt_same_name(candidate, name)) return i;
  }
  return -1;
}

static inline int rt_obj_field_index(const Obj* o, const char* name) {
  uint64_t wanted;
  if (!RT_SHORT_NAME(name, wanted)) return rt_obj_long_field_index(o, name);
  for (int i = 0; i < o->n; i++) {
    uint64_t candidate;
    RT_LOAD_WORD(candidate, o->fields[i].name);
    if (candidate == wanted) return i;
  }
  return -1;
}

static ObjField* add_field(Obj* o, const char* name) {
  if (o->n == o->cap) {
    o->fields = rt_resize(o->fields, o->cap * sizeof(ObjField), o->cap * sizeof(ObjField) * 2);
    o->cap *= 2;
  }
  ObjField* field = o->fields + o->n;
  const size_t size = strlen(name) + 1, words = (size + sizeof(uint64_t) - 1) / sizeof(uint64_t);
  field->name = memset(rt_alloc(words * sizeof(uint64_t)), 0, words * sizeof(uint64_t));
  memcpy(field->name, name, size);
  o->n++;
  return field;
}

Obj* rt_as_obj(Val x) {
  if (x.t == V_OBJ) return x.o;
  if (x.t != V_NULL) rt_abort_as("AttributeError", "这个值不是实例，不能写属性");
  return NULL;
}

Val rt_objset(Obj* o, const char* name, Val v) {
  if (!o) rt_abort("空对象写属性");
  const int index = rt_obj_field_index(o, name);
  ObjField* field = index >= 0 ? o->fields + index : add_field(o, name);
  rt_store_copy(&field->v, &v);
  return v;
}

static const Val* rt_obj_get(const Obj* o, const char* name) {
  if (!o) rt_abort("空对象访问属性");
  const int index = rt_obj_field_index(o, name);
  if (index < 0) rt_abort("对象无属性");
  return &o->fields[index].v;
}

Val rt_getattr(Val x, const char* name) {
  if (!name) name = "";
  if (x.t == V_OBJ) return *rt_obj_get(x.o, name);
  if (x.t == V_MOD) return rt_module_attribute((const Module*)x.o, name);
  if (x.t != V_DICT) rt_abort("这个值没有属性");
  const Val* value = x.a ? rt_dict_find_name(x.a, name) : NULL;
  if (!value) rt_dict_lookup_failed(x);
  return *value;
}

static const Method* rt_class_methods(int cls) {
  return cls >= 0 && cls < g_cls_n ? g_cls_tab[cls]->methods : NULL;
}

// Searches the class `*cls` and then its bases, and leaves there the class that has the method.
// A chain longer than the table has run in a circle.
static const Method* find_method(int* cls, const char* name) {
  for (int steps = 0; *cls >= 0 && steps < g_cls_n; steps++) {
    for (const Method* method = rt_class_methods(*cls); method && method->name; method++) {
      // A compiler that merges equal literals gives the call and the table one copy of the name.
      if (method->name == name) return method;
      if (method->name[0] == name[0] && rt_same_name(method->name, name)) return method;
    }
    *cls = g_cls_base[*cls];
  }
  return NULL;
}

// Completes the arguments of a struct's constructor with the defaults of its fields. An instance of
// a derived class never got those, so a spare instance of the struct supplies them.
static Val* complete_arguments(const Method* method, int owner, Obj* self, const Val* args, int n) {
  if (!method->takes_fields) {
    rt_throwf("TypeError", "方法 %s 需要 %d 个参数，实际 %d 个", method->name, method->nparams, n);
  }
  Obj* defaults = self;
  if (self->cls != owner) {
    defaults = rt_obj_new(owner);
    g_cls_tab[owner]->init(defaults);
  }
  Val* complete = rt_alloc(method->nparams * sizeof(Val));
  for (int i = 0; i < method->nparams; i++) {
    complete[i] = i < n ? args[i] : i < defaults->n ? defaults->fields[i].v : v_null();
  }
  return complete;
}

// Apart from invoke, so that a call with all its arguments keeps little across the method.
static RT_NOINLINE Val invoke_completed(const Method* method, int owner, Obj* self, const Val* args,
                                        int n) {
  Val* complete = complete_arguments(method, owner, self, args, n);
  const Val result = method->fn(self, complete);
  rt_release(complete, method->nparams * sizeof(Val));
  return result;
}

static inline Val invoke(ThreadState* thread, const Method* method, int owner, Obj* self, Val* args,
                         int n) {
  if (RT_STACK_POSITION() < thread->stack_limit) rt_stack_exhausted();
  if (n < method->nparams) return invoke_completed(method, owner, self, args, n);
  const Val result = method->fn(self, args);
  RT_KEEP_FRAME();
  return result;
}

// Only the class's own fields get their defaults, not those of its bases.
Val rt_new(const char* cls, Val* args, int n) {
  int owner = rt_class_find(cls);
  if (owner < 0) rt_abort("未定义的类");
  ThreadState* thread = RT_THREAD();
  if (RT_STACK_POSITION() < thread->stack_limit) rt_stack_exhausted();
  Obj* o = rt_obj_new(owner);
  if (g_cls_tab[owner]->init) g_cls_tab[owner]->init(o);
  const Method* constructor = find_method(&owner, "__init__");
  if (constructor) invoke(thread, constructor, owner, o, args, n);
  return v_obj(o);
}

// find_method, remembered for each thread. The name may lie in a buffer that has changed since, so
// its text is compared again, unless it is the table's own. A short one is compared as the word it
// began, bytes after its end and all: they too stay the same in a literal.
static const Method* find_method_cached(ThreadState* thread, int* cls, const char* name) {
  // A mask rather than a remainder, which tcc would divide for.
  MethodCacheEntry* entry = thread->methods + (((uintptr_t)name / sizeof(void*) + (uint32_t)*cls) &
                                               (kMethodCacheSize - 1));
  uint64_t word = 0;
  if (entry->name == name && entry->cls == *cls && entry->classes == g_cls_n) {
    bool same = entry->method->name == name;
    if (!same && entry->word) {
      if (RT_WORD_READABLE(name)) RT_LOAD_WORD(word, name);
      same = word == entry->word;
    } else if (!same) {
      same = rt_same_name(entry->method->name, name);
    }
    if (same) {
      *cls = entry->owner;
      return entry->method;
    }
  }
  const int cls_searched = *cls;
  const Method* method = find_method(cls, name);
  if (method) {
    word = 0;
    if (RT_WORD_READABLE(name)) RT_LOAD_WORD(word, name);
    entry->name = name;
    entry->word = (word - RT_LOW_BYTES) & ~word & RT_HIGH_BITS ? word : 0;
    entry->method = method;
    entry->cls = cls_searched;
    entry->owner = *cls;
    entry->classes = g_cls_n;
  }
  return method;
}

static Val rt_obj_call_method(Obj* o, const char* name, Val* args, int n) {
  if (!o) rt_abort("空对象调用方法");
  ThreadState* thread = RT_THREAD();
  int owner = o->cls;
  const Method* method = find_method_cached(thread, &owner, name);
  if (!method) rt_abort("对象无此方法");
  // rt_trace_push and rt_trace_pop, with the thread found once; invoke checks the stack.
  const int32_t depth = thread->trace_depth++;
  if (depth < kMaxTraceDepth) {
    thread->trace_name[depth] = method->name;
    thread->trace_line[depth] = 0;
  }
  const Val result = invoke(thread, method, owner, o, args, n);
  if (thread->trace_depth > 0) thread->trace_depth--;
  return result;
}

Val rt_method(Val recv, const char* name, Val* args, int n) {
  if (!name) name = "";
  if (recv.t == V_OBJ) return rt_obj_call_method(recv.o, name, args, n);
  if (recv.t == V_MOD) return rt_module_call((const Module*)recv.o, name, args, n);
  // The busiest of them, a dict's get, is read here.
  if (RT_IS_DICT(recv) && n >= 1 && name[0] == 'g' && name[1] == 'e' && name[2] == 't' &&
      !name[3]) {
    const Val* value = rt_dict_find(recv.a, args);
    return value ? *value : n > 1 ? args[1] : v_null();
  }
  return rt_builtin_method(recv, name, args, n);
}

Val rt_supercall(Obj* self, const char* cls, const char* name, Val* args, int n) {
  if (!self) rt_abort("空对象 super");
  const int caller = rt_class_find(cls);
  int owner = caller >= 0 ? g_cls_base[caller] : kNoClass;
  const Method* method = find_method(&owner, name);
  if (!method) rt_abort("super 未找到方法");
  return invoke(RT_THREAD(), method, owner, self, args, n);
}
