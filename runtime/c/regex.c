// A small backtracking matcher over bytes, which reads its pattern afresh on every use.
//
// An element is a byte, ".", "\d", "\w", "\s", any other escaped byte, or a class in brackets, and
// may be followed by "*", "+" or "?". A final "$" is the end of the text. "^", and "$" anywhere
// else, match nothing and anchor nothing. There are no groups and no alternatives.
#include "runtime/c/internal.h"

// `p` is just past the "[". Bytes are ordered as signed.
static bool rt_re_class(const char* p, int8_t c) {
  const bool negated = *p == '^';
  for (p += negated; *p && *p != ']';) {
    const bool range = p[1] == '-' && p[2] && p[2] != ']';
    if (c >= (int8_t)p[0] && c <= (int8_t)p[range ? 2 : 0]) return !negated;
    p += range ? 3 : 1;
  }
  return negated;
}

static bool is_word_byte(char c) {
  return RT_IS_DIGIT(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

// Whether the element at `pat` takes the byte `c`. A backslash that ends the pattern is itself.
static bool rt_re_atom(const char* pat, char c) {
  if (!c) return false;
  if (*pat == '.') return true;
  if (*pat == '[') return rt_re_class(pat + 1, (int8_t)c);
  if (*pat != '\\' || !pat[1]) return c == *pat;
  switch (pat[1]) {
    case 'd': return RT_IS_DIGIT(c);
    case 'w': return is_word_byte(c);
    case 's': return RT_IS_BLANK(c);
    default: return c == pat[1];
  }
}

static const char* element_end(const char* pat) {
  if (*pat == '\\' && pat[1]) return pat + 2;
  if (*pat != '[') return pat + 1;
  const char* end = pat + strcspn(pat, "]");
  return *end ? end + 1 : end;
}

static const char* rt_re_here(const char* pat, const char* s);

// Tries the rest of the pattern after the most repetitions first, and then after ever fewer.
static const char* match_repetition(const char* element, const char* quantifier, const char* s) {
  RT_CHECK_STACK();
  const ptrdiff_t least = *quantifier == '+', most = *quantifier == '?' ? 1 : PTRDIFF_MAX;
  ptrdiff_t count = 0;
  while (count < most && rt_re_atom(element, s[count])) count++;
  for (; count >= least; count--) {
    const char* end = rt_re_here(quantifier + 1, s + count);
    if (end) return end;
  }
  return NULL;
}

// The end of the first match that begins at `s`, or null.
static const char* rt_re_here(const char* pat, const char* s) {
  while (*pat) {
    const char* next = element_end(pat);
    const bool repeated = *next == '*' || *next == '+' || *next == '?';
    if (*pat == '$') {
      if (!*next) return *s ? NULL : s;
      next += repeated;
    } else if (*pat != '^') {
      if (repeated) return match_repetition(pat, next, s);
      if (!rt_re_atom(pat, *s++)) return NULL;
    }
    pat = next;
  }
  return s;
}

static bool rt_re_full(const char* text, const char* pat) {
  const char* end = rt_re_here(pat, text);
  return end && !*end;
}

// The start of the first match from `s` on that is not empty, or null.
static const char* next_match(const char* pat, const char* s, const char** end) {
  for (; *s; s++) {
    *end = rt_re_here(pat, s);
    if (*end && *end > s) return s;
  }
  return NULL;
}

Val rt_re_match(Val text, Val pattern) {
  return v_bool(rt_re_full(rt_text_of(&text), rt_text_of(&pattern)));
}

Val rt_re_findall(Val text, Val pattern) {
  enum { kExpectedMatches = 4 };
  const Val matches = rt_array_new(kExpectedMatches);
  const char *pat = rt_text_of(&pattern), *start, *end = rt_text_of(&text);
  while ((start = next_match(pat, end, &end)))
    rt_arr_push(matches.a, rt_string_of(start, end - start));
  return matches;
}

Val rt_re_replace(Val text, Val pattern, Val replacement) {
  TextBuf b;
  rt_sb_init(&b);
  const char *pat = rt_text_of(&pattern), *rest = rt_text_of(&text), *start, *end;
  for (; (start = next_match(pat, rest, &end)); rest = end) {
    rt_sb_put(&b, rest, start - rest);
    rt_sb_puts(&b, rt_text_of(&replacement));
  }
  rt_sb_puts(&b, rest);
  return rt_sb_finish(&b);
}
