// The text of a value. A str is quoted inside a container and nowhere else.
#include <stdio.h>
#include <string.h>

#include "runtime/early/early_runtime.h"

// Deeper containers are left out, as cycles are, so that the C stack always suffices.
enum { kMaxPrintDepth = 1000 };

// The containers whose texts are being written, innermost first.
typedef struct Enclosing {
  const void* storage;
  const struct Enclosing* outer;
} Enclosing;

static char g_num_buf[256];

static const char* text_of_int(int64_t number) {
  sprintf(g_num_buf, "%lld", (long long)number);
  return g_num_buf;
}

static const char* text_of_float(double number) {
  const int length = sprintf(g_num_buf, "%.6g", number);
  // The "n" is that of "inf" and "nan".
  if (!strpbrk(g_num_buf, ".en")) sprintf(g_num_buf + length, ".0");
  return g_num_buf;
}

const char* early_rt_cstr_of(OldVal value) {
  switch (value.tag) {
    case kOldNull: return "None";
    case kOldBool: return value.i ? "True" : "False";
    case kOldInt: return text_of_int(value.i);
    case kOldFloat: return text_of_float(value.f);
    case kOldList:
    case kOldDict: return early_rt_repr(value, 0);
    default: return value.s ? value.s : "";
  }
}

// Each append function takes over `text` and returns the longer one.
static char* append_value(char* text, OldVal value, const Enclosing* enclosing);

static char* append_quoted(char* text, const char* content) {
  return early_rt_str_append(early_rt_str_append(early_rt_str_append(text, "'"), content), "'");
}

static int is_left_out(const void* storage, const Enclosing* enclosing) {
  int depth = 0;
  for (; enclosing; enclosing = enclosing->outer, depth++) {
    if (enclosing->storage == storage) return 1;
  }
  return depth >= kMaxPrintDepth;
}

static char* append_list(char* text, const OldList* list, const Enclosing* enclosing) {
  if (is_left_out(list, enclosing)) return early_rt_str_append(text, "[...]");
  const Enclosing inside = {list, enclosing};
  text = early_rt_str_append(text, "[");
  for (int64_t i = 0; i < list->len; i++) {
    if (i > 0) text = early_rt_str_append(text, ", ");
    text = append_value(text, list->items[i], &inside);
  }
  return early_rt_str_append(text, "]");
}

static char* append_dict(char* text, const OldDict* dict, const Enclosing* enclosing) {
  if (is_left_out(dict, enclosing)) return early_rt_str_append(text, "{...}");
  const Enclosing inside = {dict, enclosing};
  text = early_rt_str_append(text, "{");
  for (int64_t i = 0; i < dict->len; i++) {
    if (i > 0) text = early_rt_str_append(text, ", ");
    text = early_rt_str_append(append_quoted(text, dict->keys[i]), ": ");
    text = append_value(text, dict->vals[i], &inside);
  }
  return early_rt_str_append(text, "}");
}

static char* append_value(char* text, OldVal value, const Enclosing* enclosing) {
  switch (value.tag) {
    case kOldList: return append_list(text, value.p, enclosing);
    case kOldDict: return append_dict(text, value.p, enclosing);
    case kOldStr: return append_quoted(text, early_rt_cstr_of(value));
    default: return early_rt_str_append(text, early_rt_cstr_of(value));
  }
}

char* early_rt_repr(OldVal value, int quote) {
  if (value.tag == kOldStr && !quote) return early_rt_copy_text(early_rt_cstr_of(value));
  return append_value(early_rt_copy_text(""), value, NULL);
}

OldVal early_rt_tostr(OldVal value) { return early_v_str_owning(early_rt_repr(value, 0)); }
