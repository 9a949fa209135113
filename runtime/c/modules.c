// Module values: a name, and a dict of what the module offers.
#include "runtime/c/internal.h"

// Wraps a name and an attribute dict as a module value, registered for release at exit. Calls go
// through rt_module_attribute, so a missing name aborts before the function check.
enum { kMissingAttributeSize = 256 };

Val rt_module_new(Val name, Val attrs) {
  Module* module = rt_alloc(sizeof *module);
  // Anything but a string becomes "?", so the name is never null.
  module->name = name.t == V_STR && name.s ? name.s : "?";
  module->attrs = attrs;
  RT_REGISTER(g_rt_mod_head, g_rt_mod_n, module);
  return v_module(module);
}

static const Val* rt_module_find(const Module* module, const char* name) {
  // A null module or attributes that are no dict count as a missing name.
  return module && RT_IS_DICT(module->attrs) ? rt_dict_find_name(module->attrs.a, name) : NULL;
}

Val rt_module_attribute(const Module* module, const char* name) {
  const Val* value = rt_module_find(module, name);
  if (value) return *value;
  char message[kMissingAttributeSize];
  rt_format(message, sizeof message, "模块没有属性 %s", name);
  rt_abort_as("RuntimeError", message);  // whatever words the name holds
}

Val rt_module_call(const Module* module, const char* name, Val* args, int n) {
  const Val f = rt_module_attribute(module, name);
  if (f.t != V_FN) rt_throw("TypeError", "模块属性不是函数，不能调用");
  return rt_call(f, args, n);
}
