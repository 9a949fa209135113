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

static Val int_text(int64_t n) {
  char room[kNumberTextSize];
  const char* text = rt_int_text(n, room);
  return rt_string_of(text, (size_t)(room + kNumberTextSize - 1 - text));
}

#if UINTPTR_MAX > 0xFFFFFFFFu
// The texts of whole numbers, each in the place that the low bits of its number pick, with the
// rest of its bits above the text's address, where 64-bit addresses leave 16 free. A number whose
// text is there needs neither digits nor a look at the text. A place is one word, so a reader sees
// a single writer's entry. (A 32-bit process would read it in halves, and goes without.)
enum { kNumberTexts = 1 << 17 };
#define NUMBER_SHIFT 48

static volatile uint64_t g_rt_number_texts[kNumberTexts];

static Val remembered_int_text(Val v) {
  const uint64_t rest = (uint64_t)v.i / kNumberTexts;
  if (rest >> (64 - NUMBER_SHIFT)) return int_text(v.i);
  volatile uint64_t* place = g_rt_number_texts + (uint64_t)v.i % kNumberTexts;
  const uint64_t entry = *place;
  if (entry && entry >> NUMBER_SHIFT == rest) {
    v.t = V_STR;
    v.s = (char*)(uintptr_t)(entry & ((((uint64_t)1) << NUMBER_SHIFT) - 1));
    return v;
  }
  v = int_text(v.i);
  // Only a short text stays for good.
  if (!RT_HEAD(v.s)->in_node && !((uintptr_t)v.s >> NUMBER_SHIFT)) {
    RT_PUBLISH();
    *place = rest << NUMBER_SHIFT | (uintptr_t)v.s;
  }
  return v;
}
#else
#define remembered_int_text(v) int_text((v).i)
#endif

Val rt_tostr(Val v) {
  if (v.t == V_INT) return remembered_int_text(v);
  if (v.t == V_ARR || v.t == V_DICT) return rt_repr(v);
  char room[kLabelSize];
  return v_str(scalar_text(&v, room));
}
