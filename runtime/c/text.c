// How a value looks: to print and str(), and quoted as an element of a container.
#include "runtime/c/internal.h"

enum { kLabelSize = 160 };

// The text of anything but a container. It may lie in `room`, of kLabelSize bytes.
static const char* scalar_text(const Val* v, char* room) {
  switch (v->t) {
    case V_NULL: return "None";
    case V_INT: return rt_int_text(v->i, room);
    case V_FLOAT: return rt_float_text(v->f, room);
    case V_BOOL: return v->i ? "True" : "False";
    case V_FN: return v->fn && v->fn->name ? v->fn->name : "<函数>";
    case V_OBJ: {
      const ClassInfo* info = rt_class_of(v->o);
      if (!info) return "<对象>";
      rt_format(room, kLabelSize, "<%s 实例>", info->display ? info->display : info->name);
      return room;
    }
    case V_MOD: {
      const Module* module = (const Module*)v->o;
      rt_format(room, kLabelSize, "<Orvik 模块 %s>", module && module->name ? module->name : "?");
      return room;
    }
    default: return rt_text_of(v);
  }
}

static void put_repr(TextBuf* b, Val v) {
  if (v.t != V_STR || !v.s) {
    rt_sb_put_value(b, v);
    return;
  }
  rt_sb_putc(b, '\'');
  for (const char* c = v.s; *c; c++) {
    switch (*c) {
      case '\\': rt_sb_puts(b, "\\\\"); break;
      case '\'': rt_sb_puts(b, "\\'"); break;
      case '\n': rt_sb_puts(b, "\\n"); break;
      case '\r': rt_sb_puts(b, "\\r"); break;
      case '\t': rt_sb_puts(b, "\\t"); break;
      default: rt_sb_putc(b, *c);
    }
  }
  rt_sb_putc(b, '\'');
}

void rt_sb_put_value(TextBuf* b, Val v) {
  if (v.t != V_ARR && v.t != V_DICT) {
    char room[kLabelSize];
    rt_sb_puts(b, scalar_text(&v, room));
    return;
  }
  RT_CHECK_STACK();
  const bool dict = v.t == V_DICT;
  rt_sb_putc(b, dict ? '{' : '[');
  for (int64_t i = 0; v.a && i < v.a->n; i++) {
    if (i > 0) rt_sb_puts(b, dict && i % 2 ? ": " : ", ");
    put_repr(b, v.a->items[i]);
  }
  rt_sb_putc(b, dict ? '}' : ']');
}

Val rt_repr(Val v) {
  TextBuf b;
  rt_sb_init(&b);
  put_repr(&b, v);
  return rt_sb_finish(&b);
}

Val rt_tostr(Val v) {
  if (v.t == V_ARR || v.t == V_DICT) return rt_repr(v);
  char room[kLabelSize];
  return v_str(scalar_text(&v, room));
}
