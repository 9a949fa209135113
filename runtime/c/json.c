// JSON text. The reader is lenient: it takes leading zeros, raw control bytes and unknown escapes.
#include "runtime/c/internal.h"

// Turns runtime values into JSON text and back. Writing recurses from rt_json_dump_val through the
// array and dict writers, all appending to the one TextBuf that rt_json_dumps opens and finishes.
// Reading is recursive descent: rt_json_parse_val picks a rule by one character, and the rules
// share a JsonReader that holds the position and the nesting depth. A false from a rule goes
// straight up, and rt_json_parse turns it into a ValueError.
enum { kMaxJsonDepth = 512, kFirstJsonCapacity = 4, kEscapeDigits = 4 };
enum { kHighSurrogate = 0xD800, kLowSurrogate = 0xDC00, kSurrogateRange = 0x400 };
enum { kReplacementCharacter = 0xFFFD, kFirstSupplementary = 0x10000 };

static void rt_json_quote(TextBuf* b, const char* text) {
  rt_sb_putc(b, '"');
  for (; *text; text++) {
    char escape[sizeof "\\u0000"];
    switch (*text) {
      case '"': rt_sb_puts(b, "\\\""); break;
      case '\\': rt_sb_puts(b, "\\\\"); break;
      case '\n': rt_sb_puts(b, "\\n"); break;
      case '\r': rt_sb_puts(b, "\\r"); break;
      case '\t': rt_sb_puts(b, "\\t"); break;
      default:
        // The cast keeps bytes from 0x80 up, negative where char is signed, from passing for
        // control bytes, so UTF-8 goes out unchanged.
        if ((uint8_t)*text >= ' ') {
          rt_sb_putc(b, *text);
        } else {
          rt_format(escape, sizeof escape, "\\u%04x", *text);
          rt_sb_puts(b, escape);
        }
    }
  }
  rt_sb_putc(b, '"');
}

static void rt_json_dump_val(Val v, TextBuf* b);

static void rt_json_dump_arr(const Arr* a, TextBuf* b) {
  rt_sb_putc(b, '[');
  for (int64_t i = 0; a && i < a->n; i++) {
    if (i > 0) rt_sb_putc(b, ',');
    rt_json_dump_val(a->items[i], b);
  }
  rt_sb_putc(b, ']');
}

static void rt_json_dump_dict(const Arr* d, TextBuf* b) {
  rt_sb_putc(b, '{');
  // Keys sit at even places with their values right after: two entries make n = 4, and k takes 0
  // and 2. A null dict prints as {}.
  for (int64_t k = 0; d && k + 1 < d->n; k += 2) {
    if (k > 0) rt_sb_putc(b, ',');
    const Val* key = d->items + k;
    // JSON has only string keys, so any other key is quoted in its rt_tostr form and reads back as
    // a string.
    rt_json_quote(b, key->t == V_STR ? rt_text_of(key) : rt_tostr(*key).s);
    rt_sb_putc(b, ':');
    rt_json_dump_val(key[1], b);
  }
  rt_sb_putc(b, '}');
}

// What JSON has no text for becomes null.
static void rt_json_dump_val(Val v, TextBuf* b) {
  RT_CHECK_STACK();
  char room[kNumberTextSize];
  switch (v.t) {
    case V_INT: rt_sb_puts(b, rt_int_text(v.i, room)); break;
    // Infinity or NaN times 0.0 gives NaN, which equals nothing, so only finite floats pass.
    case V_FLOAT: rt_sb_puts(b, v.f * 0.0 == 0.0 ? rt_float_text_17(v.f, room) : "null"); break;
    case V_BOOL: rt_sb_puts(b, v.i ? "true" : "false"); break;
    case V_STR: rt_json_quote(b, rt_text_of(&v)); break;
    case V_ARR: rt_json_dump_arr(v.a, b); break;
    case V_DICT: rt_json_dump_dict(v.a, b); break;
    default: rt_sb_puts(b, "null");
  }
}

Val rt_json_dumps(Val v) {
  TextBuf b;
  rt_sb_init(&b);
  rt_json_dump_val(v, &b);
  return rt_sb_finish(&b);
}

// Each rule below reads from `at` and answers whether the text was well formed.
typedef struct JsonReader {
  const char* at;
  int depth;
} JsonReader;

static bool rt_json_parse_val(JsonReader* r, Val* out);

static void rt_json_skip_ws(JsonReader* r) {
  while (RT_IS_BLANK(*r->at)) r->at++;
}

// Blanks are consumed even without a match, but the token only when all of it is there, so callers
// can try one token after another.
static bool take_token(JsonReader* r, const char* token) {
  rt_json_skip_ws(r);
  const char* at = r->at;
  while (*token && *token == *at) token++, at++;
  if (!*token) r->at = at;
  return !*token;
}

// The code that four hex digits stand for, or -1 when the text ends first. Other bytes count as 0.
static int32_t escaped_code(const char* digits) {
  int32_t code = 0;
  for (int i = 0; i < kEscapeDigits; i++) {
    const char c = digits[i], lower = (char)(c | ('a' - 'A'));
    if (!c) return -1;
    code = code * 16 + (RT_IS_DIGIT(c)                 ? c - '0'
                        : lower >= 'a' && lower <= 'f' ? lower - 'a' + 10
                                                       : 0);
  }
  return code;
}

static void put_code_point(TextBuf* b, int32_t code) {
  static const uint8_t kFirstByteMarks[] = {0x00, 0xC0, 0xE0, 0xF0};
  int more = code < 0x80 ? 0 : code < 0x800 ? 1 : code < kFirstSupplementary ? 2 : 3;
  // The length mark and top bits go first, then six bits a byte: 0x20AC has more = 2 and becomes
  // E2 82 AC.
  rt_sb_putc(b, kFirstByteMarks[more] | code >> 6 * more);
  while (more--) rt_sb_putc(b, 0x80 | (code >> 6 * more & 0x3F));
}

static bool is_surrogate(int32_t code, int32_t half) {
  return code >= half && code < half + kSurrogateRange;
}

// After "\u". Half of a surrogate pair alone has no UTF-8 form.
static bool read_unicode_escape(JsonReader* r, TextBuf* b) {
  int32_t code = escaped_code(r->at);
  if (code < 0) return false;
  r->at += kEscapeDigits;
  // The tests run left to right and stop at the terminator; the -1 falls in neither surrogate
  // range.
  const int32_t next = r->at[0] == '\\' && r->at[1] == 'u' ? escaped_code(r->at + 2) : -1;
  if (is_surrogate(code, kHighSurrogate) && is_surrogate(next, kLowSurrogate)) {
    // D83D followed by DE00 gives 0x10000 + 0x3D * 0x400 + 0x200 = 0x1F600.
    code = kFirstSupplementary + (code - kHighSurrogate) * kSurrogateRange + (next - kLowSurrogate);
    r->at += 2 + kEscapeDigits;
  } else if (is_surrogate(code, kHighSurrogate) || is_surrogate(code, kLowSurrogate)) {
    code = kReplacementCharacter;
  }
  put_code_point(b, code);
  return true;
}

// After a backslash.
static bool read_escape(JsonReader* r, TextBuf* b) {
  static const char kLetters[] = "nrtbf", kMeanings[] = "\n\r\t\b\f";
  // Must come first: otherwise the position would step over the terminator, and strchr would match
  // the one that ends kLetters.
  if (!*r->at) return false;
  const char c = *r->at++;
  if (c == 'u') return read_unicode_escape(r, b);
  const char* known = strchr(kLetters, c);
  // The two tables run in parallel. A character outside them stands for itself, which covers the
  // escaped quote, backslash and slash.
  rt_sb_putc(b, known ? kMeanings[known - kLetters] : c);
  return true;
}

// string = '"' { byte | "\" escape } '"'
static bool rt_json_parse_str(JsonReader* r, Val* out) {
  if (!take_token(r, "\"")) return false;
  TextBuf b;
  rt_sb_init(&b);
  bool sound = true;
  while (sound && *r->at && *r->at != '"') {
    const char c = *r->at++;
    if (c == '\\') {
      sound = read_escape(r, &b);
    } else {
      rt_sb_putc(&b, c);
    }
  }
  *out = rt_sb_finish(&b);
  // A sound loop stops on a quote or at the end of the text, so take_token finds no blanks to skip
  // here.
  return sound && take_token(r, "\"");
}

// number = [ "-" ] digits [ "." digits ] [ ( "e" | "E" ) [ sign ] digits ]
// Any of the digits may be missing but those before the exponent, which need one at least.
static bool read_number(JsonReader* r, Val* out) {
  const char* start = r->at;
  const char* digits = start + (*start == '-');
  const char* integer_end = digits + strspn(digits, "0123456789");
  r->at = rt_skip_decimal(start);
  int64_t n = 0;
  // A fraction or exponent puts r->at beyond integer_end, so 1e2 becomes a float, as do plain
  // digits that rt_parse_int turns down.
  const bool integral = r->at == integer_end && rt_parse_int(start, &n);
  *out = integral ? v_int(n) : v_float(rt_parse_float(start));
  // Lets "1." and "-.5" through and refuses a lone minus sign.
  return integer_end > digits || (*integer_end == '.' && RT_IS_DIGIT(integer_end[1]));
}

// array = "[" [ value { "," value } ] "]"
static bool read_array(JsonReader* r, Val* out) {
  *out = rt_array_new(kFirstJsonCapacity);
  if (take_token(r, "]")) return true;
  do {
    Val element;
    // A comma must be followed by a value, so [1,] fails here on the bracket.
    if (!rt_json_parse_val(r, &element)) return false;
    rt_arr_push(out->a, element);
  } while (take_token(r, ","));
  return take_token(r, "]");
}

// object = "{" [ string ":" value { "," string ":" value } ] "}"
static bool read_object(JsonReader* r, Val* out) {
  *out = rt_dict_new();
  if (take_token(r, "}")) return true;
  do {
    Val key, value;
    if (!rt_json_parse_str(r, &key) || !take_token(r, ":")) return false;
    if (!rt_json_parse_val(r, &value)) return false;
    rt_dict_put(out->a, &key, &value);
  } while (take_token(r, ","));
  return take_token(r, "}");
}

// value = object | array | string | number | "true" | "false" | "null"
static bool rt_json_parse_val(JsonReader* r, Val* out) {
  rt_json_skip_ws(r);
  const char c = *r->at;
  if (c == '"') return rt_json_parse_str(r, out);
  if (c == '-' || RT_IS_DIGIT(c)) return read_number(r, out);
  if (c == '[' || c == '{') {
    // The depth starts at 0, so 512 nested containers are read and the 513th is refused.
    if (r->depth == kMaxJsonDepth) return false;
    RT_CHECK_STACK();
    r->at++;
    r->depth++;
    const bool sound = c == '[' ? read_array(r, out) : read_object(r, out);
    r->depth--;
    return sound;
  }
  *out = c == 'n' ? v_null() : v_bool(c == 't');
  // The first letter only chose a provisional value; the whole word decides. In "nullx" the x is
  // left over, and the caller refuses it.
  return take_token(r, "null") || take_token(r, "true") || take_token(r, "false");
}

int rt_json_read(const char* text, Val* out) {
  JsonReader reader = {text, 0};
  // After a failure *out may hold a partly built value.
  if (!rt_json_parse_val(&reader, out)) return false;
  rt_json_skip_ws(&reader);
  return !*reader.at;
}

Val rt_json_parse(Val text) {
  Val v;
  if (!rt_json_read(rt_text_of(&text), &v)) rt_throw("ValueError", "JSON 解析失败");
  return v;
}
